// Status texts, the key map, item URLs, tab captions, prompt texts and sounds.
#include "platform/format/Format.h"
#include "platform/sound/SoundPlayer.h"
#include "ui/model/ItemUrl.h"
#include "ui/model/PaneKeyMap.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/PromptTexts.h"
#include "ui/model/TabCaptions.h"

#include "engine/files/FTPUtils.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

using namespace ui;

namespace {

// Sets "," as the thousands separator and "." as the decimal point, as the expected texts below
// show ("1,023 Bytes", "1.5KB"); the destructor does not restore the previous separators.
struct EnglishSeparators {
    EnglishSeparators() { platform::SetFormatSeparators(",", "."); }
};

TEST(PaneStatusText, PanelTexts)
{
    EnglishSeparators english;
    // An empty mask shows as "*.*", and a given mask is shown lower-cased.
    EXPECT_EQ(MaskPanelText(""), "*.*");
    EXPECT_EQ(MaskPanelText("*.TXT;*.Doc"), "*.txt;*.doc");
    // Zero takes the plural, one the singular, for both the count and the byte unit.
    EXPECT_EQ(EntriesPanelText(0, 0, false), "0 Entries, 0 Bytes");
    EXPECT_EQ(EntriesPanelText(1, 1, false), "1 Entry, 1 Byte");
    // 1536 bytes is 1.5 × 1024, so the entries text scales it to "1.5KB", while the selected and
    // transfer texts keep the full byte count with separators.
    EXPECT_EQ(EntriesPanelText(3, 1536, false), "3 Entries, 1.5KB");
    EXPECT_EQ(SelectedPanelText(1, 1023, false), "1 Item Selected, 1,023 Bytes");
    EXPECT_EQ(SelectedPanelText(2, 1048576, true), "2 Items Selected, 1,048,576 Bytes");
    // A folder over 2 GiB shows its true size.
    EXPECT_EQ(EntriesPanelText(2, int64_t(3) * 1073741824, false), "2 Entries, 3GB");
    EXPECT_EQ(TransferPanelText(1234567), "1,234,567 Bytes");
}

// A separator is appended only when the folder is non-empty and does not already end with it, so
// "/pub//" stays as it is and "a/b" with '.' becomes "a/b.".
TEST(IncludeSeperator, Table)
{
    struct Case {
        std::string folder;
        char seperator;
        std::string expected;
    };
    // An empty folder names none: it never turns into the root.
    const Case cases[] = {
        {"", '/', ""},           {"/", '/', "/"},        {"/pub", '/', "/pub/"},
        {"/pub/", '/', "/pub/"}, {".A.B", '.', ".A.B."}, {".A.B.", '.', ".A.B."},
        {"", '.', ""},           {"a/b", '.', "a/b."},   {"/pub//", '/', "/pub//"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IncludeSeperator(c.folder, c.seperator), c.expected) << c.folder << " " << c.seperator;
    // Called without a separator, it appends '/'.
    EXPECT_EQ(IncludeSeperator("/home/u"), "/home/u/");
}

TEST(PaneKeyMap, Table)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        TPaneKeyState state;
        TPaneKeyAction action;
    };
    // The key states are built from three flags in aggregate order. In these cases the flags set
    // in editing turn F5 and Backspace into None, and Return opens only when the third flag is
    // set.
    const TPaneKeyState none{}, sel{false, true, true}, editing{true, true, true}, focusOnly{false, false, true};
    // Ctrl+Shift+A gives InvertSelection, not SelectAll, so the modifiers must match exactly.
    // Alt+Return shows properties even with no flags set.
    const Case cases[] = {
        {Qt::Key_Return, Qt::AltModifier, none, TPaneKeyAction::ShowProperties},
        {Qt::Key_Return, Qt::NoModifier, focusOnly, TPaneKeyAction::Open},
        {Qt::Key_Return, Qt::NoModifier, none, TPaneKeyAction::None},
        {Qt::Key_Delete, Qt::NoModifier, sel, TPaneKeyAction::Delete},
        {Qt::Key_Delete, Qt::ShiftModifier, sel, TPaneKeyAction::DeleteWithoutConfirm},
        {Qt::Key_Delete, Qt::NoModifier, none, TPaneKeyAction::None},
        {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, sel, TPaneKeyAction::InvertSelection},
        {Qt::Key_A, Qt::ControlModifier, sel, TPaneKeyAction::SelectAll},
        {Qt::Key_A, Qt::NoModifier, sel, TPaneKeyAction::None},
        {Qt::Key_C, Qt::ControlModifier, sel, TPaneKeyAction::Copy},
        {Qt::Key_V, Qt::ControlModifier, sel, TPaneKeyAction::Paste},
        {Qt::Key_X, Qt::ControlModifier, sel, TPaneKeyAction::Cut},
        {Qt::Key_X, Qt::NoModifier, sel, TPaneKeyAction::None},
        {Qt::Key_Menu, Qt::NoModifier, sel, TPaneKeyAction::ContextMenu},
        {Qt::Key_F2, Qt::NoModifier, sel, TPaneKeyAction::Rename},
        {Qt::Key_F5, Qt::NoModifier, none, TPaneKeyAction::Refresh},
        {Qt::Key_Backspace, Qt::NoModifier, none, TPaneKeyAction::UpLevel},
        {Qt::Key_F5, Qt::NoModifier, editing, TPaneKeyAction::None},
        {Qt::Key_Backspace, Qt::NoModifier, editing, TPaneKeyAction::None},
    };
    // The key is printed in hex so a failure names a Qt key code that can be read.
    for (const auto& c : cases)
        EXPECT_EQ(PaneKeyAction(c.key, c.mods, c.state), c.action) << "key " << std::hex << c.key;
}

TEST(ItemUrl, FormatsAndEncoding)
{
    struct Case {
        TItemUrlParts parts;
        std::string withPassword;
        std::string withoutPassword;
    };
    // The lower-case user "anonymous" is dropped from the address together with its password, but
    // "Anonymous" is kept, so that match depends on case. Port 21 is left out, and any other port
    // is written after the host.
    const Case cases[] = {
        {{"h", 21, "anonymous", "me@x", "/pub/a.txt"}, "ftp://h/pub/a.txt", "ftp://h/pub/a.txt"},
        {{"h", 21, "Anonymous", "pw", "/pub/a.txt"}, "ftp://Anonymous:pw@h/pub/a.txt", "ftp://Anonymous@h/pub/a.txt"},
        {{"h", 2121, "anonymous", "", "/a"}, "ftp://h:2121/a", "ftp://h:2121/a"},
        {{"h", 2121, "bob", "s", "/a"}, "ftp://bob:s@h:2121/a", "ftp://bob@h:2121/a"},
        // Parts that would break the address are encoded.
        {{"h", 21, "a@b", "p:w/#", "/my dir/50%.txt"},
         "ftp://a%40b:p%3Aw%2F%23@h/my%20dir/50%25.txt",
         "ftp://a%40b@h/my%20dir/50%25.txt"},
        // Paths of VMS and MVS servers get a leading "/".
        {{"h", 21, "anonymous", "", "DISK$USER:[SMITH]X.TXT"},
         "ftp://h/DISK$USER:%5BSMITH%5DX.TXT",
         "ftp://h/DISK$USER:%5BSMITH%5DX.TXT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemURL(c.parts), c.withPassword);
        EXPECT_EQ(ItemURLWithoutPassword(c.parts), c.withoutPassword);
    }
    // What goes out comes back through the URL parser unchanged.
    std::string user, password, host, path, file;
    int port = 0;
    // cases[4] is the encoded case. Parsing its full address must give back the raw user, password
    // and path, which proves the encoding round-trips.
    ASSERT_TRUE(ParseURL(ItemURL(cases[4].parts), "", user, password, host, port, path, file));
    EXPECT_EQ(user, "a@b");
    EXPECT_EQ(password, "p:w/#");
    EXPECT_EQ(path + file, "/my dir/50%.txt");
}

TEST(TabCaptions, Numbering)
{
    auto captions = [](std::vector<std::string> names) {
        std::vector<std::string> out;
        // Each tab becomes "caption#tag" so one string compares both.
        for (auto& c : NumberTabCaptions(names))
            out.push_back(c.Caption + "#" + std::to_string(c.Tag));
        return out;
    };
    // "Home" and "home" count as the same name, so both are numbered. A name that occurs once
    // keeps its caption and gets tag 0.
    EXPECT_EQ(captions({"Home", "home"}), (std::vector<std::string>{"1:Home#1", "2:home#2"}));
    EXPECT_EQ(captions({"Home"}), (std::vector<std::string>{"Home#0"}));
    // Numbering counts only within the repeated name: "Work" sits between the copies without
    // taking a number, and the copies of "Disconnected" become 1, 2 and 3.
    EXPECT_EQ(captions({"Disconnected", "Work", "Disconnected", "Disconnected"}),
              (std::vector<std::string>{"1:Disconnected#1", "Work#0", "2:Disconnected#2", "3:Disconnected#3"}));
}

TEST(PromptTexts, Texts)
{
    // The period falls inside the quotes, after the name.
    EXPECT_EQ(OverwritePromptText("a.txt"), "This folder already contains a file called 'a.txt.'");
    EXPECT_EQ(RestartCaption("a.txt"), "Confirm Recovery of a.txt");
    // With a count of 2, the multiple-item texts are used, whatever name and folder flag are
    // passed.
    auto t = ConfirmDeleteTexts(2, "docs", true);
    EXPECT_EQ(t.Caption, "Confirm Multiple File Delete");
    EXPECT_EQ(t.Prompt, "Are you sure you want to delete these 2 items?");
    t = ConfirmDeleteTexts(1, "docs", true);
    EXPECT_EQ(t.Caption, "Confirm Folder Delete");
    EXPECT_EQ(t.Prompt, "Are you sure you want to remove the folder docs and all its contents?");
    t = ConfirmDeleteTexts(1, "a.txt", false);
    EXPECT_EQ(t.Caption, "Confirm File Delete");
    EXPECT_EQ(t.Prompt, "Are you sure you want to delete a.txt?");

    // Exactly 1024 bytes stays unscaled, and 1025 already shows as 1KB. 5 GiB shows as 5120MB, so
    // MB is the largest unit here, and the bracketed count has no separators.
    EXPECT_EQ(PropertiesSizeText(1024), "1024 (1024 Bytes)");
    EXPECT_EQ(PropertiesSizeText(1025), "1KB (1025 Bytes)");
    EXPECT_EQ(PropertiesSizeText(1048577), "1MB (1048577 Bytes)");
    EXPECT_EQ(PropertiesSizeText(int64_t(5) << 30), "5120MB (5368709120 Bytes)");
    // The root gets its own label, and any other location loses its trailing '/'.
    EXPECT_EQ(PropertiesLocationText("/"), "(Server Root)");
    EXPECT_EQ(PropertiesLocationText("/pub/"), "/pub");
}

TEST(PromptTexts, SeveralRowsShareOnlyCommonBits)
{
    // 755 and 644 as permission bits (owner read = bit 2 ... others execute = bit 10).
    auto bits = [](int mode) {
        uint16_t a = 0;
        // Mode bit 8 − i is moved to attribute bit i + 2. For example, owner read (0400, i = 0)
        // lands on 4 << 0, and others execute (0001, i = 8) lands on 4 << 8.
        for (int i = 0; i < 9; ++i)
            if (mode & (1 << (8 - i)))
                a |= uint16_t(4u << i);
        return a;
    };
    // 0755 and 0644 share only 0644, because the execute bits 0111 are not in both. The two sizes
    // of 3,000,000,000 add up past the 32-bit range.
    auto s = SummarizeRows({{bits(0755), 3'000'000'000, "Text"}, {bits(0644), 3'000'000'000, "Text"}});
    EXPECT_EQ(s.Mask, bits(0644));
    EXPECT_EQ(s.Files, 2);
    EXPECT_EQ(s.TotalSize, 6'000'000'000); // no 32-bit wrap
    EXPECT_TRUE(s.OneType);
    s = SummarizeRows({{1, 0, "File Folder"}, {bits(0644), 1, "Text"}});
    EXPECT_EQ(s.Folders, 1);
    // Rows whose type texts differ are summarised as "Multiple Types".
    EXPECT_EQ(s.TypeText, "Multiple Types");
}

// The sound library is loaded by the first sound, not with the program; without a
// sound service the sound is dropped quietly.
TEST(SoundPlayer, TheLibraryComesWithTheFirstSound)
{
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, so nullptr here
    // means nothing has loaded it before the first sound.
    EXPECT_EQ(dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
    const auto file = std::filesystem::temp_directory_path() / "ostrand_sound_load_test.wav";
    // The file holds only the four bytes "RIFF", which is enough for it to exist.
    std::ofstream(file) << "RIFF";
    platform::PlaySoundFile(file.string());
    platform::StopSound();
    std::filesystem::remove(file);
    // If the sound loaded the library, this NOLOAD open added a reference that dlclose releases.
    // Otherwise a real open must fail as well, meaning the library is not installed.
    if (void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD))
        dlclose(library);
    else
        EXPECT_EQ(dlopen("libcanberra.so.0", RTLD_NOW), nullptr) << "installed, yet the first sound did not load it";
}

TEST(SoundPlayer, PlaysExistingFilesOnly)
{
    std::vector<std::string> played;
    // The previous player is returned so it can be restored before the checks, leaving later tests
    // with the usual player.
    auto previous = platform::SetSoundPlayer([&](const std::string& f) { played.push_back(f); });
    const auto file = std::filesystem::temp_directory_path() / "ostrand_sound_test.wav";
    std::ofstream(file) << "RIFF";
    platform::PlaySoundFile(file.string());
    // A missing file and an empty path must never reach the player.
    platform::PlaySoundFile((file.string() + ".missing"));
    platform::PlaySoundFile("");
    platform::SetSoundPlayer(previous);
    std::filesystem::remove(file);
    // Only the existing file was handed to the player, once.
    EXPECT_EQ(played, std::vector<std::string>{file.string()});
}

} // namespace
