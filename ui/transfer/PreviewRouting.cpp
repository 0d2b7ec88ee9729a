/*
 * Chooses what the Viewer page shows. Without a start page it shows nothing. Otherwise a host
 * address is tried first, then a local path, and the one whose extension the viewer takes is
 * shown; failing both, the start page is shown.
 */
#include "ui/transfer/PreviewRouting.h"

#include <array>
#include <string_view>

#include "engine/files/FTPUtils.h"

namespace ui {

namespace {

constexpr std::array<std::string_view, 14> PreviewExtensions = {
    ".html", ".htm", ".shtml", ".asp", ".cfm", ".css", ".gif", ".jpg", ".asi", ".js", ".txt", ".bmp", ".avi", ".png",
};

} // namespace

std::string PreviewExtension(const std::string& Address, bool SlashSeparates)
{
    // Without "/" as a separator, a host address ending in a host name such as "ftp.site" yields
    // ".site", which is not a known extension.
    return AsciiLowerCase(FileExtension(Address, SlashSeparates ? "/\\:" : "\\:"));
}

bool IsPreviewExtension(const std::string& Extension)
{
    // A name with no extension at all is still sent to the viewer.
    if (Extension.empty())
        return true;
    // Matching is exact against the lower-cased list, so ".jpeg" is not taken, while ".JPG" is.
    for (std::string_view known : PreviewExtensions)
        if (Extension == known)
            return true;
    return false;
}

TPreviewRoute RoutePreview(const TPreviewSelection& Selection, const std::string& WelcomePage)
{
    if (WelcomePage.empty())
        return {};
    if (Selection.HostAddress && !Selection.HostAddress->empty()
        && IsPreviewExtension(PreviewExtension(*Selection.HostAddress, false)))
        return {TPreviewRoute::Kind::Host, *Selection.HostAddress};
    if (Selection.LocalPath && !Selection.LocalPath->empty()
        && IsPreviewExtension(PreviewExtension(*Selection.LocalPath, true)))
        return {TPreviewRoute::Kind::Local, *Selection.LocalPath};
    return {TPreviewRoute::Kind::Welcome, WelcomePage};
}

} // namespace ui
