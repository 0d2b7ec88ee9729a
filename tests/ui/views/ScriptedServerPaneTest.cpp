// The host pane against the scripted server for the server families no real peer
// here speaks: a VMS and an MVS server, end to end through the engine.
#include "engine/core/EngineSettings.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/engine/transfer/TransferTestSupport.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/support/ScriptedFtpServer.h"
#include "ui/model/Options.h"
#include "ui/model/PaneState.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"
#include "ui/model/PaneStatusText.h"
#include "platform/format/Format.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace ui;
using testsupport::ScriptedFtpServer;

namespace {

// Splices the caller's SYST reply and rules into one server script. Its rules come after QUIT and
// before NOOP, so each caller's rule text must end with a comma. The tests put a specific pattern
// ahead of its catch-all (a "once" PWD before a plain PWD, "CWD DISK…" before "CWD ") and rely on
// that order. The syst text lands inside a JSON string, so it cannot hold an unescaped quote.
std::string Script(const std::string& syst, const std::string& rules)
{
    return R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password required."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": [")J"
           + syst + R"J("]},
        {"match": "REST ", "reply": ["350 Restarting."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "PORT ", "port": true, "reply": ["200 PORT command successful."]},
        {"match": "PASV", "pasv": true},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},)J"
           + rules + R"J(
        {"match": "NOOP", "reply": ["200 OK"]}]})J";
}

// Unlike the real-server fixture, SetUp starts no server: each test writes its own script and
// starts it, so every exchange the pane sees is the one that test spells out.
class ScriptedServerPane : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ShortEngineWaits();
        page = std::make_unique<QWidget>();
        // The layout and the pane are made with the page as their Qt parent, so destroying the
        // page frees both; the raw pane pointer stays valid only while the page lives.
        new QVBoxLayout(page.get());
        pane = new THostView(page.get());
        // Every state the pane reports is kept in order; tests look for usDisconnected in it.
        pane->OnUpdateState = [this](TCustomView*, int state, int) { states.push_back(state); };
    }
    // Logs in with a fixed user and no start folder, then waits until a listing is shown. It
    // returns false when the wait gives up.
    bool ConnectAndWait(ScriptedFtpServer& s)
    {
        pane->Connect(s.host(), s.port(), "alice", "secret", "", "", "");
        return testsupport::WaitListingShown(*pane);
    }
    // Kept in listing order, not sorted, so the expected vectors follow the server's order, e.g.
    // {"sub", "f.txt"}.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < pane->RowCount(); ++r)
            rows.push_back(pane->GetItemName(r));
        return rows;
    }
    // All of the pane's log lines joined with newlines, for failure messages and for searching
    // with find.
    std::string Log() const
    {
        std::string all;
        for (int i = 0; i < pane->LogEntries().Count(); ++i)
            all += pane->LogEntries().Strings(i) + "\n";
        return all;
    }
    // A command counts only on an exact match of the whole line, argument included.
    static bool Sent(const ScriptedFtpServer& s, const std::string& line)
    {
        auto all = s.received();
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    std::unique_ptr<QWidget> page;
    THostView* pane = nullptr;
    std::vector<int> states;
};

TEST_F(ScriptedServerPane, VmsServer)
{
    // The first PWD answers WORK and every later one SUB. Only the CWD into SUB is accepted and
    // any other CWD gets 550. The first LIST sends WORK's listing and later ones send SUB's.
    auto s = ScriptedFtpServer::start(Script("215 VMS OpenVMS V7.1", R"J(
        {"match": "PWD", "reply": ["257 \"DISK$USER:[SMITH.WORK]\" is current directory."], "once": true},
        {"match": "PWD", "reply": ["257 \"DISK$USER:[SMITH.WORK.SUB]\" is current directory."]},
        {"match": "CWD DISK\\$USER:\\[SMITH.WORK.SUB\\]", "reply": ["250 CWD command successful."]},
        {"match": "CWD ", "reply": ["550 No such directory."]},
        {"match": "LIST", "reply": ["150 Listing."], "once": true,
         "data": {"send": "Directory DISK$USER:[SMITH.WORK]\r\n\r\nSUB.DIR;1  1/3  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\nX.TXT;1  2/4  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\n\r\nTotal of 2 files, 3/7 blocks.\r\n"},
         "final": ["226 Done."]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "Directory DISK$USER:[SMITH.WORK.SUB]\r\n\r\nY.TXT;1  1/4  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\n"},
         "final": ["226 Done."]},)J"));
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    // VMS folders are held in the pane's own dotted form: the device and brackets of
    // "DISK$USER:[SMITH.WORK]" drop out, giving ".SMITH.WORK.".
    EXPECT_EQ(pane->Seperator(), '.');
    EXPECT_EQ(pane->GetFolder(), ".SMITH.WORK.");
    // "SUB.DIR;1" is shown as the folder "SUB" and "X.TXT;1" loses its version, while the header
    // and "Total of" lines make no rows.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"SUB", "X.TXT"}));
    // Row 1 is X.TXT; its full path is rebuilt in the server's own syntax from the device and
    // folder.
    EXPECT_EQ(pane->GetItemPath(1), "DISK$USER:[SMITH.WORK]X.TXT");

    EXPECT_TRUE(pane->ChangeFolderAndWait(".SMITH.WORK.SUB."));
    // The pane's ".SMITH.WORK.SUB." goes back into bracket form for the CWD.
    EXPECT_TRUE(Sent(*s, "CWD DISK$USER:[SMITH.WORK.SUB]"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Y.TXT"}));
    // Refused: the wait ends and the pane stays where it is.
    EXPECT_FALSE(pane->ChangeFolderAndWait(".SMITH.OTHER."));
    // The refused folder is still asked for in bracket form, and the pane keeps SUB because the
    // 550 came back.
    EXPECT_TRUE(Sent(*s, "CWD DISK$USER:[SMITH.OTHER]"));
    EXPECT_EQ(pane->GetFolder(), ".SMITH.WORK.SUB.");
}

// "." separates folders on VMS and also comes inside file names: every file is
// deleted by its own folder and name, never by a path split again at its last ".".
TEST_F(ScriptedServerPane, VmsRecursiveDeleteNamesEachFileInItsOwnFolder)
{
    // The PWD answers follow the walk: WORK at log-in, SUB once inside, then WORK again. The last
    // LIST is an empty WORK, as seen after the delete.
    auto s = ScriptedFtpServer::start(Script("215 VMS OpenVMS V7.1", R"J(
        {"match": "PWD", "reply": ["257 \"DISK$USER:[SMITH.WORK]\" is current directory."], "once": true},
        {"match": "PWD", "reply": ["257 \"DISK$USER:[SMITH.WORK.SUB]\" is current directory."], "once": true},
        {"match": "PWD", "reply": ["257 \"DISK$USER:[SMITH.WORK]\" is current directory."]},
        {"match": "CWD DISK\\$USER:\\[SMITH.WORK.SUB\\]", "reply": ["250 CWD command successful."]},
        {"match": "CWD DISK\\$USER:\\[SMITH.WORK\\]", "reply": ["250 CWD command successful."]},
        {"match": "CWD ", "reply": ["550 No such directory."]},
        {"match": "DELE ", "reply": ["250 File deleted."]},
        {"match": "RMD ", "reply": ["250 Directory removed."]},
        {"match": "LIST", "reply": ["150 Listing."], "once": true,
         "data": {"send": "Directory DISK$USER:[SMITH.WORK]\r\n\r\nSUB.DIR;1  1/3  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\nX.TXT;1  2/4  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\n\r\nTotal of 2 files, 3/7 blocks.\r\n"},
         "final": ["226 Done."]},
        {"match": "LIST", "reply": ["150 Listing."], "once": true,
         "data": {"send": "Directory DISK$USER:[SMITH.WORK.SUB]\r\n\r\nREAD.ME.TXT;1  1/4  2-MAR-1998 11:11:11 [G,O] (RWED,,,)\r\n"},
         "final": ["226 Done."]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "Directory DISK$USER:[SMITH.WORK]\r\n\r\nTotal of 0 files, 0/0 blocks.\r\n"},
         "final": ["226 Done."]},)J"));
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"SUB", "X.TXT"}));
    // Both rows are selected: the folder SUB, whose contents must be walked, and the file X.TXT.
    pane->SelectAll();
    {
        // Answers one question with Yes while in scope. Asked() of size 1 shows a single
        // confirmation covers the whole recursive delete.
        platform::ScriptedMessages answers({platform::mrYes});
        EXPECT_TRUE(pane->DeleteSelected(true));
        ASSERT_EQ(answers.Asked().size(), 1u);
    }
    // The RMD of the subfolder is what the test waits for; the DELE lines are checked only after
    // it has been seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Sent(*s, "RMD DISK$USER:[SMITH.WORK.SUB]"); }, 20000)) << Log();
    EXPECT_TRUE(Sent(*s, "DELE DISK$USER:[SMITH.WORK]X.TXT")) << Log();
    EXPECT_TRUE(Sent(*s, "DELE DISK$USER:[SMITH.WORK.SUB]READ.ME.TXT")) << Log();
    // No other DELE was sent, so READ.ME.TXT produced exactly one delete, under its own folder.
    for (const std::string& line : s->received())
        if (line.rfind("DELE ", 0) == 0) {
            EXPECT_TRUE(line == "DELE DISK$USER:[SMITH.WORK]X.TXT"
                        || line == "DELE DISK$USER:[SMITH.WORK.SUB]READ.ME.TXT")
                << line;
        }
}

TEST_F(ScriptedServerPane, MvsServer)
{
    // The MVS folder comes back quoted with a trailing dot ("'USER1.'"). The CWD accepted is the
    // quoted name without that dot. Each LIST is a dataset table with Dsname as its last column.
    auto s = ScriptedFtpServer::start(Script("215 MVS is the operating system of this server.", R"J(
        {"match": "PWD", "reply": ["257 \"'USER1.'\" is working directory."], "once": true},
        {"match": "PWD", "reply": ["257 \"'USER1.DATA.'\" is working directory."]},
        {"match": "CWD 'USER1.DATA'", "reply": ["250 \"'USER1.DATA.'\" is the working directory."]},
        {"match": "CWD ", "reply": ["550 No such directory."]},
        {"match": "LIST", "reply": ["125 List started OK"], "once": true,
         "data": {"send": "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\nVOL001 3390   1999/01/15  1   15  FB      80  3120  PO  DATA\r\n"},
         "final": ["250 List completed successfully."]},
        {"match": "LIST", "reply": ["125 List started OK"],
         "data": {"send": "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\nVOL001 3390   2003/04/01  1    1  FB      80  3120  PS  MEMBER\r\n"},
         "final": ["250 List completed successfully."]},)J"));
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    // The quotes are dropped and the name is wrapped in dots, so "'USER1.'" becomes ".USER1.".
    EXPECT_EQ(pane->GetFolder(), ".USER1.");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DATA"}));
    EXPECT_TRUE(pane->ChangeFolderAndWait(".USER1.DATA."));
    // ".USER1.DATA." is sent back as the quoted "'USER1.DATA'", with no trailing dot.
    EXPECT_TRUE(Sent(*s, "CWD 'USER1.DATA'"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"MEMBER"}));
    // A member's path is the whole dataset name in quotes: folder "USER1.DATA." plus "MEMBER".
    EXPECT_EQ(pane->GetItemPath(0), "'USER1.DATA.MEMBER'");
}

// A server whose every folder holds a folder "sub" and a file: the download walk
// stops at a depth no real tree reaches and keeps what it queued.
TEST_F(ScriptedServerPane, DownloadWalkStopsAtADepthNoRealTreeReaches)
{
    // The PWD reply carries {cwd} and CWD is marked "cwd", so PWD reports the folder the last CWD
    // entered. Every LIST returns the same "sub" and f.txt, so the tree never ends.
    auto s = ScriptedFtpServer::start(Script("215 UNIX Type: L8", R"J(
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "drwxr-xr-x 2 u g 0 Jan 01 2020 sub\r\n-rw-r--r-- 1 u g 3 Jan 01 2020 f.txt\r\n"},
         "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Sending."], "data": {"send": "abc"}, "final": ["226 Done."]},)J"));
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"sub", "f.txt"}));
    // Row 0 is the folder "sub", so the download has to walk into it.
    pane->SelectItem(0);
    const QTemporaryDir local;
    ASSERT_TRUE(pane->TransferToFolder(local.path().toStdString()));

    // One "f.txt" in each folder entered, from /sub/ to 64 levels down, and no deeper;
    // what was queued is fetched.
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    // One file per level, from /sub/ down to MaxWalkDepth levels: with 64 that is 64 queued items
    // and nothing from level 65.
    EXPECT_EQ(queue->GetCount(), THostView::MaxWalkDepth);
    // Waits up to 60 s until nothing is pending or busy, so every queued item has ended one way or
    // the other.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0; }, 60000));
    EXPECT_EQ(queue->GetStateCount(engine::isDone), THostView::MaxWalkDepth) << Log();
    // With MaxWalkDepth 64 this builds "/" followed by 64 "sub/" parts: the deepest CWD that may
    // be sent. One more "sub/" must never be.
    std::string deepest = "/";
    for (int i = 0; i < THostView::MaxWalkDepth; ++i)
        deepest += "sub/";
    EXPECT_TRUE(Sent(*s, "CWD " + deepest)) << Log();
    EXPECT_FALSE(Sent(*s, "CWD " + deepest + "sub/"));
    const std::string log = Log();
    // The refused folder appears in the log without its trailing slash.
    EXPECT_NE(log.find("Not entering the folder " + deepest + "sub: it is more than 64 folders deep"),
              std::string::npos)
        << log;
}

// A download that breaks off leaves its part on disk, and the local pane shows it,
// in its list and its totals, by the time the user is asked whether to resume; the
// resumed download's log line counts the bytes it moved, not the whole file's. The
// part comes slowly, as over a real network: the folder's watcher sees the file
// come, long before it stops growing.
TEST_F(ScriptedServerPane, ABrokenDownloadShowsWhatIsOnDiskAndItsResumeCountsItsOwnBytes)
{
    // The first RETR sends 300000 bytes in 60000-byte chunks with 0.2 s pauses, about a second,
    // for a 1000000-byte file. Every later RETR sends the remaining 700000.
    auto s = ScriptedFtpServer::start(Script("215 UNIX Type: L8", R"J(
        {"match": "PWD", "reply": ["257 \"/\" is the current directory."]},
        {"match": "CWD ", "reply": ["250 OK."]},
        {"match": "SIZE ", "reply": ["213 1000000"]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "-rw-r--r-- 1 u g 1000000 Jan 01 2020 big.bin\r\n"}, "final": ["226 Done."]},
        {"match": "RETR ", "once": true, "reply": ["150 Opening BINARY mode data connection for big.bin (1000000 bytes)."],
         "data": {"size": 300000, "chunk": 60000, "pause": 0.2}, "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Opening BINARY mode data connection for big.bin (700000 bytes)."],
         "data": {"size": 700000}, "final": ["226 Done."]},)J"));
    const QTemporaryDir folder;
    const std::filesystem::path local = folder.path().toStdString();
    // The two files give the local pane 2 entries and 3000 bytes before the download adds a third.
    std::ofstream(local / "a.txt", std::ios::binary) << std::string(1000, 'a');
    std::ofstream(local / "b.txt", std::ios::binary) << std::string(2000, 'b');
    auto* localPane = new TLocalView(page.get());
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    TOptions options;
    // With these two options the second download asks before resuming; atQuestion checks that the
    // question comes exactly once.
    options.TryToResume = 2;
    options.ConfirmRestarts = true;
    pane->SetOptions(&options);
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"big.bin"}));
    // The local status text for 3 entries and 3000 + Part bytes; totals(300000) is the text for
    // 303000 bytes.
    const auto totals = [&](int64_t Part) {
        return EntriesPanelText(3, 3000 + Part, localPane->Options().ShowStatusSizeInBytes);
    };
    const auto shown = [&] { return localPane->StatusBar()->PanelText(1).toStdString(); };

    pane->SelectItem(0);
    ASSERT_TRUE(pane->TransferTo(localPane));
    ASSERT_TRUE(testsupport::WaitQueueDone(*pane));
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    // 300000 of the 1000000 bytes announced by SIZE arrived, so the single item ends failed.
    ASSERT_EQ(queue->GetStateCount(engine::isFailed), 1) << Log();
    ASSERT_EQ(std::filesystem::file_size(local / "big.bin"), 300000u);
    // The folder watcher has to pick up the partial file; up to 20 s is allowed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == totals(300000); }, 20000)) << shown();
    const TPaneItem row = localPane->FindItem("big.bin");
    ASSERT_GE(row, 0);
    EXPECT_EQ(localPane->GetItemSize(row), 300000);

    // Again: resumed, after the question.
    std::vector<std::string> atQuestion;
    // Records what the local status bar shows at the moment the question comes, then answers Yes.
    // The previous answerer is put back once the queue is done.
    const platform::MessageAnswerer previous = platform::SetMessageAnswerer([&](const platform::MessageRequest&) {
        atQuestion.push_back(shown());
        return int(platform::mrYes);
    });
    pane->SelectItem(0);
    ASSERT_TRUE(pane->TransferTo(localPane));
    ASSERT_TRUE(testsupport::WaitQueueDone(*pane));
    platform::SetMessageAnswerer(previous);
    // Exactly one question, and by then the pane already counted the 300000-byte part.
    EXPECT_EQ(atQuestion, std::vector<std::string>{totals(300000)});
    EXPECT_EQ(queue->GetStateCount(engine::isDone), 1) << Log();
    // The resume starts at the part's size, so the server is told to skip 300000 bytes.
    EXPECT_TRUE(Sent(*s, "REST 300000"));
    EXPECT_EQ(std::filesystem::file_size(local / "big.bin"), 1000000u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == totals(1000000); }, 20000)) << shown();
    std::string moved;
    // The last "Transferred " line from the queue's own log is the resumed download's.
    for (const engine::TQueueLogLine& line : queue->LogLines) // the queue's connection
        if (line.Text.rfind("Transferred ", 0) == 0)
            moved = line.Text;
    // Only 1000000 − 300000 = 700000 bytes crossed in the resume, and the line must count those,
    // not the file size.
    EXPECT_EQ(moved.rfind(platform::Format("Transferred %.0n bytes in ", 700000.0), 0), 0u) << moved;
    // The options are local to this test, so the pane stops pointing at them before they go.
    pane->SetOptions(nullptr);
}

// A site behind a firewall with an account: the pane logs in through the firewall,
// and a download queued from it logs in again on a connection of its own with the
// same server, user, password, account and firewall.
TEST_F(ScriptedServerPane, TransfersLogInLikeThePaneThroughTheFirewall)
{
    // Every pattern ends in "$", so each log-in line must match exactly. The firewall's USER/PASS
    // come first, then the site's user@host:port. The 332 after the host password is what makes
    // the client send ACCT.
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Firewall ready."], "rules": [
        {"match": "USER fwuser$", "reply": ["331 Firewall password."]},
        {"match": "PASS fwsecret$", "reply": ["230 Firewall passes you on."]},
        {"match": "USER alice@ftp.example.org:2121$", "reply": ["331 Host password."]},
        {"match": "PASS hostsecret$", "reply": ["332 Account needed."]},
        {"match": "ACCT acct-7$", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "REST ", "reply": ["350 Restarting."]},
        {"match": "PASV", "pasv": true},
        {"match": "PORT ", "port": true, "reply": ["200 PORT command successful."]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "-rw-r--r-- 1 u g 5 Jan 01 2020 f.txt\r\n"}, "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Sending."], "data": {"send": "hello"}, "final": ["226 Done."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}]})J");
    TOptions options;
    options.SingleConnectionsOnly = false; // the download gets a connection of its own
    options.FirewallEnabled = true;
    options.FirewallType = 2; // user with log-in
    // The firewall host and port point at the scripted server, which answers both the firewall's
    // log-in and the site's.
    options.FirewallHost = s->host();
    options.FirewallPort = s->port();
    options.FirewallUser = "fwuser";
    options.FirewallPassword = "fwsecret";
    pane->SetOptions(&options);
    // The windows made for queued transfers open real connections. They get the same firewall
    // settings as the pane, so their own log-in can be compared with the pane's.
    transfertest::RecordingWindows windows;
    windows.realConnections = true;
    windows.options.FirewallEnabled = true;
    windows.options.FirewallType = options.FirewallType;
    windows.options.FirewallHost = options.FirewallHost;
    windows.options.FirewallPort = options.FirewallPort;
    windows.options.FirewallUser = options.FirewallUser;
    windows.options.FirewallPassword = options.FirewallPassword;
    // The pane and its queue go before the settings and the windows they use.
    struct TPaneGoesFirst {
        std::unique_ptr<QWidget>& Page;
        // Locals are destroyed in reverse order; declared after options and windows, this guard
        // runs first and resets the page, taking the pane and its queue with it.
        ~TPaneGoesFirst() { Page.reset(); }
    } paneGoesFirst{page};

    engine::TLoginRecord site;
    site.Host = "ftp.example.org";
    site.Port = 2121;
    site.UserName = "alice";
    site.Password = "hostsecret";
    site.Account = "acct-7";
    site.UseFirewall = true;
    pane->Connect(site, "", "");
    // Besides the listing being cached, the pane must be idle and done building its list before
    // the rows are read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !pane->Busy() && pane->FolderCache().HasListing(pane->GetFolder()) && !pane->BuildingList; },
        20000))
        << Log();
    ASSERT_EQ(Rows(), std::vector<std::string>{"f.txt"});

    pane->SelectItem(0);
    const QTemporaryDir local;
    ASSERT_TRUE(pane->TransferToFolder(local.path().toStdString()));
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0; }, 20000));
    EXPECT_EQ(queue->GetStateCount(engine::isDone), 1) << Log();
    // Exactly one transfer window was made, so the download had its own connection.
    ASSERT_EQ(windows.made.size(), 1u);

    const std::vector<std::string> dialogue{"USER fwuser", "PASS fwsecret", "USER alice@ftp.example.org:2121",
                                            "PASS hostsecret", "ACCT acct-7"};
    // Connection 1 is the pane's and connection 2 the download's; both must send the same
    // five-line dialogue.
    ASSERT_GE(s->connectionsSeen(), 2);
    for (int connection : {1, 2}) {
        std::vector<std::string> sent = s->received(connection);
        // Only the first five commands of each connection are compared, and a connection that sent
        // fewer fails the comparison.
        sent.resize(std::min(sent.size(), dialogue.size()));
        EXPECT_EQ(sent, dialogue) << "connection " << connection;
    }
    // Neither password, "fwsecret" nor "hostsecret", may appear anywhere in the pane's log.
    EXPECT_EQ(Log().find("secret"), std::string::npos) << Log();
}

} // namespace

// The server resets the connection in the middle of a download while more files
// wait in the queue, and then refuses the queue's log-in: once the queue lets the
// connection go, the pane shows that it is disconnected and connects again.
TEST_F(ScriptedServerPane, ADroppedDownloadWithWorkQueuedLeavesThePaneDisconnected)
{
    // The first USER is accepted and every later one gets 530, so the pane logs in but any new
    // log-in is refused. Each RETR sends 300000 bytes and then resets the connection.
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "once": true, "reply": ["331 Password required."]},
        {"match": "USER ", "reply": ["530 Login incorrect."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"/\" is the current directory."]},
        {"match": "CWD ", "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["213 1000000"]},
        {"match": "REST ", "reply": ["350 Restarting."]},
        {"match": "PORT ", "port": true, "reply": ["200 PORT command successful."]},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "-rw-r--r-- 1 u g 1000000 Jan 01 2020 a.bin\r\n-rw-r--r-- 1 u g 1000000 Jan 01 2020 b.bin\r\n"},
         "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Opening BINARY mode data connection (1000000 bytes)."],
         "data": {"size": 300000}, "action": "reset"},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},
        {"match": "NOOP", "reply": ["200 OK"]}]})J");
    const QTemporaryDir folder;
    auto* localPane = new TLocalView(page.get());
    ASSERT_TRUE(localPane->ChangeFolderAndWait(folder.path().toStdString()));
    TOptions options;
    // With single connections the queue works on the pane's connection; when the reset drops it
    // and the log-in again is refused, the pane is left disconnected.
    options.SingleConnectionsOnly = true;
    pane->SetOptions(&options);
    ASSERT_TRUE(ConnectAndWait(*s)) << Log();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"a.bin", "b.bin"}));

    pane->SelectAll();
    ASSERT_TRUE(pane->TransferTo(localPane));
    // States seen before the transfer started are dropped, so only a disconnect caused by the drop
    // counts.
    states.clear();
    const auto shownDisconnected = [&] {
        return std::find(states.begin(), states.end(), usDisconnected) != states.end();
    };
    // Up to 30 s for the reset, the refused log-in and the queue letting the connection go.
    ASSERT_TRUE(QTest::qWaitFor(shownDisconnected, 30000)) << Log();
    EXPECT_FALSE(pane->Connected());
    EXPECT_EQ(pane->RowCount(), 0);
    // The cached listing of "/" is dropped with the connection and is not shown again from the
    // cache.
    EXPECT_FALSE(pane->FolderCache().HasListing("/"));
    EXPECT_TRUE(testsupport::WaitQueueDone(*pane));

    // A new server with the usual script accepts a log-in again, on its own port, so the pane can
    // connect afresh.
    auto again = ScriptedFtpServer::start(Script("215 UNIX Type: L8", R"J(
        {"match": "PWD", "reply": ["257 \"/\" is the current directory."]},
        {"match": "CWD ", "reply": ["250 OK."]},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "-rw-r--r-- 1 u g 5 Jan 01 2020 c.txt\r\n"}, "final": ["226 Done."]},)J"));
    ASSERT_TRUE(ConnectAndWait(*again)) << Log();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"c.txt"}));
    // The pane stops pointing at the local options before they go out of scope.
    pane->SetOptions(nullptr);
}
