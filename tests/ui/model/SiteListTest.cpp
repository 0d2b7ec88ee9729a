/*
 * Checks the site list model and the recent-sites list. Notes round-trip through comma text. The
 * [Sites] index holds SiteN keys and LastSite, and each site's section is written with its keys in
 * a fixed order. Names the file cannot hold, values too long to read back and files past a size
 * limit are refused. Unknown lines survive a rewrite. Preset sites round-trip through a folder,
 * and recent sites through the user registry. The fixture gives each test its own temporary
 * folder; Sites.ini does not exist until a test writes or saves to it.
 */
#include "ui/model/SiteList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/FTPUtils.h"
#include "platform/config/UserRegistry.h"
#include "tests/platform/config/TempFolder.h"
#include "ui/model/SiteCommaText.h"
#include "ui/model/SiteRecentList.h"

using namespace ui;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

// Each case checks both directions. A comma goes before each line. An empty list is stored as two
// quotes. A line with a comma, quote or tab is quoted and its inner quotes doubled, as "a,\"b\" c"
// becomes "\"a,\"\"b\"\" c\"".
TEST(SiteCommaText, EncodesAndDecodesNotes)
{
    struct Case {
        std::vector<std::string> lines;
        std::string stored;
    };
    const Case cases[] = {
        {{"first line", "x"}, ",\"first line\",x"},
        {{}, "\"\""},
        {{"a,\"b\" c", "second"}, ",\"a,\"\"b\"\" c\",second"},
        {{""}, ","},
        {{"one", "", "three"}, ",one,,three"},
        {{"tab\there"}, ",\"tab\there\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCommaText(c.lines), c.stored);
        EXPECT_EQ(DecodeCommaText(c.stored), c.lines) << c.stored;
    }
}

TEST(SiteCommaText, ReadsValuesWrittenWithoutTheLeadingItem)
{
    // Decoding also takes text without the leading comma, and empty text gives no lines.
    EXPECT_EQ(DecodeCommaText(""), std::vector<std::string>{});
    EXPECT_EQ(DecodeCommaText("a,\"b c\""), (std::vector<std::string>{"a", "b c"}));
    // An unbalanced quote runs to the end of the value.
    EXPECT_EQ(DecodeCommaText(",\"open, never closed"), std::vector<std::string>{"open, never closed"});
}

class SiteListFile : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "Sites.ini";
};

TEST_F(SiteListFile, ListsSiteKeysCountingLastSiteAmongThem)
{
    WriteText(file, "[Sites]\nSite1=b\nSite2=A\nLastSite=b\n");
    TSiteList list(file);
    // Names come back sorted without regard to letter case ("A" before "b"). LastSite is reported
    // but not counted as a site.
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(list.LastSite(), "b");

    // A hand-made section without LastSite: n keys are taken to hold n - 1 sites.
    WriteText(file, "[Sites]\nSite1=a\nSite2=b\n");
    EXPECT_EQ(TSiteList(file).Names(), std::vector<std::string>{"a"});
    // With no LastSite key, LastSite() gives "!".
    EXPECT_EQ(TSiteList(file).LastSite(), "!");

    // One section is one site: a name listed twice in any letter case is listed once.
    WriteText(file, "[Sites]\nSite1=a\nSite2=A\nLastSite=a\n");
    // The spelling kept is "a", from Site1.
    EXPECT_EQ(TSiteList(file).Names(), std::vector<std::string>{"a"});
}

// In the first save of a new list, the [Sites] index comes first, then a blank line and the site's
// section. Unset fields take their defaults: Anonymous=0, SavePassword=1, Firewall=1.
TEST_F(SiteListFile, NewSiteIsWrittenWithItsKeysInOrder)
{
    TSiteList list(file);
    TSiteEntry site;
    site.Host = "ftp.example.org";
    site.User = "bob";
    site.Password = "s3cret";
    site.HostFolder = "/pub";
    site.Port = "2121";
    site.LocalFolders = {"/home/bob", "", "/tmp"};
    site.Notes = {"first line", "x"};
    ASSERT_EQ(list.SaveSite("Work", site), TSiteList::SaveResult::Saved);

    const std::string text = ReadText(file);
    // The password is stored through ScramblePassword, so the expected text calls it rather than
    // spelling out the stored form.
    EXPECT_EQ(text, "[Sites]\nSite1=Work\nLastSite=Work\n\n[Work]\nHost=ftp.example.org\nAnonymous=0\nUser=bob\n"
                    "SavePassword=1\nPassword="
                        + ScramblePassword("s3cret")
                        + "\nHostFolder=/pub\nPort=2121\n"
                          "Firewall=1\nLocalFolder1=/home/bob\nLocalFolder2=\nLocalFolder3=/tmp\n"
                          "Comments=,\"first line\",x\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The file is left readable and writable by its owner only, as it can hold passwords.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Loading by "work" finds the site saved as "Work": lookup ignores letter case, and the entry
    // read back equals the entry saved.
    EXPECT_EQ(TSiteList(file).LoadSite("work"), site);
}

// Saving each site unchanged must give the file back byte for byte. That includes the leading ";"
// line, the unknown Colour key in the index, the Extra key in a site's section, and SavePassword=0
// with an empty Password.
TEST_F(SiteListFile, SavingAgainChangesNothingAndKeepsUnknownLines)
{
    const std::string fixture = "; my sites\n[Sites]\nSite1=alpha\nSite2=beta\nColour=blue\nLastSite=alpha\n\n"
                                "[alpha]\nHost=a.example\nAnonymous=1\nUser=anonymous\nSavePassword=1\nPassword=\n"
                                "HostFolder=\nPort=21\nFirewall=0\nLocalFolder1=\nLocalFolder2=\nLocalFolder3=\n"
                                "Comments=\"\"\nExtra=kept\n\n"
                                "[beta]\nHost=b.example\nAnonymous=0\nUser=me\nSavePassword=0\nPassword=\n"
                                "HostFolder=/x\nPort=2121\nFirewall=1\nLocalFolder1=/l\nLocalFolder2=\nLocalFolder3=\n"
                                "Comments=,one,\"two, three\"\n";
    WriteText(file, fixture);
    TSiteList list(file);
    ASSERT_EQ(list.Names(), (std::vector<std::string>{"alpha", "beta"}));
    const TSiteEntry beta = list.LoadSite("beta");
    EXPECT_EQ(beta.Notes, (std::vector<std::string>{"one", "two, three"}));
    EXPECT_FALSE(beta.SavePassword);
    ASSERT_EQ(list.SaveSite("beta", beta), TSiteList::SaveResult::Saved);
    ASSERT_EQ(list.SaveSite("alpha", list.LoadSite("alpha")), TSiteList::SaveResult::Saved);
    EXPECT_EQ(ReadText(file), fixture);
}

TEST_F(SiteListFile, TypedNameOfAListedSiteSavesThatSite)
{
    TSiteList list(file);
    TSiteEntry site;
    site.Host = "one";
    ASSERT_EQ(list.SaveSite("Home", site), TSiteList::SaveResult::Saved);
    site.Host = "two";
    std::string stored;
    // A typed name that matches a listed site in another case overwrites that site. The out
    // parameter reports the stored spelling, and no second entry is added.
    ASSERT_EQ(list.SaveSite("HOME", site, &stored), TSiteList::SaveResult::Saved);
    EXPECT_EQ(stored, "Home");
    TSiteList reread(file);
    EXPECT_EQ(reread.Names(), std::vector<std::string>{"Home"});
    EXPECT_EQ(reread.LoadSite("Home").Host, "two");
}

TEST_F(SiteListFile, RefusesNamesTheFileCannotHold)
{
    TSiteList list(file);
    // Each name is refused before anything is written, so the file is never created. Refused names
    // are the index section's name in any case, names holding '=', brackets or a leading ';', and
    // the empty name.
    for (const char* name : {"Sites", "sites", "a=b", "[x]", ";x", ""}) {
        EXPECT_EQ(list.SaveSite(name, TSiteEntry{}), TSiteList::SaveResult::NameRefused) << name;
        EXPECT_FALSE(SiteNameProblem(name).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SiteListFile, PortThatIsNotANumberStopsAfterHostFolder)
{
    TSiteList list(file);
    TSiteEntry site;
    site.Host = "h";
    site.Port = "abc";
    site.Notes = {"note"};
    // The save stops with PortNotNumber once HostFolder is written. Port and every key after it,
    // Comments included, are left out of the file.
    EXPECT_EQ(list.SaveSite("s", site), TSiteList::SaveResult::PortNotNumber);
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("HostFolder="), std::string::npos);
    EXPECT_EQ(text.find("Port="), std::string::npos);
    EXPECT_EQ(text.find("Comments="), std::string::npos);
}

TEST_F(SiteListFile, PasswordIsStoredOnlyWhenAskedFor)
{
    TSiteList list(file);
    TSiteEntry site;
    site.Host = "h";
    site.User = "u";
    site.Password = "pw";
    site.SavePassword = false;
    list.SaveSite("s", site);
    // With SavePassword false, the Password key is written empty, and a load gives back no
    // password.
    EXPECT_NE(ReadText(file).find("Password=\n"), std::string::npos);
    EXPECT_EQ(TSiteList(file).LoadSite("s").Password, "");
}

TEST_F(SiteListFile, MissingSectionLoadsTheDefaults)
{
    WriteText(file, "[Sites]\nSite1=gone\nLastSite=gone\n");
    // A site whose section is absent loads as a default entry, whether the index still lists it or
    // never did.
    EXPECT_EQ(TSiteList(file).LoadSite("gone"), TSiteEntry{});
    EXPECT_EQ(TSiteList(file).LoadSite("new"), TSiteEntry{});
}

TEST_F(SiteListFile, DeleteErasesTheSectionAndRenumbersInOneWrite)
{
    TSiteList list(file);
    for (const char* name : {"c", "a", "b"}) {
        TSiteEntry site;
        site.Host = std::string(name) + ".example";
        list.SaveSite(name, site);
    }
    // Deleting ignores letter case ("B" removes "b"). The rest are renumbered Site1 and Site2 with
    // no Site3 left over. LastSite keeps "b" even though that site is gone.
    ASSERT_TRUE(list.DeleteSite("B"));
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"a", "c"}));
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("[Sites]\nSite1=a\nSite2=c\nLastSite=b\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[b]"), std::string::npos);
    EXPECT_EQ(text.find("Site3"), std::string::npos);
    TSiteList reread(file);
    EXPECT_EQ(reread.Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(reread.LoadSite("c").Host, "c.example");
}

TEST_F(SiteListFile, FailedWriteLeavesTheListAsItWas)
{
    TSiteList list(file);
    TSiteEntry site;
    site.Host = "h";
    ASSERT_EQ(list.SaveSite("kept", site), TSiteList::SaveResult::Saved);
    // Something that is no file now stands in the way: the rename cannot replace it.
    std::filesystem::remove(file);
    // With a directory where the file was, the next write fails.
    std::filesystem::create_directories(file / "inside");
    // The save and the delete both report failure, LastError holds a reason, and the directory is
    // left in place.
    EXPECT_EQ(list.SaveSite("other", site), TSiteList::SaveResult::WriteFailed);
    EXPECT_FALSE(list.LastError().empty());
    EXPECT_FALSE(list.DeleteSite("kept"));
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
}

TEST_F(SiteListFile, PresetSiteRoundTrip)
{
    // A new folder has no preset.
    EXPECT_FALSE(ReadPresetSite(folder.path()).has_value());
    TPresetSite preset{"Company", "ftp.company.example", false, "me", "pw"};
    ASSERT_TRUE(WritePresetSite(folder.path(), preset));
    const auto read = ReadPresetSite(folder.path());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->Name, "Company");
    EXPECT_EQ(read->User, "me");
    EXPECT_EQ(read->Password, "pw");
    // After a write, the preset reads back, and its password does not appear as plain text in
    // dev.ini.
    EXPECT_EQ(ReadText(folder / "dev.ini").find("pw"), std::string::npos);
}

// The list holds eight names at most, newest first, and comparison is case-sensitive.
TEST(RecentSites, MovesToTopAndDropsTheEighth)
{
    TRecentSites recent;
    for (const char* s : {"C", "B", "A"})
        recent.AddRecentSite(s);
    recent.AddRecentSite("C");
    EXPECT_EQ(recent.Slot(0), "C");
    EXPECT_EQ(recent.Slot(1), "A");
    EXPECT_EQ(recent.Slot(2), "B");
    recent.AddRecentSite("C"); // already first: nothing moves
    EXPECT_EQ(recent.Slot(1), "A");

    recent.AddRecentSite("c"); // letter case counts: another site
    EXPECT_EQ(recent.Slot(0), "c");
    EXPECT_EQ(recent.Slot(1), "C");

    // The eight adds fill slots 0 to 7 with "s8" down to "s1", and the four older names fall off
    // the end.
    for (int i = 1; i <= 8; ++i)
        recent.AddRecentSite("s" + std::to_string(i));
    EXPECT_EQ(recent.Slot(0), "s8");
    EXPECT_EQ(recent.Slot(7), "s1");
}

TEST(RecentSites, RegistryRoundTripAndCaptions)
{
    TempFolder folder;
    TRecentSites recent;
    recent.AddRecentSite("Old");
    recent.AddRecentSite("R&D");
    {
        // The registry object lives only in this block, so the file is read after it is gone.
        platform::UserRegistry registry(platform::UserRegistry::ProgramKey, folder / "registry.ini");
        recent.Save(registry);
    }
    const std::string store = ReadText(folder / "registry.ini");
    // Slots are stored in numbered sections, with the newest name, "R&D", in the first.
    EXPECT_NE(store.find("Last Connections1]\nSite=R&D"), std::string::npos) << store;
    platform::UserRegistry registry(platform::UserRegistry::ProgramKey, folder / "registry.ini");
    TRecentSites loaded;
    loaded.Load(registry);
    EXPECT_EQ(loaded.Slots(), recent.Slots());
    // The caption numbers the slot from 1 as a menu shortcut. It doubles the '&' in the name so
    // that it shows as a literal character.
    EXPECT_EQ(TRecentSites::MenuCaption(0, loaded.Slot(0)), "&1 R&&D");
}

} // namespace

namespace {

// A site list as the program writes it, of n ordinary sites.
std::string OrdinarySites(int n)
{
    std::string text = "[Sites]\n";
    for (int i = 1; i <= n; ++i)
        text += "Site" + std::to_string(i) + "=site" + std::to_string(100000 + i) + "\n";
    text += "LastSite=site100001\n";
    for (int i = 1; i <= n; ++i) {
        const std::string name = "site" + std::to_string(100000 + i);
        text += "\n[" + name + "]\nHost=ftp" + std::to_string(i)
                + ".example.org\nAnonymous=0\nUser=user\n"
                  "SavePassword=1\nPassword=\nHostFolder=/pub\nPort=21\nFirewall=1\nLocalFolder1=/home/u/"
                + name + "\nLocalFolder2=\nLocalFolder3=\nComments=,\"mirror of the project\"\n";
    }
    return text;
}

} // namespace

// Ten thousand sites: more than the settings files' read limit, far less than the
// site list's. The list written is the list read back.
TEST_F(SiteListFile, AListOfManySitesIsReadBackWhole)
{
    WriteText(file, OrdinarySites(10000));
    // This guards the premise: the file must be larger than the IniFile read limit, so a pass
    // shows the site list is not held to that limit.
    ASSERT_GT(std::filesystem::file_size(file), platform::IniFile::MaxFileSize);
    TSiteList list(file);
    ASSERT_EQ(list.Names().size(), 10000u) << list.LastError();
    TSiteEntry site;
    site.Host = "long.example";
    // A 1500-byte note line stays under the 2047-byte field limit checked in the next test.
    site.Notes = {std::string(1500, 'n'), "second line"};
    ASSERT_EQ(list.SaveSite("more", site), TSiteList::SaveResult::Saved) << list.LastError();

    const TSiteList reread(file);
    EXPECT_EQ(reread.Names().size(), 10001u);
    EXPECT_EQ(reread.LastSite(), "more");
    EXPECT_EQ(reread.LoadSite("MORE"), site);
    EXPECT_EQ(reread.LoadSite("site110000").Host, "ftp10000.example.org");
    // "more" sorts before every "site..." name, so it gets index 0. IndexOf and StoredName ignore
    // letter case, and StoredName gives back the stored spelling.
    EXPECT_EQ(reread.IndexOf("MORE"), 0);
    EXPECT_EQ(reread.IndexOf("SITE100001"), 1);
    EXPECT_EQ(reread.StoredName("Site110000"), "site110000");
    // "site1" is only a prefix of listed names, so it is not found.
    EXPECT_EQ(reread.IndexOf("site1"), -1);
}

// A save that would take the file past its limit, or a field past what a read
// returns, is refused with the reason; the file stays as it was.
TEST_F(SiteListFile, ASaveThatCouldNotBeReadBackIsRefused)
{
    // A 4096-byte limit makes the file fill after some saves. The loop stops at the first result
    // other than Saved, and gives up after 1000 tries.
    constexpr std::size_t Limit = 4096;
    TSiteList list(file, Limit);
    TSiteEntry site;
    site.Host = "h.example";
    int saved = 0;
    TSiteList::SaveResult result = TSiteList::SaveResult::Saved;
    while (result == TSiteList::SaveResult::Saved && saved < 1000)
        if ((result = list.SaveSite("site" + std::to_string(saved), site)) == TSiteList::SaveResult::Saved)
            ++saved;
    ASSERT_EQ(result, TSiteList::SaveResult::WriteFailed);
    // The error states the limit in KB: 4096 bytes shows as "4 KB".
    EXPECT_NE(list.LastError().find("larger than 4 KB"), std::string::npos) << list.LastError();
    const std::string kept = ReadText(file);
    EXPECT_LE(kept.size(), Limit);
    // After the refused save, the list in memory and the file reread both hold exactly the count
    // of saves that succeeded.
    EXPECT_EQ(list.Names().size(), std::size_t(saved));
    EXPECT_EQ(TSiteList(file, Limit).Names().size(), std::size_t(saved));

    TSiteList roomy(file);
    // 2100 characters plus the leading comma make 2101 stored bytes. That is over the 2047 a field
    // keeps, so the save is refused with ValueTooLong and nothing is written.
    site.Notes = {std::string(2100, 'x')};
    EXPECT_EQ(roomy.SaveSite("noted", site), TSiteList::SaveResult::ValueTooLong);
    EXPECT_EQ(roomy.LastError(), "The notes cannot be stored: in the site list they take 2101 bytes, and a site's "
                                 "field keeps at most 2047.");
    EXPECT_EQ(roomy.IndexOf("noted"), -1);
    EXPECT_EQ(ReadText(file), kept);
}
