#pragma once
// Small rules of the companion's FTP operations, free of widgets and network.
#include <string>
#include <string_view>
#include <vector>

// True when text holds a carriage return, a line feed or a zero byte: such a name
// would end an FTP command early and smuggle in another one, so it is never sent.
bool HasLineBreak(std::string_view text);

// A name that can only mean a file in the download folder: no "\", "/" or ":",
// not empty, not "." and not "..".
bool IsPlainFileName(std::string_view name);

// The folder text after a double-click on a remote list entry. folder is the site's
// folder text ("/" separators), curDir the login folder last reported by the server.
// An empty folder takes curDir first (also for a file). A folder entry is appended;
// ".." climbs one level ("/pub/incoming/" and "/pub/incoming" give "/pub", "/pub" and
// "/" give "/", a text without "/" gives "/"). A file leaves the folder as it is.
std::string FolderAfterDoubleClick(std::string folder, const std::string& curDir, const std::string& name,
                                   bool isFolder);

// The percentage text of position out of total, rounded half up: "33%", "67%", "100%".
// Position is held within 0..total; a total of 0 or less gives "0%".
std::string PercentText(long long position, long long total);

struct RemoteEntry {
    std::string name; // as the server sent it (bytes)
    bool isFolder = false;
    bool operator==(const RemoteEntry&) const = default;
};

// The remote list from a listing in the server's order: "." is left out; when no entry
// is exactly "..", a ".." folder entry is put first. A ".." of the server keeps its place.
std::vector<RemoteEntry> BuildRemoteList(const std::vector<RemoteEntry>& listing);
