/*
 * Checks rules behind the settings and compare dialogs. A folder comparison marks items on either
 * side. Preset mask entries give their patterns, and a rename preview follows conversion rules. An
 * editor is recognised from its path, the file-type list takes additions, and the code decides
 * when to ask about refreshing listings. Comparison rows are built by R, and the marks are turned
 * back into names by Marked.
 */
#include <gtest/gtest.h>

#include "ui/model/Options.h"
#include "ui/model/CompareRules.h"
#include "ui/model/MaskRules.h"
#include "ui/model/OptionsDialogRules.h"

using namespace ui;

namespace {

// Gives the names of the rows whose mark is set. The marks are indexed in step with the rows, so
// they must be at least as many.
std::vector<std::string> Marked(const std::vector<TCompareRow>& rows, const std::vector<bool>& marks)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (marks[i])
            names.push_back(rows[i].Name);
    return names;
}

// The folder flag defaults to off and the caption to empty.
TCompareRow R(const char* name, std::int64_t size, std::int64_t date, bool folder = false, const char* caption = "")
{
    TCompareRow row;
    row.Name = name;
    row.Size = size;
    row.Date = date;
    row.IsFolder = folder;
    row.Caption = caption;
    return row;
}

// Options are two flags, and with both set only items missing on the other side are marked. A
// local row's caption without its extension still pairs with the host file by full name, so the
// newer local copy is marked. An empty side marks everything on the other, folders included.
TEST(CompareFolders, MarksMissingBiggerAndNewerItems)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<TCompareRow> local, host;
        TCompareOptions options;
        V localMarked, hostMarked;
    };
    const Case cases[] = {
        {"hidden extension, older host copy",
         {R("report.txt", 5, 200, false, "report")},
         {R("report.txt", 5, 100)},
         {false, false},
         {"report.txt"},
         {}},
        {"names compare without case", {R("report.txt", 5, 100)}, {R("REPORT.TXT", 5, 100)}, {false, false}, {}, {}},
        {"bigger host file", {R("a.bin", 10, 0)}, {R("a.bin", 20, 0)}, {false, true}, {}, {"a.bin"}},
        {"partner found among several prefix hits",
         {R("b.txt", 1, 0)},
         {R("b.txt.bak", 1, 0), R("b.txt", 1, 0)},
         {false, true},
         {},
         {"b.txt.bak"}},
        {"both ignored: only missing items",
         {R("x", 1, 9), R("only-local", 1, 1)},
         {R("x", 9, 1), R("only-host", 1, 1)},
         {true, true},
         {"only-local"},
         {"only-host"}},
        {"empty side", {}, {R("a", 1, 1), R("dir", 0, 0, true)}, {false, false}, {}, {"a", "dir"}},
        {"dot file key is empty",
         {R(".bashrc", 1, 1)},
         {R(".profile", 1, 1), R(".bashrc", 1, 1)},
         {false, false},
         {},
         {".profile"}},
    };
    for (const Case& c : cases) {
        const TCompareResult r = CompareFolders(c.local, c.host, c.options);
        EXPECT_EQ(Marked(c.local, r.Local), c.localMarked) << c.what;
        EXPECT_EQ(Marked(c.host, r.Host), c.hostMarked) << c.what;
    }
}

TEST(MaskRules, PresetEntriesGiveTheirPatterns)
{
    // The pattern is the trimmed text inside the outermost parentheses, so nested ones stay: "A (b
    // (c))" gives "b (c)".
    EXPECT_EQ(MaskFromPresetEntry(PresetMasks()[1]), "*.gif;*.jpg;*.bmp;*.png");
    EXPECT_EQ(MaskFromPresetEntry(QStringLiteral("  All Files (*.*) ")), "*.*");
    EXPECT_EQ(MaskFromPresetEntry(QStringLiteral("A (b (c))")), "b (c)");
}

// Each rule set is three values, the last being the separator text.
TEST(ConversionPreview, AppliesTheShownRules)
{
    struct Case {
        TConversionRules rules;
        bool download, shortName;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 1, "_"}, false, false, "readtheinstructions.txt"},
        {{0, 2, "-"}, false, false, "Read-the-Instructions.txt"},
        {{3, 2, " "}, true, false, "Read The Instructions.txt"},
        {{0, 0, "_"}, true, false, "READ_THE_INSTRUCTIONS.TXT"},
        {{1, 1, "_"}, false, true, "readth1.txt"},
        {{2, 2, "xy"}, false, false, "READXTHEXINSTRUCTIONS.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConversionPreview(c.rules, c.download, c.shortName).value_or("?"), c.expected);
    // An empty separator gives no preview.
    EXPECT_FALSE(ConversionPreview({0, 2, ""}, false, false).has_value());
}

TEST(ViewerChoice, RecognisesTheEditorByItsVersionedName)
{
    // The versioned name is recognised. The application and topic are the upper-cased file stem,
    // and the full path is kept for starting the editor.
    const TViewerChoice v = RecogniseViewer(QStringLiteral("/opt/tools/quorven3.exe"));
    EXPECT_TRUE(v.RecognisedDDE);
    EXPECT_EQ(v.DDEMessage, "OPEN(\"%1\")");
    EXPECT_EQ(v.DDEApplication, "QUORVEN3");
    EXPECT_EQ(v.DDETopic, "QUORVEN3");
    EXPECT_EQ(v.DDEAppNotRunning, "/opt/tools/quorven3.exe");
    // Without the version digit, or for other programs or short and empty paths, nothing is
    // recognised and the path passes through as the viewer.
    for (const char* path : {"/opt/quorven.exe", "/usr/bin/gedit", "a.ex", ""}) {
        const TViewerChoice other = RecogniseViewer(QString::fromUtf8(path));
        EXPECT_FALSE(other.RecognisedDDE) << path;
        EXPECT_EQ(other.Viewer, path);
    }
}

TEST(FileTypes, AddNormalisesAndSkipsDuplicates)
{
    // Types are lower-cased, given a leading dot and kept sorted. A type already present in
    // another case is not added twice, and blank input changes nothing.
    QStringList list = {".bat", ".txt"};
    list = AddFileType(list, "TXT");
    EXPECT_EQ(list, (QStringList{".bat", ".txt"}));
    list = AddFileType(list, "Htm");
    EXPECT_EQ(list, (QStringList{".bat", ".htm", ".txt"}));
    EXPECT_EQ(AddFileType(list, "  "), list);
}

TEST(RefreshQuestion, AskedOnlyForChangedListingOptionsWithConnectedPanes)
{
    // The question is asked only when a listing option (hidden files or dot files) changed and at
    // least one pane is connected. Changes to other options never ask.
    const TOptions before;
    TOptions hidden = before;
    hidden.ListHidden = true;
    TOptions dots = before;
    dots.HideDotFiles = true;
    TOptions other = before;
    other.UsePASVMode = true;
    EXPECT_TRUE(AskToRefreshListings(before, hidden, 2));
    EXPECT_TRUE(AskToRefreshListings(before, dots, 1));
    EXPECT_FALSE(AskToRefreshListings(before, hidden, 0));
    EXPECT_FALSE(AskToRefreshListings(before, other, 3));
}

} // namespace
