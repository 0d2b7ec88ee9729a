// Transfer items and queues without a network: connections whose engine thread is
// stopped, events delivered through their real message path, and recording
// stand-ins for the windows and the host pane.
#include "TransferTestSupport.h"

#include "engine/files/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

using namespace engine;
using namespace transfertest;
namespace fs = std::filesystem;

namespace {

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::EnsureApp();
        queue = new TTransferItems();
        heard.listenTo(queue);
    }
    void TearDown() override
    {
        delete queue.data();
        Pump();
    }

    TTransferItem* add(std::unique_ptr<TTransferItem> item)
    {
        TTransferItem* raw = item.get();
        EXPECT_GE(queue->Add(item), 0);
        EXPECT_EQ(item, nullptr);
        return raw;
    }

    RecordingWindows windows;
    QPointer<TTransferItems> queue;
    QueueEvents heard;
};

TEST(TransferMath, PercentRoundsToNearestAndClamps)
{
    struct Case {
        int64_t part, whole;
        int32_t expected;
    } cases[] = {
        {0, 0, 0},
        {100, 0, 0},
        {50, 100, 50},
        {1, 200, 1}, // half rounds up
        {1, 201, 0},
        {199, 200, 100},
        {150, 100, 100},
        {-5, 100, 0},
        {INT64_MAX / 2, INT64_MAX, 50}, // 64-bit sizes without overflow
        {int64_t(3) << 40, int64_t(4) << 40, 75},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentOf(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

TEST(TransferMath, TransferTypeTable)
{
    TTransferOptions o;
    o.FileTypes = {".txt", ".HTM"};
    struct Case {
        int32_t mode;
        const char* name;
        uint8_t type;
    } cases[] = {
        {0, "README.TXT", 1},   {0, "page.htm", 1}, {0, "README", 2}, {0, "archive.txt.gz", 2},
        {0, "dir.txt/file", 2}, {1, "a.bin", 1},    {3, "a.txt", 3},  {4, "a.txt", 4},
        {2, "a.txt", 2},        {7, "a.txt", 2},    {-1, "a.txt", 2},
    };
    for (const Case& c : cases) {
        o.TransferMode = c.mode;
        EXPECT_EQ(ChooseTransferType(c.name, o), c.type) << c.mode << " " << c.name;
    }
}

TEST(TransferMath, ElapsedTicksWrap)
{
    uint32_t now = 5;
    TransferTickSource = [&] { return now; };
    TTransferItem item;
    item.StartTick = 0xFFFFFFF0u;
    EXPECT_EQ(item.ElapsedTicks(), 21u);
    TransferTickSource = nullptr;
}

TEST(TransferItemFields, DestNameFillsSourceNameAndUrlSplits)
{
    TTransferItem a;
    a.SetDestName("x.bin");
    EXPECT_EQ(a.SourceName, "x.bin");
    TTransferItem b;
    b.SourceName = "keep";
    b.SetDestName("other");
    EXPECT_EQ(b.SourceName, "keep");

    TTransferItem u;
    EXPECT_TRUE(u.SetURL("ftp://joe:pw@host.example:2121/pub/file%20one.zip"));
    EXPECT_EQ(u.UserName, "joe");
    EXPECT_EQ(u.Password, "pw");
    EXPECT_EQ(u.Host, "host.example");
    EXPECT_EQ(u.Port, 2121);
    EXPECT_EQ(u.SourceFolder, "/pub/");
    EXPECT_EQ(u.SourceName, "file one.zip");
    EXPECT_EQ(u.GetDestName(), "file one.zip");
}

TEST_F(QueueTest, UrlsWithLineBreaksOrNulAreRefusedBeforeAnyCommand)
{
    for (const char* url :
         {"ftp://host/a%0D%0ADELE%20x", "ftp://us%0Aer@host/f", "http://host/f%00.bin", "ftp://host/a\r\nDELE x"}) {
        auto item = std::make_unique<TTransferItem>();
        item->IsHTTP = std::string(url).rfind("http", 0) == 0 && std::string(url)[4] == ':';
        EXPECT_FALSE(item->SetURL(url)) << url;
        item->DestFolder = "/tmp/";
        EXPECT_EQ(queue->Add(item), -1) << url;
        EXPECT_NE(item, nullptr);
    }
    EXPECT_TRUE(windows.made.empty());
    EXPECT_EQ(queue->GetCount(), 0);
    ASSERT_EQ(windows.messages.size(), 4u);
    EXPECT_NE(windows.messages[0].find("line break or NUL"), std::string::npos);
}

// A long run keeps only the newest lines, as many as the transfer log shows, and
// every line still reaches the queue's listener.
TEST_F(QueueTest, TheQueuesLogKeepsItsNewestLinesOnly)
{
    windows.autoTransfer = false;
    TTransferItem* item = add(NewDownload("one.bin", 10));
    const size_t heardBefore = heard.logLines;
    const size_t lines = TTransferItems::MaxLogLines + 50;
    for (size_t i = 0; i < lines; ++i)
        item->ftpLog(nullptr, "line " + std::to_string(i), i % 2 ? TLogType::Reply : TLogType::Command);
    EXPECT_EQ(heard.logLines - heardBefore, lines);
    ASSERT_EQ(queue->LogLines.size(), TTransferItems::MaxLogLines);
    EXPECT_EQ(queue->LogLines.front().Text, "line 50");
    EXPECT_EQ(queue->LogLines.back().Text, "line " + std::to_string(lines - 1));
    EXPECT_EQ(queue->LogLines.back().Type, TLogType::Reply);
}

// Re-queuing the same transfer: refused while the first copy waits or runs, accepted
// once it has ended; DestName alone makes no difference, the case of a folder does.
TEST_F(QueueTest, DuplicateMatrix)
{
    windows.autoTransfer = false;
    struct Case {
        TTransferState firstState;
        const char* destName;
        const char* sourceFolder;
        bool accepted;
    } cases[] = {
        {isPending, "", "/pub/", false},  {isBusy, "", "/pub/", false},  {isDone, "", "/pub/", true},
        {isCancelled, "", "/pub/", true}, {isFailed, "", "/pub/", true}, {isPending, "renamed.bin", "/pub/", false},
        {isPending, "", "/PUB/", true},
    };
    for (const Case& c : cases) {
        queue->Clear();
        windows.messages.clear();
        TTransferItem* first = add(NewDownload("f.bin"));
        first->SetState(c.firstState);
        auto again = NewDownload("f.bin");
        again->SetDestName(c.destName);
        again->SourceFolder = c.sourceFolder;
        const int result = queue->Add(again);
        EXPECT_EQ(result >= 0, c.accepted) << int(c.firstState) << " " << c.destName << " " << c.sourceFolder;
        if (!c.accepted) {
            ASSERT_EQ(windows.messages.size(), 1u);
            EXPECT_EQ(windows.messages[0], "\"f.bin\" is already in the transfer queue");
            EXPECT_NE(again, nullptr);
        }
    }
    // Every compared field counts, including the 64-bit size.
    queue->Clear();
    add(NewDownload("g.bin", int64_t(5) << 32));
    auto bigger = NewDownload("g.bin", (int64_t(5) << 32) + 1);
    EXPECT_GE(queue->Add(bigger), 0);
}

TEST_F(QueueTest, RunTotalsThroughStateChanges)
{
    windows.autoTransfer = false;
    uint32_t now = 1000;
    TransferTickSource = [&] { return now; };
    auto item = NewDownload("a.bin", 200);
    item->StartPos = 500;
    TTransferItem* a = add(std::move(item));
    EXPECT_EQ(a->Size, 500); // the resume offset is never beyond the size
    EXPECT_EQ(queue->BytesDone, 500);
    EXPECT_EQ(queue->BytesLeft, 0);
    EXPECT_EQ(queue->RunStartTick, 1000u);
    EXPECT_TRUE(queue->RunStarted);

    TTransferItem* b = add(NewDownload("b.bin", 300));
    EXPECT_EQ(queue->BytesLeft, 300);
    EXPECT_EQ(queue->GetStateCount(isPending), 2);

    b->SetState(isCancelled); // pending to cancelled takes its bytes out
    EXPECT_EQ(queue->BytesLeft, 0);
    EXPECT_EQ(queue->GetStateCount(isCancelled), 1);
    a->SetState(isDone);
    EXPECT_EQ(queue->GetStateCount(isPending), 0);

    // All ended: a cancelled item put back starts a new run.
    now = 9000;
    queue->CompletedCount = 7;
    b->SetState(isPending);
    EXPECT_EQ(queue->RunStartTick, 9000u);
    EXPECT_EQ(queue->CompletedCount, 0);
    EXPECT_EQ(queue->BytesDone, 0);
    EXPECT_EQ(queue->BytesLeft, 300);

    // Adding to an all-finished queue starts a new run too.
    b->SetState(isFailed);
    now = 12000;
    queue->CompletedCount = 3;
    add(NewDownload("c.bin", 40));
    EXPECT_EQ(queue->RunStartTick, 12000u);
    EXPECT_EQ(queue->CompletedCount, 0);
    EXPECT_EQ(queue->BytesDone, 0);
    EXPECT_EQ(queue->BytesLeft, 40);
    EXPECT_EQ(TransferQueues().CountInState(isFailed), 0); // this queue is not in the list
    TransferTickSource = nullptr;
}

// One item on the queue's own connection, from log-in to the next item.
TEST_F(QueueTest, ItemRunsThroughLogInTransferAndCompletion)
{
    const std::vector<std::string>& events = heard.itemEvents;
    FakePane dest;
    auto first = NewDownload("one.bin", 1000);
    first->DestView = &dest;
    TTransferItem* a = add(std::move(first));
    TTransferItem* b = add(NewDownload("two.bin", 10));

    ASSERT_EQ(windows.made.size(), 1u);
    TFTPComponent* c = windows.made[0];
    EXPECT_EQ(c->Host, "h.example");
    EXPECT_EQ(c->UserName, "u");
    EXPECT_EQ(c->ServerType.load(), 1); // the queue's own connection skips detection
    EXPECT_EQ(QueuedCommands(c), 1u);   // Login
    EXPECT_EQ(windows.status.back(), "Logging on to h.example...");
    EXPECT_EQ(a->State(), isBusy);
    EXPECT_EQ(b->State(), isPending);

    c->LoggedIn = true;
    PostEvent(c, events::LoggedIn{});
    Pump();
    // SetType, ResumeDownload, and the next item's two behind them (it still waits).
    EXPECT_EQ(QueuedCommands(c), 5u);
    EXPECT_EQ(b->State(), isPending);
    PostProgress(c, psStart, 0);
    PostProgress(c, psRunning, 600);
    PostProgress(c, psRunning, 400); // backwards: the total keeps its bytes
    PostCompleted(c, TFTPCommand::SetType, true);
    Pump();
    EXPECT_EQ(a->BytesCopied, 400);
    EXPECT_EQ(queue->BytesDone, 600);
    EXPECT_EQ(a->State(), isBusy);

    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(a->State(), isDone);
    EXPECT_EQ(a->BytesCopied, 1000);
    EXPECT_EQ(queue->CompletedCount, 1);
    ASSERT_EQ(dest.added.size(), 1u);
    EXPECT_EQ(dest.added[0], "/tmp/dest/one.bin 0 1000");
    // The second item runs on the same connection, already logged in.
    EXPECT_EQ(b->State(), isBusy);
    EXPECT_EQ(windows.made.size(), 1u);
    EXPECT_EQ(QueuedCommands(c), 5u);
    EXPECT_EQ(events, (std::vector<std::string>{"starting one.bin", "starting one.bin", "progress", "progress",
                                                "progress", "progress", "finished one.bin", "starting two.bin"}));
    EXPECT_EQ(windows.title, "Wendrow");
}

// How each completion ends (or does not end) a running item.
TEST_F(QueueTest, CompletionTable)
{
    struct Case {
        TFTPCommand command;
        bool success, aborted;
        TTransferState after;
    } cases[] = {
        {TFTPCommand::SetType, true, false, isBusy},
        {TFTPCommand::SetType, false, false, isFailed},
        {TFTPCommand::SetType, true, true, isCancelled},
        {TFTPCommand::ResumeDownload, false, false, isFailed},
        // A transfer the server confirmed is done, even when a stop reached the engine
        // after that: its file is whole on disk.
        {TFTPCommand::ResumeDownload, true, true, isDone},
        {TFTPCommand::Download, true, false, isDone},
        {TFTPCommand::List, false, false, isBusy},
        {TFTPCommand::Delete, true, false, isBusy},
        {TFTPCommand::Rename, false, false, isBusy},
        {TFTPCommand::NoOp, false, false, isBusy},
        {TFTPCommand::ChangeAttributes, false, false, isBusy},
        {TFTPCommand::Login, false, false, isBusy},
    };
    int n = 0;
    for (const Case& c : cases) {
        TTransferItem* item = add(NewDownload("t" + std::to_string(n++) + ".bin"));
        TFTPComponent* conn = queue->Connection();
        ASSERT_EQ(item->State(), isBusy);
        PostCompleted(conn, c.command, c.success, c.aborted);
        Pump();
        EXPECT_EQ(item->State(), c.after) << CommandName(c.command) << " " << c.success << c.aborted;
        if (item->State() == isBusy)
            item->SetState(isFailed); // out of the way for the next case
    }
    // A completion for an item that is not running changes nothing.
    windows.autoTransfer = false;
    TTransferItem* idle = add(NewDownload("idle.bin"));
    idle->ftpCommandCompleted(nullptr, TFTPCommand::Download, true, false);
    EXPECT_EQ(idle->State(), isPending);
}

TEST_F(QueueTest, ResumedSizeAnnouncement)
{
    auto item = NewDownload("r.bin", 1000);
    item->StartPos = 400;
    TTransferItem* r = add(std::move(item));
    TFTPComponent* c = queue->Connection();
    const int& sizeEvents = heard.sizeChanges;
    EXPECT_EQ(queue->BytesLeft, 600);

    PostFileSize(c, "/tmp/dest/r.bin", 600); // the remaining bytes: nothing changes
    PostFileSize(c, "/tmp/dest/r.bin", 1000);
    PostFileSize(c, "/tmp/dest/other.bin", 5000); // another file
    Pump();
    EXPECT_EQ(r->Size, 1000);
    EXPECT_EQ(sizeEvents, 0);

    PostFileSize(c, "/tmp/dest/r.bin", 1300);
    Pump();
    EXPECT_EQ(r->Size, 1300);
    EXPECT_EQ(queue->BytesLeft, 900);
    EXPECT_EQ(sizeEvents, 1);
    EXPECT_EQ(r->PercentDone(), 31); // 400 of 1300

    r->Direction = tdUpload; // uploads ignore the statement
    PostFileSize(c, "/tmp/dest/r.bin", 2000);
    Pump();
    EXPECT_EQ(r->Size, 1300);
}

// The pane hears the connection's events while every item runs on its connection,
// the fifth as much as the first; each item hears its own commands; the pane's
// handlers are never taken, and its own commands' events stay its own.
TEST_F(QueueTest, PaneHandlersHearEveryItemAndKeepTheirOwnEvents)
{
    FakePane pane;
    queue->UseLease(&pane.lease);
    pane.lease.BeginBatch(false);
    std::vector<TTransferItem*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(add(NewDownload("p" + std::to_string(i) + ".bin", 50)));
    EXPECT_EQ(items[0]->State(), isPending); // the pane is still building its batch
    pane.lease.EndBatch();
    ASSERT_TRUE(queue->ProcessNext());
    TFTPComponent* c = pane.connection;
    EXPECT_EQ(queue->Connection(), c);
    EXPECT_TRUE(pane.transfersOnView);
    EXPECT_TRUE(windows.made.empty());
    c->LoggedIn = true;

    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(items[i]->State(), isBusy) << i;
        const std::string tag = "line " + std::to_string(i);
        PostLog(c, tag);
        PostProgress(c, psRunning, 20);
        PostEvent(c, events::Connect{});
        PostEvent(c, events::Disconnect{});
        Pump();
        EXPECT_EQ(pane.log.back(), tag) << i;
        EXPECT_EQ(pane.progress.back(), 20) << i;
        EXPECT_EQ(pane.connects, i + 1);
        EXPECT_EQ(pane.disconnects, i + 1);
        EXPECT_EQ(queue->LogLines.back().Text, tag);
        if (i == 0 || i == 4) {
            // A refusal reaches the pane first; the item then ends instead of waiting for ever.
            const int before = pane.cantLogIns;
            PostEvent(c, events::CantLogIn{});
            // The commands it had queued end after it.
            PostCompleted(c, TFTPCommand::SetType, false);
            PostCompleted(c, TFTPCommand::ResumeDownload, false);
            Pump();
            EXPECT_EQ(pane.cantLogIns, before + 1) << i;
            EXPECT_EQ(items[i]->State(), isFailed) << i;
        } else {
            PostCompleted(c, TFTPCommand::SetType, true);
            PostCompleted(c, TFTPCommand::ResumeDownload, true);
            Pump();
            EXPECT_EQ(items[i]->State(), isDone) << i;
        }
    }
    EXPECT_EQ(queue->GetStateCount(isDone), 3);
    EXPECT_EQ(queue->GetStateCount(isFailed), 2);
    EXPECT_EQ(queue->Connection(), nullptr);
    EXPECT_FALSE(pane.transfersOnView);
    EXPECT_FALSE(c->OnCommandCompleted);
    EXPECT_FALSE(c->OnUpdateFileSize);
    // The pane's own commands afterwards.
    const size_t lines = queue->LogLines.size();
    PostUnlistenedEvent(c, events::Log{"after", TLogType::Reply});
    PostUnlistenedEvent(c, events::LoggedIn{});
    PostUnlistenedEvent(c, events::Error{});
    Pump();
    EXPECT_EQ(pane.log.back(), "after");
    EXPECT_EQ(queue->LogLines.size(), lines); // the pane's own handlers, not an item's
    EXPECT_EQ(pane.ownLoggedIns, 1);
    ASSERT_TRUE(pane.connection); // never freed by the queue
}

// Giving the pane's connection back depends on whose connection it is, not on the
// option at that moment.
TEST_F(QueueTest, PaneConnectionGivenBackAfterOptionSwitchedOff)
{
    FakePane pane;
    queue->UseLease(&pane.lease);
    TTransferItem* a = add(NewDownload("a.bin"));
    TTransferItem* b = add(NewDownload("b.bin"));
    TFTPComponent* c = pane.connection;
    c->Host = "h.example";
    c->Port = 21;
    c->UserName = "u";
    c->Password = "p";
    c->LoggedIn = true;
    ASSERT_EQ(queue->Connection(), c);
    pane.single = false; // switched off in the preferences while the queue runs
    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(a->State(), isDone);
    EXPECT_EQ(b->State(), isBusy);
    EXPECT_EQ(queue->Connection(), c); // same host and log-in: kept
    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(b->State(), isDone);
    // Still held until the queue lets go; then the pane's handlers come back.
    queue->Clear();
    EXPECT_FALSE(c->OnCommandCompleted);
    PostLog(c, "mine");
    Pump();
    EXPECT_EQ(pane.log.back(), "mine");
    ASSERT_TRUE(pane.connection);
}

// A log-in made by an item on the pane's connection keeps the detected server type
// and tells the pane.
TEST_F(QueueTest, LogInOnPaneConnectionKeepsServerTypeAndTellsPane)
{
    FakePane pane;
    queue->UseLease(&pane.lease);
    TFTPComponent* c = pane.connection;
    c->ServerType = 7;
    TTransferItem* a = add(NewDownload("a.bin"));
    EXPECT_EQ(QueuedCommands(c), 1u); // Login
    EXPECT_EQ(c->ServerType.load(), 7);
    c->LoggedIn = true;
    PostEvent(c, events::LoggedIn{});
    Pump();
    EXPECT_EQ(pane.queueLoggedIns, 1);
    EXPECT_EQ(QueuedCommands(c), 3u);
    EXPECT_EQ(a->State(), isBusy);
}

TEST_F(QueueTest, ConnectionChoices)
{
    // c and d: same host and log-in reuse the queue's own connection; another user gets a new one.
    TTransferItem* a = add(NewDownload("a.bin"));
    QPointer<TFTPComponent> first = queue->Connection();
    first->LoggedIn = true;
    TTransferItem* b = add(NewDownload("b.bin"));
    TTransferItem* other = add(NewDownload("c.bin", 100, "h.example", "someone-else"));
    PostCompleted(first, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(a->State(), isDone);
    EXPECT_EQ(b->State(), isBusy);
    EXPECT_EQ(queue->Connection(), first.data());
    // The next item starts inside the old connection's event: that connection is
    // let go of there but deleted only once its event has returned.
    bool aliveDuringItsEvent = false;
    heard.onStarting = [&](TTransferItems*, TTransferItem*) { aliveDuringItsEvent = !first.isNull(); };
    PostCompleted(first, TFTPCommand::ResumeDownload, true);
    Pump();
    heard.onStarting = nullptr;
    EXPECT_TRUE(aliveDuringItsEvent);
    EXPECT_EQ(other->State(), isBusy);
    ASSERT_EQ(windows.made.size(), 2u);
    EXPECT_EQ(queue->Connection(), windows.made[1].data());
    EXPECT_EQ(queue->Connection()->UserName, "someone-else");
    EXPECT_TRUE(first.isNull());

    // a: every HTTP item gets a fresh connection, even after another HTTP item.
    for (int i = 0; i < 2; ++i) {
        auto h = std::make_unique<TTransferItem>();
        ASSERT_TRUE(h->SetURL("http://127.0.0.1/file" + std::to_string(i)));
        h->IsHTTP = true;
        h->DestFolder = "/tmp/";
        add(std::move(h));
    }
    PostCompleted(queue->Connection(), TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(windows.made.size(), 3u);
    EXPECT_EQ(QueuedCommands(queue->Connection()), 1u); // GetHTTP
    PostCompleted(queue->Connection(), TFTPCommand::GetHTTP, true);
    Pump();
    EXPECT_EQ(windows.made.size(), 4u);
    // Passive mode comes from the options for connections the queue makes.
    windows.options.UsePASVMode = false;
    PostCompleted(queue->Connection(), TFTPCommand::GetHTTP, true);
    add(NewDownload("d.bin", 1, "elsewhere.example"));
    Pump();
    ASSERT_EQ(windows.made.size(), 5u);
    EXPECT_FALSE(windows.made[4]->Passive.load());
}

// A log-in refused on a connection of the queue's own: with a pane the item moves to
// the pane's connection; without one it fails with the reason logged and the next runs.
TEST_F(QueueTest, RefusedLogIn)
{
    TTransferItem* a = add(NewDownload("a.bin"));
    TTransferItem* b = add(NewDownload("b.bin"));
    TFTPComponent* c = queue->Connection();
    PostEvent(c, events::Disconnect{});
    PostEvent(c, events::CantLogIn{});
    PostCompleted(c, TFTPCommand::Login, false);
    Pump();
    EXPECT_EQ(a->State(), isFailed);
    EXPECT_EQ(queue->CompletedCount, 1);
    EXPECT_EQ(queue->LogLines.back().Type, TLogType::Error);
    EXPECT_NE(queue->LogLines.back().Text.find("Could not log in to h.example"), std::string::npos);
    EXPECT_EQ(b->State(), isBusy);

    // A pane's queue whose own connection is refused falls back to the pane's.
    auto* paneQueue = new TTransferItems();
    FakePane pane;
    pane.single = false;
    paneQueue->UseLease(&pane.lease);
    std::unique_ptr<TTransferItem> item = NewDownload("p.bin");
    TTransferItem* p = item.get();
    paneQueue->Add(item);
    QPointer<TFTPComponent> own = paneQueue->Connection();
    ASSERT_NE(own.data(), pane.connection.data());
    PostEvent(own, events::CantLogIn{});
    Pump();
    EXPECT_TRUE(pane.lease.Forced());
    EXPECT_EQ(p->State(), isBusy);
    EXPECT_EQ(paneQueue->Connection(), pane.connection.data());
    EXPECT_TRUE(own.isNull());
    delete paneQueue;
}

TEST_F(QueueTest, ReleaseWaitsForTheRunningItem)
{
    TTransferItem* a = add(NewDownload("a.bin"));
    add(NewDownload("b.bin"));
    TFTPComponent* c = queue->Connection();
    queue->Release();
    ASSERT_FALSE(queue.isNull());
    EXPECT_TRUE(queue->FreeWhenIdle);
    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(a->State(), isDone);
    ASSERT_FALSE(queue.isNull()); // the second item runs first
    PostCompleted(queue->Connection(), TFTPCommand::ResumeDownload, false);
    Pump();
    EXPECT_TRUE(queue.isNull());
    EXPECT_TRUE(windows.Called("QueueDestroyed"));

    auto* idle = new TTransferItems();
    QPointer<TTransferItems> watch(idle);
    idle->Release();
    EXPECT_TRUE(watch.isNull());
}

// A window that frees the queue when an item finishes (its pane closed meanwhile).
TEST_F(QueueTest, QueueFreedWhileItsItemFinishes)
{
    add(NewDownload("a.bin"));
    add(NewDownload("b.bin"));
    QPointer<TFTPComponent> c = queue->Connection();
    heard.onFinished = [](TTransferItems* q, TTransferItem*) { delete q; };
    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    PostCompleted(c, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_TRUE(queue.isNull());
    EXPECT_TRUE(c.isNull());
}

TEST_F(QueueTest, AutoTransferOffKeepsItemsPending)
{
    windows.autoTransfer = false;
    TTransferItem* a = add(NewDownload("a.bin"));
    EXPECT_EQ(a->State(), isPending);
    EXPECT_TRUE(windows.Called("ListFinished"));
    EXPECT_TRUE(windows.made.empty());
    windows.autoTransfer = true;
    EXPECT_TRUE(queue->ProcessNext());
    EXPECT_EQ(a->State(), isBusy);
}

// The pane frees its connection while an item runs on it and others wait.
TEST_F(QueueTest, ConnectionDeletedWhileItemsWait)
{
    FakePane pane;
    queue->UseLease(&pane.lease);
    TTransferItem* a = add(NewDownload("a.bin"));
    TTransferItem* b = add(NewDownload("b.bin"));
    ASSERT_EQ(queue->Connection(), pane.connection.data());
    delete pane.connection.data();
    EXPECT_EQ(queue->Connection(), nullptr);
    pane.connection = NewQuietConnection(&pane.owner);
    pane.InstallOwnHandlers();
    Pump();
    EXPECT_EQ(a->State(), isFailed);
    EXPECT_NE(queue->LogLines.back().Text.find("connection was closed"), std::string::npos);
    EXPECT_EQ(b->State(), isBusy);
    EXPECT_EQ(queue->Connection(), pane.connection.data());

    // A queue cleared while its own connection still has events on the way.
    queue->UseLease(nullptr);
    pane.single = false;
    queue->Clear();
    add(NewDownload("c.bin", 5, "other.example"));
    TFTPComponent* own = queue->Connection();
    PostLog(own, "late");
    PostCompleted(own, TFTPCommand::ResumeDownload, true);
    queue->Clear();
    Pump();
    EXPECT_EQ(queue->GetCount(), 0);
}

// Folder downloads complete from the event loop: a long run never nests.
TEST_F(QueueTest, FolderDownloadsRunFromTheEventLoop)
{
    const fs::path root = fs::temp_directory_path() / ("ostrand-queue-folders-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "exists");
    const int count = 2000;
    std::vector<TTransferItem*> items;
    for (int i = 0; i < count; ++i) {
        auto item = NewDownload(i == 0 ? "exists" : "d" + std::to_string(i), 0);
        item->IsFolder = true;
        item->DestFolder = root.string() + "/";
        items.push_back(add(std::move(item)));
    }
    // Where each item starts on the stack: the same depth for the first and the last.
    uintptr_t lowest = UINTPTR_MAX, highest = 0;
    heard.onStarting = [&](TTransferItems*, TTransferItem*) {
        int marker = 0;
        const auto at = reinterpret_cast<uintptr_t>(&marker);
        lowest = std::min(lowest, at);
        highest = std::max(highest, at);
    };
    queue->Connection()->LoggedIn = true;
    PostEvent(queue->Connection(), events::LoggedIn{});
    enginetest::PumpUntil([&] { return queue->GetStateCount(isPending) == 0 && queue->GetStateCount(isBusy) == 0; });
    EXPECT_EQ(items[0]->State(), isFailed); // it was there already
    EXPECT_EQ(queue->GetStateCount(isDone), count - 1);
    EXPECT_TRUE(fs::is_directory(root / ("d" + std::to_string(count - 1))));
    EXPECT_LT(highest - lowest, 16384u) << "items started by recursion";
    fs::remove_all(root);
}

TEST_F(QueueTest, FailedUploadWithBlankExplainsAndFails)
{
    auto item = NewDownload("my file.txt");
    item->Direction = tdUpload;
    TTransferItem* u = add(std::move(item));
    queue->Connection()->LoggedIn = true;
    PostEvent(queue->Connection(), events::LoggedIn{});
    PostCompleted(queue->Connection(), TFTPCommand::ResumeUpload, false);
    Pump();
    EXPECT_EQ(u->State(), isFailed);
    ASSERT_EQ(windows.messages.size(), 1u);
    EXPECT_EQ(windows.messages[0],
              "There was a problem uploading \"my file.txt\", which may be due to the fact that the filename contains "
              "spaces.\r\n\r\nWendrowoffers advanced conversion options available under &Options->General "
              "&Preferences.");
}

// One listener at a time: another is refused (it may not take over the events of
// the queue's owner), and one that is not the listener cannot take that one off.
TEST_F(QueueTest, AQueueKeepsItsListenerUntilThatOneLeaves)
{
    QueueEvents other;
    EXPECT_FALSE(queue->SetListener(other));
    queue->RemoveListener(other);
    EXPECT_EQ(queue->Listener(), &heard);
    EXPECT_TRUE(queue->SetListener(heard)) << "the listener there already";
    add(NewDownload("a.bin"));
    EXPECT_EQ(heard.itemEvents, std::vector<std::string>{"starting a.bin"});
    EXPECT_TRUE(other.itemEvents.empty());

    heard.listenTo(nullptr);
    EXPECT_EQ(queue->Listener(), nullptr);
    other.listenTo(queue);
    PostCompleted(queue->Connection(), TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_EQ(other.finished, (std::vector<std::pair<std::string, TTransferState>>{{"a.bin", isDone}}));
    EXPECT_EQ(heard.itemEvents, std::vector<std::string>{"starting a.bin"});
}

TEST_F(QueueTest, ConnectionEventsErrorsAndFirewallLogIn)
{
    windows.options.FirewallEnabled = true;
    windows.options.FirewallHost = "fw.example";
    windows.options.FirewallPort = 1080;
    windows.options.FirewallType = 3;
    windows.options.FirewallUser = "fwuser";
    const std::vector<std::string>& events = heard.connectionEvents;
    auto item = NewDownload("a.bin");
    item->UseFirewall = true;
    add(std::move(item));
    TFTPComponent* c = queue->Connection();
    EXPECT_EQ(c->FirewallHost, "fw.example");
    EXPECT_EQ(c->FirewallPort, 1080);
    EXPECT_EQ(c->FirewallType, 3);
    EXPECT_EQ(c->FirewallUser, "fwuser");

    auto postError = [&](const std::string& text) { PostEvent(c, events::Error{10061, text}); };
    PostEvent(c, events::Connect{});
    postError("refused one");
    PostEvent(c, events::Disconnect{});
    Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"started", "stopped"}));
    ASSERT_FALSE(queue->LogLines.empty());
    EXPECT_EQ(queue->LogLines.back().Text, "refused one"); // no error window: a log line of its own
    EXPECT_EQ(queue->LogLines.back().Type, TLogType::Error);

    heard.showsErrors = true; // as an error window would
    const std::vector<int32_t>& codes = heard.errorCodes;
    const size_t lines = queue->LogLines.size();
    postError("refused two");
    Pump();
    EXPECT_EQ(codes, std::vector<int32_t>{10061});
    EXPECT_EQ(queue->LogLines.size(), lines);

    queue->SetCaption("site one");
    queue->SetCaption("site one");
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "Caption site one"), 1);
}

// An item freed by itself (taken off the queue) leaves the counts right, so the
// next item added starts a new run.
TEST_F(QueueTest, ItemFreedOnItsOwnLeavesTheCounts)
{
    windows.autoTransfer = false;
    TTransferItem* a = add(NewDownload("a.bin", 10));
    TTransferItem* b = add(NewDownload("b.bin", 20));
    delete a;
    EXPECT_EQ(queue->GetCount(), 1);
    EXPECT_EQ(b->IndexInOwner(), 0);
    EXPECT_EQ(queue->GetStateCount(isPending), 1);
    delete b;
    EXPECT_EQ(queue->GetStateCount(isPending), 0);
    add(NewDownload("a.bin", 10));   // no longer a duplicate
    EXPECT_EQ(queue->BytesLeft, 10); // a new run
}

// Closing the connection under a running item ends that item instead of leaving it
// running for ever; the pane's connection goes back to the pane, the queue's own is freed.
TEST_F(QueueTest, CloseConnectionEndsTheRunningItem)
{
    TTransferItem* a = add(NewDownload("a.bin"));
    TTransferItem* b = add(NewDownload("b.bin"));
    QPointer<TFTPComponent> own = queue->Connection();
    queue->CloseConnection();
    Pump();
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(b->State(), isPending); // waits for the next start
    EXPECT_EQ(queue->Connection(), nullptr);

    FakePane pane;
    queue->UseLease(&pane.lease);
    ASSERT_TRUE(queue->ProcessNext());
    EXPECT_EQ(queue->Connection(), pane.connection.data());
    TransferQueues().CloseConnections(); // this queue is not listed: nothing happens to it
    EXPECT_EQ(queue->Connection(), pane.connection.data());
    queue->CloseConnection();
    Pump();
    EXPECT_EQ(b->State(), isCancelled);
    ASSERT_TRUE(pane.connection);
    EXPECT_FALSE(pane.connection->OnCommandCompleted);
    EXPECT_FALSE(pane.transfersOnView);
}

TEST_F(QueueTest, AbortStopsOnlyARunningItemAndTheDiagnosticLogFollows)
{
    const fs::path logFile = fs::temp_directory_path() / ("ostrand-queue-debug-" + std::to_string(getpid()) + ".txt");
    SetDebugLogFile(logFile);
    DebugMode = true;
    TTransferItem* a = add(NewDownload("a.bin"));
    TTransferItem* b = add(NewDownload("b.bin"));
    TFTPComponent* c = queue->Connection();
    b->Abort(); // pending: nothing to stop
    EXPECT_EQ(b->State(), isPending);
    EXPECT_EQ(QueuedCommands(c), 1u);
    a->Abort();
    EXPECT_EQ(QueuedCommands(c), 0u); // the engine's queue is emptied; the log-in dropped completes as aborted
    Pump();
    DebugMode = false;
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(b->State(), isBusy);

    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    for (const char* line : {"Adding Transfer Item. Name = \"a.bin\"", "Processing Transfer Item. Name = \"b.bin\"",
                             "TTransferItems.ProcessNext. StateCount[isBusy] = 0",
                             "TTransferItem.ftpCommandCompleted. FileName = a.bin, Command = Login, "
                             "Success = 0, Aborted = 1"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << "\n" << text.str();
    SetDebugLogFile({});
    fs::remove(logFile);
}

// The next waiting item, the running one and an item's position stay right
// however items end, wait again, move, go or come: after every change they agree
// with a look at the whole list.
TEST_F(QueueTest, NextItemAndPositionsFollowEveryChangeOfTheList)
{
    windows.autoTransfer = false;
    std::vector<TTransferItem*> items;
    int named = 0;
    for (; named < 12; ++named)
        items.push_back(add(NewDownload("f" + std::to_string(named) + ".bin")));
    const auto check = [&](const std::string& step) {
        for (TTransferState state : {isPending, isBusy, isDone, isFailed, isCancelled}) {
            TTransferItem* first = nullptr;
            for (int i = 0; i < queue->GetCount() && !first; ++i)
                if (queue->GetItem(i)->State() == state)
                    first = queue->GetItem(i);
            ASSERT_EQ(queue->FirstInState(state), first) << step << " state " << int(state);
        }
        for (int i = 0; i < queue->GetCount(); ++i)
            ASSERT_EQ(queue->IndexOf(queue->GetItem(i)), i) << step;
        auto stranger = NewDownload("elsewhere.bin");
        ASSERT_EQ(queue->IndexOf(stranger.get()), -1) << step;
    };
    // Items run from the top and end one by one, as in a long download.
    for (int i = 0; i < 6; ++i) {
        items[i]->SetState(isBusy);
        check("start " + std::to_string(i));
        items[i]->SetState(i == 3 ? isFailed : isDone);
        check("end " + std::to_string(i));
    }
    // Then every kind of change, in a fixed pseudo-random order.
    std::mt19937 random(28);
    const TTransferState states[] = {isPending, isBusy, isDone, isFailed, isCancelled};
    for (int step = 0; step < 400; ++step) {
        const int count = queue->GetCount();
        const int kind = int(random() % 6);
        const std::string name = std::to_string(step) + " kind " + std::to_string(kind);
        if (kind <= 2 && count > 0) {
            queue->GetItem(int(random() % count))->SetState(states[random() % 5]);
        } else if (kind == 3 && count > 1) {
            queue->Move(int(random() % count), int(random() % count));
        } else if (kind == 4 && count > 4) {
            delete queue->GetItem(int(random() % count));
        } else {
            add(NewDownload("f" + std::to_string(named++) + ".bin"));
        }
        check(name);
    }
}

TEST(TransferQueuesList, DefaultQueueAndList)
{
    enginetest::EnsureApp();
    RecordingWindows windows;
    TTransferItems* general = DefaultQueue();
    EXPECT_EQ(general->Caption(), "General");
    EXPECT_TRUE(windows.Called("Caption General"));
    EXPECT_EQ(DefaultQueue(), general);
    TTransferItems* other = TransferQueues().NewQueue();
    EXPECT_EQ(TransferQueues().GetCount(), 2);
    windows.autoTransfer = false;
    std::unique_ptr<TTransferItem> a = NewDownload("a");
    std::unique_ptr<TTransferItem> b = NewDownload("b");
    general->Add(a);
    other->Add(b);
    EXPECT_EQ(TransferQueues().CountInState(isPending), 2);
    delete other;
    EXPECT_EQ(TransferQueues().GetCount(), 1);
    FreeDefaultQueue();
    EXPECT_EQ(TransferQueues().GetCount(), 0);
    EXPECT_TRUE(windows.Called("DetachList"));
}

} // namespace
