// The installer's exit status: the setup program's own when it ran, else one
// of these.
#pragma once

namespace korvande {

enum ExitStatus : int {
    kExitBroken = 1,            // the archive could not be extracted
    kExitCancelled = 2,         // Cancel, Ctrl+C or a lost display
    kExitNoSetupProgram = 3,    // the archive holds no setup program
    kExitNothingAppended = 4,   // no archive follows the installer's program
    kExitSetupNotStarted = 126, // the setup program could not be started
    kExitSignalBase = 128,      // plus the number of the signal that ended it
};

} // namespace korvande
