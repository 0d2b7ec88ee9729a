// Pure parts of the engine as tables: reply lines, folder replies, server types,
// firewall dialogues, mode digits, command names, the command queue and the
// listing builder.
#include "engine/core/CommandQueue.h"
#include "engine/core/ExpectedReplies.h"
#include "engine/core/FTPComponent.h"
#include "engine/core/FTPTypes.h"
#include "engine/core/FirewallDialogues.h"
#include "engine/core/ListingBuilder.h"
#include "engine/core/ReplyParsing.h"
#include "engine/core/ReplyReader.h"
#include "engine/core/ServerTypes.h"
#include "engine/core/TextNumbers.h"
#include "engine/core/TransferStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

using namespace engine;

TEST(ReplyLines, CodesAndFinalLines)
{
    struct Case {
        const char* line;
        int code;
        bool final;
    } cases[] = {
        {"220 Ready", 220, true},
        {"220-Welcome", 220, false},
        {"226", 226, false},
        {"abc x", 0, false},
        {"099 low", 0, false},
        {"600 high", 0, false},
        {"550 No such file", 550, true},
        {"150 Opening", 150, true},
        {"", 0, false},
        {"2a0 x", 0, false},
        {" 220 x", 0, false},
        {"599 x", 599, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyCodeOf(c.line), c.code) << c.line;
        EXPECT_EQ(IsFinalReplyLine(c.line, ReplyCodeOf(c.line)), c.final) << c.line;
    }
}

TEST(ReplyLines, LineEndsAreTakenAsOneUnit)
{
    struct Case {
        std::string buffer;
        std::vector<std::string> lines;
        std::string rest;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, ""},     {"a\nb\n", {"a", "b"}, ""},         {"a\rb\r", {"a", "b"}, ""},
        {"a\n\nb\n", {"a", "b"}, ""}, // LF LF is one end
        {"a\r\r\nb\n", {"a", "", "b"}, ""}, {"a\r\npartial", {"a"}, "partial"}, {"", {}, ""},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        std::string line;
        bool cr;
        std::vector<std::string> got;
        while (TakeReplyLine(c.buffer, pos, line, cr))
            got.push_back(line);
        EXPECT_EQ(got, c.lines) << c.buffer;
        EXPECT_EQ(c.buffer.substr(pos), c.rest) << c.buffer;
    }
    size_t pos = 0;
    std::string line;
    bool cr = false;
    ASSERT_TRUE(TakeReplyLine("220 x\r", pos, line, cr));
    EXPECT_TRUE(cr) << "an LF may still follow the CR";
}

namespace {
// Every line the reader gives for text that arrives in pieces of the given sizes.
std::vector<std::string> readInPieces(const std::string& text, const std::vector<size_t>& cuts)
{
    TReplyReader reader;
    TReplyReader::Line line;
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        size_t to = i < cuts.size() ? cuts[i] : text.size();
        reader.Append(text.data() + from, to - from);
        from = to;
        while (reader.TakeLine(line))
            lines.push_back(line.Text + (line.Final ? " <final>" : ""));
    }
    return lines;
}
} // namespace

TEST(ReplyLines, EverySplitOfARepliesStreamGivesTheSameLines)
{
    const std::string text = "220-Welcome\r\n to the\r\n220 server\r\n331 Password\r\r\n150-a\n150 b\r";
    const std::vector<std::string> whole = readInPieces(text, {});
    const std::vector<std::string> expected = {
        "220-Welcome", " to the", "220 server <final>", "331 Password <final>", "", "150-a", "150 b <final>"};
    ASSERT_EQ(whole, expected);
    for (size_t a = 0; a <= text.size(); ++a)
        for (size_t b = a; b <= text.size(); ++b)
            ASSERT_EQ(readInPieces(text, {a, b}), expected) << "cut at " << a << " and " << b;
}

TEST(ReplyLines, OneReplyKeepsABoundedPartAndAlwaysItsFinalLine)
{
    struct Case {
        const char* name;
        size_t lines;
        size_t lineLength;
        size_t kept; // lines kept before the final one
    } cases[] = {
        {"few lines", 10, 20, 10},
        {"many short lines", 5000, 10, TReplyReader::MaxKeptLines},
        {"long lines", 300, 1000, TReplyReader::MaxKeptBytes / 1000},
    };
    for (const auto& c : cases) {
        TReplyReader reader;
        const std::string body = "211-" + std::string(c.lineLength - 4, 'x') + "\r\n";
        std::string text;
        for (size_t i = 0; i < c.lines; ++i)
            text += body;
        // The next reply is counted afresh.
        text += "211 End\r\n200-again\r\n200 OK\r\n";
        for (size_t at = 0; at < text.size(); at += TReplyReader::ReadSize) {
            size_t n = std::min(TReplyReader::ReadSize, text.size() - at);
            std::memcpy(reader.ReserveRead(), text.data() + at, n);
            reader.Received(n);
        }
        TReplyReader::Line line;
        size_t kept = 0, taken = 0;
        std::vector<std::string> finals;
        while (reader.TakeLine(line)) {
            ++taken;
            if (line.Final) {
                EXPECT_TRUE(line.Kept) << c.name;
                finals.push_back(line.Text);
                if (finals.size() == 1) {
                    EXPECT_EQ(reader.LastDroppedLines(), c.lines - c.kept) << c.name;
                    EXPECT_EQ(reader.LastDroppedBytes(), (c.lines - c.kept) * (c.lineLength)) << c.name;
                }
            } else if (line.Kept && finals.empty()) {
                ++kept;
            }
        }
        EXPECT_EQ(taken, c.lines + 3) << c.name << ": every line is read, kept or not";
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(finals, (std::vector<std::string>{"211 End", "200 OK"})) << c.name;
        EXPECT_EQ(reader.LastDroppedLines(), 0u) << c.name;
        EXPECT_FALSE(reader.HasPending());
    }

    TReplyReader endless;
    endless.Append(std::string(TReplyReader::MaxLineLength, 'y').data(), TReplyReader::MaxLineLength);
    EXPECT_FALSE(endless.LineTooLong());
    endless.Append("y", 1);
    EXPECT_TRUE(endless.LineTooLong()) << "a line without end past the limit";
}

TEST(ReplyLines, FolderFromPwdReply)
{
    EXPECT_EQ(FolderFromPWDReply("257 \"/pub/files\" is the current directory"), "/pub/files");
    EXPECT_EQ(FolderFromPWDReply("257 \"/a\"\"b\" is current"), "/a\"b");
    EXPECT_EQ(FolderFromPWDReply("257 no quotes here"), "");
    EXPECT_EQ(FolderFromPWDReply("257 \"unterminated"), "unterminated");
    EXPECT_EQ(NormaliseMVSFolder("'USER.'"), "'USER'");
    EXPECT_EQ(NormaliseMVSFolder(" .A.B. "), "'A.B'");
}

TEST(DataReplies, PasvAddressAndPort)
{
    struct Case {
        const char* reply;
        const char* host;    // the control server's address, "" when unknown
        const char* address; // nullptr: refused
        int port;
    } cases[] = {
        {"227 Entering Passive Mode (127,0,0,1,4,1).", "127.0.0.1", "127.0.0.1", 1025},
        {"227 Entering Passive Mode (10,0,0,5,4,1)", "127.0.0.1", "10.0.0.5", 1025},
        {"227 =127,0,0,1,200,7", "127.0.0.1", "127.0.0.1", 51207},
        {"227 Entering Passive Mode 10,0,0,5,4,1", "127.0.0.1", nullptr, 0},
        {"227 ( 127,0,0,1,0,21 ) ok", "", "127.0.0.1", 21},
        {"227 (127,0,0,1,4,1", "", "127.0.0.1", 1025},
        {"227 (1,2,3,4,5)", "", nullptr, 0},
        {"227 (127,0,0,1,300,1)", "", nullptr, 0},
        {"227 (127,0,0,256,4,1)", "", nullptr, 0},
        {"227 (127,0,0,1,0,0)", "", nullptr, 0},
        {"227 (127,0,0,1,,4,1)", "", nullptr, 0},
        {"227 (127,0,0,1,99999999999999999999,1)", "", nullptr, 0},
        {"227 Entering Passive Mode", "", nullptr, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reply);
        uint32_t address = 0;
        uint16_t port = 0;
        const bool ok = ParsePasvReply(k.reply, k.host, address, port);
        ASSERT_EQ(ok, k.address != nullptr);
        if (!ok)
            continue;
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&address);
        EXPECT_EQ(std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "."
                      + std::to_string(b[3]),
                  k.address);
        EXPECT_EQ(port, k.port);
    }
}

TEST(DataReplies, ExtendedPassiveReplyNamesThePortOnly)
{
    const struct {
        const char* reply;
        int port; // 0: refused
    } cases[] = {
        {"229 Entering Extended Passive Mode (|||51234|)", 51234},
        {"229 Entering Extended Passive Mode (!!!6446!)", 6446},
        {"229 (|||1|)", 1},
        {"229 (|||65535|)", 65535},
        {"229 (|||65536|)", 0},
        {"229 (|||0|)", 0},
        {"229 (|||51234)", 0},
        {"229 (||51234|)", 0},
        {"229 (|1|1|51234|)", 0},
        {"229 (1112|)", 0},
        {"229 Entering Extended Passive Mode", 0},
        {"229 (|||99999999999999999999|)", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.reply);
        uint16_t port = 0;
        ASSERT_EQ(ParseEpsvReply(k.reply, port), k.port != 0);
        if (k.port != 0) {
            EXPECT_EQ(port, k.port);
        }
    }
}

TEST(DataReplies, SizeAnnouncedByThePreliminaryReply)
{
    const std::string local = "/home/me/Down Loads/F.bin";
    struct Case {
        const char* reply;
        int64_t size;
    } cases[] = {
        {"150 Opening BINARY mode data connection for f.bin (1234 bytes).", 1234},
        {"150 Opening data connection for F.BIN (  1234 BYTES)", 1234},
        {"150 f.bin (6442450944 bytes)", 6442450944LL},
        {"150 f.bin (1234)", -1},
        {"150 f.bin (97.7 kbytes)", -1},
        {"150 other.bin (1234 bytes)", -1},
        {"150 Opening BINARY mode data connection for f.bin", -1},
        {"150 f.bin (", -1},
        {"125 Data connection already open; transfer starting.", -1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(AnnouncedTransferSize(k.reply, local), k.size) << k.reply;
    EXPECT_EQ(AnnouncedTransferSize("150 (12 bytes)", ""), -1) << "no local name, no size";
}

TEST(DataReplies, ListCommandAndMask)
{
    EXPECT_EQ(ListCommand(""), "LIST");
    EXPECT_EQ(ListCommand("*.*"), "LIST");
    EXPECT_EQ(ListCommand("*.txt"), "LIST *.txt");
    EXPECT_EQ(ListCommand("*.* "), "LIST *.*") << "only exactly \"*.*\" means every file";
}

TEST(ExpectedReplies, EachReplyAnswersTheOldestRecordAndATransferOwesItsFinalOne)
{
    TExpectedReplies owed;
    owed.Push("PASS secret words", TReplyExpected::One);
    EXPECT_EQ(owed.Oldest().Command, "PASS") << "only the command word is kept, never its argument";
    owed.Push("RETR f.bin", TReplyExpected::Transfer);
    owed.Push("NOOP", TReplyExpected::One);
    owed.Answered(2);
    EXPECT_EQ(owed.Oldest().Command, "RETR");
    owed.Answered(1); // preliminary replies leave the final one owed
    owed.Answered(1);
    EXPECT_EQ(owed.Size(), 2u);
    owed.Answered(4);
    EXPECT_EQ(owed.Oldest().Command, "NOOP");
    owed.Answered(1); // any reply answers a one-reply command
    EXPECT_TRUE(owed.Empty());
    owed.Answered(2); // a reply nobody waits for changes nothing
    EXPECT_TRUE(owed.Empty());

    // What an ended command still owes is told apart from what the next one does.
    owed.Push("TYPE I", TReplyExpected::One);
    owed.MarkLeftOver();
    EXPECT_TRUE(owed.OldestIsLeftOver());
    owed.Push("PWD", TReplyExpected::One);
    owed.DropLeftOver();
    ASSERT_EQ(owed.Size(), 1u);
    EXPECT_EQ(owed.Oldest().Command, "PWD");
    EXPECT_FALSE(owed.OldestIsLeftOver());
}

TEST(ServerTypes, NamesAndDetectionRows)
{
    EXPECT_EQ(ServerTypeName(0), "Automatic Detect");
    EXPECT_EQ(ServerTypeName(11), "UNIX (standard)");
    EXPECT_EQ(ServerTypeName(52), "Passport 160");
    EXPECT_EQ(ServerTypeName(53), "");
    struct Case {
        const char* line;
        int banner, syst, help;
    } cases[] = {
        {"220 Serv-U FTP Server v6.0", 34, 0, 0},
        {"220 serv-u ftp", 0, 0, 0}, // the welcome is matched with regard to case
        {"215 UNIX Type: L8", 0, 11, 0},
        {"215 Windows_NT version 5.0", 0, 17, 0},
        {"215 VMS MultiNet V4.4", 0, 12, 0},
        {"215 VMS OpenVMS", 0, 13, 0},
        {"215 MVS is the operating system", 0, 19, 0},
        {"215 MPE/iX", 0, 33, 0},
        {"215 mpe/ix", 0, 0, 0}, // rows 0 to 8 keep their case
        {"215 TANDEM", 0, 31, 0},
        {"215 QVT/Net 4.1", 0, 40, 14},
        {"214-PC FTP server", 0, 0, 14},
        {"215 Ipswitch PC FTP", 0, 23, 0},
        {"214 NCSA Telnet", 0, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerTypeFromBannerLine(c.line), c.banner) << c.line;
        EXPECT_EQ(ServerTypeFromSystLine(c.line), c.syst) << c.line;
        EXPECT_EQ(ServerTypeFromHelpLine(c.line), c.help) << c.line;
    }
}

TEST(Firewall, CommandsOfEachType)
{
    EXPECT_EQ(FirewallHostArgument("h", "21"), "h");
    EXPECT_EQ(FirewallHostArgument("h", "x"), "h");
    EXPECT_EQ(FirewallHostArgument("h", "2121"), "h:2121");
    EXPECT_EQ(FirewallHostCommand(0, "h:1"), "SITE h:1");
    EXPECT_EQ(FirewallHostCommand(1, "h"), "OPEN h");
    EXPECT_EQ(FirewallHostCommand(2, "h"), "");
    EXPECT_EQ(FirewallUserCommand(2, "US", "USER.example:21"), "USER US@USER.example:21");
    EXPECT_EQ(FirewallUserCommand(4, "u", "h"), "USER u");
    EXPECT_TRUE(FirewallCommands[0].LoginFirst);
    EXPECT_FALSE(FirewallCommands[1].LoginFirst);
    EXPECT_STREQ(FirewallTypeCaptions[3], "User without l&ogin");
}

TEST(Component, ModeDigitsAndNames)
{
    EXPECT_EQ(TFTPComponent::AttributesToMode(0), "0");
    EXPECT_EQ(TFTPComponent::AttributesToMode(0x0400), "1");
    EXPECT_EQ(TFTPComponent::AttributesToMode(0x0001 | 0x0002), "0");
    // rwx r-x r-x
    EXPECT_EQ(TFTPComponent::AttributesToMode(0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0080 | 0x0100 | 0x0400), "755");
    EXPECT_EQ(TFTPComponent::AttributesToMode(0x07FC), "777");
    EXPECT_STREQ(CommandName(TFTPCommand::GetHTTP), "Get HTTP");
    EXPECT_STREQ(CommandName(TFTPCommand::ResumeUpload), "ResumeUpload");
    EXPECT_STREQ(CommandName(static_cast<TFTPCommand>(19)), "");
    EXPECT_EQ(LogColors[4], 0x0000FFu);
    EXPECT_EQ(TextToIntDef(" 42 ", 0), 42);
    EXPECT_EQ(TextToIntDef("4x", 7), 7);
    EXPECT_EQ(TextToIntDef("5000000000", 0), 5000000000LL);
}

TEST(CommandQueue, FirstInFirstOutClearAndTerminate)
{
    TCommandQueue q;
    q.Add(commands::SetType{2});
    q.Add(commands::Download{"a", "b", "", 0, nullptr});
    std::unique_ptr<TCommandItem> item;
    ASSERT_TRUE(q.WaitForNext(item));
    EXPECT_EQ(item->Command, TFTPCommand::SetType);
    q.Clear();
    EXPECT_EQ(q.Count(), 0u);
    std::thread consumer([&] { EXPECT_FALSE(q.WaitForNext(item)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    q.Terminate();
    consumer.join();
}

// The diagnostic line of a queued command shows every password masked, wherever
// the command keeps it, and 64-bit sizes and positions as they were given.
TEST(CommandArgs, DiagnosticTextMasksPasswordsByFieldAndKeepsNumbers)
{
    commands::FirewallLogin firewall;
    firewall.FirewallHost = "fw";
    firewall.FirewallPort = 1080;
    firewall.FirewallType = 3;
    firewall.FirewallUser = "fwuser";
    firewall.FirewallPassword.Value = "fwsecret";
    firewall.Target = {"host", 2121, "user", {"secret"}, "acct"};
    commands::ResumeDownload resume;
    resume.LocalFile = "/tmp/big";
    resume.RemoteFile = "big";
    resume.RemoteFolder = "/pub/";
    resume.Size = 5000000000;
    resume.ResumePos = 4294967297;
    struct Case {
        TCommandArgs args;
        TFTPCommand kind;
        std::string text;
    };
    const Case cases[] = {
        {commands::Login{"host", 21, "user", {"secret"}, "acct"}, TFTPCommand::Login, "host,21,user,<pass>,acct"},
        {firewall, TFTPCommand::FirewallLogin, "fw,1080,3,fwuser,<fwpass>,host,2121,user,<pass>,acct"},
        {commands::GetHTTP{{"http://me:secret@web.example/f.zip"}, "/tmp/f.zip"}, TFTPCommand::GetHTTP,
         "http://me:<pass>@web.example/f.zip,/tmp/f.zip"},
        {resume, TFTPCommand::ResumeDownload, "/tmp/big,big,/pub/,5000000000,4294967297"},
        {commands::ResumeUpload{"/tmp/up", "up", "/pub/", 6000000000}, TFTPCommand::ResumeUpload,
         "/tmp/up,up,/pub/,6000000000"},
        {commands::SetType{2}, TFTPCommand::SetType, "2"},
        {commands::Logout{true}, TFTPCommand::Logout, "Quick"},
        {commands::Logout{false}, TFTPCommand::Logout, "<none>"},
        {commands::SetCurrentFolder{""}, TFTPCommand::SetCurrentFolder, "<none>"},
        {commands::NoOp{}, TFTPCommand::NoOp, "<none>"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(CommandKind(k.args), k.kind);
        const std::string text = CommandArgsText(k.args);
        EXPECT_EQ(text, k.text);
        EXPECT_EQ(text.find("secret"), std::string::npos);
    }
    // A resumed download is also read as a download.
    TCommandItem item(resume);
    EXPECT_EQ(item.Command, TFTPCommand::ResumeDownload);
    EXPECT_EQ(item.As<commands::Download>().Size, 5000000000);
    EXPECT_EQ(item.If<commands::Download>(), nullptr);
    EXPECT_THROW(item.As<commands::Rename>(), std::bad_variant_access);
}

namespace {

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path()
            / (std::string("ostrand-ascii-") + std::to_string(::getpid()) + name))
        .string();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AsciiTransferStream, ReceivedLineEndsBecomeLocalAtEverySplit)
{
    struct Case {
        std::string wire, file;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r\n\r\n", "a\rb\n\n"}, // a lone CR stays
        {"x\r", "x\r"},                                         // a CR at the very end stays
        {"\r\r\n", "\r\n"},       {"plain", "plain"},           {"", ""},
    };
    const std::string path = TempPath("down");
    for (const Case& c : cases) {
        // Cut the data at every point, as two blocks from the data connection.
        for (size_t cut = 0; cut <= c.wire.size(); ++cut) {
            std::remove(path.c_str()); // the stream makes its file at the first write
            TSafeFileStream file(path, fmCreate, true);
            engine::TAsciiFileTransferStream stream(file);
            stream.Write(c.wire.data(), static_cast<int64_t>(cut));
            stream.Write(c.wire.data() + cut, static_cast<int64_t>(c.wire.size() - cut));
            stream.Finish();
            EXPECT_EQ(ReadAll(path), c.file) << "cut at " << cut;
        }
    }
    std::remove(path.c_str());
}

TEST(AsciiTransferStream, SentLinesEndInCrLfOnce)
{
    const std::string path = TempPath("up");
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"}, // already CR LF: no second CR
        {"\n\n", "\r\n\r\n"},
        {"", ""},
    };
    for (const auto& [local, wire] : cases) {
        std::ofstream(path, std::ios::binary) << local;
        TSafeFileStream file(path, fmOpenRead, true);
        engine::TAsciiFileTransferStream stream(file);
        std::string sent;
        char block[3]; // small blocks: a CR and its LF fall into different reads
        for (int64_t n; (n = stream.Read(block, sizeof block)) > 0;)
            sent.append(block, static_cast<size_t>(n));
        EXPECT_EQ(sent, wire);
    }
    std::remove(path.c_str());
}

// Entries span several of the builder's blocks; the listing taken holds each in
// order, keeps them after the builder is cleared and used again, and a builder
// given nothing gives an empty listing.
TEST(ListingBuilder, TakesEveryEntryInOrderAndStartsAfresh)
{
    TListingBuilder builder;
    const int n = 10000;
    for (int i = 0; i < n; ++i)
        builder.Add("name with a long tail " + std::to_string(i),
                    TRemoteEntry{static_cast<uint16_t>(i % 2), int64_t(i) * 3, 40000.0 + i});
    EXPECT_EQ(builder.Count(), n);
    std::unique_ptr<TRemoteListing> listing = builder.Take();
    EXPECT_EQ(builder.Count(), 0);
    builder.Add("next", TRemoteEntry{0, 1, 0});
    builder.Clear();
    ASSERT_EQ(listing->Count(), n);
    for (int i = 0; i < n; i += 997) {
        EXPECT_EQ(listing->Strings(i), "name with a long tail " + std::to_string(i));
        ASSERT_NE(listing->Objects(i), nullptr);
        EXPECT_EQ(listing->Objects(i)->Attr, i % 2);
        EXPECT_EQ(listing->Objects(i)->Size, int64_t(i) * 3);
        EXPECT_EQ(listing->Objects(i)->Date, 40000.0 + i);
    }
    EXPECT_EQ(listing->Strings(n - 1), "name with a long tail " + std::to_string(n - 1));

    builder.Add("only", TRemoteEntry{1, 2, 3});
    listing = builder.Take();
    ASSERT_EQ(listing->Count(), 1);
    EXPECT_EQ(listing->Strings(0), "only");
    EXPECT_EQ(builder.Take()->Count(), 0);
}
