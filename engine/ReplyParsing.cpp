#include "engine/ReplyParsing.h"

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
    return code >= 100 && code <= 599 ? code : 0;
}

bool IsFinalReplyLine(const std::string& line, int code)
{
    return code != 0 && line.size() > 3 && line[3] == ' ';
}

bool TakeReplyLine(const std::string& buffer, size_t& pos, std::string& line, bool& crAtEnd)
{
    size_t end = buffer.find_first_of("\r\n", pos);
    crAtEnd = false;
    if (end == std::string::npos)
        return false;
    line.assign(buffer, pos, end - pos);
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
    size_t b = s.find_first_not_of(" .");
    if (b == std::string::npos)
        return "''";
    size_t e = s.find_last_not_of(" .");
    return "'" + s.substr(b, e - b + 1) + "'";
}

} // namespace engine
