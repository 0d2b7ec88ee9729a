#include "platform/net/BlockingSocket.h"

#include "platform/net/WinsockErrors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
bool fail(BlockingContext& ctx)
{
    ctx.SetLastError(WinSockErrorFromErrno(errno));
    return false;
}

sockaddr_in makeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    sa.sin_port = htons(port);
    return sa;
}
} // namespace

int CreateTcpSocket(BlockingContext& ctx)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail(ctx);
    return fd;
}

bool SetKeepAlive(BlockingContext& ctx, int fd)
{
    int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
        return fail(ctx);
    return true;
}

bool ConnectSocket(BlockingContext& ctx, int fd, uint32_t address, uint16_t port)
{
    sockaddr_in sa = makeAddress(address, port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0)
        return true;
    if (errno != EINPROGRESS && errno != EINTR)
        return fail(ctx);
    if (!ctx.Wait(fd, POLLOUT))
        return false;
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        return fail(ctx);
    if (error != 0) {
        ctx.SetLastError(WinSockErrorFromErrno(error));
        return false;
    }
    return true;
}

ssize_t WaitAndSend(BlockingContext& ctx, int fd, const char* data, size_t size)
{
    // A socket with room in its buffer takes the bytes at once: the wait is only
    // for a full buffer. A cancelled wait still sends nothing.
    bool wait = ctx.Aborted() || ctx.Terminating();
    for (;;) {
        if (wait && !ctx.Wait(fd, POLLOUT))
            return -1;
        wait = true;
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            continue;
        fail(ctx);
        return -1;
    }
}

ssize_t WaitAndSendFile(BlockingContext& ctx, int fd, int fileFd, size_t size, bool waitFirst)
{
    bool wait = waitFirst || ctx.Aborted() || ctx.Terminating();
    for (;;) {
        if (wait && !ctx.Wait(fd, POLLOUT))
            return -1;
        wait = true;
        ssize_t n = ::sendfile(fd, fileFd, nullptr, size);
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            continue;
        if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            return SendFileUnsupported;
        fail(ctx);
        return -1;
    }
}

ssize_t WaitAndReceive(BlockingContext& ctx, int fd, char* buffer, size_t size)
{
    for (;;) {
        if (!ctx.Wait(fd, POLLIN))
            return -1;
        ssize_t n = ::recv(fd, buffer, size, 0);
        if (n >= 0)
            return n;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            continue;
        fail(ctx);
        return -1;
    }
}

size_t ReceiveWaiting(int fd, char* buffer, size_t size, ReceivedTail& tail)
{
    size_t received = 0;
    while (received < size) {
        ssize_t n = ::recv(fd, buffer + received, size - received, MSG_DONTWAIT);
        if (n > 0) {
            received += static_cast<size_t>(n);
        } else if (n == 0) {
            tail.Closed = true;
            break;
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                tail.Error = WinSockErrorFromErrno(errno);
            break;
        }
    }
    return received;
}

bool ListenOnAnyPort(BlockingContext& ctx, int fd, uint16_t& port, uint32_t localAddress)
{
    sockaddr_in sa = makeAddress(localAddress, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0)
        return fail(ctx);
    uint32_t address;
    if (!LocalAddress(fd, address, port))
        return fail(ctx);
    if (::listen(fd, 1) != 0)
        return fail(ctx);
    return true;
}

int AcceptFrom(BlockingContext& ctx, int listenFd, uint32_t expectedPeer, int watchFd, bool watchSpoke)
{
    for (;;) {
        int ready;
        if (watchSpoke) {
            pollfd waiting{listenFd, POLLIN, 0};
            ready = ::poll(&waiting, 1, 0) > 0 ? 1 : 2;
        } else {
            ready = ctx.WaitEither(listenFd, POLLIN, watchFd);
        }
        if (ready == 0)
            return -1;
        if (ready == 2) {
            ctx.SetLastError(0);
            return -1;
        }
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                continue;
            fail(ctx);
            return -1;
        }
        if (expectedPeer != 0 && peer.sin_addr.s_addr != expectedPeer) {
            ::close(fd); // not the server: keep waiting for it
            continue;
        }
        return fd;
    }
}

namespace {
// One end of fd's connection, as getsockname or getpeername reports it.
bool endAddress(int (*query)(int, sockaddr*, socklen_t*), int fd, uint32_t& address, uint16_t& port)
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (query(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    address = sa.sin_addr.s_addr;
    port = ntohs(sa.sin_port);
    return true;
}
} // namespace

bool LocalAddress(int fd, uint32_t& address, uint16_t& port)
{
    return endAddress(::getsockname, fd, address, port);
}

bool PeerAddress(int fd, uint32_t& address, uint16_t& port)
{
    return endAddress(::getpeername, fd, address, port);
}

void CloseSocketGracefully(int& fd)
{
    if (fd < 0)
        return;
    if (::shutdown(fd, SHUT_WR) == 0 || errno != ENOTCONN) {
        // Closing with unread data would send a reset instead of a close.
        // Bounded, so a peer that keeps sending cannot hold the close up.
        char scratch[512];
        for (int round = 0; round < 16384; ++round) {
            if (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) <= 0)
                break;
        }
    }
    ::close(fd);
    fd = -1;
}

void CloseSocketAfterItsEnd(int& fd)
{
    if (fd < 0)
        return;
    ::close(fd);
    fd = -1;
}

bool ParseDottedAddress(const std::string& text, uint32_t& address)
{
    in_addr a{};
    if (text.empty() || ::inet_aton(text.c_str(), &a) == 0)
        return false;
    address = a.s_addr;
    return true;
}

std::string AddressToText(uint32_t address)
{
    char buffer[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    ::inet_ntop(AF_INET, &a, buffer, sizeof buffer);
    return buffer;
}

} // namespace platform
