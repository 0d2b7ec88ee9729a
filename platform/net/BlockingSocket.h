#pragma once
// IPv4 and IPv6 TCP sockets whose every wait goes through a BlockingContext, so each call
// can be cancelled by an abort and ends after the time-out without progress.
// Failures set the context's LastError to a socket error number (WinsockErrors.h)
// and return false or -1. Sends never raise SIGPIPE.
#include "platform/net/BlockingContext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform {

// An IPv4 or IPv6 address, without a port.
struct TNetAddress {
    enum TFamily : uint8_t { None, V4, V6 };
    TFamily Family = None;
    unsigned char Bytes[16] = {}; // network order; an IPv4 address in the first 4
    bool IsV6() const { return Family == V6; }
    bool operator==(const TNetAddress&) const = default;
    static TNetAddress FromV4(uint32_t networkOrder);
    uint32_t V4Address() const; // network order; 0 for an IPv6 address
};

// A new non-blocking TCP socket for the family (IPv6 when v6), or -1.
int CreateTcpSocket(BlockingContext& ctx, bool v6 = false);
bool SetKeepAlive(BlockingContext& ctx, int fd);

// Connects to address (network byte order) and port; waits through ctx.
bool ConnectSocket(BlockingContext& ctx, int fd, uint32_t address, uint16_t port);
bool ConnectSocket(BlockingContext& ctx, int fd, const TNetAddress& address, uint16_t port);

// Waits until fd is writable, then sends what it can: the byte count (>0), or -1.
ssize_t WaitAndSend(BlockingContext& ctx, int fd, const char* data, size_t size);
// Waits until fd is readable, then receives: the byte count, 0 at an orderly close, or -1.
ssize_t WaitAndReceive(BlockingContext& ctx, int fd, char* buffer, size_t size);

// What a receive without waiting found after the bytes it returned.
struct ReceivedTail {
    bool Closed = false; // the peer's orderly close was read
    int Error = 0;       // a socket error number (WinsockErrors.h) the receive met, or 0
};
// Receives what has already arrived, without waiting, until size bytes are read,
// nothing more is waiting, the peer has closed or an error comes: the byte count.
size_t ReceiveWaiting(int fd, char* buffer, size_t size, ReceivedTail& tail);

// Binds fd to the local address (network order; 0 for any) and a port the system
// picks, listens with a backlog of 1, and reports that port.
bool ListenOnAnyPort(BlockingContext& ctx, int fd, uint16_t& port, uint32_t localAddress = 0);
bool ListenOnAnyPort(BlockingContext& ctx, int fd, uint16_t& port, const TNetAddress& localAddress);
// Waits for a connection on the listening fd and accepts it; a connection from any
// address other than expectedPeer (network order; 0 accepts any) is closed and the
// wait goes on. The new socket, or -1.
// When watchFd (not -1) becomes readable while no connection waits, gives up:
// -1 with LastError 0 (the peer said something on another connection instead).
// watchSpoke: the peer has already said something there (read before the call), so
// only a connection that is waiting now is taken; none gives up the same way.
int AcceptFrom(BlockingContext& ctx, int listenFd, uint32_t expectedPeer, int watchFd = -1, bool watchSpoke = false);
// The same for either family; an expectedPeer of family None accepts any.
int AcceptFrom(BlockingContext& ctx, int listenFd, const TNetAddress& expectedPeer, int watchFd = -1,
               bool watchSpoke = false);

// The uint32_t forms fail for an IPv6 socket.
bool LocalAddress(int fd, uint32_t& address, uint16_t& port);
bool PeerAddress(int fd, uint32_t& address, uint16_t& port);
bool LocalAddress(int fd, TNetAddress& address, uint16_t& port);
bool PeerAddress(int fd, TNetAddress& address, uint16_t& port);

// Shuts down the sending side, reads and drops what the peer still has queued,
// closes the handle and sets fd to -1. Nothing when fd is already -1.
void CloseSocketGracefully(int& fd);
// Closes fd, whose peer's close has been read: nothing unread is left that would turn
// the close into a reset, so there is nothing to shut down or drain first.
void CloseSocketAfterItsEnd(int& fd);

// "a.b.c.d" (and the other forms inet_aton takes) into a network-order address.
bool ParseDottedAddress(const std::string& text, uint32_t& address);
std::string AddressToText(uint32_t address);
// A numeric address: the forms ParseDottedAddress takes, or an IPv6 address ("::1").
bool ParseNumericAddress(const std::string& text, TNetAddress& address);
// "a.b.c.d" or the IPv6 address's usual text ("::1").
std::string AddressToText(const TNetAddress& address);

} // namespace platform
