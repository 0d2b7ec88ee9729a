#pragma once
// Runs a program with arguments given as bytes (no shell in between) and returns what
// it wrote to its standard output.
#include <string>
#include <vector>

namespace listingtest {

struct ProgramOutput {
    int exitCode = -1; // -1 when it could not be started or was killed
    std::string out;
};

// environment entries ("NAME=value") are added to, or replace, the test's own.
ProgramOutput RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                         const std::string& workingFolder = {});

} // namespace listingtest
