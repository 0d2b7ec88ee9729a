#pragma once
// The start words the bus and the installer use, and the activation file through
// which the session bus starts the program for an automation client.
#include <string>
#include <vector>

namespace ui {

enum class TStartMode {
    StandAlone,
    Automation,       // "-AUTOMATION" or "-EMBEDDING": started for an automation client
    RegisterServer,   // "-REGSERVER": write the activation file, then end
    UnregisterServer, // "-UNREGSERVER": remove it, then end
};

// The words are matched ignoring case, with "/" or "-" in front.
TStartMode ReadStartMode(const std::vector<std::string>& Arguments);

// $XDG_DATA_HOME/dbus-1/services/org.teluran.Ostrand.service (XDG_DATA_HOME
// defaults to ~/.local/share).
std::string ActivationFilePath();

// The path of the running program file (/proc/self/exe), whatever folder it was
// started from or through which link; Argv0 made absolute only when that cannot be read.
std::string RunningProgramPath(const char* Argv0);

// Writes the activation file naming ProgramPath as the program the bus starts
// (with "-AUTOMATION"). False with the reason in Error when it cannot be written.
bool WriteActivationFile(const std::string& ProgramPath, std::string& Error);
// Removes it; a missing file is no error.
bool RemoveActivationFile(std::string& Error);

} // namespace ui
