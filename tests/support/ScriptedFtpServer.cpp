/*
 * Runs the Python script player as a child process and talks to it only through files in a private
 * temporary folder: start writes the script there, hands the child the script, port and record
 * paths, and returns once the port appears. records parses the record file, and received and
 * connectionsSeen filter or count what it returns.
 */
#include "tests/support/ScriptedFtpServer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

std::unique_ptr<ScriptedFtpServer> ScriptedFtpServer::start(const std::string& jsonScript)
{
    // This is made before anything can throw, so a throw below destroys it and its destructor
    // removes whatever folder or child exists by then.
    std::unique_ptr<ScriptedFtpServer> server(new ScriptedFtpServer());
    std::string pattern = (fs::temp_directory_path() / "ostrand-scripted-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    server->dir_ = pattern;
    const fs::path scriptFile = server->dir_ / "script.json";
    const fs::path portFile = server->dir_ / "port";
    const fs::path recordFile = server->dir_ / "received.txt";
    std::ofstream(scriptFile) << jsonScript;

    const std::string program = std::string(OSTRAND_SOURCE_DIR) + "/tests/support/scripted_ftp_server.py";
    // These are built before fork, so the child only calls execv, or _exit with 127 if that fails,
    // which the parent then sees as an end at start.
    const std::string scriptArg = scriptFile.string(), portArg = portFile.string(), recordArg = recordFile.string();
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        const char* args[] = {"/usr/bin/python3", program.c_str(),   "--script",
                              scriptArg.c_str(),  "--port-file",     portArg.c_str(),
                              "--record",         recordArg.c_str(), nullptr};
        execv(args[0], const_cast<char* const*>(args));
        _exit(127);
    }
    server->pid_ = pid;
    // Generous: on a busy machine Python alone may take seconds to start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        int port = 0;
        // An empty or half-written port file reads as no number or 0, so the loop simply tries
        // again 10 ms later.
        if (in >> port && port > 0) {
            server->port_ = static_cast<uint16_t>(port);
            return server;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The child is already reaped here, so the destructor must not kill or wait for this
            // pid again.
            server->pid_ = -1;
            throw std::runtime_error("the scripted server ended at start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("the scripted server did not start");
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        // The wait is retried only when a signal interrupts it, so the killed child is always
        // reaped.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    std::error_code ec;
    if (!dir_.empty())
        fs::remove_all(dir_, ec);
}

void ScriptedFtpServer::release(const std::string& name) const
{
    const fs::path flag = dir_ / ("release-" + name);
    // The flag is written under a temporary name and then renamed, so it appears at once with its
    // whole content.
    std::ofstream(fs::path(flag.string() + ".tmp")) << "go\n";
    fs::rename(flag.string() + ".tmp", flag);
}

std::vector<std::pair<int, std::string>> ScriptedFtpServer::records() const
{
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(dir_ / "received.txt", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // A line such as "2 RETR f.txt" gives (2, "RETR f.txt"); a line without a space is
        // skipped.
        size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        out.emplace_back(std::stoi(line.substr(0, blank)), line.substr(blank + 1));
    }
    return out;
}

std::vector<std::string> ScriptedFtpServer::received() const
{
    std::vector<std::string> out;
    for (auto& [number, line] : records())
        out.push_back(line);
    return out;
}

std::vector<std::string> ScriptedFtpServer::received(int connection) const
{
    std::vector<std::string> out;
    for (auto& [number, line] : records())
        if (number == connection)
            out.push_back(line);
    return out;
}

int ScriptedFtpServer::connectionsSeen() const
{
    // Only distinct numbers count: records on connections 1, 1 and 2 give 2.
    std::set<int> seen;
    for (auto& [number, line] : records())
        seen.insert(number);
    return static_cast<int>(seen.size());
}

} // namespace testsupport
