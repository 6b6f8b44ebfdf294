// The window program: the builder tool written from the start, one instance
// per user, the main window, and exit status 1 after a normal close.
#include "app/BuilderToolFile.h"
#include "app/EmbeddedTool.h"
#include "ui/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Written on its own thread while the window starts; also in a second
    // instance, which ends at once.
    CBuilderToolFile builderTool(EmbeddedToolImage());

    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Vantrelle"));
    QApplication::setApplicationName(QStringLiteral("Folvara"));
    QApplication::setDesktopFileName(QStringLiteral("folvara"));
    return RunProgram();
}
