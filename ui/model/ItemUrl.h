#pragma once
// The ftp:// address of a remote item. User, password and path are percent-encoded,
// so names holding "@", ":", "#", "%" or blanks come back unchanged through a URL
// parser. A path that does not begin with "/" (VMS, MVS) gets one in front.
#include <string>

namespace ui {

struct TItemUrlParts {
    std::string Host;
    int Port = 21;
    std::string UserName;
    std::string Password;
    std::string Path; // the item's path in server form
};

// The address with the password: for the pane's own use (the preview).
std::string ItemURL(const TItemUrlParts& Parts);
// The address handed to other programs (drag data, clipboard, change notices): it
// never holds the password; the user part is "user@" ("anonymous" has none).
std::string ItemURLWithoutPassword(const TItemUrlParts& Parts);

std::string PercentEncode(const std::string& Text, bool KeepSlash);

} // namespace ui
