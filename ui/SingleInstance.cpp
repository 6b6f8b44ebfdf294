// SPDX-License-Identifier: AGPL-3.0-or-later
#include "ui/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int kConnectTimeoutMs = 1000;
// The request: this line, then one file address per line (encoded, so a
// line break in a name cannot split it), until the sender disconnects.
constexpr char kComeForward[] = "show\n";

QByteArray Request(const QStringList& files)
{
    QByteArray request(kComeForward);
    for (const QString& file : files)
        request += QUrl::fromLocalFile(file).toEncoded() + '\n';
    return request;
}

QStringList FilesOfRequest(const QByteArray& request)
{
    QStringList files;
    const QList<QByteArray> lines = request.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QUrl address = QUrl::fromEncoded(lines[i]);
        if (address.isLocalFile())
            files.append(address.toLocalFile());
    }
    return files;
}

// The socket lives in the user's runtime folder, which only the user can
// enter (Qt makes one with mode 0700 where the session has none): no other
// user can listen there first, or connect.
QString ServerPath(const QString& key)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + u'/' + key + u'-' + QString::number(::getuid());
}

// The other end of the socket runs as this user. Checked besides the
// folder's mode, which a runtime folder that the session shares would not
// give.
bool PeerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

CSingleInstance::CSingleInstance(const QString& key, QObject* parent) : QObject(parent), m_serverName(ServerPath(key))
{
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::NotifyRunningInstance(const QStringList& files) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    // A program of another user gets no file names; this one runs on its own.
    if (!PeerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(Request(files));
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kConnectTimeoutMs)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

bool CSingleInstance::IsAnotherInstanceRunning(const QStringList& files)
{
    if (NotifyRunningInstance(files))
        return true;

    m_server = new QLocalServer(this);
    // Only this user may reach the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Nobody answered, so the socket is left over from a program that
        // ended without cleaning up.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // The whole request is there once the sender has disconnected.
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                const QByteArray request = socket->readAll();
                socket->deleteLater();
                if (request.startsWith(kComeForward))
                    emit SecondInstance(FilesOfRequest(request));
            });
        }
    });
    return false;
}
