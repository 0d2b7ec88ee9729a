#pragma once
// Settings shared by every connection. The user-interface thread writes them when
// the options are applied; the keep-alive tick reads them, and each command takes
// a snapshot of them when its engine thread starts it. Each is an atomic so that a
// change made while a connection runs is seen without a data race.
#include <atomic>
#include <cstdint>

namespace engine {

// Keep-alive commands are sent to idle connections (option "Ping").
extern std::atomic<bool> KeepAliveEnabled;
// Logout closes the sockets without "QUIT" (option "QuickDisconnect"; also set when
// the program closes its connections at exit).
extern std::atomic<bool> QuickLogout;
// Milliseconds of silence after which a blocking wait gives up (option "Timeout" x 1000).
// Kept in 64 bits; a value of 0 or less means the default.
extern std::atomic<int64_t> SocketTimeOut;
// Seconds between two connection attempts at log-in (option "RetryDelay").
extern std::atomic<int32_t> ConnectRetryDelay;
// Connection attempts at log-in; 0 means unlimited (option "Retries", or 0 for "InfiniteRetry").
extern std::atomic<int32_t> ConnectRetryCount;
// Keep-alive commands and their replies are kept out of the connection log (option "HidePings").
extern std::atomic<bool> HidePings;

constexpr int64_t DefaultSocketTimeOut = 120000;

// A listing is stopped past these: the server decides how long it is, and no real
// folder comes near them. Entries kept, bytes received, and the bytes of one line.
extern std::atomic<int64_t> ListingEntryLimit;
extern std::atomic<int64_t> ListingByteLimit;
extern std::atomic<int64_t> ListingLineLimit;
constexpr int64_t DefaultListingEntryLimit = 5'000'000;
constexpr int64_t DefaultListingByteLimit = int64_t(1) << 30;
constexpr int64_t DefaultListingLineLimit = 64 * 1024;

// Every open connection takes the passive flag at once.
void SetPassiveOnAllConnections(bool Passive);

// The time-out every wait uses: SocketTimeOut, or the default when it is not positive.
int64_t EffectiveSocketTimeOut();

// The settings one command runs with, read once when the engine thread starts it,
// so a change applied meanwhile takes effect from the next command on.
struct TEngineSettings {
    int64_t SocketTimeOut = DefaultSocketTimeOut; // always positive
    int32_t ConnectRetryDelay = 5;
    int32_t ConnectRetryCount = 3;
    bool QuickLogout = false;
    bool HidePings = false;

    // The values in force now.
    static TEngineSettings Current();
};

} // namespace engine
