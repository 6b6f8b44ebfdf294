// SPDX-License-Identifier: AGPL-3.0-or-later
// The window program: the builder tool written from the start, one instance
// per user, the main window with the files named on the command line, and
// exit status 0 after a normal close.
#include "app/BuilderToolFile.h"
#include "app/EmbeddedTool.h"
#include "app/Translations.h"
#include "res/BuildInfo.h"
#include "ui/Program.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string_view>

namespace
{

// --help and --version are answered before anything starts, so that they
// work without a display and write no builder tool. Nothing when neither was
// asked for.
std::optional<int> AnswerInformationOption(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "--version") {
            std::printf("folvara %s\n", FOLVARA_PRODUCT_VERSION);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::printf("Usage: folvara [FILE...]\n"
                        "Converts PDF, XPS and CBZ documents into Kindle e-books in a window.\n"
                        "  -h, --help  show this text\n"
                        "  --version   show the version\n");
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<int> status = AnswerInformationOption(argc, argv))
        return *status;

    // Written on its own thread while the window starts; also in a second
    // instance, which ends at once.
    CBuilderToolFile builderTool(EmbeddedToolImage());

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantrelle"));
    QApplication::setApplicationName(QStringLiteral("Folvara"));
    QApplication::setDesktopFileName(QStringLiteral("com.vantrelle.Folvara"));
    folvara::app::InstallTranslations(application);
    return RunProgram(FilesOfArguments(QApplication::arguments().mid(1)));
}
