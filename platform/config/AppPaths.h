#pragma once
// Where the main program finds the files it reads and puts the files it writes.
//
// Files the program only reads (help books, clips, the about box's pictures, the
// viewer's start page) are in DataDir(): the program's own folder when they are
// there (a build tree, or a copy kept in one folder), else the installed data
// folder <prefix>/share/ostrand beside <prefix>/bin.
//
// Files it writes (settings, site list, logs, Debug.txt) are in the per-user
// folder $XDG_CONFIG_HOME/ostrand, unless the program's folder already holds its
// settings file "<program>.ini" (a portable copy): then all of them stay beside
// the program. A single file that is already beside the program is kept there
// too, so files a user has there go on being read.
#include <filesystem>
#include <string>

namespace platform {

// The running program file, and its folder.
std::filesystem::path ProgramFile();
std::filesystem::path ProgramDir();

// The folder of the files the program only reads; see above.
std::filesystem::path DataDir();
// The same rule for a program in programDir: programDir when it has a "help"
// folder, else programDir/../share/ostrand when that is a folder, else programDir.
std::filesystem::path DataDirFor(const std::filesystem::path& programDir);
// Where the installed data folder is, relative to the installed program's folder.
inline constexpr const char* InstalledDataFromProgram = "../share/ostrand";

// The per-user folder under the XDG config folder: $XDG_CONFIG_HOME/ostrand, by
// default ~/.config/ostrand. Not created here.
std::filesystem::path UserConfigDir();

// The folder for files the program writes: the program's folder for a portable
// copy, else UserConfigDir(), created on demand. OSTRAND_WRITABLE_DIR overrides
// both (tests use it to keep their files apart).
std::filesystem::path WritableDir();

// Where the written file fileName goes: beside the program when it is already
// there or the copy is portable, else in WritableDir().
std::filesystem::path WritableFile(const std::string& fileName);

// The rule of WritableFile for a program file and a per-user folder, without the
// OSTRAND_WRITABLE_DIR override and without creating anything.
std::filesystem::path WritableFileFor(const std::filesystem::path& programFile, const std::filesystem::path& userDir,
                                      const std::string& fileName);

} // namespace platform
