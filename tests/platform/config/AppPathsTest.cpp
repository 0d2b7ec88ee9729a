#include "platform/config/AppPaths.h"
#include "platform/config/UnreadFiles.h"
#include "platform/config/UserRegistry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/platform/config/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

// The files the program reads are found beside it in a build tree or a copy kept
// in one folder, and in <prefix>/share/ostrand for an installed program.
TEST(AppPaths, TheDataFolderIsBesideTheProgramOrInstalledBesideItsFolder)
{
    TempFolder root;
    // Installed: prefix/bin/ostrand and prefix/share/ostrand/help/...
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/ostrand/help");
    // A build tree or an unpacked copy: the help beside the program.
    fs::create_directories(root / "tree/help");
    fs::create_directories(root / "tree/../share/ostrand/help"); // an installed folder nearby does not matter
    // Neither.
    fs::create_directories(root / "lone/bare");

    EXPECT_EQ(platform::DataDirFor(root / "prefix/bin"), root / "prefix/share/ostrand");
    EXPECT_EQ(platform::DataDirFor(root / "tree"), root / "tree");
    EXPECT_EQ(platform::DataDirFor(root / "lone/bare"), root / "lone/bare");
}

// Written files go to the per-user folder, unless the program's folder holds its
// settings file (a portable copy): then all of them stay there. A file that is
// already beside the program keeps being used where it is.
TEST(AppPaths, WrittenFilesGoToTheUserFolderUnlessTheCopyIsPortable)
{
    TempFolder root;
    const fs::path user = root / "config/ostrand";
    fs::create_directories(root / "installed");
    fs::create_directories(root / "portable");
    fs::create_directories(root / "olduser");
    WriteText(root / "portable/ostrand.ini", "[General]\n");
    WriteText(root / "olduser/Sites.ini", "[SiteList]\n");

    const struct {
        const char* folder;
        const char* file;
        bool beside;
    } cases[] = {
        {"installed", "ostrand.ini", false}, {"installed", "Sites.ini", false}, {"installed", "Debug.txt", false},
        {"portable", "ostrand.ini", true},   {"portable", "Sites.ini", true},   {"portable", "ostrand.log", true},
        {"olduser", "Sites.ini", true},      {"olduser", "ostrand.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
        const fs::path program = root / c.folder / "ostrand";
        const fs::path expected = (c.beside ? root / c.folder : user) / c.file;
        EXPECT_EQ(platform::WritableFileFor(program, user, c.file), expected);
    }
    // The settings file is named after the program.
    EXPECT_EQ(platform::WritableFileFor(root / "portable/other", user, "Sites.ini"), user / "Sites.ini");
}

// A settings file that is not read is told once, on standard error and to the log
// sink, however often it is opened; lines told before the sink is there wait for it.
TEST(UnreadFiles, EachFileIsToldOnceAndWaitsForTheLog)
{
    platform::ForgetUnreadFiles();
    TempFolder folder;
    const fs::path fifo = folder / "registry.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path readable = folder / "fine.ini";
    WriteText(readable, "[A]\nk=1\n");

    testing::internal::CaptureStderr();
    {
        platform::UserRegistry first(platform::UserRegistry::ProgramKey, fifo);
        EXPECT_EQ(first.ReadString("Windows\\Main", "State", "none"), "none");
        first.WriteString("Windows\\Main", "State", "1");
        EXPECT_FALSE(first.Flush());
        platform::UserRegistry second(platform::UserRegistry::ProgramKey, fifo);
        platform::NoteUnreadFile(platform::IniFile(readable));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string line = platform::UnreadFileText(fifo, "not a regular file");
    EXPECT_NE(errors.find(line), std::string::npos) << errors;
    EXPECT_EQ(errors.find(line), errors.rfind(line)) << "told more than once: " << errors;
    EXPECT_EQ(errors.find("fine.ini"), std::string::npos) << errors;
    EXPECT_TRUE(platform::WasNotedUnread(fifo));
    EXPECT_FALSE(platform::WasNotedUnread(readable));
    EXPECT_TRUE(fs::is_fifo(fifo));

    std::vector<std::string> logged;
    platform::SetUnreadFileSink([&](const std::string& text) { logged.push_back(text); });
    EXPECT_EQ(logged, std::vector<std::string>{line});
    const fs::path zero = folder / "Sites.ini";
    fs::create_symlink("/dev/zero", zero);
    testing::internal::CaptureStderr();
    platform::NoteUnreadFile(platform::IniFile(zero));
    platform::NoteUnreadFile(platform::IniFile(zero));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged, (std::vector<std::string>{line, platform::UnreadFileText(zero, "not a regular file")}));
    platform::SetUnreadFileSink({});
    platform::ForgetUnreadFiles();
}

} // namespace
