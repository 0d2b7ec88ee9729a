#pragma once
// Opening a file that was downloaded to be opened. A file from a server is data:
// it is handed to the desktop's opener only when it is not something the opener
// would run (a program, a script, a desktop launcher), and it is never made executable.
#include <functional>
#include <string>

namespace ui {

struct TOpenCheck {
    bool Allowed = false;
    std::string Message; // why it was refused, for a message box
};

// Whether the downloaded file at Path may go to the opener.
TOpenCheck CheckDownloadedFile(const std::string& Path);

// Clears every execute bit of the file at Path (never following a link). False on failure.
bool ClearExecuteBits(const std::string& Path);

// Hands a local file to the desktop's opener; true when the opener took it.
using TFileOpener = std::function<bool(const std::string& Path)>;

// The desktop's opener (QDesktopServices: xdg-open or the portal).
bool DesktopOpen(const std::string& Path);

// Clears the file's execute bits, checks it, and opens it with Opener (DesktopOpen
// when empty). Returns the check; a refused file is not opened.
TOpenCheck OpenDownloadedFile(const std::string& Path, const TFileOpener& Opener = {});

// True when Program (a name or a path) is one of the desktop's generic openers,
// which run programs and scripts they are handed rather than show them.
bool IsDesktopOpener(const std::string& Program);

} // namespace ui
