/*
 * Tests RoutePreview, which picks what the preview pane shows for a selection. A local path goes
 * to Local or a host address to Host when its extension is a known one; anything else goes to the
 * start page, and with no start page to Nowhere. PreviewExtension lowers the text from the last
 * dot. With the flag set, a '/' after the dot gives no extension, while without it ".b/c" is
 * returned whole, and a backslash after the dot gives none in both calls shown. IsPreviewExtension
 * accepts a fixed list that includes the empty extension.
 */
#include "ui/transfer/PreviewRouting.h"

#include <gtest/gtest.h>

namespace {

using ui::TPreviewRoute;
using ui::TPreviewSelection;
using Kind = TPreviewRoute::Kind;

const std::string Welcome = "/opt/ostrand/welcome.html";

struct RouteCase {
    const char* what;
    TPreviewSelection selection;
    // An empty welcome string means there is no start page.
    std::string welcome;
    TPreviewRoute route;
};

TEST(PreviewRouting, SelectionExtensionAndStartPage)
{
    // A name without a dot has the empty extension, which is on the known list, so it routes like
    // a known file. A zip is not on the list and falls back to the start page.
    const RouteCase cases[] = {
        {"nothing selected", {}, Welcome, {Kind::Welcome, Welcome}},
        {"local text file", {std::nullopt, "/home/u/notes.TXT"}, Welcome, {Kind::Local, "/home/u/notes.TXT"}},
        {"local zip", {std::nullopt, "/home/u/a.zip"}, Welcome, {Kind::Welcome, Welcome}},
        {"local file without extension",
         {std::nullopt, "/home/u.name/README"},
         Welcome,
         {Kind::Local, "/home/u.name/README"}},
        {"local image", {std::nullopt, "/tmp/p.png"}, Welcome, {Kind::Local, "/tmp/p.png"}},
        {"local clip", {std::nullopt, "/tmp/c.avi"}, Welcome, {Kind::Local, "/tmp/c.avi"}},
        {"host html",
         {"ftp://u@host/pub/index.html", std::nullopt},
         Welcome,
         {Kind::Host, "ftp://u@host/pub/index.html"}},
        // The last dot of the whole address is the host name's: no known extension.
        {"host file without extension, dotted host",
         {"ftp://ftp.example.com/pub/README", std::nullopt},
         Welcome,
         {Kind::Welcome, Welcome}},
        {"host file without extension, plain host",
         {"ftp://localhost/pub/README", std::nullopt},
         Welcome,
         {Kind::Host, "ftp://localhost/pub/README"}},
        {"host port after the dot",
         {"ftp://ftp.example.com:2121/README", std::nullopt},
         Welcome,
         {Kind::Host, "ftp://ftp.example.com:2121/README"}},
        {"no start page", {std::nullopt, "/home/u/notes.txt"}, "", {Kind::Nowhere, ""}},
        {"no start page, nothing selected", {}, "", {Kind::Nowhere, ""}},
    };
    for (const RouteCase& c : cases)
        EXPECT_EQ(ui::RoutePreview(c.selection, c.welcome), c.route) << c.what;
}

TEST(PreviewRouting, Extensions)
{
    EXPECT_EQ(ui::PreviewExtension("/a/b.HTML", true), ".html");
    EXPECT_EQ(ui::PreviewExtension("/a.b/c", true), "");
    EXPECT_EQ(ui::PreviewExtension("/a.b/c", false), ".b/c");
    EXPECT_EQ(ui::PreviewExtension("C:\\x.y\\z", false), "");
    // The empty string counts as a known extension, which is why dotless names are shown.
    for (const char* known : {".html", ".htm", ".shtml", ".asp", ".cfm", ".css", ".gif", ".jpg", ".asi", ".js", ".txt",
                              ".bmp", ".avi", ".png", ""})
        EXPECT_TRUE(ui::IsPreviewExtension(known)) << known;
    // Near misses are refused: a longer spelling (".jpeg"), shortened ones and trailing blanks.
    for (const char* other : {".zip", ".ml", ".tm", ".jpeg", ". ", ".txt "})
        EXPECT_FALSE(ui::IsPreviewExtension(other)) << other;
}

} // namespace
