#include "setup_runner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "exit_status.h"
#include "folder_names.h"

extern char** environ;

namespace korvande {

bool FindSetupProgram(const char* folder, char* path, size_t pathSize)
{
    return FindFileIgnoringCase(folder, "SETUP32.EXE", path, pathSize)
           || FindFileIgnoringCase(folder, "SETUP.EXE", path, pathSize);
}

pid_t StartProgram(const char* program, int& error)
{
    // Archives carry no Unix permissions: give execute wherever read is given.
    struct stat st;
    if (stat(program, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = ENOENT;
        return -1;
    }
    const mode_t mode = st.st_mode & 07777;
    chmod(program, mode | S_IXUSR | ((mode & 0044) >> 2));

    // The setup program starts with default signal handling and no blocked
    // signals, whatever the installer itself has set up.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attr, &signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t child;
    error = posix_spawn(&child, program, nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    return error == 0 ? child : -1;
}

int WaitForProgram(pid_t program)
{
    // Sleep in the kernel until it ends; a signal to the installer only
    // interrupts the wait.
    int status;
    while (waitpid(program, &status, 0) < 0) {
        if (errno != EINTR)
            return kExitSetupNotStarted;
    }
    if (WIFSIGNALED(status))
        return kExitSignalBase + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace korvande
