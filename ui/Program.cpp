#include "ui/Program.h"

#include "ui/MainFrame.h"

#include <QApplication>

int RunProgram(const QString& instanceKey)
{
    CSingleInstance instance(instanceKey);
    if (instance.IsAnotherInstanceRunning())
        return 0;

    CMainFrame frame;
    QObject::connect(&instance, &CSingleInstance::SecondInstance, &frame, &CMainFrame::OnSecondInstance);
    frame.show();
    QApplication::exec();
    return kExitAfterClose;
}
