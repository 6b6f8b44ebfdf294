#include "ui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace
{

constexpr int kConnectTimeoutMs = 1000;
constexpr char kComeForward[] = "show\n";

} // namespace

CSingleInstance::CSingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_serverName(key + u'-' + QString::number(::getuid()))
{
}

CSingleInstance::~CSingleInstance() = default;

bool CSingleInstance::NotifyRunningInstance() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kComeForward);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::IsAnotherInstanceRunning()
{
    if (NotifyRunningInstance())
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
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit SecondInstance();
        }
    });
    return false;
}
