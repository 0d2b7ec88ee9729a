#pragma once
// Whole-buffer writes to a descriptor, for every writer of files in the programs.
#include <cstddef>

namespace platform {

// Writes all of Count bytes to Fd, again after an interrupted or short write:
// 0, or the errno of the failure (EIO when the system writes nothing).
int WriteAll(int Fd, const char* Data, std::size_t Count);

// Whether an errno from fdatasync is a real failure: a special file (a pipe, a
// device) that cannot be flushed is not one.
bool FlushFailed(int Error);

} // namespace platform
