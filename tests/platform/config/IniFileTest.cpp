/*
 * Tests platform::IniFile in two groups: IniFile tests parse and edit text given to FromText, and
 * IniFileOnDisk tests read and replace real files in a TempFolder. The read tests check that
 * section and key names match without regard to case, that the first section and key of a name
 * win, the integer and boolean rules, and that long values are cut at 2047 bytes. The write tests
 * check that hand-written lines, line breaks and a byte order mark survive, and that new keys go
 * to the end of their section. The disk tests check that UpdateFile replaces the file whole, keeps
 * or narrows its permissions, and follows a link to its target. They also check that it skips text
 * that did not change, and never writes over a file it could not read or text past the read limit.
 */
#include "platform/config/IniFile.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/platform/config/TempFolder.h"

using platform::IniFile;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

// The path is never opened here: only the text is parsed, so these tests never touch the disk.
IniFile Parse(const std::string& text)
{
    return IniFile::FromText("unused.ini", text);
}

TEST(IniFile, NamesMatchWithoutCaseAndTheFirstOccurrenceWins)
{
    // The value of EMail comes back without the spaces around it. The key before any section
    // cannot be read, not even with an empty section name, and the repeated [general] is hidden
    // behind the first [General].
    const IniFile ini = Parse("top=before any section\n"
                              "[General]\n"
                              "EMail = first@example.org \n"
                              "email=second@example.org\n"
                              "[general]\n"
                              "Viewer=hidden by the first section\n"
                              "LogFile=also hidden\n");
    EXPECT_EQ(ini.ReadString("GENERAL", "eMail", "-"), "first@example.org");
    // Viewer exists only in the repeated section, so a lookup that stops at the first section of
    // the name misses it.
    EXPECT_EQ(ini.ReadString("General", "Viewer", "-"), "-");
    EXPECT_EQ(ini.ReadString("", "top", "-"), "-");
    // EMail and email are one name, listed once with the spelling of its first line.
    EXPECT_EQ(ini.ReadSection("General"), (std::vector<std::string>{"EMail"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"General"}));
}

TEST(IniFile, LinesThatAreNoKeysAreNotRead)
{
    // Only Key=a=b counts as a key. The comment line, the line without '=' and the line with an
    // empty name are skipped, and the value is everything after the first '='.
    const IniFile ini = Parse("[S]\n; Comment=1\nno equals sign\n=no name\nKey=a=b\n");
    EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"Key"}));
    EXPECT_EQ(ini.ReadString("S", "Key", ""), "a=b");
    EXPECT_FALSE(ini.ValueExists("S", "; Comment"));
}

TEST(IniFile, IntegersAndBooleansFollowTheProfileRules)
{
    struct Case {
        const char* stored;
        int expected; // 99 is the default
    };
    // Both "$" and "0x" or "0X" mark hexadecimal: $10 gives 16. $FFFFFFFF fills 32 bits and reads
    // as -1, while $100000000 needs 33 bits and falls back to 99, as does 2147483648, one past
    // INT32_MAX. Trailing text, an empty value, a bare prefix and a fraction all give the default.
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {" 42 ", 42},
        {"$10", 16},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 99},
        {"12abc", 99},
        {"", 99},
        {"yes", 99},
        {"0x", 99},
        {"$", 99},
        {"1.5", 99},
        {"$100000000", 99},
    };
    for (const auto& c : cases) {
        const IniFile ini = Parse(std::string("[S]\nK=") + c.stored + "\n");
        EXPECT_EQ(ini.ReadInteger("S", "K", 99), c.expected) << "stored: " << c.stored;
    }
    // ReadBool follows ReadInteger: any nonzero integer is true and zero in either notation is
    // false. A value that is not an integer, like "yes", gives back whatever default is passed,
    // and so does a missing key.
    const IniFile ini = Parse("[S]\nTwo=2\nMinus=-1\nZero=0\nHexZero=$0\nWord=yes\n");
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_TRUE(ini.ReadBool("S", "Minus", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_FALSE(ini.ReadBool("S", "HexZero", true));
    EXPECT_TRUE(ini.ReadBool("S", "Word", true));
    EXPECT_FALSE(ini.ReadBool("S", "Word", false));
    EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
}

TEST(IniFile, LongValuesAreReadBackCutWithoutSplittingACharacter)
{
    // 3000 single-byte characters are cut to the first 2047 bytes.
    const std::string ascii(3000, 'a');
    EXPECT_EQ(Parse("[S]\nK=" + ascii + "\n").ReadString("S", "K", "").size(), 2047u);
    // 1023 two-byte characters end at byte 2046; the next one would cross 2047.
    std::string accented;
    // 1100 characters of two bytes each make 2200 bytes. Cutting at 2047 would split the 1024th
    // character (bytes 2047 and 2048), so the value stops after 1023 characters, at 2046 bytes.
    for (int i = 0; i < 1100; ++i)
        accented += "\xC3\xA9";
    EXPECT_EQ(Parse("[S]\nK=" + accented + "\n").ReadString("S", "K", "").size(), 2046u);
}

TEST(IniFile, WritesKeepForeignLinesAndPutNewKeysAtTheEndOfTheirSection)
{
    IniFile ini = Parse("; written by hand\n"
                        "[General]\n"
                        "email = old@example.org\n"
                        "Custom=kept\n"
                        "\n"
                        "; about the next section\n"
                        "[Unknown]\n"
                        "Thing=1\n");
    // The existing line is rewritten in place, keeping the stored spelling "email" but dropping
    // the spaces around '='. Viewer is new and goes after Custom, ahead of the blank line and the
    // comment that lead into [Unknown]. Connection does not exist, so it is appended after one
    // blank line.
    ini.WriteString("GENERAL", "EMail", "new@example.org");
    ini.WriteString("General", "Viewer", "xdg-open");
    ini.WriteInteger("Connection", "Timeout", 120);
    EXPECT_EQ(ini.Text(), "; written by hand\n"
                          "[General]\n"
                          "email=new@example.org\n"
                          "Custom=kept\n"
                          "Viewer=xdg-open\n"
                          "\n"
                          "; about the next section\n"
                          "[Unknown]\n"
                          "Thing=1\n"
                          "\n"
                          "[Connection]\n"
                          "Timeout=120\n");
}

TEST(IniFile, AValueStaysOneLineAndBadNamesAreRefused)
{
    IniFile ini = Parse("");
    // Carriage returns and line feeds are dropped from a value, so the text that would open a
    // [Firewall] section stays inside URL0's single line.
    EXPECT_TRUE(ini.WriteString("URLs", "URL0", "ftp://host/\r\n[Firewall]\r\nPassword=x"));
    EXPECT_EQ(ini.Text(), "[URLs]\nURL0=ftp://host/[Firewall]Password=x\n");
    // WriteString returns false for a name holding '=', a section holding ']', an empty key, a key
    // starting with ';', and a key holding a line break.
    EXPECT_FALSE(ini.WriteString("S", "a=b", "v"));
    EXPECT_FALSE(ini.WriteString("S]", "k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "", "v"));
    EXPECT_FALSE(ini.WriteString("S", ";k", "v"));
    EXPECT_FALSE(ini.WriteString("S", "k\nx", "v"));
}

TEST(IniFile, DeletingAndErasing)
{
    // DeleteKey on A removes both A lines, so the second cannot take the first one's place.
    // EraseSection removes [FileTypes] and [filetypes] with the blank lines that follow them,
    // leaving "[Other]\nB=3\n" before the write appends the new section.
    IniFile ini = Parse("[FileTypes]\nExt0=.txt\n\n[Other]\nA=1\nA=2\nB=3\n\n[filetypes]\nExt0=.second\n");
    ini.DeleteKey("other", "a");
    EXPECT_FALSE(ini.ValueExists("Other", "A")); // the duplicate does not come to light
    ini.EraseSection("FILETYPES");
    EXPECT_FALSE(ini.SectionExists("FileTypes"));
    ini.WriteString("FileTypes", "Ext0", ".htm");
    EXPECT_EQ(ini.Text(), "[Other]\nB=3\n\n[FileTypes]\nExt0=.htm\n");
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFile, ErasingTheLastSectionAndWritingItAgainGivesTheSameText)
{
    // Erasing the last section also drops the blank line before it, and writing it again puts one
    // back, so the text returns byte for byte.
    const std::string text = "[Sounds]\nError=\n\n[FileTypes]\nExt0=.txt\n";
    IniFile ini = Parse(text);
    ini.EraseSection("FileTypes");
    EXPECT_EQ(ini.Text(), "[Sounds]\nError=\n");
    ini.WriteString("FileTypes", "Ext0", ".txt");
    EXPECT_EQ(ini.Text(), text);
}

TEST(IniFile, WindowsLineBreaksAndAByteOrderMarkAreKept)
{
    // The byte order mark does not hide the first section, and it stays at the front of Text. The
    // new line ends in "\r\n" like the lines already there.
    IniFile ini = Parse("\xEF\xBB\xBF[General]\r\nEMail=a@b\r\n");
    EXPECT_EQ(ini.ReadString("General", "EMail", ""), "a@b");
    ini.WriteBool("General", "LogToFile", true);
    EXPECT_EQ(ini.Text(), "\xEF\xBB\xBF[General]\r\nEMail=a@b\r\nLogToFile=1\r\n");
}

TEST(IniFileOnDisk, AMissingFileIsEmptyAndReadingCreatesNothing)
{
    TempFolder folder;
    // A missing file is not a read failure: it reads as empty, and reading never creates it.
    IniFile ini(folder / "missing.ini");
    EXPECT_FALSE(ini.Existed());
    EXPECT_FALSE(ini.ReadFailed());
    EXPECT_EQ(ini.ReadString("General", "EMail", "default"), "default");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.ini"));
}

TEST(IniFileOnDisk, UpdateWritesTheWholeFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const auto path = folder / "settings.ini";
    WriteText(path, "[A]\nx=1\n");
    ::chmod(path.c_str(), 0640);
    // The file was made 0640 before it is read. After UpdateFile, the folder holds only
    // settings.ini, so no temporary file is left.
    IniFile ini(path);
    ini.WriteString("A", "y", "2");
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    EXPECT_EQ(ReadText(path), "[A]\nx=1\ny=2\n");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// Saving what did not change leaves the file alone (no new file, no wait for the
// disk); a change, or a secret in a file others may read, is written as before.
TEST(IniFileOnDisk, AnUnchangedFileIsNotWrittenAgain)
{
    TempFolder folder;
    const auto path = folder / "settings.ini";
    WriteText(path, "[A]\nx=1\n");
    // Replacing a file gives it a new inode, so an unchanged inode shows the file was left in
    // place.
    auto inode = [&] {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_ino;
    };
    const auto first = inode();
    {
        IniFile ini(path);
        // Writing the value already stored leaves the text equal to the file, so UpdateFile
        // succeeds without replacing it.
        ini.WriteString("A", "x", "1");
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    }
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(ReadText(path), "[A]\nx=1\n");
    {
        IniFile ini(path);
        ini.WriteString("A", "x", "2");
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    }
    EXPECT_NE(inode(), first);
    EXPECT_EQ(ReadText(path), "[A]\nx=2\n");
    ::chmod(path.c_str(), 0644);
    const auto readable = inode();
    {
        IniFile ini(path);
        // The text is unchanged, but the file is 0644 and owner-only is set, so it is rewritten as
        // 0600 with the same content.
        ini.SetOwnerOnly(true);
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    }
    EXPECT_NE(inode(), readable);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadText(path), "[A]\nx=2\n");
}

TEST(IniFileOnDisk, AFileHoldingASecretIsForTheOwnerOnly)
{
    TempFolder folder;
    // A file created new and an existing 0644 file both end up as 0600 once owner-only is set.
    for (const bool existed : {false, true}) {
        const auto path = folder / (existed ? "old.ini" : "new.ini");
        if (existed) {
            WriteText(path, "[Firewall]\n");
            ::chmod(path.c_str(), 0644);
        }
        IniFile ini(path);
        ini.SetOwnerOnly(true);
        ini.WriteString("Firewall", "Password", "scrambled");
        ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
        struct stat st {};
        ::stat(path.c_str(), &st);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
}

TEST(IniFileOnDisk, ALinkedFileIsReplacedAtItsTarget)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "dotfiles");
    WriteText(folder / "dotfiles" / "real.ini", "[A]\n");
    // The link is relative, so it resolves against the folder of link.ini. After the update the
    // link stays a link, and the new text is found in the target.
    std::filesystem::create_symlink("dotfiles/real.ini", folder / "link.ini");
    IniFile ini(folder / "link.ini");
    ini.WriteString("A", "k", "v");
    ASSERT_TRUE(ini.UpdateFile()) << ini.LastError();
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.ini"));
    EXPECT_EQ(ReadText(folder / "dotfiles" / "real.ini"), "[A]\nk=v\n");
}

TEST(IniFileOnDisk, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder folder;
    const auto path = folder / "settings.ini";
    const std::string old = "[General]\nEMail=kept@example.org\n";
    WriteText(path, old);
    IniFile ini(path);
    // Fifty keys of 40 bytes each far exceed the 64-byte limit set below.
    for (int i = 0; i < 50; ++i)
        ini.WriteString("General", "Key" + std::to_string(i), std::string(40, 'x'));
    {
        // SIGXFSZ is ignored so that a write past the file size limit fails with an error instead
        // of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        testsupport::FileSizeLimit limit(64);
        EXPECT_FALSE(ini.UpdateFile());
    }
    // The failure leaves an error text, the old content, no stray file, and Modified still true,
    // so the changes remain to be saved later.
    EXPECT_FALSE(ini.LastError().empty());
    EXPECT_EQ(ReadText(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    EXPECT_TRUE(ini.Modified());
}

TEST(IniFileOnDisk, PathsThatCannotBeWrittenFailCleanly)
{
    TempFolder folder;
    WriteText(folder / "plain", "not a folder");
    std::filesystem::create_directory(folder / "folder.ini");
    // One path lies under a plain file and the other is a folder; both refuse the update and give
    // an error text.
    for (const auto& path : {folder / "plain" / "settings.ini", folder / "folder.ini"}) {
        IniFile ini(path);
        ini.WriteString("A", "k", "v");
        EXPECT_FALSE(ini.UpdateFile()) << path;
        EXPECT_FALSE(ini.LastError().empty());
    }
    // A folder standing where the file should be cannot be read either.
    EXPECT_TRUE(IniFile(folder / "folder.ini").ReadFailed());
}

TEST(IniFileOnDisk, AReadOnlyFileIsNotReplaced)
{
    // Permission bits do not stop root, so the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempFolder folder;
    const auto path = folder / "settings.ini";
    WriteText(path, "[A]\n");
    ::chmod(path.c_str(), 0444);
    IniFile ini(path);
    ini.WriteString("A", "k", "v");
    // The file is read-only (0444), so the update is refused and the text on disk stays as it was.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ReadText(path), "[A]\n");
}

TEST(IniFileOnDisk, AnUnreadableFileIsNeverOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may read any file";
    TempFolder folder;
    const auto path = folder / "settings.ini";
    WriteText(path, "[A]\nprecious=1\n");
    ::chmod(path.c_str(), 0200);
    IniFile ini(path);
    // With mode 0200 the file can be written but not read. Because its content is unknown,
    // UpdateFile refuses, and the mode is restored to 0600 only so the test can read the content
    // back.
    EXPECT_TRUE(ini.ReadFailed());
    ini.WriteString("A", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadText(path), "[A]\nprecious=1\n");
}

// What is not a settings file is not read at all: opening a FIFO does not wait for
// a writer, a device is not read from, and a file too large is not taken in. Each
// gives an empty file that UpdateFile never puts in its place.
TEST(IniFileOnDisk, OnlyRegularFilesWithinTheBoundAreRead)
{
    TempFolder folder;
    const auto fifo = folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = folder / "zero.ini";
    std::filesystem::create_symlink("/dev/zero", zero);
    const auto large = folder / "large.ini";
    {
        // A section and a key, then blank space up to one byte past the bound.
        WriteText(large, "[A]\nk=1\n");
        std::filesystem::resize_file(large, IniFile::MaxFileSize + 1);
    }
    const auto folderItself = folder / "sub.ini";
    std::filesystem::create_directory(folderItself);

    const struct {
        std::filesystem::path path;
        std::string reason;
    } cases[] = {
        {fifo, "not a regular file"},
        {zero, "not a regular file"},
        {large, "larger than 2 MB"},
        {folderItself, "Is a directory"},
    };
    // In every case the file counts as existing but unread: LastError names the reason, reads give
    // defaults, and a write is taken in memory while UpdateFile refuses it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        IniFile ini(c.path);
        EXPECT_TRUE(ini.Existed());
        EXPECT_TRUE(ini.ReadFailed());
        EXPECT_EQ(ini.LastError(), c.reason);
        EXPECT_EQ(ini.ReadString("A", "k", "default"), "default");
        EXPECT_TRUE(ini.ReadSections().empty());
        ini.WriteString("A", "k", "2");
        EXPECT_FALSE(ini.UpdateFile());
    }
    // Afterwards the FIFO, the link, the oversized file and the folder are each still what they
    // were.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(large), IniFile::MaxFileSize + 1);
    EXPECT_TRUE(std::filesystem::is_directory(folderItself));
}

TEST(IniFileOnDisk, AFileOfExactlyTheBoundIsRead)
{
    TempFolder folder;
    const auto path = folder / "full.ini";
    // The padding follows a ';' and so is one comment line, which makes the file exactly
    // MaxFileSize bytes long and still readable.
    std::string text = "[A]\nk=1\n;";
    text.resize(IniFile::MaxFileSize, 'x');
    WriteText(path, text);
    IniFile ini(path);
    EXPECT_FALSE(ini.ReadFailed()) << ini.LastError();
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
}

// A section with many keys, or a file with many sections, lists its names in one pass.
TEST(IniFile, ListingManyNamesKeepsTheFirstOfEachName)
{
    std::string text = "[S]\n";
    // 200000 distinct keys, then KEY0 repeated in another case and a second [s] section, test that
    // listing keeps only the first spelling of each name.
    for (int i = 0; i < 200000; ++i)
        text += "Key" + std::to_string(i) + "=v\n";
    text += "KEY0=again\n[s]\nOther=1\n[T]\n";
    const IniFile ini = Parse(text);
    const auto keys = ini.ReadSection("S");
    ASSERT_EQ(keys.size(), 200000u);
    EXPECT_EQ(keys.front(), "Key0");
    EXPECT_EQ(keys.back(), "Key199999");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S", "T"}));
}


// A long section is looked up through an index: keys written, inserted before the
// comments that end the section, deleted and written again are all found where the
// file has them, and the first of a duplicated name still wins.
TEST(IniFile, ALongSectionKeepsItsRulesAfterEveryChange)
{
    std::string text = "[S]\n";
    for (int i = 0; i < 60; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "key7=second of its name\n; the end of S\n\n[T]\nA=1\n[s]\nKey0=hidden\n";
    IniFile ini = Parse(text);
    // KEY7 finds Key7 and its value 7; key7 further down is the duplicate it hides.
    EXPECT_EQ(ini.ReadString("S", "KEY7", "-"), "7");

    ini.WriteString("S", "New", "n");        // goes before the comment
    ini.WriteString("S", "key30", "thirty"); // keeps its spelling and place
    ini.DeleteKey("S", "Key7");              // both lines of the name
    ini.DeleteKey("S", "Key0");
    ini.WriteString("S", "Key0", "again"); // now the last key
    EXPECT_EQ(ini.ReadString("S", "New", "-"), "n");
    EXPECT_EQ(ini.ReadString("S", "Key30", "-"), "thirty");
    EXPECT_EQ(ini.ReadString("S", "Key7", "-"), "-");
    EXPECT_EQ(ini.ReadString("S", "Key0", "-"), "again");
    // Every key untouched by the changes is still found, even when asked for with a lowercase
    // section and key name.
    for (int i = 1; i < 60; ++i) {
        if (i != 7 && i != 30) {
            EXPECT_EQ(ini.ReadInteger("s", "key" + std::to_string(i), -1), i) << i;
        }
    }
    const std::string written = ini.Text();
    // key30 was rewritten where Key30 stood, between Key29 and Key31. New and Key0 follow Key59 in
    // the order written, ahead of the comment that ends the section.
    EXPECT_NE(written.find("Key29=29\nKey30=thirty\nKey31=31\n"), std::string::npos);
    EXPECT_NE(written.find("Key59=59\nNew=n\nKey0=again\n; the end of S\n\n[T]\n"), std::string::npos) << written;

    // Removing a later section leaves lookups in S working.
    ini.EraseSection("T");
    EXPECT_EQ(ini.ReadString("S", "Key1", "-"), "1");
    ini.EraseSection("S"); // both sections of the name
    EXPECT_FALSE(ini.SectionExists("S"));
    // After both sections named S are erased, a write creates one fresh section that holds only
    // this key.
    ini.WriteString("S", "Key1", "new");
    EXPECT_EQ(ini.ReadSection("S"), (std::vector<std::string>{"Key1"}));
}

// A file the program writes is one it reads back: a text past the file's limit is
// not written, and the file stays as it was.
TEST(IniFileOnDisk, NothingLargerThanTheReadLimitIsWritten)
{
    TempFolder folder;
    const auto path = folder / "small.ini";
    WriteText(path, "[A]\nk=1\n");
    constexpr std::size_t Limit = 64;
    // The limit given here, 64 bytes, bounds both what is read and what UpdateFile writes, in
    // place of MaxFileSize.
    IniFile ini(path, Limit);
    ASSERT_FALSE(ini.ReadFailed());
    // The four bytes of "[A]\n", two of "k=", 57 of value and one newline make exactly 64.
    ini.WriteString("A", "k", std::string(Limit - 7, 'x')); // "[A]\nk=" + value + "\n" fills the limit
    ASSERT_EQ(ini.Text().size(), Limit);
    EXPECT_TRUE(ini.UpdateFile()) << ini.LastError();
    EXPECT_FALSE(IniFile(path, Limit).ReadFailed());

    // A 64-byte value makes the text 4 + 2 + 64 + 1 = 71 bytes, past the limit, so it is refused.
    ini.WriteString("A", "k", std::string(Limit, 'y'));
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.LastError(), "the file would be larger than 64 bytes, the largest that is read back; it is left as "
                               "it was");
    EXPECT_EQ(ReadText(path), "[A]\nk=" + std::string(Limit - 7, 'x') + "\n");

    // The default limit and a larger one given for a file.
    const auto large = folder / "large.ini";
    std::string text = "[A]\nk=1\n;";
    text.resize(IniFile::MaxFileSize + 1, 'x');
    WriteText(large, text);
    EXPECT_EQ(IniFile(large).LastError(), "larger than 2 MB");
    // The same file, one byte over MaxFileSize, fails with the default limit but is read when the
    // limit is doubled.
    EXPECT_FALSE(IniFile(large, 2 * IniFile::MaxFileSize).ReadFailed());
}

} // namespace
