#pragma once
// What the transfer manager's Viewer page shows for the current selection: the
// selected file itself when it is of a kind the viewer shows (or has no extension),
// else the start page "welcome.html" from the program's data folder, and nothing at all
// when there is no start page.
#include <optional>
#include <string>

namespace ui {

// The extension the routing goes by: the text from Address's last "." when no
// separator follows that dot, lower-cased ("" without one). Separators are "\"
// and ":", and "/" too when SlashSeparates (local paths; a host address's last dot
// may be the host name's, which then gives no known extension).
std::string PreviewExtension(const std::string& Address, bool SlashSeparates);

// Whether the extension is one the viewer is sent to (the empty one included).
bool IsPreviewExtension(const std::string& Extension);

struct TPreviewSelection {
    // The focused list's selected item: a host item's address (never with a
    // password) or an existing local file's path. At most one is set.
    std::optional<std::string> HostAddress;
    std::optional<std::string> LocalPath;
};

struct TPreviewRoute {
    enum class Kind { Nowhere, Welcome, Host, Local } kind = Kind::Nowhere;
    std::string Address; // the welcome page's path, the host address or the local path
    bool operator==(const TPreviewRoute&) const = default;
};

// WelcomePage: the start page's path when it exists, else "".
TPreviewRoute RoutePreview(const TPreviewSelection& Selection, const std::string& WelcomePage);

} // namespace ui
