/*
 * Resolves a host name to one address while leaving the caller cancellable: the caller fills a
 * shared LookupState, starts runLookup on a detached thread and waits in its BlockingContext on an
 * eventfd. runLookup calls getaddrinfo, stores either an address or a socket error number in the
 * state, then writes to the eventfd. Both threads hold the state through shared_ptr, so a caller
 * that gives up early leaves the helper a live state, and the eventfd is closed by whichever side
 * releases it last. The uint32_t overload asks for IPv4 only; the TNetAddress overload accepts
 * IPv6 too.
 */
#include "platform/net/NameLookup.h"

#include "platform/net/WinsockErrors.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {
// Shared between the caller and the helper thread; the last one to let go frees it.
struct LookupState {
    std::string host;
    int doneFd = -1;
    std::atomic<int> error{0}; // socket error number
    bool anyFamily = false;    // IPv6 too (else IPv4 only); set before the helper starts
    TNetAddress address;       // written by the helper before it signals doneFd
    ~LookupState()
    {
        if (doneFd >= 0)
            ::close(doneFd);
    }
};

void runLookup(const std::shared_ptr<LookupState>& state)
{
    addrinfo hints{};
    // AF_INET keeps IPv6-only answers away from the uint32_t overload, which can hold only a
    // four-byte address.
    hints.ai_family = state->anyFamily ? AF_UNSPEC : AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = ::getaddrinfo(state->host.c_str(), nullptr, &hints, &result);
    if (rc != 0) {
        state->error = WinSockErrorFromLookup(rc);
    } else if (!result) {
        state->error = WSANO_DATA;
    } else {
        // IPv4 first, as before IPv6 was known: a name with both keeps its old address.
        const addrinfo* v6 = nullptr;
        const addrinfo* v4 = nullptr;
        // Only the first entry of each family is kept; for example, a list ordered v6, v4, v4
        // leaves v4 pointing at its second entry.
        for (const addrinfo* a = result; a; a = a->ai_next) {
            if (a->ai_family == AF_INET && !v4)
                v4 = a;
            else if (a->ai_family == AF_INET6 && !v6)
                v6 = a;
        }
        TNetAddress address;
        if (v4) {
            address = TNetAddress::FromV4(reinterpret_cast<const sockaddr_in*>(v4->ai_addr)->sin_addr.s_addr);
        } else if (v6) {
            address.Family = TNetAddress::V6;
            std::memcpy(address.Bytes, &reinterpret_cast<const sockaddr_in6*>(v6->ai_addr)->sin6_addr, 16);
        }
        if (address.Family == TNetAddress::None)
            state->error = WSANO_DATA;
        else
            state->address = address;
    }
    if (result)
        ::freeaddrinfo(result);
    // Signalled after every branch above, success or failure, so the waiting caller is woken
    // either way.
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(state->doneFd, &one, sizeof one);
}

bool LookupAddress(BlockingContext& ctx, const std::string& host, bool anyFamily, TNetAddress& address);
} // namespace

bool LookupHostAddress(BlockingContext& ctx, const std::string& host, uint32_t& address)
{
    TNetAddress found;
    if (!LookupAddress(ctx, host, false, found))
        return false;
    address = found.V4Address();
    return true;
}

bool LookupHostAddress(BlockingContext& ctx, const std::string& host, TNetAddress& address)
{
    return LookupAddress(ctx, host, true, address);
}

namespace {
bool LookupAddress(BlockingContext& ctx, const std::string& host, bool anyFamily, TNetAddress& address)
{
    // An embedded NUL would cut the name short at c_str() in getaddrinfo, so such names fail as
    // not found before any thread starts.
    if (host.empty() || host.find('\0') != std::string::npos) {
        ctx.SetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    auto state = std::make_shared<LookupState>();
    state->host = host;
    state->anyFamily = anyFamily;
    state->doneFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->doneFd < 0) {
        ctx.SetLastError(WinSockErrorFromErrno(errno));
        return false;
    }
    try {
        // std::thread copies the shared_ptr, giving the helper its own reference for as long as it
        // runs.
        std::thread(runLookup, state).detach();
    } catch (const std::system_error&) {
        ctx.SetLastError(WSAENOBUFS);
        return false;
    }
    if (!ctx.WaitNoClock(state->doneFd, POLLIN))
        return false; // cancelled; the helper finishes alone
    if (state->error != 0) {
        ctx.SetLastError(state->error);
        return false;
    }
    address = state->address;
    return true;
}

} // namespace

} // namespace platform
