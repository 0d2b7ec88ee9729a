#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kRequest[] = "activate\n";
constexpr char kAnswer[] = "ok\n";
} // namespace

TSingleInstance::TSingleInstance(QString Name, QString RuntimeDir, QObject* Parent)
    : QObject(Parent), FName(std::move(Name)), FRuntimeDir(std::move(RuntimeDir))
{
    if (FRuntimeDir.isEmpty())
        FRuntimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (FRuntimeDir.isEmpty())
        FRuntimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();  // removes the socket file
    if (FLockFd >= 0)
        ::close(FLockFd);  // drops the lock
}

QString TSingleInstance::LockPath() const
{
    return QDir(FRuntimeDir).filePath(FName + QStringLiteral(".lock"));
}

QString TSingleInstance::SocketPath() const
{
    return QDir(FRuntimeDir).filePath(FName + QStringLiteral(".socket"));
}

TSingleInstance::TClaim TSingleInstance::Claim()
{
    if (FRuntimeDir.isEmpty() || !QDir(FRuntimeDir).exists())
        return TClaim::Skipped;
    const QByteArray lockPath = QFile::encodeName(LockPath());
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TClaim::Skipped;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? TClaim::AnotherRunning : TClaim::Skipped;
    }
    FLockFd = fd;

    // The lock is ours, so a socket file left behind belongs to a dead copy.
    QLocalServer::removeServer(SocketPath());
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (FServer->listen(SocketPath()))
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::AcceptRequests);
    // Without the socket this copy still blocks others; it only cannot be brought forward.
    return TClaim::Primary;
}

void TSingleInstance::AcceptRequests()
{
    while (QLocalSocket* client = FServer->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (!client->canReadLine())
                return;
            const QByteArray line = client->readLine(64);
            if (line == kRequest) {
                client->write(kAnswer);
                client->flush();
                if (OnActivationRequested)
                    OnActivationRequested();
            }
            client->disconnectFromServer();
        });
    }
}

bool TSingleInstance::ActivateRunningCopy(int TimeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(TimeoutMs))
            return false;
    }
    return socket.readLine(64) == kAnswer;
}

} // namespace platform
