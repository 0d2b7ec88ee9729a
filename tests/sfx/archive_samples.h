// The sample files of the extraction tests and the archives lha makes of them.
// They are packed once, when the tests are built (the archiver is slow to start),
// into a folder the tests only read.
#pragma once
#include <map>
#include <string>

#include "sfx_test_support.h"

namespace sfxtest {

// Files of many sizes and kinds, by name.
std::map<std::string, std::string> SampleFiles();

// Writes the sample files into folder and packs them with lha: every method at
// header level 1 ("c1z.lzh", "c1.lzh", "c1o6.lzh"), "small.lzh" and "far6.lzh".
// False when lha fails.
bool PackSamples(const fs::path& folder);

} // namespace sfxtest
