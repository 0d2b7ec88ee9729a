#pragma once
// Reads the lines of an FTP "LIST" reply (UNIX "ls -l" style and MS-DOS style) into
// names and kinds. Lines that fit neither ("total 12", blank lines) are left out.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FtpListEntry {
    std::string name;
    bool isDirectory = false;
    bool operator==(const FtpListEntry&) const = default;
};

std::optional<FtpListEntry> ParseListLine(std::string_view line);
std::vector<FtpListEntry> ParseListing(std::string_view text);
