#pragma once
// Local names made from names a server sent. A listing name is whatever text the
// server put there, so it may hold separators or be "..": only its last component
// is ever used, and names that would not stay inside the chosen folder are refused.
#include <optional>
#include <string>

namespace ui {

// The text after the last "/", "\" or ":" of Name (the whole name when it has none).
std::string FileNamePart(const std::string& Name);

// The folder part of Path: everything up to and including its last "/" (empty without one).
std::string FolderPart(const std::string& Path);

// A name that may be joined to a local folder: not empty, not "." or "..", no NUL,
// and no "/", "\" or ":".
bool IsSafeLocalName(const std::string& Name);

// The local name for a server's name: FileNamePart(ServerName) when it is safe, else
// nothing. With no result and a Reason given, *Reason gets the log line to show.
std::optional<std::string> LocalNameFromServerName(const std::string& ServerName, std::string* Reason = nullptr);

// Folder (with a trailing "/" added when missing) followed by Name; nothing unless
// Folder names a folder and Name is a safe local name, so the result never leaves Folder.
std::optional<std::string> JoinLocalName(const std::string& Folder, const std::string& Name);

} // namespace ui
