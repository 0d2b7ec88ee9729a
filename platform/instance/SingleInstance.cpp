/*
 * Claim takes an exclusive non-blocking flock on the lock file in the runtime folder; success
 * makes this copy primary, and Listen opens a local stream socket beside it, built in a private
 * temporary folder and renamed into place. AcceptRequests takes each waiting connection into
 * FClients with its own notifier, and ReadRequest collects one line per client, answering and
 * calling OnActivationRequested only for the exact request line. ActivateRunningCopy is the
 * asker's side: connect, send the request and read the answer, all within one time limit. The
 * destructor drops clients, removes the socket file and then closes the lock descriptor.
 */
#include "platform/instance/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kRequest[] = "activate\n";
constexpr char kAnswer[] = "ok\n";
// Both sides stop reading at a newline or once this many bytes have gathered, so a peer that never
// sends a newline cannot grow a buffer without bound.
constexpr std::size_t kLineLimit = 64;

// The socket's address; false when the path does not fit one.
bool Address(const QByteArray& Path, sockaddr_un& Out)
{
    std::memset(&Out, 0, sizeof Out);
    Out.sun_family = AF_UNIX;
    // A path as long as sun_path is refused so the memset's zero always ends the name; the longest
    // accepted path is sizeof sun_path minus one bytes.
    if (Path.isEmpty() || static_cast<std::size_t>(Path.size()) >= sizeof Out.sun_path)
        return false;
    std::memcpy(Out.sun_path, Path.constData(), static_cast<std::size_t>(Path.size()));
    return true;
}

// Waits until Fd is ready for Events or the time left runs out.
bool WaitFor(int Fd, short Events, const QElapsedTimer& Clock, int TimeoutMs)
{
    for (;;) {
        // The time left comes from the caller's clock, so every wait in one ActivateRunningCopy
        // call draws on one budget: with a 2000 ms limit and 1500 ms spent, poll waits at most 500
        // ms.
        const qint64 left = TimeoutMs - Clock.elapsed();
        if (left <= 0)
            return false;
        pollfd p{Fd, Events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}
} // namespace

struct TSingleInstance::TClient {
    QSocketNotifier* Notifier = nullptr;
    QByteArray Line;
};

TSingleInstance::TSingleInstance(QString Name, QString RuntimeDir, QObject* Parent)
    : QObject(Parent),
      FName(std::move(Name)),
      FRuntimeDir(std::move(RuntimeDir))
{
    // The explicit folder wins, then XDG_RUNTIME_DIR, then Qt's runtime location; if all are
    // empty, Claim answers Skipped.
    if (FRuntimeDir.isEmpty())
        FRuntimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (FRuntimeDir.isEmpty())
        FRuntimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

TSingleInstance::~TSingleInstance()
{
    // DropClient erases the entry, so taking begin() each time empties the map.
    while (!FClients.empty())
        DropClient(FClients.begin()->first);
    if (FServerFd >= 0) {
        // The notifier goes before its descriptor is closed, so the event loop never watches a
        // closed descriptor.
        delete FServerNotifier;
        ::close(FServerFd);
        ::unlink(QFile::encodeName(SocketPath()).constData()); // the socket file goes with its holder
    }
    if (FLockFd >= 0)
        ::close(FLockFd); // drops the lock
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
    // O_NOFOLLOW refuses a symbolic link at the lock path, and mode 0600 keeps a newly made file
    // to its owner.
    int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TClaim::Skipped;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means a live holder; any other flock failure runs the program without
        // the check.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? TClaim::AnotherRunning : TClaim::Skipped;
    }
    FLockFd = fd;
    // Without the socket this copy still blocks others; it only cannot be brought forward.
    Listen();
    return TClaim::Primary;
}

bool TSingleInstance::Listen()
{
    const QByteArray socketPath = QFile::encodeName(SocketPath());
    sockaddr_un address;
    if (!Address(socketPath, address))
        return false;
    // The lock is ours, so a socket file left behind belongs to a dead copy.
    ::unlink(socketPath.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Made in a folder only this user can enter, closed to others, then moved into
    // place: nobody else can reach it in between.
    QByteArray staging = QFile::encodeName(QDir(FRuntimeDir).filePath(FName + QStringLiteral(".XXXXXX")));
    // mkdtemp replaces the XXXXXX in place, so staging must be a writable copy; the folder it
    // makes is open to its owner only.
    bool ok = ::mkdtemp(staging.data()) != nullptr;
    const QByteArray stagedPath = staging + "/s";
    sockaddr_un staged;
    ok = ok && Address(stagedPath, staged);
    ok = ok && ::bind(fd, reinterpret_cast<const sockaddr*>(&staged), sizeof staged) == 0;
    ok = ok && ::chmod(stagedPath.constData(), S_IRUSR | S_IWUSR) == 0;
    ok = ok && ::listen(fd, 8) == 0;
    // After a successful rename the staged name no longer exists, so the unlink below only cleans
    // up after a failure; the folder is removed either way.
    ok = ok && ::rename(stagedPath.constData(), socketPath.constData()) == 0;
    ::unlink(stagedPath.constData());
    ::rmdir(staging.constData());
    if (!ok) {
        ::close(fd);
        return false;
    }
    FServerFd = fd;
    FServerNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(FServerNotifier, &QSocketNotifier::activated, this, &TSingleInstance::AcceptRequests);
    return true;
}

void TSingleInstance::AcceptRequests()
{
    for (;;) {
        // The socket is non-blocking, so the loop drains every pending connection and stops at the
        // first error other than EINTR or ECONNABORTED.
        const int client = ::accept4(FServerFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (or out of descriptors: the asker times out)
        }
        auto entry = std::make_unique<TClient>();
        entry->Notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
        // The lambda captures the descriptor, not the entry; ReadRequest looks it up again and
        // ignores a client already dropped.
        connect(entry->Notifier, &QSocketNotifier::activated, this, [this, client] { ReadRequest(client); });
        FClients[client] = std::move(entry);
    }
}

void TSingleInstance::ReadRequest(int Fd)
{
    const auto found = FClients.find(Fd);
    if (found == FClients.end())
        return;
    QByteArray& line = found->second->Line;
    char buffer[kLineLimit];
    for (;;) {
        const ssize_t n = ::recv(Fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        if (n <= 0) {
            DropClient(Fd); // gone before a whole line
            return;
        }
        line.append(buffer, static_cast<int>(n));
        const int end = line.indexOf('\n');
        if (end < 0 && static_cast<std::size_t>(line.size()) < kLineLimit)
            continue;
        // Only the text up to the first newline is compared: "activate\n" matches, "activate
        // now\n" does not, and 64 bytes without a newline are dropped with no answer.
        const bool request = end >= 0 && line.left(end + 1) == kRequest;
        if (request)
            (void)::send(Fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
        // The connection closes before OnActivationRequested runs, so the asker has its answer
        // however long the callback takes.
        DropClient(Fd);
        if (request && OnActivationRequested)
            OnActivationRequested();
        return;
    }
}

void TSingleInstance::DropClient(int Fd)
{
    const auto found = FClients.find(Fd);
    if (found == FClients.end())
        return;
    delete found->second->Notifier;
    FClients.erase(found);
    ::close(Fd);
}

bool TSingleInstance::ActivateRunningCopy(int TimeoutMs) const
{
    sockaddr_un address;
    if (!Address(QFile::encodeName(SocketPath()), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    // A listener whose queue is full answers EAGAIN: it is tried again until the time is up.
    for (;;) {
        // EAGAIN from a full listen queue is retried every 10 ms until the limit; any other error,
        // such as no socket file or no listener, ends the attempt at once.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            ok = true;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || clock.elapsed() >= TimeoutMs)
            break;
        ::usleep(10000);
    }
    std::size_t sent = 0;
    // send may take part of the request; the loop resumes from the first unsent byte and waits for
    // writability on EAGAIN.
    while (ok && sent < sizeof kRequest - 1) {
        const ssize_t n = ::send(fd, kRequest + sent, sizeof kRequest - 1 - sent, MSG_NOSIGNAL);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN)
            ok = WaitFor(fd, POLLOUT, clock, TimeoutMs);
        else
            ok = false;
    }
    QByteArray answer;
    // An end of stream (n == 0) or any error other than EINTR or EAGAIN sets ok false, which also
    // ends the loop.
    while (ok && !answer.contains('\n') && static_cast<std::size_t>(answer.size()) < kLineLimit) {
        char buffer[kLineLimit];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, static_cast<int>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN)
            ok = WaitFor(fd, POLLIN, clock, TimeoutMs);
        else
            ok = false;
    }
    ::close(fd);
    // Without a newline indexOf gives -1, so left(0) is empty and never equals kAnswer.
    return ok && answer.left(answer.indexOf('\n') + 1) == kAnswer;
}

} // namespace platform
