// Finding and running the setup program that an installer carries.
#pragma once
#include <cstddef>

namespace korvande {

// The setup program in the folder: "SETUP32.EXE" when there is one, else
// "SETUP.EXE" (whether it exists or not). Names are matched without regard
// to letter case, the exact spelling first.
bool FindSetupProgram(const char* folder, char* path, size_t pathSize);

// Marks the program executable for its owner, starts it by its full path
// with no shell, no arguments and the installer's environment and current
// folder, and waits for it to end. Returns whether it could be started.
bool RunAndWait(const char* program);

}  // namespace korvande
