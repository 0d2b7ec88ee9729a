/*
 * Stateless text helpers for FTP replies: reply codes and final lines, cutting lines across reads,
 * the folder of a PWD reply, MVS folder quoting, passive-mode addresses, announced sizes and the
 * LIST command. TakeReplyLine reports a CR that ends the buffer so its caller can drop an LF that
 * arrives in the next read.
 */
#include "engine/core/ReplyParsing.h"

#include "engine/files/FTPUtils.h"

namespace engine {

int ReplyCodeOf(const std::string& line)
{
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        char c = line[i];
        if (c < '0' || c > '9')
            return 0;
        code = code * 10 + (c - '0');
    }
    // Example: "250 OK" gives 250, while "099" or "25x" gives 0.
    return code >= 100 && code <= 599 ? code : 0;
}

bool IsFinalReplyLine(const std::string& line, int code)
{
    // A line of exactly three characters, or one such as "250-" that continues a multi-line reply,
    // is not final.
    return code != 0 && line.size() > 3 && line[3] == ' ';
}

bool TakeReplyLine(const std::string& buffer, size_t& pos, std::string& line, bool& crAtEnd)
{
    size_t end = buffer.find_first_of("\r\n", pos);
    crAtEnd = false;
    if (end == std::string::npos)
        return false;
    line.assign(buffer, pos, end - pos);
    // Example: "a" CR LF "b" gives "a" and pos 3; "a" CR gives "a" with crAtEnd set and pos 2; a
    // CR followed by any other byte consumes only the CR.
    size_t next = end + 1;
    if (next < buffer.size() && buffer[next] == '\n')
        ++next;
    else if (buffer[end] == '\r' && next == buffer.size())
        crAtEnd = true;
    pos = next;
    return true;
}

std::string FolderFromPWDReply(const std::string& reply)
{
    size_t start = reply.find('"');
    if (start == std::string::npos)
        return {};
    std::string folder;
    for (size_t i = start + 1; i < reply.size(); ++i) {
        if (reply[i] == '"') {
            // Example: 257 "/a""b" created gives /a"b; with no closing quote the rest of the line
            // is taken.
            if (i + 1 < reply.size() && reply[i + 1] == '"') {
                folder += '"';
                ++i;
                continue;
            }
            break;
        }
        folder += reply[i];
    }
    return folder;
}

std::string NormaliseMVSFolder(const std::string& folder)
{
    std::string s = folder;
    for (char& c : s)
        if (c == '\'')
            c = ' ';
    // Example: 'USER.DATA.' becomes USER.DATA. between blanks, is trimmed to USER.DATA and
    // returned as 'USER.DATA'; dots inside are kept.
    size_t b = s.find_first_not_of(" .");
    if (b == std::string::npos)
        return "''";
    size_t e = s.find_last_not_of(" .");
    return "'" + s.substr(b, e - b + 1) + "'";
}

} // namespace engine

namespace engine {

bool ParseEpsvReply(const std::string& reply, uint16_t& port)
{
    const size_t open = reply.find('(');
    // There must be room for the parenthesis, three delimiters and at least one more character.
    if (open == std::string::npos || open + 5 > reply.size())
        return false;
    const char d = reply[open + 1];
    // The delimiter must be printable and not a digit, and must appear three times in a row.
    if (d < '!' || d > '~' || (d >= '0' && d <= '9') || reply[open + 2] != d || reply[open + 3] != d)
        return false;
    long value = 0;
    size_t i = open + 4;
    for (; i < reply.size() && reply[i] >= '0' && reply[i] <= '9'; ++i) {
        value = value * 10 + (reply[i] - '0');
        if (value > 65535)
            return false;
    }
    // Example: "(|||6446|)" gives 6446; no digits, a missing closing delimiter or a port of 0
    // fail.
    if (i == open + 4 || i >= reply.size() || reply[i] != d || value == 0)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

bool ParsePasvReply(const std::string& reply, const std::string& hostAddressText, uint32_t& address, uint16_t& port)
{
    size_t start = std::string::npos;
    if (!hostAddressText.empty()) {
        std::string commas = hostAddressText;
        for (char& c : commas)
            if (c == '.')
                c = ',';
        // When found, the address text itself supplies the first four numbers read.
        start = reply.find(commas);
    }
    if (start == std::string::npos) {
        size_t paren = reply.find(" (");
        if (paren == std::string::npos)
            return false;
        start = paren + 2;
    }
    std::string rest = reply.substr(start);
    size_t b = rest.find_first_not_of(' ');
    size_t e = rest.find_last_not_of(' ');
    rest = b == std::string::npos ? std::string() : rest.substr(b, e - b + 1);
    // The added comma closes a last number that has nothing after it.
    rest += ',';
    long numbers[6];
    int count = 0;
    long value = -1;
    for (char c : rest) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 65535)
                return false;
        } else {
            // A comma ends a number; any other character ends the reading (after
            // the number it ends).
            if (value < 0)
                break;
            numbers[count++] = value;
            value = -1;
            if (count == 6 || c != ',')
                break;
        }
    }
    if (count < 6)
        return false;
    for (int i = 0; i < 6; ++i)
        if (numbers[i] > 255)
            return false;
    // The first number goes into the lowest byte. Example: "(10,0,0,5,4,1)" gives port 4 * 256 + 1
    // = 1025.
    address = static_cast<uint32_t>(numbers[0] | (numbers[1] << 8) | (numbers[2] << 16) | (numbers[3] << 24));
    port = static_cast<uint16_t>(numbers[4] * 256 + numbers[5]);
    return port != 0;
}

int64_t AnnouncedTransferSize(const std::string& reply, const std::string& sentName)
{
    std::string name = sentName;
    // Only the last path part is looked for; for example, /dir/File.txt becomes File.txt.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    if (name.empty())
        return -1;
    const std::string haystack = AsciiLowerCase(reply);
    size_t at = haystack.find(AsciiLowerCase(name) + " (");
    if (at == std::string::npos)
        return -1;
    size_t pos = at + name.size() + 2;
    while (pos < reply.size() && reply[pos] == ' ')
        ++pos;
    size_t digits = pos;
    int64_t value = 0;
    while (pos < reply.size() && reply[pos] >= '0' && reply[pos] <= '9') {
        // The check stops before value * 10 + 9 could pass INT64_MAX.
        if (value > (INT64_MAX - 9) / 10)
            return -1;
        value = value * 10 + (reply[pos] - '0');
        ++pos;
    }
    if (pos == digits || pos >= reply.size())
        return -1;
    // Drop the character after the number, then blanks; "bytes" must follow.
    std::string tail = haystack.substr(pos + 1);
    size_t b = tail.find_first_not_of(' ');
    if (b == std::string::npos || tail.compare(b, 5, "bytes") != 0)
        return -1;
    // Example: "for file.txt (1234 bytes)." with the sent name /dir/file.txt gives 1234;
    // "(1234bytes)" gives -1, because the character skipped after the number is the b.
    return value;
}

std::string ListCommand(const std::string& mask)
{
    // Example: "*.*" gives "LIST"; the trim drops the blank left after it and the outer blanks of
    // a mask, but keeps inner ones.
    std::string m = mask == "*.*" ? std::string() : mask;
    std::string command = "LIST " + m;
    size_t b = command.find_first_not_of(' ');
    size_t e = command.find_last_not_of(' ');
    return command.substr(b, e - b + 1);
}

} // namespace engine
