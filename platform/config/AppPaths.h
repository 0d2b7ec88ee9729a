#pragma once
// Where the main program finds the files it reads and puts the files it writes.
#include <filesystem>
#include <string>

namespace platform {

// The running program file, and its folder.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramDir();

// The per-user folder under the XDG config folder: $XDG_CONFIG_HOME/ostrand, by
// default ~/.config/ostrand. Not created here.
std::filesystem::path UserConfigDir();

// The folder for files the program writes (settings, site list, logs): the program
// folder when it is writable, otherwise a per-user folder under the XDG config folder
// ($XDG_CONFIG_HOME/ostrand, default ~/.config/ostrand), created on demand.
// OSTRAND_WRITABLE_DIR overrides both (tests use it to keep their files apart).
std::filesystem::path WritableDir();

// WritableDir() / fileName.
std::filesystem::path WritableFile(const std::string& fileName);

} // namespace platform
