/*
 * Splits the listing text into lines and tries each one first as a UNIX "ls -l" line, then as an
 * MS-DOS line, keeping those that yield a name. Both parsers split on blanks and tabs, but take
 * the name as the raw rest of the line after the last fixed field, so names containing spaces stay
 * whole.
 */
#include "FtpListParser.h"

#include <array>
#include <cctype>

namespace {

struct Token {
    std::string_view text;
    std::size_t end; // position just after the token
};

// Stops after maxTokens tokens and leaves the rest of the line unsplit; end lets callers cut the
// name from the raw line.
std::vector<Token> Tokens(std::string_view line, std::size_t maxTokens)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (tokens.size() < maxTokens) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        tokens.push_back({line.substr(start, i - start), i});
    }
    return tokens;
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool IsMonth(std::string_view s)
{
    static constexpr std::array<std::string_view, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                "jul", "aug", "sep", "oct", "nov", "dec"};
    if (s.size() != 3)
        return false;
    std::string lower;
    for (char c : s)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view m : months)
        if (lower == m)
            return true;
    return false;
}

// Accepts four digits, or one or two digits, a colon and exactly two digits: "14:09" and "9:05"
// pass, "9:5" does not.
bool IsTimeOrYear(std::string_view s)
{
    if (s.size() == 4 && AllDigits(s))
        return true;
    const std::size_t colon = s.find(':');
    return colon != std::string_view::npos && colon >= 1 && colon <= 2 && AllDigits(s.substr(0, colon))
           && s.size() - colon - 1 == 2 && AllDigits(s.substr(colon + 1));
}

// "drwxr-xr-x  2 owner group  4096 Dec 14 14:09 name" (group or link count may be missing).
std::optional<FtpListEntry> ParseUnixLine(std::string_view line)
{
    if (line.size() < 10 || std::string_view("-dlbcps").find(line[0]) == std::string_view::npos)
        return std::nullopt;
    // Nine tokens cover the longest form. The search looks for a numeric token followed by month,
    // day and time-or-year; it starts at index 2, so the permissions field is never taken as the
    // size, and the group or link count may be missing.
    const std::vector<Token> tokens = Tokens(line, 9);
    for (std::size_t i = 2; i + 2 < tokens.size(); ++i) {
        if (!IsMonth(tokens[i].text) || !AllDigits(tokens[i + 1].text) || tokens[i + 1].text.size() > 2
            || !IsTimeOrYear(tokens[i + 2].text) || !AllDigits(tokens[i - 1].text))
            continue;
        std::size_t start = tokens[i + 2].end;
        if (start >= line.size())
            return std::nullopt;
        // Only one blank is skipped, so any further leading blanks stay part of the name.
        ++start; // the one blank after the time or year
        std::string_view name = line.substr(start);
        // A link shows as "name -> target", and the target is cut off.
        if (line[0] == 'l') {
            const std::size_t arrow = name.find(" -> ");
            if (arrow != std::string_view::npos)
                name = name.substr(0, arrow);
        }
        if (name.empty())
            return std::nullopt;
        // Only 'd' marks a folder, so a link to a folder is reported as a file.
        return FtpListEntry{std::string(name), line[0] == 'd'};
    }
    return std::nullopt;
}

// "12-14-26  02:09PM       <DIR>          name" or "... 1234 name".
std::optional<FtpListEntry> ParseDosLine(std::string_view line)
{
    // Date, time, and either "<DIR>" or a size; the name is whatever follows after more spaces.
    const std::vector<Token> tokens = Tokens(line, 3);
    if (tokens.size() < 3)
        return std::nullopt;
    const std::string_view date = tokens[0].text;
    if (date.size() < 8 || !std::isdigit(static_cast<unsigned char>(date[0])) || (date[2] != '-' && date[2] != '/'))
        return std::nullopt;
    const std::string_view time = tokens[1].text;
    if (time.find(':') == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(time[0])))
        return std::nullopt;
    const bool isDirectory = tokens[2].text == "<DIR>";
    if (!isDirectory && !AllDigits(tokens[2].text))
        return std::nullopt;
    std::size_t start = tokens[2].end;
    while (start < line.size() && line[start] == ' ')
        ++start;
    if (start >= line.size())
        return std::nullopt;
    return FtpListEntry{std::string(line.substr(start)), isDirectory};
}

} // namespace

std::optional<FtpListEntry> ParseListLine(std::string_view line)
{
    // Removes the CR of a CRLF line end, so it does not end up in names.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (auto entry = ParseUnixLine(line))
        return entry;
    return ParseDosLine(line);
}

std::vector<FtpListEntry> ParseListing(std::string_view text)
{
    std::vector<FtpListEntry> entries;
    // A last line without a newline is still parsed.
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        if (auto entry = ParseListLine(line))
            entries.push_back(std::move(*entry));
        if (eol == std::string_view::npos)
            break;
        text.remove_prefix(eol + 1);
    }
    return entries;
}
