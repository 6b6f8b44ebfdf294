// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/Program.h"

#include "ui/MainFrame.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

int RunProgram(const QStringList& files, const QString& instanceKey)
{
    CSingleInstance instance(instanceKey);
    if (instance.IsAnotherInstanceRunning(files))
        return 0;

    CMainFrame frame;
    frame.AddFiles(files);
    QObject::connect(&instance, &CSingleInstance::SecondInstance, &frame, &CMainFrame::OnSecondInstance);
    frame.show();
    // Once the window is up, so that the question has it as its owner.
    QTimer::singleShot(0, &frame, &CMainFrame::OfferToRestoreUnfinished);
    return QApplication::exec();
}

QStringList FilesOfArguments(const QStringList& arguments)
{
    QStringList files;
    bool marker = false;
    for (const QString& argument : arguments) {
        // "--" ends the options; only the first one is no file.
        if (argument == u"--" && !marker) {
            marker = true;
            continue;
        }
        if (argument.isEmpty())
            continue;
        const QUrl address(argument);
        const QString path = address.isLocalFile() ? address.toLocalFile() : argument;
        files.append(QFileInfo(path).absoluteFilePath());
    }
    return files;
}
