#include "ui/model/ItemUrl.h"

#include <cctype>
#include <cstring>

namespace ui {

std::string PercentEncode(const std::string& Text, bool KeepSlash)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(Text.size());
    for (unsigned char c : Text) {
        bool keep = std::isalnum(c) || std::strchr("-._~!$&'()*+,=", c) != nullptr;
        if (KeepSlash && (c == '/' || c == ':' || c == '@'))
            keep = true;
        // strchr finds the terminator for c == 0, which would keep a NUL; this test makes it "%00"
        // instead.
        if (keep && c != 0) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble comes first: a space (0x20) becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

std::string Build(const TItemUrlParts& p, bool withPassword)
{
    std::string url = "ftp://";
    // For "anonymous", neither user nor password is written, even when withPassword is set.
    if (p.UserName != "anonymous") {
        url += PercentEncode(p.UserName, false);
        if (withPassword)
            url += ":" + PercentEncode(p.Password, false);
        url += "@";
    }
    // An IPv6 address stands in brackets, so its ":" are not taken for the port's.
    url += p.Host.find(':') != std::string::npos ? "[" + p.Host + "]" : p.Host;
    // The default port 21 is left out.
    if (p.Port != 21)
        url += ":" + std::to_string(p.Port);
    std::string path = p.Path;
    if (!path.empty() && path.front() != '/')
        path.insert(path.begin(), '/');
    // An empty path adds nothing after the host.
    url += PercentEncode(path, true);
    return url;
}

} // namespace

std::string ItemURL(const TItemUrlParts& Parts)
{
    return Build(Parts, true);
}
std::string ItemURLWithoutPassword(const TItemUrlParts& Parts)
{
    return Build(Parts, false);
}

} // namespace ui
