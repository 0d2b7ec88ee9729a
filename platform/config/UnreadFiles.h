#pragma once
// Settings files that exist but were not read (not a regular file, too large,
// unreadable): the program goes on with its defaults and leaves such a file as it
// is. Each one is told once per process: one line on standard error at once, and
// the same line to the program's log through a sink the user interface installs
// (lines noted before it is installed wait for it).
#include <filesystem>
#include <functional>
#include <string>

#include "platform/config/IniFile.h"

namespace platform {

// Notes the file when it was not read; nothing when it was read or is missing.
void NoteUnreadFile(const IniFile& file);
// The line NoteUnreadFile tells for a file and the reason it was not read.
std::string UnreadFileText(const std::filesystem::path& file, const std::string& reason);
// Whether the file was noted as not read in this process.
bool WasNotedUnread(const std::filesystem::path& file);

// Where noted lines go besides standard error; lines noted before are handed over
// at once. An empty sink keeps new lines waiting again.
void SetUnreadFileSink(std::function<void(const std::string& line)> sink);

// Forgets every note (tests).
void ForgetUnreadFiles();

} // namespace platform
