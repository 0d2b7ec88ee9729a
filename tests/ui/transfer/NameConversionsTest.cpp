/*
 * Tests the rules that turn file names into ones that are safe to write. LocalNameFromServerName
 * keeps only the last component after '/', '\\' or ':' and refuses names that leave nothing
 * usable, and JoinLocalName refuses anything but a plain name. ConvertUploadName and
 * ConvertDownloadName apply the blank and case rules of TConversionOptions to the file name only.
 * LocalDownloadName converts first and then applies the local-name rule again, so a conversion
 * cannot produce an empty name or a separator. ConversionOptionsFrom copies the settings record's
 * fields into these options.
 */
#include "ui/transfer/LocalNames.h"
#include "ui/transfer/NameConversions.h"
#include "ui/transfer/TransferOptions.h"

#include <gtest/gtest.h>

namespace {

using ui::TConversionOptions;

// Names a server may send, and the local name each gives (or none).
struct LocalNameCase {
    std::string server;
    // An empty optional means the name is refused.
    std::optional<std::string> local;
};

TEST(LocalNames, OnlyTheLastComponentOfAServerNameIsUsedAndUnusableNamesAreRefused)
{
    // A trailing separator ("a/") or a last component of "." or ".." is refused rather than
    // skipped. An embedded NUL is refused too.
    const LocalNameCase cases[] = {
        {"readme.txt", "readme.txt"},
        {"../../x", "x"},
        {"a/b", "b"},
        {"x\\y", "y"},
        {"a\\b.txt", "b.txt"},
        {"c:evil", "evil"},
        {"x/../../y", "y"},
        {"/etc/passwd", "passwd"},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {":", std::nullopt},
        {"a/", std::nullopt},
        {"a/..", std::nullopt},
        {"x\\..", std::nullopt},
        {std::string("a\0b", 3), std::nullopt},
        {"...", "..."}, // an odd name, but one that stays in its folder
        {".hidden", ".hidden"},
    };
    for (const LocalNameCase& c : cases) {
        std::string reason;
        EXPECT_EQ(ui::LocalNameFromServerName(c.server, &reason), c.local) << c.server;
        // A reason is filled in exactly when no local name is given.
        EXPECT_EQ(reason.empty(), c.local.has_value()) << c.server;
    }
}

TEST(LocalNames, JoiningNeverLeavesTheFolder)
{
    EXPECT_EQ(ui::JoinLocalName("/home/u/Downloads", "a.txt"), "/home/u/Downloads/a.txt");
    EXPECT_EQ(ui::JoinLocalName("/home/u/Downloads/", "a.txt"), "/home/u/Downloads/a.txt");
    // Unlike LocalNameFromServerName, joining does not strip a bad name down to its last
    // component; "../x" is refused outright.
    for (const char* bad : {"..", ".", "", "a/b", "../x", "a\\b"})
        EXPECT_EQ(ui::JoinLocalName("/home/u/", bad), std::nullopt) << bad;
}

// In the table below, spaces 0 keeps blanks, 1 removes them and 2 replaces them; caseRule 0 keeps
// case, 1 lowers it and 2 raises it.
struct UploadCase {
    const char* path;
    int spaces;
    const char* replacement;
    int caseRule;
    const char* expected;
};

TEST(UploadNames, BlanksAndCaseOfTheFileNameOnly)
{
    // The folder "My Files" never appears in the result; only the file name is converted.
    const UploadCase cases[] = {
        {"/home/My Files/Long Name.txt", 0, "_", 0, "Long Name.txt"},
        {"/home/My Files/Long Name.txt", 1, "_", 0, "LongName.txt"},
        {"/home/My Files/Long Name.txt", 2, "_", 0, "Long_Name.txt"},
        {"/home/My Files/Long Name.txt", 2, "-", 1, "long-name.txt"},
        {"/home/My Files/Long Name.txt", 0, "_", 2, "LONG NAME.TXT"},
        {"/home/u/Ärger Öl.TXT", 0, "_", 1, "Ärger Öl.txt"}, // only A-Z change case
        {"/home/u/a  b", 1, "_", 0, "ab"},
        {"/home/u/a b", 2, "", 0, "a_b"}, // an empty replacement reads as "_"
    };
    for (const UploadCase& c : cases) {
        TConversionOptions o;
        o.Spaces = c.spaces;
        o.Char = c.replacement;
        o.Case = c.caseRule;
        EXPECT_EQ(ui::ConvertUploadName(c.path, o), c.expected) << c.path << " " << c.spaces << " " << c.caseRule;
    }
}

TEST(UploadNames, ShortNamesWorkOnTildesAndFallBackToTheLongName)
{
    TConversionOptions o;
    o.UseShortName = true;
    // The query returns a short path. Its last component "LONGNA~1.TXT" is used, with the blank
    // rule applied to the tilde: rule 1 removes it and rule 2 replaces it with Char.
    const ui::TShortPathQuery shortForm = [](const std::string&) { return std::string("/PROGRA~1/LONGNA~1.TXT"); };
    o.Spaces = 1;
    EXPECT_EQ(ui::ConvertUploadName("/Program Files/Long Name.txt", o, shortForm), "LONGNA1.TXT");
    o.Spaces = 2;
    o.Char = "-";
    EXPECT_EQ(ui::ConvertUploadName("/Program Files/Long Name.txt", o, shortForm), "LONGNA-1.TXT");
    // No short form (the usual case on Linux): the file's own name, blanks converted.
    const ui::TShortPathQuery none = [](const std::string&) { return std::string(); };
    EXPECT_EQ(ui::ConvertUploadName("/Program Files/Long Name.txt", o, none), "Long-Name.txt");
    // Without a query argument the result matches the empty short form: the long name, with blanks
    // converted.
    EXPECT_EQ(ui::ConvertUploadName("/Program Files/Long Name.txt", o), "Long-Name.txt");
}

// For downloads the rules work on underscores: 1 removes them and 2 replaces them with the
// replacement. Case rule 3 capitalises each word and lowers the rest, so "my_file name.TXT"
// becomes "My File Name.txt".
struct DownloadCase {
    const char* name;
    int spaces;
    const char* replacement;
    int caseRule;
    const char* expected;
};

TEST(DownloadNames, UnderscoresAndCase)
{
    // Real blanks are kept under rule 1 ("myfile name.TXT"). Only ASCII letters change case, so É
    // stays as it is.
    const DownloadCase cases[] = {
        {"my_file name.TXT", 2, " ", 3, "My File Name.txt"},
        {"my_file name.TXT", 1, " ", 0, "myfile name.TXT"},
        {"my_file name.TXT", 0, " ", 1, "my_file name.txt"},
        {"my_file name.TXT", 0, " ", 2, "MY_FILE NAME.TXT"},
        {"a\\b_c.txt", 1, " ", 0, "bc.txt"}, // the name's last component only
        {"dir/x_y", 2, "-", 0, "x-y"},
        {"ÉTÉ_x.TXT", 0, " ", 1, "ÉtÉ_x.txt"},
    };
    for (const DownloadCase& c : cases) {
        TConversionOptions o;
        o.SpacesDown = c.spaces;
        o.CharDown = c.replacement;
        o.CaseDown = c.caseRule;
        EXPECT_EQ(ui::ConvertDownloadName(c.name, o), c.expected) << c.name;
    }
}

TEST(DownloadNames, TheDestinationFolderIsNeverConverted)
{
    TConversionOptions o;
    o.SpacesDown = 1;
    o.CaseDown = 2;
    // The folder part "My_Files" keeps its underscore; only "a_b.txt" is converted, to "AB.TXT".
    EXPECT_EQ(ui::ConvertDownloadPath("/home/u/My_Files/a_b.txt", o), "/home/u/My_Files/AB.TXT");
    EXPECT_EQ(ui::ConvertDownloadPath("a_b.txt", o), "AB.TXT");
}

TEST(DownloadNames, TheLocalNameRuleHoldsAfterTheConversions)
{
    TConversionOptions o;
    o.SpacesDown = 1;
    std::string reason;
    EXPECT_EQ(ui::LocalDownloadName("_", o, &reason), std::nullopt); // nothing left
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ui::LocalDownloadName("._", o), std::nullopt);
    EXPECT_EQ(ui::LocalDownloadName(".._", o), std::nullopt);
    // The name is stripped to "_x_" and its underscores are removed, leaving "x".
    EXPECT_EQ(ui::LocalDownloadName("../../_x_", o), "x");
    o.SpacesDown = 2;
    o.CharDown = "/";
    // Replacing '_' with '/' would give "a/b", which the repeated local-name rule refuses.
    EXPECT_EQ(ui::LocalDownloadName("a_b", o), std::nullopt); // a separator made by the conversion
    EXPECT_EQ(ui::LocalDownloadName("..", TConversionOptions{}), std::nullopt);
    EXPECT_EQ(ui::LocalDownloadName("a\\b.txt", TConversionOptions{}), "b.txt");
}

TEST(DownloadNames, SettingsComeFromTheSettingsRecord)
{
    ui::TOptions options;
    options.ConversionSpacesDown = 2;
    options.ConversionCharDown = "-";
    options.ConversionCaseDown = 1;
    options.ConversionCase = 2;
    options.ConversionSpaces = 1;
    const TConversionOptions o = ui::ConversionOptionsFrom(options);
    // The Down fields drive downloads: "A_B" becomes lower case with '-' for '_'. The plain fields
    // drive uploads: "a b" loses its blank and is raised to "AB".
    EXPECT_EQ(ui::ConvertDownloadName("A_B", o), "a-b");
    EXPECT_EQ(ui::ConvertUploadName("/x/a b", o), "AB");
}

} // namespace
