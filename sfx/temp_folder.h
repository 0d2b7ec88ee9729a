// The installer's private extraction folder: made atomically and readable
// only by its owner, and removed again without ever following a symbolic link
// out of it.
#pragma once
#include <cstddef>

namespace korvande {

// Creates a fresh folder "PEL" + six random characters inside base, mode 0700.
bool MakeExtractionFolder(const char* base, char* folder, size_t folderSize);

// Removes everything under the folder and then the folder itself. Links are
// removed as links. Returns whether the folder itself is gone. Safe to call
// from a signal handler.
bool DeleteFolderTree(const char* folder);

} // namespace korvande
