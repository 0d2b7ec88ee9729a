#pragma once
// The companion's internet session: opens FTP connections on libcurl and can stop
// every call that its connections are making (used when the window closes).
#include "InternetException.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class CFtpConnection;

using INTERNET_PORT = std::uint16_t;
inline constexpr INTERNET_PORT INTERNET_INVALID_PORT_NUMBER = 0; // the protocol's default port
inline constexpr INTERNET_PORT INTERNET_DEFAULT_FTP_PORT = 21;

// Time limits of every connection of a session, in seconds.
struct InternetTimeouts {
    long connect = 30;  // to open the control connection
    long response = 60; // to wait for any server reply (or the server's data connection)
    long stalled = 60;  // a data transfer moving no bytes for this long is ended
};

// Shared by a session and its connections, so a connection never outlives what it reads.
struct InternetSessionState {
    std::atomic<bool> abort{false};
    InternetTimeouts timeouts;
    // Open sockets of the session's connections: Abort shuts them down, so a call
    // waiting on a silent server ends at once.
    std::mutex socketsLock;
    std::set<int> sockets;
};

class CInternetSession {
public:
    CInternetSession();
    ~CInternetSession();
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // Connects and logs in. server is a host name or address, optionally followed by
    // ":port" (an IPv6 address then goes in brackets); port INTERNET_INVALID_PORT_NUMBER
    // means that port or 21. Active mode unless bPassive. Throws CInternetException:
    // 12014 log-in refused, 12007 name not resolved, 12029 no connection, 12002 time-out,
    // 12017 stopped by Abort, 123 a field holding CR, LF or NUL.
    std::unique_ptr<CFtpConnection> GetFtpConnection(const std::string& server, const std::string& user,
                                                     const std::string& password,
                                                     INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER,
                                                     bool bPassive = false);

    // Makes every call of this session's connections, running or to come, fail with 12017.
    void Abort();
    bool IsAborted() const;
    // Ends the session: later connections are refused (as after Abort).
    void Close();

    void SetTimeouts(const InternetTimeouts& timeouts) { m_state->timeouts = timeouts; }

private:
    std::shared_ptr<InternetSessionState> m_state;
};
