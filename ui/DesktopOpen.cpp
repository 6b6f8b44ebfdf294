// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/DesktopOpen.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace
{

// Hands paths and addresses to the desktop and reports whether the request was taken. To show a
// file it first asks a file manager over the session bus and, if that request cannot be sent,
// opens the containing folder through QDesktopServices.
const QString kFileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool AskFileManagerToShow(const QString& filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Looks for a file manager already registered on the bus; one that could be started on demand
    // counts as absent.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kFileManagerService))
        return false;
    QDBusMessage request =
        QDBusMessage::createMethodCall(kFileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       kFileManagerService, QStringLiteral("ShowItems"));
    request << QStringList{QUrl::fromLocalFile(filePath).toString()} << QString();
    // Not waiting for the answer keeps the window responsive while the file
    // manager starts.
    return bus.send(request);
}

} // namespace

bool OpenLocalPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenWebAddress(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

bool ShowFileInFileManager(const QString& filePath)
{
    // True means the request was queued, not that a window has appeared.
    if (AskFileManagerToShow(filePath))
        return true;
    return OpenLocalPath(QFileInfo(filePath).absolutePath());
}
