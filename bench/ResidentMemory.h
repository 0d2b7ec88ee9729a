#pragma once
// The process's resident set, for the benchmarks that print memory per entry.
#include <fstream>
#include <string>

namespace bench {

// The resident set now, in KiB (VmRSS of /proc/self/status); 0 when unknown.
inline long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

} // namespace bench
