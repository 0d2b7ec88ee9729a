// The installer from start to end: a fresh extraction folder, the archive
// unpacked into it, the setup program run and waited for, the folder removed.
#pragma once

#include "exit_status.h"

namespace korvande {

class Extractor;
class ProgressUi;

extern const char kAbortedMessage[];
extern const char kBrokenMessage[];
extern const char kNothingAppendedMessage[];
extern const char kNoSetupProgramMessage[];
extern const char kSetupNotStartedMessage[];

// Runs the installer whose archive is appended to archivePath, extracting
// into a new folder under tempBase. Returns the setup program's exit status,
// or the ExitStatus of what went wrong after its message was shown.
int RunInstaller(ProgressUi& ui, Extractor& extractor, const char* archivePath, const char* tempBase);

} // namespace korvande
