#include "ui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>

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

} // namespace

CSingleInstance::CSingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_serverName(key + u'-' + QString::number(::getuid()))
{
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::NotifyRunningInstance(const QStringList& files) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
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
