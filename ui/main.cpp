// The window program: one instance per user, the builder tool written from
// the start, the main window, and exit status 1 after a normal close.
#include "app/BuilderToolFile.h"
#include "app/EmbeddedTool.h"
#include "ui/MainFrame.h"
#include "ui/SingleInstance.h"

#include <QApplication>

namespace {

// A normal close ends the program with status 1, as it always has.
constexpr int kExitAfterClose = 1;

} // namespace

int main(int argc, char* argv[])
{
    // Written on its own thread while the window starts; also in a second
    // instance, which ends at once.
    CBuilderToolFile builderTool(EmbeddedToolImage());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Folvara"));
    QApplication::setOrganizationName(QStringLiteral("Vantrelle"));
    QApplication::setDesktopFileName(QStringLiteral("folvara"));

    CSingleInstance instance;
    if (instance.IsAnotherInstanceRunning())
        return 0;

    CMainFrame frame;
    QObject::connect(&instance, &CSingleInstance::SecondInstance, &frame, &CMainFrame::OnSecondInstance);
    frame.show();
    QApplication::exec();
    return kExitAfterClose;
}
