#pragma once
// Server programs the tests start: each runs in its own process group with its
// output in a log file, says which ports it listens on in a file, and is stopped
// with everything it started.
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Starts Argv[0] (a full path) with Argv; standard output and error go to LogFile.
// Throws std::runtime_error when no process can be made.
pid_t SpawnServer(const std::vector<std::string>& Argv, const std::filesystem::path& LogFile);

// True while the process runs (reaps it once it has ended).
bool ProcessAlive(pid_t Pid);

// The Count numbers the server wrote into PortFile once it listens; empty when the
// server ended first or Timeout passed.
std::vector<int> WaitForPorts(const std::filesystem::path& PortFile, pid_t Pid, size_t Count,
                              std::chrono::milliseconds Timeout = std::chrono::seconds(60));

// Stops the server and whatever it started: SIGTERM, then SIGKILL after 5 seconds.
void StopServer(pid_t Pid);

} // namespace testsupport
