/*
 * Checks a settings store that keeps registry-style keys as sections of an INI text file, each
 * named by the full backslash path from a root key. Writes stay in memory, and reads see them at
 * once; only Flush, or the object's destruction, writes the file. Key and value names match
 * regardless of case. Several objects may share one file without one Flush wiping out another
 * object's saved values. Each test gets a fresh TempFolder, so no store outlives its test.
 */
#include "platform/config/UserRegistry.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/platform/config/TempFolder.h"

using platform::UserRegistry;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

TEST(UserRegistry, KeyPathsJoinAtBackslashes)
{
    // Leading and trailing backslashes are dropped from both parts, and the join uses a single
    // backslash.
    EXPECT_EQ(UserRegistry::KeyPath("\\Software\\Teluran\\Kelvast", "Windows\\Main"),
              "Software\\Teluran\\Kelvast\\Windows\\Main");
    EXPECT_EQ(UserRegistry::KeyPath("\\Software\\Teluran\\Kelvast\\", ""), "Software\\Teluran\\Kelvast");
    // A doubled backslash collapses to one, and an empty relative path gives the root alone.
    EXPECT_EQ(UserRegistry::KeyPath("Software\\\\A", "\\B\\"), "Software\\A\\B");
}

TEST(UserRegistry, ValuesAreStringsUnderTheirKeyPaths)
{
    TempFolder folder;
    const auto store = folder / "registry.ini";
    {
        UserRegistry registry(UserRegistry::ProgramKey, store);
        registry.WriteInteger("Windows\\Main", "State", 2);
        registry.WriteBool("Windows\\Main", "LogVisible", false);
        registry.WriteString("Last Connections1", "Site", "My site");
        // An empty relative path writes into the root's own section.
        registry.WriteInteger("", "Top", -5);
    }
    // Sections come out in the order they were first written, with a blank line between them; a
    // false bool is stored as 0, and a space in a value is written as it is.
    EXPECT_EQ(ReadText(store), "[Software\\Teluran\\Kelvast\\Windows\\Main]\n"
                               "State=2\n"
                               "LogVisible=0\n"
                               "\n"
                               "[Software\\Teluran\\Kelvast\\Last Connections1]\n"
                               "Site=My site\n"
                               "\n"
                               "[Software\\Teluran\\Kelvast]\n"
                               "Top=-5\n");
    // A new object reads the file written when the first one went out of scope.
    const UserRegistry registry(UserRegistry::ProgramKey, store);
    // Both the key path and the value name are given in another case and still match.
    EXPECT_EQ(registry.ReadInteger("windows\\main", "state", 0), 2);
    EXPECT_FALSE(registry.ReadBool("Windows\\Main", "LogVisible", true));
    EXPECT_EQ(registry.ReadString("Last Connections1", "Site", ""), "My site");
    EXPECT_EQ(registry.ReadInteger("", "Top", 0), -5);
    // Missing values, and values that hold no number, give the default.
    EXPECT_EQ(registry.ReadInteger("Last Connections1", "Site", 30), 30);
    // A key that was never written gives the default as well.
    EXPECT_EQ(registry.ReadInteger("Options", "ToolBarMin", 30), 30);
    // Another root reaches the same store.
    const UserRegistry other("\\Software\\Teluran", store);
    // The other root joined with this relative path makes the same full section name as ProgramKey
    // plus Windows\Main, so the value written earlier is found.
    EXPECT_EQ(other.ReadInteger("Kelvast\\Windows\\Main", "State", 0), 2);
}

TEST(UserRegistry, ReadingCreatesNothingAndWritesWaitForFlush)
{
    TempFolder folder;
    // The sub folder does not exist yet.
    const auto store = folder / "sub" / "registry.ini";
    UserRegistry registry(UserRegistry::ProgramKey, store);
    EXPECT_EQ(registry.ReadString("Options", "ToolBarMin", "x"), "x");
    // A Flush with nothing changed succeeds and creates neither the file nor its folder.
    EXPECT_TRUE(registry.Flush());
    EXPECT_FALSE(std::filesystem::exists(store));
    registry.WriteInteger("Options", "ToolBarMin", 34);
    // The written value is read back from memory before any Flush.
    EXPECT_EQ(registry.ReadInteger("Options", "ToolBarMin", 0), 34);
    EXPECT_FALSE(std::filesystem::exists(store));
    // This succeeds even though the sub folder was missing, so Flush creates the parent folder.
    EXPECT_TRUE(registry.Flush());
    EXPECT_EQ(ReadText(store), "[Software\\Teluran\\Kelvast\\Options]\nToolBarMin=34\n");
}

TEST(UserRegistry, TwoObjectsOpenAtOnceKeepEachOthersValues)
{
    TempFolder folder;
    const auto store = folder / "registry.ini";
    WriteText(store, "[Software\\Teluran\\Kelvast\\Windows\\Main]\nLogHeight=100\n");
    // Both objects load the file's LogHeight=100 when they are built.
    UserRegistry mainWindow(UserRegistry::ProgramKey, store);
    UserRegistry manager(UserRegistry::ProgramKey, store);
    manager.WriteInteger("Windows\\Main", "LogHeight", 150);
    ASSERT_TRUE(manager.Flush());
    // mainWindow still holds the old LogHeight in memory; its Flush must not write it back over
    // the 150 that manager saved.
    mainWindow.WriteInteger("Windows\\Main", "State", 0);
    ASSERT_TRUE(mainWindow.Flush());
    const UserRegistry check(UserRegistry::ProgramKey, store);
    EXPECT_EQ(check.ReadInteger("Windows\\Main", "LogHeight", 0), 150);
    EXPECT_EQ(check.ReadInteger("Windows\\Main", "State", 2), 0);
}

TEST(UserRegistry, ErasingAKeyTakesItsSubkeys)
{
    TempFolder folder;
    const auto store = folder / "registry.ini";
    // Mainframe shares the text "Main" but is a sibling key, not a subkey of Windows\Main.
    WriteText(store, "[Software\\Teluran\\Kelvast\\Windows\\Main]\nState=1\n"
                     "[Software\\Teluran\\Kelvast\\Windows\\Main\\Column Widths]\nHostCol0=80\n"
                     "[Software\\Teluran\\Kelvast\\Windows\\Mainframe]\nKept=1\n");
    UserRegistry registry(UserRegistry::ProgramKey, store);
    // Windows has no section of its own, yet it exists because sections lie beneath it.
    EXPECT_TRUE(registry.KeyExists("Windows"));
    EXPECT_EQ(registry.ReadValueNames("Windows\\Main\\Column Widths"), (std::vector<std::string>{"HostCol0"}));
    // Deleting a value that is not there changes nothing and raises nothing.
    registry.DeleteValue("Windows\\Mainframe", "Missing");
    // Given in lower case, the erase removes Windows\Main and Windows\Main\Column Widths, matching
    // only whole path parts, so Mainframe stays.
    registry.EraseKey("windows\\main");
    EXPECT_FALSE(registry.KeyExists("Windows\\Main"));
    EXPECT_FALSE(registry.ValueExists("Windows\\Main\\Column Widths", "HostCol0"));
    ASSERT_TRUE(registry.Flush());
    EXPECT_EQ(ReadText(store), "[Software\\Teluran\\Kelvast\\Windows\\Mainframe]\nKept=1\n");
}

TEST(UserRegistry, AFailedFlushKeepsTheChangesForAnotherTry)
{
    TempFolder folder;
    const auto blocked = folder / "registry.ini";
    // A directory where the file should be makes the write fail.
    std::filesystem::create_directory(blocked); // a folder where the store should be
    UserRegistry registry(UserRegistry::ProgramKey, blocked);
    registry.WriteInteger("Options", "ToolBarMin", 34);
    EXPECT_FALSE(registry.Flush());
    // The failure leaves a text in LastError.
    EXPECT_FALSE(registry.LastError().empty());
    std::filesystem::remove(blocked);
    // The change from the failed Flush is still pending and is written now.
    EXPECT_TRUE(registry.Flush());
    EXPECT_EQ(ReadText(blocked), "[Software\\Teluran\\Kelvast\\Options]\nToolBarMin=34\n");
}

// The test sets process environment variables and unsets the two overrides at the end, so later
// tests see none of them.
TEST(UserRegistry, TheStoreLivesUnderTheConfigFolderUnlessOverridden)
{
    ::unsetenv("OSTRAND_REGISTRY_FILE");
    ::unsetenv("OSTRAND_WRITABLE_DIR");
    ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    // With neither override set, the file is registry.ini in a program subfolder of
    // XDG_CONFIG_HOME.
    EXPECT_EQ(UserRegistry::DefaultStoreFile(), "/home/someone/.cfg/ostrand/registry.ini");
    ::setenv("OSTRAND_WRITABLE_DIR", "/tmp/test-dir", 1);
    // The writable-folder variable wins over XDG_CONFIG_HOME, and the file name stays
    // registry.ini.
    EXPECT_EQ(UserRegistry::DefaultStoreFile(), "/tmp/test-dir/registry.ini");
    ::setenv("OSTRAND_REGISTRY_FILE", "/tmp/elsewhere.ini", 1);
    // The registry-file variable gives the whole path and wins over both.
    EXPECT_EQ(UserRegistry::DefaultStoreFile(), "/tmp/elsewhere.ini");
    ::unsetenv("OSTRAND_REGISTRY_FILE");
    ::unsetenv("OSTRAND_WRITABLE_DIR");
}

} // namespace
