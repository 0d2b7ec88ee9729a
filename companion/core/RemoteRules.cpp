/*
 * Pure helpers for the FTP screens: name checks, folder navigation on double-click, percentage
 * text and building the remote list.
 */
#include "RemoteRules.h"

#include <algorithm>

bool HasLineBreak(std::string_view text)
{
    // The explicit length of 3 keeps the zero byte in the set; a plain literal would end at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("\\/:") == std::string_view::npos;
}

std::string FolderAfterDoubleClick(std::string folder, const std::string& curDir, const std::string& name,
                                   bool isFolder)
{
    if (folder.empty())
        folder = curDir;
    if (!isFolder)
        return folder;
    if (name != "..") {
        if (folder.empty() || folder.back() != '/')
            folder.push_back('/');
        folder.append(name);
        return folder;
    }
    // A trailing slash is dropped first so that rfind finds the parent's separator.
    // "/pub/incoming/" becomes "/pub/incoming", the slash at 4 is found, and the text is cut to
    // "/pub".
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const std::string::size_type slash = folder.rfind('/');
    // A slash at position 0 means the parent is the root, so "/pub" becomes "/".
    if (slash != std::string::npos && slash > 0)
        folder.erase(slash);
    else
        folder.assign(1, '/');
    return folder;
}

std::string PercentText(long long position, long long total)
{
    if (total <= 0)
        return "0%";
    position = std::clamp(position, 0LL, total);
    // Doubling both sides rounds half up in integers: 1 of 8 gives (200 + 8) / 16 = 13, and 2 of 3
    // gives 403 / 6 = 67.
    const long long percent = (position * 200 + total) / (2 * total);
    return std::to_string(percent) + "%";
}

std::vector<RemoteEntry> BuildRemoteList(const std::vector<RemoteEntry>& listing)
{
    std::vector<RemoteEntry> list;
    bool hasDotDot = false;
    for (const RemoteEntry& entry : listing) {
        if (entry.name == ".")
            continue;
        hasDotDot = hasDotDot || entry.name == "..";
        list.push_back(entry);
    }
    if (!hasDotDot)
        list.insert(list.begin(), RemoteEntry{"..", true});
    return list;
}
