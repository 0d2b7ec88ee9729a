// Looking up a file in a folder by name the way the archive's own systems
// do: without regard to letter case.
#pragma once
#include <cstddef>

namespace korvande {

// Finds a regular file in the folder named like wanted in any ASCII letter
// case, the exact spelling first, and writes its full path into path.
bool FindFileIgnoringCase(const char* folder, const char* wanted, char* path, size_t pathSize);

}  // namespace korvande
