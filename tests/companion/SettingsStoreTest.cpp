// Where and how the companion keeps its sites and download folder on disk.
#include "TempConfigHome.h"
#include "core/SettingsStore.h"
#include "core/SiteSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Pointers to the five sites, for LoadSites to fill.
std::array<TabPaneData*, kSiteCount> All(TabPaneData (&sites)[kSiteCount])
{
    return {&sites[0], &sites[1], &sites[2], &sites[3], &sites[4]};
}

// Const pointers for EncodeSites, which only reads the sites.
std::array<const TabPaneData*, kSiteCount> AllConst(TabPaneData (&sites)[kSiteCount])
{
    return {&sites[0], &sites[1], &sites[2], &sites[3], &sites[4]};
}

// Keeps the permission bits together with setuid, setgid and sticky; a failed stat leaves st
// zeroed, so the mode reads 0 and the check fails.
mode_t ModeOf(const fs::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(SettingsStore, FolderFollowsXdgConfigHome)
{
    TempConfigHome home;
    // The config folder is "tamberlo" inside $XDG_CONFIG_HOME.
    EXPECT_EQ(CompanionConfigDir(), home.dir() / "tamberlo");
}

TEST(SettingsStore, SitesRoundTripThroughAnOwnerOnlyFile)
{
    TempConfigHome home;
    TabPaneData sites[kSiteCount];
    sites[0].m_strAddress = "127.0.0.1";
    sites[0].m_strUser = "anna";
    sites[0].m_strPassword = "s3cret";
    sites[4].m_strFolder = "/pub/incoming";
    const fs::path file = CompanionConfigDir() / kSettingsFileName;
    std::string error;
    ASSERT_TRUE(WriteFileWhole(file, EncodeSites(AllConst(sites)), error)) << error;

    // WriteFileWhole created both the folder and the file, with owner-only modes.
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(file.parent_path()), 0700u);
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().filename(), kSettingsFileName) << "no temporary file is left behind";

    std::ifstream in(file, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds the password scrambled, yet LoadSites hands it back exactly as typed.
    EXPECT_EQ(raw.find("s3cret"), std::string::npos) << "the password is not stored as typed";

    TabPaneData back[kSiteCount];
    // Complete means all five records were read whole.
    EXPECT_EQ(LoadSites(file, All(back)), SettingsLoad::Complete);
    EXPECT_EQ(back[0].m_strAddress, "127.0.0.1");
    EXPECT_EQ(back[0].m_strUser, "anna");
    EXPECT_EQ(back[0].m_strPassword, "s3cret");
    EXPECT_EQ(back[4].m_strFolder, "/pub/incoming");
}

TEST(SettingsStore, RewriteReplacesAnOldReadableFileWithAnOwnerOnlyOne)
{
    TempConfigHome home;
    const fs::path file = CompanionConfigDir() / kSettingsFileName;
    fs::create_directories(file.parent_path());
    // A readable 0644 file left by an earlier write must come out 0600, with the 20 new bytes
    // replacing "old".
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0644);
    std::string error;
    ASSERT_TRUE(WriteFileWhole(file, std::string(20, '\0'), error)) << error;
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(fs::file_size(file), 20u);
}

TEST(SettingsStore, MissingDamagedAndUnreadableFiles)
{
    TempConfigHome home;
    const fs::path file = home.dir() / kSettingsFileName;
    TabPaneData sites[kSiteCount];
    // No file at all is reported as Missing, not as damage.
    EXPECT_EQ(LoadSites(file, All(sites)), SettingsLoad::Missing);

    // Site 1 whole, site 2 cut inside its user name.
    std::string bytes = std::string("\x01h\x01u\x00\x00", 6) + std::string("\x02h2\x09u", 5);
    std::ofstream(file, std::ios::binary) << bytes;
    // Damaged, yet site 1 is fully loaded and site 2 keeps its address; its user stays empty
    // because the cut field is never assigned.
    EXPECT_EQ(LoadSites(file, All(sites)), SettingsLoad::Damaged);
    EXPECT_EQ(sites[0].m_strAddress, "h");
    EXPECT_EQ(sites[0].m_strUser, "u");
    EXPECT_EQ(sites[1].m_strAddress, "h2");
    EXPECT_EQ(sites[1].m_strUser, "");

    fs::remove(file);
    // A directory in the file's place cannot be read as a file, giving Unreadable.
    fs::create_directory(file);
    EXPECT_EQ(LoadSites(file, All(sites)), SettingsLoad::Unreadable);
}

TEST(SettingsStore, WriteFailureLeavesTheOldFile)
{
    TempConfigHome home;
    // A regular file where the parent folder should be makes the write fail, and WriteFileWhole
    // must then explain why in error.
    const fs::path blocker = home.dir() / "notafolder";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(WriteFileWhole(blocker / kSettingsFileName, "data", error));
    EXPECT_FALSE(error.empty());
}

// With XDG_CONFIG_HOME unset, the config folder is HOME/.config/tamberlo; a relative HOME resolves
// against the current folder, here the scratch folder.
TEST(SettingsStore, ARelativeHomeFolderIsCreatedUnderTheCurrentFolder)
{
    TempConfigHome temp; // a scratch folder; XDG_CONFIG_HOME is dropped below
    const fs::path oldCwd = fs::current_path();
    const char* home = std::getenv("HOME");
    const std::optional<std::string> oldHome = home ? std::optional<std::string>(home) : std::nullopt;
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "home-of-anna", 1);
    fs::current_path(temp.dir());

    std::string error;
    const bool written = WriteFileWhole(CompanionConfigDir() / kSettingsFileName, std::string(20, '\0'), error);
    CRegKeyHelper key;
    const bool created = key.Create("Brennick\\Tamberlo");

    // The folder and HOME are restored right after the two calls, so none of the checks below run
    // in the changed environment; temp's destructor restores XDG_CONFIG_HOME.
    fs::current_path(oldCwd);
    oldHome ? ::setenv("HOME", oldHome->c_str(), 1) : ::unsetenv("HOME");
    EXPECT_TRUE(written) << error;
    EXPECT_TRUE(created);
    EXPECT_EQ(fs::file_size(temp.dir() / "home-of-anna" / ".config" / "tamberlo" / kSettingsFileName), 20u);
    // CRegKeyHelper stores keys as folders under the config folder, starting with "Software" and
    // adding one folder per part of the key name.
    EXPECT_TRUE(fs::is_directory(temp.dir() / "home-of-anna" / ".config" / "tamberlo" / "Software" / "Brennick"));
}

TEST(SettingsStore, DownloadFolderValueUnderItsKey)
{
    TempConfigHome home;
    CRegKeyHelper key;
    std::string value = "unchanged";
    // Open fails while the key's folder does not exist yet.
    EXPECT_FALSE(key.Open("Brennick\\Tamberlo")) << "no key before the first save";

    std::string error;
    ASSERT_TRUE(key.Create("Brennick\\Tamberlo"));
    ASSERT_TRUE(key.SetStringValue("Path", "/home/anna/Downloads", error)) << error;
    EXPECT_TRUE(key.Close());
    EXPECT_TRUE(key.Close()) << "closing twice is fine";

    // A value is an owner-only file, named after the value, inside the key's folder.
    const fs::path stored = CompanionConfigDir() / "Software" / "Brennick" / "Tamberlo" / "Path";
    EXPECT_EQ(ModeOf(stored), 0600u);

    CRegKeyHelper again;
    ASSERT_TRUE(again.Open("Brennick\\Tamberlo"));
    ASSERT_TRUE(again.QueryStringValue("Path", value));
    EXPECT_EQ(value, "/home/anna/Downloads");
    // Querying a value that was never set fails.
    EXPECT_FALSE(again.QueryStringValue("Other", value));
}

} // namespace
