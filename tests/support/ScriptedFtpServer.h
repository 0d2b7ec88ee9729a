#pragma once
// A scripted FTP peer for what real servers won't do (firewall dialogues, old
// server families, odd replies, stalls, resets): a Python process on 127.0.0.1
// with a free port, playing a JSON script (see scripted_ftp_server.py), and
// recording every line the client sends. Stopped when destroyed.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ScriptedFtpServer {
public:
    // Starts the server with the JSON script and waits until it listens.
    // Throws std::runtime_error on failure.
    static std::unique_ptr<ScriptedFtpServer> start(const std::string& jsonScript);
    ~ScriptedFtpServer();
    ScriptedFtpServer(const ScriptedFtpServer&) = delete;
    ScriptedFtpServer& operator=(const ScriptedFtpServer&) = delete;

    std::string host() const { return "127.0.0.1"; }
    uint16_t port() const { return port_; }

    // Every line received so far, in order, without the connection number.
    std::vector<std::string> received() const;
    // The lines received on one connection (numbered from 1).
    std::vector<std::string> received(int connection) const;
    // How many connections have sent at least one line.
    int connectionsSeen() const;
    // Lets a rule with "hold": Name give its reply (see scripted_ftp_server.py).
    void release(const std::string& name) const;

private:
    ScriptedFtpServer() = default;
    std::vector<std::pair<int, std::string>> records() const;

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::filesystem::path dir_;
};

} // namespace testsupport
