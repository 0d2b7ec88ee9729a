// The installer's whole flow in-process: the private folder, the choice and
// start of the setup program, the messages, and the removal of the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "extractor.h"
#include "installer_flow.h"
#include "sfx_test_support.h"
#include "temp_folder.h"

namespace {

using namespace sfxtest;

// A setup program that records how it was started into a marker file.
std::string RecordingSetup(const fs::path& marker, const std::string& who)
{
    // A shell script that writes seven or more lines to the marker. The lines are its label, its
    // $0, its argument count, its working folder, the mode of its own folder, and one line per
    // entry of that folder.
    return "#!/bin/sh\n"
           "{ echo '"
           + who
           + "'; echo \"$0\"; echo \"$#\"; pwd;\n"
             "  stat -c %a \"$(dirname \"$0\")\"; ls \"$(dirname \"$0\")\"; } > '"
           + marker.string() + "'\n";
}

// temp_ gets nothing but the extraction folder, so if temp_ is empty afterwards, the folder was
// removed. The installer and the marker live in other_, outside it.
class FlowTest : public ::testing::Test {
protected:
    // Runs an installer made of the archive with TMPDIR-like base temp_.
    int Run(const std::string& archive, ScriptedUi& ui)
    {
        WriteInstaller(installer_, archive);
        // Returns the status that RunInstaller gives for the run.
        return korvande::RunInstaller(ui, *extractor_, installer_.c_str(), temp_.path().c_str());
    }
    // Splits the marker on newlines. Any text after the last newline is dropped.
    std::vector<std::string> MarkerLines()
    {
        std::vector<std::string> lines;
        std::string text = ReadFile(marker_), line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    ScratchDir temp_;  // where the extraction folder goes
    ScratchDir other_; // the installer and the marker
    // This member is declared after other_, so other_ already exists when the path is built.
    fs::path installer_ = other_ / "installer";
    fs::path marker_ = other_ / "marker";
    std::unique_ptr<korvande::Extractor> extractor_ = std::make_unique<korvande::Extractor>();
};

TEST_F(FlowTest, RunsSetupFromAPrivateFolderAndRemovesIt)
{
    const std::string data = Noise(40000, 1);
    ScriptedUi ui;
    // The data member is large enough to be written in two chunks.
    EXPECT_EQ(Run(StoredMember("SETUP.EXE", RecordingSetup(marker_, "setup")) + StoredMember("data.bin", data), ui), 0);
    const std::vector<std::string> lines = MarkerLines();
    // Two members means two lines from ls, after the first five lines.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "setup");
    // Started by its full path, with no arguments, in the installer's folder.
    EXPECT_EQ(fs::path(lines[1]).parent_path().parent_path(), temp_.path());
    EXPECT_EQ(fs::path(lines[1]).filename(), "SETUP.EXE");
    EXPECT_EQ(fs::path(lines[1]).parent_path().filename().string().substr(0, 3), "PEL");
    EXPECT_EQ(lines[2], "0");
    // The working folder is the test process's own; it is not changed to the extraction folder.
    EXPECT_EQ(fs::path(lines[3]), fs::current_path());
    // Only the owner may enter or read the folder.
    EXPECT_EQ(lines[4], "700");
    EXPECT_EQ(lines[5], "SETUP.EXE");
    EXPECT_EQ(lines[6], "data.bin");
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_GE(ui.closes, 1);
    // Once setup has ended, the folder is gone.
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(FlowTest, ChoosesTheSetupProgram)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* runs; // nullptr: nothing runs
    };
    // SETUP32.EXE wins over SETUP.EXE, and letter case is ignored. Without either name, nothing
    // runs.
    const Case cases[] = {
        {"both: SETUP32.EXE wins", {"SETUP.EXE", "SETUP32.EXE"}, "SETUP32.EXE"},
        {"only SETUP.EXE", {"SETUP.EXE", "readme"}, "SETUP.EXE"},
        {"letter case does not matter", {"setup32.exe", "Setup.exe"}, "setup32.exe"},
        {"neither", {"INSTALL.EXE", "readme"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A marker left over from the previous case must not count for this one.
        fs::remove(marker_);
        std::string archive;
        // Each member records its own name, so the marker's first line shows which one ran.
        for (const std::string& name : c.names)
            archive += StoredMember(name, RecordingSetup(marker_, name));
        ScriptedUi ui;
        const int status = Run(archive, ui);
        if (c.runs != nullptr) {
            ASSERT_TRUE(fs::exists(marker_));
            EXPECT_EQ(MarkerLines().at(0), c.runs);
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(ui.errors.empty());
        } else {
            EXPECT_FALSE(fs::exists(marker_));
            EXPECT_EQ(status, korvande::kExitNoSetupProgram);
            EXPECT_EQ(ui.errors, std::vector<std::string>{korvande::kNoSetupProgramMessage});
        }
        // Whether or not something ran, the folder is removed.
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(FlowTest, PassesOnTheSetupProgramsStatus)
{
    struct Case {
        const char* what;
        std::string setup;
        int status;
        const char* error; // the start of the message, nullptr for none
    };
    // Status rules: an exit code passes through unchanged, a signal gives 128 plus its number (143
    // for SIGTERM), and a file that cannot be started gives 126.
    const Case cases[] = {
        {"success", "#!/bin/sh\nexit 0\n", 0, nullptr},
        {"its own failure", "#!/bin/sh\nexit 7\n", 7, nullptr},
        {"ended by a signal", "#!/bin/sh\nkill -TERM $$\nsleep 5\n", 128 + SIGTERM, nullptr},
        {"not a program of this system", "MZ\x90\x00 a program for another system", 126,
         korvande::kSetupNotStartedMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        EXPECT_EQ(Run(StoredMember("SETUP.EXE", c.setup), ui), c.status);
        if (c.error == nullptr) {
            EXPECT_TRUE(ui.errors.empty());
        } else {
            ASSERT_EQ(ui.errors.size(), 1u);
            // rfind at position 0 checks that the message starts with the expected text.
            EXPECT_EQ(ui.errors[0].rfind(c.error, 0), 0u) << ui.errors[0];
        }
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(FlowTest, NothingToRunIsReported)
{
    // Nothing after the installer's program, or an archive without members.
    const struct {
        std::string archive;
        int status;
        const char* message;
    } cases[] = {
        {"", korvande::kExitNothingAppended, korvande::kNothingAppendedMessage},
        {std::string(1, '\0'), korvande::kExitNoSetupProgram, korvande::kNoSetupProgramMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedUi ui;
        EXPECT_EQ(Run(c.archive, ui), c.status);
        EXPECT_EQ(ui.errors, std::vector<std::string>{c.message});
        // The UI is closed even when nothing was run.
        EXPECT_GE(ui.closes, 1);
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(FlowTest, FailuresAreReportedAndTheFolderRemoved)
{
    const std::string setup = StoredMember("SETUP.EXE", RecordingSetup(marker_, "setup"));
    std::string badCrc = StoredMember("data.bin", "some data");
    // Byte 0 of the stored member is its header size, and size - 3 is the first CRC byte, as in
    // the archive tests. The checksum is then fixed.
    badCrc[static_cast<uint8_t>(badCrc[0]) - 3] ^= 0x40; // the CRC field
    FixChecksum(badCrc, 0);

    ScriptedUi broken;
    // The first member is written and checked before the CRC failure, yet setup must not run.
    EXPECT_EQ(Run(setup + badCrc, broken), korvande::kExitBroken);
    EXPECT_EQ(broken.errors, std::vector<std::string>{korvande::kBrokenMessage});
    EXPECT_EQ(std::string(korvande::kBrokenMessage), "Failed to extract setup files.\n\nSetup file may be broken.");

    ScriptedUi cancelling;
    // With SETUP.EXE first, the second cancel check falls within data.bin.
    cancelling.cancelAfter = 1; // Cancel during the second member
    EXPECT_EQ(Run(setup + StoredMember("data.bin", Noise(1000, 2)), cancelling), korvande::kExitCancelled);
    EXPECT_EQ(cancelling.errors, std::vector<std::string>{"Setup is aborted."});

    // Setup ran in neither case: extraction failed first.
    EXPECT_FALSE(fs::exists(marker_));
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(FlowTest, NoFolderNoExtraction)
{
    ScriptedUi ui;
    WriteInstaller(installer_, StoredMember("SETUP.EXE", RecordingSetup(marker_, "setup")));
    // A missing base folder means the extraction folder cannot be made. That is reported as
    // broken, and nothing is run.
    EXPECT_EQ(korvande::RunInstaller(ui, *extractor_, installer_.c_str(), (temp_ / "missing").c_str()),
              korvande::kExitBroken);
    EXPECT_EQ(ui.errors, std::vector<std::string>{korvande::kBrokenMessage});
    EXPECT_FALSE(fs::exists(marker_));
}

TEST_F(FlowTest, RemovingTheFolderNeverFollowsLinks)
{
    // The setup program leaves links to things outside the folder, and a
    // nested folder; all of the folder goes, nothing outside it.
    const fs::path outside = other_ / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "keep.txt", "keep");
    // The script leaves symbolic links to the folder and to the file outside, plus one link three
    // levels deep.
    const std::string setup = "#!/bin/sh\n"
                              "d=$(dirname \"$0\")\n"
                              "ln -s '"
                              + outside.string()
                              + "' \"$d/linked-folder\"\n"
                                "ln -s '"
                              + (outside / "keep.txt").string()
                              + "' \"$d/linked-file\"\n"
                                "mkdir -p \"$d/a/b/c\" && echo x > \"$d/a/b/c/f\"\n"
                                "ln -s '"
                              + outside.string() + "' \"$d/a/b/deep-link\"\n";
    ScriptedUi ui;
    // The status is not checked here. Only what removal leaves behind matters.
    Run(StoredMember("SETUP.EXE", setup), ui);
    EXPECT_TRUE(fs::is_empty(temp_.path()));
    // Following a link would have deleted keep.txt. Removal must unlink the link itself.
    EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
}

TEST(TempFolder, IsFreshAndPrivate)
{
    ScratchDir base;
    char first[4096], second[4096];
    ASSERT_TRUE(korvande::MakeExtractionFolder(base.path().c_str(), first, sizeof first));
    // A trailing slash on the base must still put the folder directly inside it.
    ASSERT_TRUE(korvande::MakeExtractionFolder((base.path().string() + "/").c_str(), second, sizeof second));
    EXPECT_NE(std::string(first), std::string(second));
    struct stat st;
    ASSERT_EQ(lstat(first, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(fs::path(second).parent_path(), base.path());
    char tiny[8];
    // An 8-byte buffer is too small for the path, so the call must fail.
    EXPECT_FALSE(korvande::MakeExtractionFolder(base.path().c_str(), tiny, sizeof tiny));
    EXPECT_TRUE(korvande::DeleteFolderTree(first));
    // Deleting a folder that is already gone returns false.
    EXPECT_FALSE(korvande::DeleteFolderTree(first)); // already gone
}

TEST(TempFolder, RemovesFoldersOfManyEntriesInOnePass)
{
    // Far more entries than one read of the folder returns, at two depths.
    ScratchDir base;
    const fs::path folder = base / "tree";
    fs::create_directories(folder / "sub" / "deeper");
    // 600 long names at two depths give far more entries than one read of a folder returns.
    // Removal must get them all.
    for (int i = 0; i < 600; ++i) {
        const std::string name = "file-with-a-long-name-to-fill-the-buffer-" + std::to_string(i);
        WriteFile(folder / name, "x");
        WriteFile(folder / "sub" / "deeper" / name, "y");
    }
    EXPECT_TRUE(korvande::DeleteFolderTree(folder.c_str()));
    // Once the tree is gone, base is empty, so even the top folder was removed.
    EXPECT_TRUE(fs::is_empty(base.path()));
}

} // namespace
