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
    std::atomic<uint32_t> address{0};
    ~LookupState()
    {
        if (doneFd >= 0)
            ::close(doneFd);
    }
};

void runLookup(const std::shared_ptr<LookupState>& state)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = ::getaddrinfo(state->host.c_str(), nullptr, &hints, &result);
    if (rc != 0) {
        state->error = WinSockErrorFromLookup(rc);
    } else if (!result) {
        state->error = WSANO_DATA;
    } else {
        state->address = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    }
    if (result)
        ::freeaddrinfo(result);
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(state->doneFd, &one, sizeof one);
}
} // namespace

bool LookupHostAddress(BlockingContext& ctx, const std::string& host, uint32_t& address)
{
    if (host.empty() || host.find('\0') != std::string::npos) {
        ctx.SetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    auto state = std::make_shared<LookupState>();
    state->host = host;
    state->doneFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (state->doneFd < 0) {
        ctx.SetLastError(WinSockErrorFromErrno(errno));
        return false;
    }
    try {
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

} // namespace platform
