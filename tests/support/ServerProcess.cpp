/*
 * Starts a server in its own process group with its output appended to a log, polls its port file,
 * and stops the whole group; callers use SpawnServer, WaitForPorts and StopServer in that order.
 */
#include "tests/support/ServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

pid_t SpawnServer(const std::vector<std::string>& Argv, const std::filesystem::path& LogFile)
{
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        setpgid(0, 0); // its own group, so stopping it also stops its session children
        int devnull = open("/dev/null", O_RDONLY);
        // If the log cannot be opened, the child keeps the parent's output streams.
        int log = open(LogFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(devnull, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        std::vector<char*> args;
        for (const auto& a : Argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does no PATH search, so Argv[0] must be a full path.
        execv(args[0], args.data());
        _exit(127);
    }
    // The group is also set from the parent, so it exists before SpawnServer returns whichever
    // process runs first, and StopServer's killpg can reach it.
    setpgid(pid, pid);
    return pid;
}

bool ProcessAlive(pid_t Pid)
{
    int status = 0;
    // A result of 0 means still running; the pid means it ended and is now reaped, and -1 counts
    // as not alive too.
    return waitpid(Pid, &status, WNOHANG) == 0;
}

std::vector<int> WaitForPorts(const std::filesystem::path& PortFile, pid_t Pid, size_t Count,
                              std::chrono::milliseconds Timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(PortFile);
        std::vector<int> ports;
        int port = 0;
        // With Count 2 and a file holding only "2121", one port is read and the loop retries 20 ms
        // later.
        while (ports.size() < Count && in >> port && port > 0)
            ports.push_back(port);
        if (ports.size() == Count)
            return ports;
        if (!ProcessAlive(Pid))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

void StopServer(pid_t Pid)
{
    if (Pid <= 0)
        return;
    killpg(Pid, SIGTERM);
    kill(Pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (waitpid(Pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            killpg(Pid, SIGKILL);
            kill(Pid, SIGKILL);
            waitpid(Pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    killpg(Pid, SIGKILL); // session children left behind by the listener
}

} // namespace testsupport
