#pragma once
// pyftpdlib on 127.0.0.1 in a fresh folder (tests/support/pyftpd_server.py), optionally sending
// files no faster than a given rate, with an HTTP server on the same folder; stopped
// when destroyed.
#include "tests/support/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace transferwindowstest {

class ThrottledServer {
public:
    static constexpr const char* Python = "/usr/bin/python3";

    static bool Available()
    {
        return access(Python, X_OK) == 0 && system("/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null") == 0;
    }

    // SendLimit: bytes per second, 0 for no limit. Base: where the work folder goes.
    // ReadOnly: folders under the root (made if missing) where the user may only list and read.
    // RetrDelayMs: how long the server waits before it takes up each RETR.
    explicit ThrottledServer(long SendLimit = 0,
                             const std::filesystem::path& Base = std::filesystem::temp_directory_path(),
                             const std::vector<std::string>& ReadOnly = {}, int RetrDelayMs = 0)
    {
        namespace fs = std::filesystem;
        work = Base / ("ostrand-tw-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(work);
        fs::create_directories(work / "root");
        fs::create_directories(work / "local");
        const fs::path portFile = work / "port";
        const std::string script = std::string(OSTRAND_SOURCE_DIR) + "/tests/support/pyftpd_server.py";
        std::vector<std::string> argv = {Python,
                                         script,
                                         "--root",
                                         root().string(),
                                         "--user",
                                         user,
                                         "--password",
                                         password,
                                         "--port-file",
                                         portFile.string(),
                                         "--http",
                                         "--send-limit",
                                         std::to_string(SendLimit)};
        if (RetrDelayMs > 0) {
            argv.push_back("--retr-delay");
            argv.push_back(std::to_string(RetrDelayMs / 1000.0));
        }
        for (const std::string& folder : ReadOnly) {
            argv.push_back("--read-only");
            argv.push_back(folder);
        }
        pid = testsupport::SpawnServer(argv, work / "server.out");
        const std::vector<int> ports = testsupport::WaitForPorts(portFile, pid, 2);
        if (ports.size() == 2) {
            port = ports[0];
            httpPort = ports[1];
        }
    }
    ~ThrottledServer()
    {
        testsupport::StopServer(pid);
        std::error_code ec;
        std::filesystem::remove_all(work, ec);
    }
    ThrottledServer(const ThrottledServer&) = delete;
    ThrottledServer& operator=(const ThrottledServer&) = delete;

    std::filesystem::path root() const { return work / "root"; }
    std::filesystem::path local() const { return work / "local"; }

    static inline int counter = 0;
    std::filesystem::path work;
    pid_t pid = -1;
    int port = 0;
    int httpPort = 0;
    std::string user = "viewer";
    std::string password = "tw-secret-" + std::to_string(getpid());
};

} // namespace transferwindowstest
