// Finding and running the setup program that an installer carries.
#pragma once
#include <cstddef>
#include <sys/types.h>

namespace korvande {

// The setup program in the folder: "SETUP32.EXE" when there is one, else
// "SETUP.EXE"; false when there is neither. Names are matched without regard
// to letter case, the exact spelling first.
bool FindSetupProgram(const char* folder, char* path, size_t pathSize);

// Marks the program executable for its owner and starts it by its full path
// with no shell, no arguments and the installer's environment and current
// folder. Returns its process id, or -1 with error set (an errno value).
pid_t StartProgram(const char* program, int& error);

// Waits for the program to end and returns its exit status, or 128 plus the
// number of the signal that ended it.
int WaitForProgram(pid_t program);

} // namespace korvande
