#pragma once
// Finding the copy a transfer would replace.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/transfer/FileTimes.h"

namespace ui {

// The index of the first of Count rows whose name equals Name exactly (case
// included), or -1. Every row is looked at: on a server that tells "A.txt" from
// "a.txt", only "a.txt" is the file an upload of "a.txt" replaces.
int FindExactName(int Count, const std::function<std::string(int Row)>& NameAt, const std::string& Name);

// What is at a local download target.
struct TLocalTarget {
    enum class Kind { Missing, File, NotAFile } kind = Kind::Missing;
    std::int64_t Size = 0;
    TDateTime Date = 0; // modification time, local, to the second
};

// Looks at Path itself (the name a download really writes): a regular file (also
// through a link) gives its size and date; a folder or other non-file gives
// NotAFile, which a download must not try to replace.
TLocalTarget ExamineLocalTarget(const std::string& Path);

// Whether Folder is not there (nor, perhaps, a folder above it): then nothing in it
// is in a download's way, and one look at the folder does for all its files.
bool LocalFolderAbsent(const std::string& Folder);

} // namespace ui
