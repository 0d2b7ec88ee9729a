// Signals to the installer. Ctrl+C asks it to cancel, like its Cancel button.
// SIGTERM and SIGHUP end it without a message (a shutdown does not wait for
// one to be read): a running setup program is passed the same signal and
// waited for, at most 10 seconds before it is killed; then the extraction
// folder is removed and the status is 128 plus the signal's number.
#pragma once
#include <sys/types.h>

namespace korvande {

void InstallSignalHandlers();
bool CancelRequested();

// What goes when the installer has to end at once; nullptr and -1: nothing.
void SetFolderToRemoveOnExit(const char* folder);
void SetProgramToStopOnExit(pid_t program);

// Holds SIGTERM and SIGHUP back (or lets them in again), so that a program
// just started is known to them before they act.
void HoldEndSignals(bool hold);

// Removes the folder named above and ends the installer with status, from
// anywhere, a signal handler included.
[[noreturn]] void RemoveFolderAndExit(int status);

} // namespace korvande
