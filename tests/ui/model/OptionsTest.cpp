/*
 * Checks how the options record is read from its ini settings file, saved back and applied to
 * engine globals and the Qt application. Each test points OSTRAND_WRITABLE_DIR at a temporary
 * folder, writes ini text there, reads it with ReadOptions and often saves with SaveOptions and
 * reads again to compare whole records. The cases cover defaults and the exact bytes of a first
 * save, hand-edited files whose foreign lines must survive, range checks, the scrambled firewall
 * password, the show-passwords switch and automation overrides. They also cover failed saves,
 * files that are not plain files, and what ApplyOptions pushes into the engine.
 */
#include "ui/model/Options.h"

#include <QCoreApplication>
#include <QEvent>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <cstdlib>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/files/FTPUtils.h"
#include "platform/config/AppPaths.h"
#include "platform/config/IniFile.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/platform/config/TempFolder.h"
#include "ui/model/ApplicationHints.h"

using namespace ui;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

class Options : public ::testing::Test {
protected:
    // Default paths such as the log file are built from this folder, so every test's files stay
    // inside the temporary folder.
    void SetUp() override { ::setenv("OSTRAND_WRITABLE_DIR", folder.path().c_str(), 1); }
    void TearDown() override { ::unsetenv("OSTRAND_WRITABLE_DIR"); }

    // Writes the text as the settings file, then reads it into a fresh record, so each call starts
    // from the defaults.
    TOptions Read(const std::string& text, const TOptionsStart& start = {})
    {
        WriteText(file, text);
        TOptions options;
        ReadOptions(options, file, start);
        return options;
    }

    TempFolder folder;
    // Members are initialized in declaration order, so folder exists before this path is built
    // from it.
    std::filesystem::path file = folder / "ostrand.ini";
};

// The file a first save writes with every default.
std::string DefaultFileText()
{
    // The exact bytes a save of a default record writes. ConversionChar and ConversionCharDown are
    // stored as character codes, as the printable-character test below shows.
    return "[General]\n"
           "EMail=ostrand@example.com\n"
           "Viewer=xdg-open\n"
           "LogFile="
           + DefaultLogFile()
           + "\n"
             "DefaultDir=\n"
             "LogToFile=0\n"
             "ShowToolTips=1\n"
             "ShowSizeInBytes=0\n"
             "ShowStatusSizeInBytes=0\n"
             "NotifyTransfers=0\n"
             "PinTransferWindow=0\n"
             "\n"
             "[Viewer]\n"
             "UseDDE=0\n"
             "DDEMessage=\n"
             "DDEApplication=\n"
             "DDEAppNotRunning=\n"
             "DDETopic=\n"
             "\n"
             "[Advanced]\n"
             "NoXferOlder=0\n"
             "ASCIIOnView=1\n"
             "PreserveTimeStamp=1\n"
             "ConfirmOverwrites=1\n"
             "ListHidden=0\n"
             "HideDotFiles=0\n"
             "ConfirmRestarts=1\n"
             "TryToResume=1\n"
             "LocalDblClk=3\n"
             "HostDblClk=2\n"
             "\n"
             "[Connection]\n"
             "ShowManager=1\n"
             "PromptForPass=1\n"
             "Ping=1\n"
             "HidePings=1\n"
             "UsePASVMode=0\n"
             "QuickDisconnect=0\n"
             "PromptDisconnects=0\n"
             "RetryDelay=5\n"
             "InfiniteRetry=0\n"
             "Retries=3\n"
             "Timeout=120\n"
             "TransferMode=0\n"
             "SingleConnectionsOnly=1\n"
             "\n"
             "[Conversions]\n"
             "ConversionUseShortName=0\n"
             "ConversionCase=0\n"
             "ConversionSpaces=0\n"
             "ConversionChar=95\n"
             "ConversionCaseDown=0\n"
             "ConversionSpacesDown=0\n"
             "ConversionCharDown=32\n"
             "\n"
             "[Firewall]\n"
             "Enabled=0\n"
             "Type=0\n"
             "Host=\n"
             "Port=21\n"
             "User=\n"
             "Password=\n"
             "\n"
             "[Sounds]\n"
             "ConnectSuccess=\n"
             "ConnectFailure=\n"
             "Disconnect=\n"
             "EndOfFile=\n"
             "EndOfTotal=\n"
             "Error=\n"
             "\n"
             "[FileTypes]\n"
             "Ext0=.1st\n"
             "Ext1=.asc\n"
             "Ext2=.asi\n"
             "Ext3=.asp\n"
             "Ext4=.cfm\n"
             "Ext5=.cgi\n"
             "Ext6=.css\n"
             "Ext7=.diz\n"
             "Ext8=.htm\n"
             "Ext9=.html\n"
             "Ext10=.pl\n"
             "Ext11=.shtm\n"
             "Ext12=.shtml\n"
             "Ext13=.text\n"
             "Ext14=.txt\n";
}

TEST_F(Options, NoFileGivesTheDefaultsAndTheFirstSaveWritesEveryKey)
{
    TOptions options;
    ReadOptions(options, file, {});
    // A missing file yields the defaults and reading must not create it.
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading created the file";
    EXPECT_EQ(options.EMail, DefaultAnonymousPassword);
    EXPECT_EQ(options.Viewer, "xdg-open");
    // The default log file is the writable folder joined to the program's file stem plus ".log".
    EXPECT_EQ(options.LogFile, (folder.path() / "").string() + platform::ProgramFile().stem().string() + ".log");
    EXPECT_EQ(options.FileTypes.size(), 15u);
    EXPECT_EQ(options.FileTypes.front(), ".1st");
    // Six sound entries, all empty.
    EXPECT_EQ(options.Sounds, TOptionList(6));
    EXPECT_EQ(options.ConversionCase, 0);
    EXPECT_EQ(options.ConversionChar, "_");
    EXPECT_EQ(options.ConversionCharDown, " ");
    EXPECT_TRUE(options.HidePasswords);

    ASSERT_TRUE(SaveOptions(options, file));
    EXPECT_EQ(ReadText(file), DefaultFileText());
    struct stat st {};
    ::stat(file.c_str(), &st);
    // Only the owner may read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file holds the firewall password";

    TOptions again;
    ReadOptions(again, file, {});
    // Reading the saved file must reproduce the whole record, compared field by field through
    // operator==.
    EXPECT_EQ(again, options);
    // A second save of an unchanged record gives the same bytes.
    ASSERT_TRUE(SaveOptions(again, file));
    EXPECT_EQ(ReadText(file), DefaultFileText());
}

TEST_F(Options, EveryFieldSurvivesASaveAndARead)
{
    TOptions options;
    options.EMail = "me@example.org";
    options.Viewer = "/usr/bin/gedit";
    options.UseDDE = true;
    options.DDEMessage = "[open(\"%1\")]";
    options.DDEApplication = "Editor";
    options.DDEAppNotRunning = "/usr/bin/editor";
    options.DDETopic = "System";
    options.LogFile = "/var/tmp/ftp log.txt";
    options.DefaultDir = "/home/me/Downloads";
    options.LogToFile = true;
    options.ShowToolTips = false;
    options.ShowSizeInBytes = true;
    options.ShowStatusSizeInBytes = true;
    options.NoXferOlder = true;
    options.ASCIIOnView = false;
    options.PreserveTimeStamp = false;
    options.ConfirmOverwrites = false;
    options.NotifyTransfers = true;
    options.ListHidden = true;
    options.HideDotFiles = true;
    options.TryToResume = 2;
    options.LocalDblClk = 0;
    options.HostDblClk = 1;
    options.ShowManager = false;
    options.PromptForPass = false;
    options.Ping = false;
    options.HidePings = false;
    options.UsePASVMode = true;
    options.QuickDisconnect = true;
    options.PromptDisconnects = true;
    options.RetryDelay = 30;
    options.InfiniteRetry = true;
    options.Retries = 9;
    options.Timeout = 45;
    options.TransferMode = 3;
    options.ConversionUseShortName = true;
    options.ConversionCase = 2;
    options.ConversionSpaces = 2;
    options.ConversionChar = "\xC3\xA9"; // é, code 233
    options.ConversionCaseDown = 3;
    options.ConversionSpacesDown = 1;
    options.ConversionCharDown = "-";
    options.FirewallEnabled = true;
    options.FirewallType = 4;
    options.FirewallHost = "proxy.example.org";
    options.FirewallPort = 65000;
    options.FirewallUser = "fw user";
    options.FirewallPassword = "p@ss word";
    options.Sounds = {"/s/a.wav", "", "/s/c.wav", "", "", "/s/f.wav"};
    options.FileTypes = {".txt", ".c"};
    options.URLs = {"ftp://a.example.org/", "ftp://b.example.org/pub/"};
    options.PinTransferWindow = true;
    options.SingleConnectionsOnly = false;
    ASSERT_TRUE(SaveOptions(options, file));

    const std::string text = ReadText(file);
    // The character is written as a single number, not as its two UTF-8 bytes.
    EXPECT_NE(text.find("ConversionChar=233\n"), std::string::npos);
    EXPECT_EQ(text.find("p@ss word"), std::string::npos) << "the firewall password is stored in clear";
    // URLs are written in list order as URL0, URL1 and so on, under their own section.
    EXPECT_NE(text.find("[URLs]\nURL0=ftp://a.example.org/\nURL1=ftp://b.example.org/pub/\n"), std::string::npos);

    TOptions read;
    ReadOptions(read, file, {});
    EXPECT_EQ(read, options);
}

// Section and key names match in any case, and the first of two equal keys wins, so "email" beats
// "EMAIL". "$3C" is read as hex, which is 60. "ping=2" and "0x1" both read as true. The second
// "[Connection]" section is not read, so Timeout=7 has no effect.
TEST_F(Options, AHandEditedFileIsReadAndItsForeignLinesSurviveASave)
{
    const std::string text = "; my settings\n"
                             "[general]\n"
                             "email = someone@example.org\n"
                             "EMAIL=ignored@example.org\n"
                             "MyOwnKey=stays\n"
                             "[CONNECTION]\n"
                             "timeout=$3C\n"
                             "Retries=lots\n"
                             "ping=2\n"
                             "UsePASVMode=0x1\n"
                             "TransferMode=99999999999\n"
                             "[Plugins]\n"
                             "Thing=1\n"
                             "[Connection]\n"
                             "Timeout=7\n";
    TOptions options = Read(text);
    EXPECT_EQ(options.EMail, "someone@example.org");
    EXPECT_EQ(options.Timeout, 60);
    EXPECT_EQ(options.Retries, 3); // not a number: the default
    EXPECT_TRUE(options.Ping);
    EXPECT_TRUE(options.UsePASVMode);
    EXPECT_EQ(options.TransferMode, 0); // out of range: the default
    EXPECT_EQ(ReadText(file), text) << "reading changed the file";

    // The save updates keys in place, keeping their spelling ("email"). It leaves the comment, the
    // unknown key, the unknown section and the repeated section as they were.
    ASSERT_TRUE(SaveOptions(options, file));
    const std::string saved = ReadText(file);
    for (const char* kept :
         {"; my settings\n", "MyOwnKey=stays\n", "[Plugins]\nThing=1\n", "[Connection]\nTimeout=7\n"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    EXPECT_NE(saved.find("email=someone@example.org\n"), std::string::npos);
    EXPECT_EQ(Read(saved), options);
}

TEST_F(Options, ChoicesOutsideTheirRangeReadAsTheDefault)
{
    // Values that are out of range fall back to the default, while those in range are kept:
    // TryToResume 3 becomes 1, LocalDblClk -1 becomes 3 and Port 70000 becomes 21. HostDblClk 0
    // and ConversionSpaces 2 stay.
    const TOptions options = Read("[Advanced]\nTryToResume=3\nLocalDblClk=-1\nHostDblClk=0\n"
                                  "[Connection]\nTransferMode=5\n"
                                  "[Conversions]\nConversionCase=9\nConversionSpaces=2\nConversionCaseDown=4\n"
                                  "ConversionSpacesDown=3\n"
                                  "[Firewall]\nType=5\nPort=70000\n");
    EXPECT_EQ(options.TryToResume, 1);
    EXPECT_EQ(options.LocalDblClk, 3);
    EXPECT_EQ(options.HostDblClk, 0);
    EXPECT_EQ(options.TransferMode, 0);
    EXPECT_EQ(options.ConversionCase, 0);
    EXPECT_EQ(options.ConversionSpaces, 2);
    EXPECT_EQ(options.ConversionCaseDown, 0);
    EXPECT_EQ(options.ConversionSpacesDown, 0);
    EXPECT_EQ(options.FirewallType, 0);
    EXPECT_EQ(options.FirewallPort, 21);
    // Numbers the engine brings into range keep what the user wrote.
    const TOptions kept = Read("[Connection]\nTimeout=0\nRetries=0\nRetryDelay=-3\n");
    EXPECT_EQ(kept.Timeout, 0);
    EXPECT_EQ(kept.Retries, 0);
    EXPECT_EQ(kept.RetryDelay, -3);
}

TEST_F(Options, ReplacementCharactersMustBePrintable)
{
    struct Case {
        const char* stored;
        const char* up;
        const char* down;
    };
    // The upload character accepts no blank: 32 gives "_". Codes 0, -1 and 300 and a non-number
    // give the defaults. 255 is accepted and held as a UTF-8 string.
    const Case cases[] = {
        {"ConversionChar=32\nConversionCharDown=32\n", "_", " "},
        {"ConversionChar=300\nConversionCharDown=300\n", "_", " "},
        {"ConversionChar=0\nConversionCharDown=-1\n", "_", " "},
        {"ConversionChar=65\nConversionCharDown=33\n", "A", "!"},
        {"ConversionChar=255\nConversionCharDown=x\n", "\xC3\xBF", " "},
    };
    for (const auto& c : cases) {
        const TOptions options = Read(std::string("[Conversions]\n") + c.stored);
        EXPECT_EQ(options.ConversionChar, c.up) << c.stored;
        EXPECT_EQ(options.ConversionCharDown, c.down) << c.stored;
    }
    // An emptied character is saved as the default, in the record too.
    TOptions options;
    options.ConversionChar.clear();
    options.ConversionCharDown.clear();
    ASSERT_TRUE(SaveOptions(options, file));
    EXPECT_EQ(options.ConversionChar, "_");
    EXPECT_EQ(options.ConversionCharDown, " ");
    EXPECT_NE(ReadText(file).find("ConversionChar=95\n"), std::string::npos);
}

TEST_F(Options, FileTypesAreCountedByTheirSection)
{
    // The list's length follows the number of keys in the section. An empty section gives the
    // defaults. A missing ExtN, or a key of another name, yields an empty entry.
    EXPECT_EQ(Read("[FileTypes]\n").FileTypes, DefaultFileTypes());
    EXPECT_EQ(Read("[FileTypes]\nExt0=.txt\nExt2=.htm\n").FileTypes, (TOptionList{".txt", ""}));
    EXPECT_EQ(Read("[FileTypes]\na=.x\nb=.y\n").FileTypes, (TOptionList{"", ""}));
    EXPECT_EQ(Read("[filetypes]\next1=.b\nEXT0=.a\n").FileTypes, (TOptionList{".a", ".b"}));
    // A list emptied in the preferences comes back as the defaults at the next start.
    TOptions options;
    options.FileTypes.clear();
    ASSERT_TRUE(SaveOptions(options, file));
    TOptions read;
    ReadOptions(read, file, {});
    EXPECT_EQ(read.FileTypes, DefaultFileTypes());
}

// New settings send ".doc" files as binary (they are word-processor files); a stored
// list that names ".doc" is the user's and is kept.
TEST_F(Options, DocFilesAreBinaryUnlessTheStoredListSaysOtherwise)
{
    const TOptions fresh = Read("");
    EXPECT_EQ(std::count(fresh.FileTypes.begin(), fresh.FileTypes.end(), ".doc"), 0);
    EXPECT_EQ(std::count(fresh.FileTypes.begin(), fresh.FileTypes.end(), ".txt"), 1);

    // A stored list is taken as it stands, even though the defaults leave out ".doc".
    TOptions stored = Read("[FileTypes]\nExt0=.doc\nExt1=.txt\n");
    EXPECT_EQ(stored.FileTypes, (TOptionList{".doc", ".txt"}));
    ASSERT_TRUE(SaveOptions(stored, file));
    TOptions again;
    ReadOptions(again, file, {});
    EXPECT_EQ(again.FileTypes, (TOptionList{".doc", ".txt"}));
}

TEST_F(Options, URLHistoryDropsRepeatsAndKeepsTwenty)
{
    // Repeats are compared without regard to case, and the first spelling is kept.
    EXPECT_EQ(Read("[URLs]\nURL0=ftp://Host/A\nURL1=FTP://host/a\nURL2=ftp://other/\n").URLs,
              (TOptionList{"ftp://Host/A", "ftp://other/"}));
    TOptions options;
    for (int i = 0; i < 25; ++i)
        options.URLs.push_back("ftp://host" + std::to_string(i) + "/");
    ASSERT_TRUE(SaveOptions(options, file));
    // The save cuts the record's own list to its first twenty entries before writing.
    EXPECT_EQ(options.URLs.size(), 20u);
    EXPECT_EQ(options.URLs.back(), "ftp://host19/");
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("URL19=ftp://host19/\n"), std::string::npos);
    EXPECT_EQ(text.find("URL20="), std::string::npos);
    // An emptied history leaves no section behind.
    options.URLs.clear();
    ASSERT_TRUE(SaveOptions(options, file));
    EXPECT_EQ(ReadText(file).find("[URLs]"), std::string::npos);
}

TEST_F(Options, TheRetiredLowerCaseKeyGivesTheUploadCaseOnce)
{
    // The retired key, when set, gives ConversionCase 1 and is deleted from the file during the
    // read. An explicit ConversionCase wins over it, and 0 leaves the case at 0.
    TOptions options = Read("[Advanced]\nConfirmLowerCase=1\nListHidden=1\n");
    EXPECT_EQ(options.ConversionCase, 1);
    EXPECT_EQ(ReadText(file), "[Advanced]\nListHidden=1\n") << "the key is removed at the start";
    EXPECT_EQ(Read("[Advanced]\nconfirmlowercase=1\n[Conversions]\nConversionCase=2\n").ConversionCase, 2);
    EXPECT_EQ(Read("[Advanced]\nConfirmLowerCase=0\n").ConversionCase, 0);
}

TEST_F(Options, AReadOnlyFileIsStillRead)
{
    WriteText(file, "[Advanced]\nConfirmLowerCase=1\n[General]\nEMail=ro@example.org\n");
    ::chmod(file.c_str(), 0444);
    TOptions options;
    ReadOptions(options, file, {});
    EXPECT_EQ(options.EMail, "ro@example.org");
    EXPECT_EQ(options.ConversionCase, 1);
    // Root ignores file permissions, so the check only holds for other users.
    if (::geteuid() != 0) {
        EXPECT_NE(ReadText(file).find("ConfirmLowerCase"), std::string::npos) << "a read-only file was replaced";
    }
}

TEST_F(Options, TheFirewallPasswordIsReadInBothFormsAndSavedScrambled)
{
    // A plain stored password is taken as it is. A scrambled one is recognized and unscrambled,
    // even with an extra leading byte before its marker.
    EXPECT_EQ(Read("[Firewall]\nPassword=legacy secret\n").FirewallPassword, "legacy secret");
    const std::string scrambled = ScramblePassword("new secret");
    EXPECT_EQ(Read("[Firewall]\nPassword=" + scrambled + "\n").FirewallPassword, "new secret");
    // The marker as an editor working in UTF-8 may have saved it.
    EXPECT_EQ(Read("[Firewall]\nPassword=\xC2" + scrambled + "\n").FirewallPassword, "new secret");

    TOptions options = Read("[Firewall]\nPassword=legacy secret\n");
    ASSERT_TRUE(SaveOptions(options, file));
    // Saving always writes the scrambled form, and an empty password is written empty.
    EXPECT_NE(ReadText(file).find("Password=" + ScramblePassword("legacy secret") + "\n"), std::string::npos);
    options.FirewallPassword.clear();
    ASSERT_TRUE(SaveOptions(options, file));
    EXPECT_NE(ReadText(file).find("Password=\n"), std::string::npos);
    EXPECT_EQ(Read(ReadText(file)).FirewallPassword, "");
}

TEST_F(Options, OnlyTheWholeShowPasswordsSwitchShowsPasswords)
{
    // Only the whole word after a single "-" or "/" counts, in any case and at any position among
    // the arguments. Extra letters, a missing switch sign or a double dash leave passwords hidden.
    const struct {
        std::vector<std::string> arguments;
        bool hidden;
    } cases[] = {
        {{}, true},
        {{"-showpasswords"}, false},
        {{"/SHOWPASSWORDS"}, false},
        {{"ftp.example.org", "/ShowPasswords"}, false},
        {{"-showpasswordsX"}, true},
        {{"ShowPasswords"}, true},
        {{"--showpasswords"}, true},
    };
    for (const auto& c : cases) {
        TOptionsStart start;
        start.Arguments = c.arguments;
        EXPECT_EQ(Read("", start).HidePasswords, c.hidden) << testing::PrintToString(c.arguments);
    }
}

TEST_F(Options, AnAutomationServerUsesSafeConnectionValuesButKeepsTheUsersOnes)
{
    TOptionsStart automation;
    automation.AutomationMode = true;
    // In automation mode the read forces Retries 3, no infinite retry and single connections, and
    // those values reach the engine right away.
    TOptions options = Read("[Connection]\nRetries=7\nInfiniteRetry=1\nSingleConnectionsOnly=0\n", automation);
    EXPECT_EQ(options.Retries, 3);
    EXPECT_FALSE(options.InfiniteRetry);
    EXPECT_TRUE(options.SingleConnectionsOnly);
    EXPECT_EQ(engine::ConnectRetryCount.load(), 3);

    // Saving (the preferences' OK) does not write the overrides over the user's values.
    ASSERT_TRUE(SaveOptions(options, file));
    const TOptions standalone = Read(ReadText(file));
    EXPECT_EQ(standalone.Retries, 7);
    EXPECT_TRUE(standalone.InfiniteRetry);
    EXPECT_FALSE(standalone.SingleConnectionsOnly);
    // A value the user changed in that run is saved.
    options.Retries = 5;
    ASSERT_TRUE(SaveOptions(options, file));
    EXPECT_EQ(Read(ReadText(file)).Retries, 5);
}

TEST_F(Options, AFailedSaveKeepsTheFileAndTheRecordAndSaysSo)
{
    const std::string old = "[General]\nEMail=old@example.org\n";
    WriteText(file, old);
    TOptions options;
    ReadOptions(options, file, {});
    options.EMail = "new@example.org";
    options.ConversionChar.clear();
    for (int i = 0; i < 25; ++i)
        options.URLs.push_back("ftp://host" + std::to_string(i) + "/");
    options.Timeout = 77;
    const TOptions before = options;
    // A marker value: if the failed save applied the options, it would be overwritten.
    engine::SocketTimeOut = 1234;

    platform::ScriptedMessages messages;
    {
        // Ignoring SIGXFSZ makes writes beyond the size limit fail with EFBIG instead of ending
        // the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 64-byte limit makes the save's write fail partway.
        testsupport::FileSizeLimit limit(64);
        EXPECT_FALSE(SaveOptions(options, file));
    }
    // The old file is untouched, and the record keeps its 25 URLs and its empty character. The
    // failed save changed neither.
    EXPECT_EQ(ReadText(file), old);
    EXPECT_EQ(options, before);
    EXPECT_EQ(engine::SocketTimeOut.load(), 1234) << "options were applied after a failed save";
    // Exactly one message box is shown, naming the file.
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, "Unable to write to " + file.string());

    // A file in a folder that cannot exist.
    WriteText(folder / "plain", "x");
    // A path under a plain file cannot be created, so the save fails and a second message is
    // shown.
    EXPECT_FALSE(SaveOptions(options, folder / "plain" / "ostrand.ini"));
    ASSERT_EQ(messages.Asked().size(), 2u);
    EXPECT_EQ(messages.Asked()[1].text, "Unable to write to " + (folder / "plain" / "ostrand.ini").string());
}

// While the program ends, a failed save is handed to the caller's reporter with
// its reason, and no box is asked.
TEST_F(Options, AFailedSaveWithAReporterAsksNothing)
{
    const std::string old = "[General]\nEMail=old@example.org\n";
    WriteText(file, old);
    TOptions options;
    ReadOptions(options, file, {});
    options.EMail = "new@example.org";

    platform::ScriptedMessages messages;
    std::vector<std::string> reported;
    {
        std::signal(SIGXFSZ, SIG_IGN);
        testsupport::FileSizeLimit limit(16);
        EXPECT_FALSE(SaveOptions(options, file, [&](const std::string& text) { reported.push_back(text); }));
    }
    EXPECT_TRUE(messages.Asked().empty());
    ASSERT_EQ(reported.size(), 1u);
    // The reporter gets the reason as strerror text after ": ". No box is asked.
    EXPECT_EQ(reported[0], "Unable to write to " + file.string() + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadText(file), old);
}

// A settings file that is a FIFO, a link to a device or far too large gives the
// defaults at once and is never written over, not even by the preferences' OK.
TEST_F(Options, ASettingsFileThatIsNotReadGivesTheDefaultsAndStays)
{
    const auto fifo = folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero = folder / "zero.ini";
    std::filesystem::create_symlink("/dev/zero", zero);
    const auto large = folder / "large.ini";
    {
        std::string lines;
        // Repeated blocks make the file just exceed IniFile::MaxFileSize.
        for (int i = 0; lines.size() <= platform::IniFile::MaxFileSize; ++i)
            lines += "[General]\nEMail=user" + std::to_string(i) + "@example.org\n";
        WriteText(large, lines);
    }
    const auto largeSize = std::filesystem::file_size(large);
    const TOptions defaults;
    // Each of the three paths reads as the defaults, and a save to it fails. The checks after the
    // loop show all three are left as they were.
    for (const auto& path : {fifo, zero, large}) {
        SCOPED_TRACE(path.string());
        TOptions options;
        ReadOptions(options, path, {});
        EXPECT_EQ(options.EMail, DefaultAnonymousPassword);
        EXPECT_EQ(options.Timeout, defaults.Timeout);
        EXPECT_EQ(options.FileTypes, DefaultFileTypes());
        platform::ScriptedMessages messages;
        options.Timeout = 99;
        EXPECT_FALSE(SaveOptions(options, path));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(zero));
    EXPECT_EQ(std::filesystem::file_size(large), largeSize);
}

TEST_F(Options, ApplyingBringsTheEngineValuesIntoRange)
{
    const struct {
        int timeout;
        int retries;
        bool infinite;
        int retryDelay;
        int64_t socketTimeOut;
        int retryCount;
        int delay;
    } cases[] = {
        {120, 3, false, 5, 120000, 3, 5},
        {0, 0, false, -1, engine::DefaultSocketTimeOut, 1, 0},
        {-5, -2, false, 0, engine::DefaultSocketTimeOut, 1, 0},
        {3000000, 7, true, 10, 3000000000LL, 0, 10},
        {INT32_MAX, 1, false, 1, int64_t(INT32_MAX) * 1000, 1, 1},
    };
    // Timeout is in seconds and becomes milliseconds (120 gives 120000), and a value of 0 or less
    // gives DefaultSocketTimeOut. Retries of 0 or less become 1, and infinite retry sends 0. A
    // negative delay becomes 0, and INT32_MAX seconds needs the 64-bit product.
    for (const auto& c : cases) {
        TOptions options;
        options.Timeout = c.timeout;
        options.Retries = c.retries;
        options.InfiniteRetry = c.infinite;
        options.RetryDelay = c.retryDelay;
        ApplyOptions(options);
        EXPECT_EQ(engine::SocketTimeOut.load(), c.socketTimeOut) << c.timeout;
        EXPECT_EQ(engine::ConnectRetryCount.load(), c.retryCount) << c.retries;
        EXPECT_EQ(engine::ConnectRetryDelay.load(), c.delay) << c.retryDelay;
    }
    TOptions options;
    options.Ping = false;
    options.QuickDisconnect = true;
    options.HidePings = false;
    options.ShowToolTips = false;
    ApplyOptions(options);
    EXPECT_FALSE(engine::KeepAliveEnabled.load());
    EXPECT_TRUE(engine::QuickLogout.load());
    EXPECT_FALSE(engine::HidePings.load());
    EXPECT_FALSE(ApplicationShowHint());
    // Applying a default record turns each of these back to its default.
    ApplyOptions(TOptions{});
    EXPECT_TRUE(engine::KeepAliveEnabled.load());
    EXPECT_FALSE(engine::QuickLogout.load());
    EXPECT_TRUE(engine::HidePings.load());
    EXPECT_TRUE(ApplicationShowHint());
}

// One QCoreApplication serves every test that needs it. Its argc and argv are static because the
// application keeps referring to them for its whole life.
QCoreApplication& EnsureApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Each TFTPComponent built here adds itself to engine::FTPComponents. Both reading and saving push
// UsePASVMode into every open connection.
TEST_F(Options, ThePassiveFlagReachesEveryOpenConnection)
{
    EnsureApp();
    std::vector<std::unique_ptr<engine::TFTPComponent>> connections;
    for (int i = 0; i < 3; ++i)
        connections.push_back(std::make_unique<engine::TFTPComponent>());
    ASSERT_EQ(engine::FTPComponents.size(), 3u);

    TOptions options = Read("[Connection]\nUsePASVMode=1\n");
    for (const auto& connection : connections)
        EXPECT_TRUE(connection->Passive.load());
    options.UsePASVMode = false;
    ASSERT_TRUE(SaveOptions(options, file));
    for (const auto& connection : connections)
        EXPECT_FALSE(connection->Passive.load());
}

// Counts the tool-tip requests that reach it.
class ToolTipCounter : public QObject {
public:
    int count = 0;
    // Counts tool-tip events and then hands every event to QObject's own handling.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            ++count;
        return QObject::event(event);
    }
};

// With tool tips off, ApplyOptions keeps tool-tip events from reaching the object at all. Turning
// them back on lets the next one through.
TEST_F(Options, TurningToolTipsOffStopsEveryToolTipRequest)
{
    EnsureApp();
    ToolTipCounter target;
    QEvent request(QEvent::ToolTip);
    TOptions options;
    options.ShowToolTips = false;
    ApplyOptions(options);
    QCoreApplication::sendEvent(&target, &request);
    EXPECT_EQ(target.count, 0);
    options.ShowToolTips = true;
    ApplyOptions(options);
    QCoreApplication::sendEvent(&target, &request);
    EXPECT_EQ(target.count, 1);
}

} // namespace
