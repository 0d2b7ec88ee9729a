#pragma once
// How a host pane writes remote folders ("pane form": components separated by the
// pane's separator, ending in it) and how the server wants them ("server form").
//
//   style      separator  pane form        server form
//   default    "/"        /pub/incoming/   /pub/incoming/
//   back-slash "\"        \pub\            \pub\          (a PWD reply with "\" and no "/")
//   VMS        "."        .SMITH.WORK.     DISK$USER:[SMITH.WORK]
//   MVS        "."        .USER1.DATA.     'USER1.DATA'   (server type 19)
#include <string>

namespace ui {

constexpr int ServerTypeMVS = 19;

struct TRemotePathStyle {
    char Seperator = '/';
    std::string Prefix;
    std::string Middle;
    std::string Suffix;

    // Folder names of "/" and "." servers are told apart by case; only "\" servers
    // (DOS and Windows file systems) ignore it.
    bool CaseSensitive() const { return Seperator != '\\'; }
    bool operator==(const TRemotePathStyle&) const = default;
};

// The server form of a pane-form folder.
std::string RemoteFolderPath(const TRemotePathStyle& Style, int ServerType, const std::string& Folder);
// The server form of the file Name in a pane-form folder.
std::string RemoteFilePath(const TRemotePathStyle& Style, int ServerType, const std::string& Folder,
                           const std::string& Name);

// Reads the style from a PWD reply (the folder the server reported) and returns the
// folder in pane form, ending in the (possibly new) separator. A "\" style is kept
// once chosen; only a new connection goes back to the default.
std::string ApplyFolderReply(TRemotePathStyle& Style, int ServerType, const std::string& Reply);

} // namespace ui
