#pragma once
// Host-name lookup that an abort can cancel: getaddrinfo() runs on a helper
// thread while the caller waits in its BlockingContext. A cancelled lookup is left
// to finish on its own and its result is dropped.
#include "platform/net/BlockingContext.h"
#include "platform/net/BlockingSocket.h"

#include <cstdint>
#include <string>

namespace platform {

// The first IPv4 address of host (network byte order). On failure LastError holds
// 11001 (not found), 11002, 11003, 11004, or 10004 when cancelled.
bool LookupHostAddress(BlockingContext& ctx, const std::string& host, uint32_t& address);
// The first IPv4 address of host, else its first IPv6 address; fails the same way.
bool LookupHostAddress(BlockingContext& ctx, const std::string& host, TNetAddress& address);

} // namespace platform
