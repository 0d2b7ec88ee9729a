#include "cancel_signals.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

#include "exit_status.h"
#include "temp_folder.h"

namespace korvande {
namespace {

volatile sig_atomic_t cancelRequested = 0;
const char* volatile folderToRemove = nullptr;
volatile pid_t programToStop = -1;

// How long a setup program told to end may take to do so before it is
// killed: its files must stay until it has ended.
constexpr int kGraceTicks = 1000;
constexpr long kTickNs = 10L * 1000 * 1000;

void OnCancelSignal(int)
{
    cancelRequested = 1;
}

// Waits for the program to end, at most the grace time, then kills it. Only
// calls that are safe in a signal handler.
void AwaitOrKill(pid_t program)
{
    for (int tick = 0; tick < kGraceTicks; ++tick) {
        // Ended, or no longer a child of ours: either way nothing to wait for.
        if (waitpid(program, nullptr, WNOHANG) != 0)
            return;
        const timespec pause{0, kTickNs};
        nanosleep(&pause, nullptr);
    }
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
}

void OnEndSignal(int signal)
{
    const pid_t program = programToStop;
    if (program > 0) {
        kill(program, signal);
        AwaitOrKill(program);
    }
    RemoveFolderAndExit(kExitSignalBase + signal);
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler; // no SA_RESTART: waits see EINTR and go on
    sigemptyset(&action.sa_mask);
    // One end at a time: a second SIGTERM waits for the first to finish.
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    sigaction(signal, &action, nullptr);
}

} // namespace

void InstallSignalHandlers()
{
    Handle(SIGINT, OnCancelSignal);
    Handle(SIGTERM, OnEndSignal);
    Handle(SIGHUP, OnEndSignal);
    // A closed terminal or pipe must not kill the installer mid-way.
    signal(SIGPIPE, SIG_IGN);
}

bool CancelRequested()
{
    return cancelRequested != 0;
}

void SetFolderToRemoveOnExit(const char* folder)
{
    folderToRemove = folder;
}

void SetProgramToStopOnExit(pid_t program)
{
    programToStop = program;
}

void HoldEndSignals(bool hold)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &signals, nullptr);
}

void RemoveFolderAndExit(int status)
{
    const char* folder = folderToRemove;
    if (folder != nullptr)
        DeleteFolderTree(folder);
    _exit(status);
}

} // namespace korvande
