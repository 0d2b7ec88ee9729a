/*
 * Wraps non-blocking TCP sockets so that each step that could block (connect, send, receive,
 * accept) first waits in a BlockingContext, which can cancel the wait or end it on a time-out.
 * Failures turn errno into the context's WSA-numbered LastError through fail, and the functions
 * then return false or -1. TNetAddress is converted to and from sockaddr_storage by makeAddress
 * and readAddress. The uint32_t overloads wrap a network-order IPv4 address with FromV4 and
 * forward to the TNetAddress forms.
 */
#include "platform/net/BlockingSocket.h"

#include "platform/net/WinsockErrors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
// Reads errno at once, so it must be called before any other call that could change errno.
bool fail(BlockingContext& ctx)
{
    ctx.SetLastError(WinSockErrorFromErrno(errno));
    return false;
}

// A socket address for address and port, and its length.
socklen_t makeAddress(const TNetAddress& address, uint16_t port, sockaddr_storage& out)
{
    // Zeroing leaves the IPv6 flow information and scope id at 0. Every family other than V6, None
    // included, builds an IPv4 address from the first 4 bytes.
    out = sockaddr_storage{};
    if (address.IsV6()) {
        auto* sa = reinterpret_cast<sockaddr_in6*>(&out);
        sa->sin6_family = AF_INET6;
        std::memcpy(&sa->sin6_addr, address.Bytes, 16);
        sa->sin6_port = htons(port);
        return sizeof(sockaddr_in6);
    }
    auto* sa = reinterpret_cast<sockaddr_in*>(&out);
    sa->sin_family = AF_INET;
    std::memcpy(&sa->sin_addr, address.Bytes, 4);
    sa->sin_port = htons(port);
    return sizeof(sockaddr_in);
}

// The address and port of a socket address; false for another family.
bool readAddress(const sockaddr_storage& in, TNetAddress& address, uint16_t& port)
{
    // Reset first, so an IPv4 result keeps bytes 4 to 15 at zero and compares equal to a FromV4
    // address under the defaulted operator==.
    address = TNetAddress{};
    if (in.ss_family == AF_INET6) {
        const auto* sa = reinterpret_cast<const sockaddr_in6*>(&in);
        address.Family = TNetAddress::V6;
        std::memcpy(address.Bytes, &sa->sin6_addr, 16);
        port = ntohs(sa->sin6_port);
        return true;
    }
    if (in.ss_family == AF_INET) {
        const auto* sa = reinterpret_cast<const sockaddr_in*>(&in);
        address.Family = TNetAddress::V4;
        std::memcpy(address.Bytes, &sa->sin_addr, 4);
        port = ntohs(sa->sin_port);
        return true;
    }
    return false;
}
} // namespace

TNetAddress TNetAddress::FromV4(uint32_t networkOrder)
{
    TNetAddress a;
    a.Family = V4;
    // Copies the bytes as they lie in memory, so the argument's network order is kept.
    std::memcpy(a.Bytes, &networkOrder, 4);
    return a;
}

uint32_t TNetAddress::V4Address() const
{
    uint32_t a = 0;
    // Every family but V4, None included, yields 0.
    if (Family == V4)
        std::memcpy(&a, Bytes, 4);
    return a;
}

int CreateTcpSocket(BlockingContext& ctx, bool v6)
{
    // The socket is non-blocking from the start, so later calls meet EAGAIN or EINPROGRESS and
    // wait through ctx instead of in the kernel.
    int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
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
    return ConnectSocket(ctx, fd, TNetAddress::FromV4(address), port);
}

bool ConnectSocket(BlockingContext& ctx, int fd, const TNetAddress& address, uint16_t port)
{
    sockaddr_storage sa;
    const socklen_t length = makeAddress(address, port, sa);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), length) == 0)
        return true;
    // A non-blocking connect reports EINPROGRESS, and after EINTR the connection also goes on in
    // the background, so both cases wait for writability.
    if (errno != EINPROGRESS && errno != EINTR)
        return fail(ctx);
    if (!ctx.Wait(fd, POLLOUT))
        return false;
    int error = 0;
    socklen_t len = sizeof error;
    // Writability only says the attempt has ended; SO_ERROR holds its result, such as a refused
    // connection, which is converted like errno.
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
        // After a full buffer (EAGAIN), every later pass waits for room.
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

ssize_t WaitAndReceive(BlockingContext& ctx, int fd, char* buffer, size_t size)
{
    for (;;) {
        // Every pass waits, the first included, and a readiness that yields EAGAIN only leads to
        // another wait.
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
    // With a size of 0, no recv is made and 0 is returned with tail unchanged.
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
            // EAGAIN only means nothing more has arrived, so tail.Error stays 0.
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                tail.Error = WinSockErrorFromErrno(errno);
            break;
        }
    }
    return received;
}

bool ListenOnAnyPort(BlockingContext& ctx, int fd, uint16_t& port, uint32_t localAddress)
{
    return ListenOnAnyPort(ctx, fd, port, TNetAddress::FromV4(localAddress));
}

bool ListenOnAnyPort(BlockingContext& ctx, int fd, uint16_t& port, const TNetAddress& localAddress)
{
    sockaddr_storage sa;
    // Port 0 lets the system choose. Bind does not report the choice, so getsockname reads it
    // back.
    const socklen_t length = makeAddress(localAddress, 0, sa);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), length) != 0)
        return fail(ctx);
    TNetAddress address;
    // Only the port is kept; the address read here is not used.
    if (!LocalAddress(fd, address, port))
        return fail(ctx);
    if (::listen(fd, 1) != 0)
        return fail(ctx);
    return true;
}

int AcceptFrom(BlockingContext& ctx, int listenFd, uint32_t expectedPeer, int watchFd, bool watchSpoke)
{
    // An address of 0 maps to family None, which accepts any peer.
    return AcceptFrom(ctx, listenFd, expectedPeer != 0 ? TNetAddress::FromV4(expectedPeer) : TNetAddress{}, watchFd,
                      watchSpoke);
}

int AcceptFrom(BlockingContext& ctx, int listenFd, const TNetAddress& expectedPeer, int watchFd, bool watchSpoke)
{
    for (;;) {
        int ready;
        if (watchSpoke) {
            pollfd waiting{listenFd, POLLIN, 0};
            // A zero time-out only looks: the result is 1 when a connection waits now, and
            // otherwise 2, the same give-up as a readable watchFd.
            ready = ::poll(&waiting, 1, 0) > 0 ? 1 : 2;
        } else {
            ready = ctx.WaitEither(listenFd, POLLIN, watchFd);
        }
        // The wait was cancelled or poll failed, and the wait has already set LastError.
        if (ready == 0)
            return -1;
        if (ready == 2) {
            // A LastError of 0 lets the caller tell giving up for watchFd apart from a failure.
            ctx.SetLastError(0);
            return -1;
        }
        sockaddr_storage peer{};
        socklen_t len = sizeof peer;
        int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // A connection that went away before accept (ECONNABORTED), or a readiness already
            // taken (EAGAIN), is not a failure of the listener, so the wait resumes.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                continue;
            fail(ctx);
            return -1;
        }
        TNetAddress from;
        uint16_t fromPort = 0;
        // Compares the family and all 16 bytes but not the port, so a peer of another family never
        // matches.
        if (expectedPeer.Family != TNetAddress::None
            && (!readAddress(peer, from, fromPort) || !(from == expectedPeer))) {
            ::close(fd); // not the server: keep waiting for it
            continue;
        }
        return fd;
    }
}

namespace {
// One end of fd's connection, as getsockname or getpeername reports it.
bool endAddress(int (*query)(int, sockaddr*, socklen_t*), int fd, TNetAddress& address, uint16_t& port)
{
    sockaddr_storage sa{};
    socklen_t len = sizeof sa;
    if (query(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return false;
    return readAddress(sa, address, port);
}

bool endAddressV4(int (*query)(int, sockaddr*, socklen_t*), int fd, uint32_t& address, uint16_t& port)
{
    TNetAddress a;
    // An IPv6 end makes the uint32_t form fail instead of cutting the address down.
    if (!endAddress(query, fd, a, port) || a.IsV6())
        return false;
    address = a.V4Address();
    return true;
}
} // namespace

bool LocalAddress(int fd, uint32_t& address, uint16_t& port)
{
    return endAddressV4(::getsockname, fd, address, port);
}

bool PeerAddress(int fd, uint32_t& address, uint16_t& port)
{
    return endAddressV4(::getpeername, fd, address, port);
}

bool LocalAddress(int fd, TNetAddress& address, uint16_t& port)
{
    return endAddress(::getsockname, fd, address, port);
}

bool PeerAddress(int fd, TNetAddress& address, uint16_t& port)
{
    return endAddress(::getpeername, fd, address, port);
}

void CloseSocketGracefully(int& fd)
{
    if (fd < 0)
        return;
    // ENOTCONN means the socket never connected, so there is nothing to drain. Any other shutdown
    // error still drains before the close.
    if (::shutdown(fd, SHUT_WR) == 0 || errno != ENOTCONN) {
        // Closing with unread data would send a reset instead of a close.
        // Bounded, so a peer that keeps sending cannot hold the close up.
        char scratch[512];
        // At most 16384 reads of 512 bytes, 8,388,608 bytes in all. The loop also ends at the
        // peer's close, an empty queue (EAGAIN) or an error.
        for (int round = 0; round < 16384; ++round) {
            if (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) <= 0)
                break;
        }
    }
    ::close(fd);
    // Setting -1 makes a second call do nothing.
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
    // inet_aton returns 0 for text it cannot read.
    if (text.empty() || ::inet_aton(text.c_str(), &a) == 0)
        return false;
    address = a.s_addr;
    return true;
}

std::string AddressToText(uint32_t address)
{
    // The buffer is zeroed, so it is a terminated string whatever inet_ntop writes.
    char buffer[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    ::inet_ntop(AF_INET, &a, buffer, sizeof buffer);
    return buffer;
}

bool ParseNumericAddress(const std::string& text, TNetAddress& address)
{
    uint32_t v4 = 0;
    // IPv4 forms are tried first, so text that inet_aton takes is never read as IPv6.
    if (ParseDottedAddress(text, v4)) {
        address = TNetAddress::FromV4(v4);
        return true;
    }
    in6_addr a{};
    // inet_pton returns 1 only on success.
    if (text.empty() || ::inet_pton(AF_INET6, text.c_str(), &a) != 1)
        return false;
    address = TNetAddress{};
    address.Family = TNetAddress::V6;
    std::memcpy(address.Bytes, &a, 16);
    return true;
}

std::string AddressToText(const TNetAddress& address)
{
    if (!address.IsV6())
        return AddressToText(address.V4Address());
    char buffer[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, address.Bytes, buffer, sizeof buffer);
    return buffer;
}

} // namespace platform
