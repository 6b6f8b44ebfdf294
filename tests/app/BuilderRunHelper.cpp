// SPDX-License-Identifier: AGPL-3.0-or-later
// Runs a stand-in builder over a package folder the way the conversion worker
// does and waits for it: the program that a test kills while its builder
// runs.
//
// Usage: builder_run_helper PACKAGE_FOLDER SCRIPT_BODY
#include "app/BuilderToolFile.h"
#include "app/MobiBuilder.h"
#include "tests/app/ToolImages.h"

int main(int argc, char* argv[])
{
    if (argc != 3)
        return 2;
    CBuilderToolFile tool(ScriptTool(argv[2]));
    CMobiBuilder builder(QString::fromLocal8Bit(argv[1]));
    return builder.Run() ? 0 : 1;
}
