// The installer from start to end: a fresh extraction folder, the archive
// unpacked into it, the setup program run and waited for, the folder removed.
#pragma once

namespace korvande {

class Extractor;
class ProgressUi;

extern const char kAbortedMessage[];
extern const char kBrokenMessage[];

// Runs the installer whose archive is appended to archivePath, extracting
// into a new folder under tempBase. Returns the exit code (always 0).
int RunInstaller(ProgressUi& ui, Extractor& extractor, const char* archivePath,
                 const char* tempBase);

}  // namespace korvande
