/*
 * Starts a program with fork and execve, with a pipe on its standard output, and collects every
 * byte it writes until the pipe closes. It then waits for the program and reports its exit status.
 * The child gets the parent's environment, with the given entries replacing those of the same
 * name.
 */
#include "tests/engine/parsers/RunProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace listingtest {

ProgramOutput RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         const std::string& workingFolder)
{
    ProgramOutput result;
    int pipeFds[2];
    if (argv.empty() || pipe(pipeFds) != 0)
        return result;

    // Everything the child needs is built before fork: only async-signal-safe calls after it.
    std::vector<std::string> env;
    // Inherited entries are matched by name up to and including '=', so "TZ=UTC" drops the
    // parent's TZ but keeps TZDIR.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& add : environment)
            if (entry.compare(0, add.find('=') + 1, add, 0, add.find('=') + 1) == 0)
                replaced = true;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return result;
    }
    // In the child, stdout goes to the pipe. Exit code 126 means chdir failed and 127 means execve
    // failed.
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        execve(args[0], args.data(), envp.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[65536];
    // The loop reads until end of file, retrying reads interrupted by signals, so output longer
    // than the buffer is all kept.
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            result.out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal reports -1, the same as one that never started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace listingtest
