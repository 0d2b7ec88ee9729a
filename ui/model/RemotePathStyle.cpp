/*
 * Converts between a host pane's folder form and the server's path form, using the separator,
 * prefix, middle and suffix a TRemotePathStyle holds. ApplyFolderReply reads a PWD reply, fills
 * the style and returns the folder in pane form; RemoteFolderPath and RemoteFilePath later use
 * that style to write folders and file names in server form. An empty prefix means the server form
 * is the pane form with its separator; the MVS server type gets its own handling in each
 * direction.
 */
#include "ui/model/RemotePathStyle.h"

#include "ui/model/PaneStatusText.h"

#include <algorithm>

namespace ui {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Separators at both ends removed, as well as blanks and control characters.
std::string TrimSeperators(const std::string& Folder, char Seperator)
{
    // The separator is swapped for '\b', itself a control character, so one trim drops separators,
    // blanks and control characters at both ends, and the swap is then undone: "/pub/in/" gives
    // "pub/in".
    std::string r = Folder;
    std::replace(r.begin(), r.end(), Seperator, '\b');
    auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    auto first = std::find_if_not(r.begin(), r.end(), trimmed);
    auto last = std::find_if_not(r.rbegin(), r.rend(), trimmed).base();
    r = first < last ? std::string(first, last) : std::string();
    std::replace(r.begin(), r.end(), '\b', Seperator);
    return r;
}

} // namespace

std::string RemoteFolderPath(const TRemotePathStyle& Style, int ServerType, const std::string& Folder)
{
    std::string r = IncludeSeperator(Folder, Style.Seperator);
    if (Style.Prefix.empty())
        return r;
    // A folder already starting with the prefix is returned unchanged; on MVS it is trimmed and
    // wrapped anyway.
    if (StartsWith(r, Style.Prefix) && ServerType != ServerTypeMVS)
        return Folder; // already in server form
    r = TrimSeperators(r, Style.Seperator);
    // ".SMITH.WORK." with prefix "DISK$USER:[" trims to "SMITH.WORK" and becomes
    // "DISK$USER:[SMITH.WORK]"; on MVS ".USER1.DATA." becomes "'USER1.DATA'".
    if (!StartsWith(r, Style.Prefix))
        r = Style.Prefix + r + Style.Middle + Style.Suffix;
    return r;
}

std::string RemoteFilePath(const TRemotePathStyle& Style, int ServerType, const std::string& Folder,
                           const std::string& Name)
{
    if (ServerType == ServerTypeMVS) {
        std::string r = TrimSeperators(IncludeSeperator(Folder, Style.Seperator), Style.Seperator);
        // The name goes inside the quotes: folder ".USER1.DATA." and name "MEMBER" give
        // "'USER1.DATA.MEMBER'".
        return "'" + r + Style.Seperator + Name + "'";
    }
    return RemoteFolderPath(Style, ServerType, Folder) + Name;
}

std::string ApplyFolderReply(TRemotePathStyle& Style, int ServerType, const std::string& Reply)
{
    std::string folder;
    if (auto p = Reply.find(":["); p != std::string::npos) {
        // "DISK$USER:[SMITH.WORK]" sets the prefix to "DISK$USER:[" and the middle to "]", with
        // "." as separator.
        Style.Prefix = Reply.substr(0, p + 2);
        Style.Middle = "]";
        Style.Suffix.clear();
        Style.Seperator = '.';
        // The inner part drops the reply's last character, taken as the closing bracket, so
        // "SMITH.WORK" gives pane form ".SMITH.WORK.".
        std::string inner = Reply.size() > p + 2 ? Reply.substr(p + 2, Reply.size() - (p + 2) - 1) : std::string();
        folder = "." + inner;
    } else if (ServerType == ServerTypeMVS) {
        std::string r = Reply;
        // Quotes become blanks and are trimmed: "'USER1.DATA'" gives "USER1.DATA", then pane form
        // ".USER1.DATA.".
        std::replace(r.begin(), r.end(), '\'', ' ');
        auto first = r.find_first_not_of(' ');
        auto last = r.find_last_not_of(' ');
        r = first == std::string::npos ? std::string() : r.substr(first, last - first + 1);
        Style.Prefix = "'";
        Style.Middle.clear();
        Style.Suffix = "'";
        Style.Seperator = '.';
        folder = "." + r;
    } else {
        // Only a "/" style switches, and only when the reply has a "\" and no "/": "\pub" does,
        // "/a\b" does not.
        if (Style.Seperator == '/' && Reply.find('/') == std::string::npos && Reply.find('\\') != std::string::npos)
            Style.Seperator = '\\';
        folder = Reply;
    }
    return IncludeSeperator(folder, Style.Seperator);
}

} // namespace ui
