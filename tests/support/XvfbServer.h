#pragma once
// Starts an Xvfb of the test's own on a free display, for the tests that need a
// real X server (drags between programs, the X clipboard).
#include <string>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// The server's process id, or -1; Display gets ":N" once it is ready.
inline pid_t StartXvfb(std::string& display)
{
    const char* xvfb = "/usr/bin/Xvfb";
    if (access(xvfb, X_OK) != 0)
        return -1;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::string fd = std::to_string(fds[1]);
    const char* argv[] = {xvfb, "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char number[32] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0)
        return pid;
    display = ":" + std::string(number, number + got - (number[got - 1] == '\n' ? 1 : 0));
    return pid;
}

// An Xvfb for the life of the object, made the display of the Qt application
// created after it; without one (or when Start is false) Qt runs offscreen.
class XvfbSession {
public:
    explicit XvfbSession(bool start)
    {
        std::string display;
        if (start)
            pid_ = StartXvfb(display);
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    }
    ~XvfbSession()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

private:
    pid_t pid_ = -1;
};

} // namespace testsupport
