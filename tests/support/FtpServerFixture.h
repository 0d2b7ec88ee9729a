#pragma once
// Real FTP servers for the tests: each one listens on 127.0.0.1 (pyftpdlib also on
// ::1 when asked) with a free port,
// serves a fresh temporary folder to one test user, and stops when destroyed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace testsupport {

enum class ServerKind { Pyftpdlib, Vsftpd };

const char* KindName(ServerKind kind);

class RealFtpServer {
public:
    // Why this kind of server can't run here (empty when it can): vsftpd needs root,
    // both need their packages installed.
    static std::string UnavailableReason(ServerKind kind);

    // Starts the server and waits until it accepts connections. Throws std::runtime_error on failure.
    static std::unique_ptr<RealFtpServer> start(ServerKind kind);
    // pyftpdlib listening on the IPv6 loopback address ::1.
    static std::unique_ptr<RealFtpServer> startOnIPv6Loopback();
    // Why nothing can listen on ::1 here (empty when something can).
    static std::string NoIPv6LoopbackReason();

    ~RealFtpServer();
    RealFtpServer(const RealFtpServer&) = delete;
    RealFtpServer& operator=(const RealFtpServer&) = delete;

    ServerKind kind() const { return kind_; }
    std::string host() const { return address_; }
    uint16_t port() const { return port_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // The folder the test user sees as "/" (pyftpdlib) or as its home and first folder (vsftpd).
    const std::filesystem::path& root() const { return root_; }
    // The server's own log, for failure messages.
    std::string log() const;

private:
    RealFtpServer(ServerKind kind) : kind_(kind) {}
    void startPyftpdlib();
    void startVsftpd();
    void stop();

    ServerKind kind_;
    std::string address_ = "127.0.0.1";
    pid_t pid_ = -1;
    int userHold_ = -1; // vsftpd: keeps the shared test user from being removed while this server runs
    uint16_t port_ = 0;
    std::string user_;
    std::string password_;
    std::filesystem::path workDir_; // holds root_, the config and the log
    std::filesystem::path root_;
    std::filesystem::path logFile_;
};

} // namespace testsupport
