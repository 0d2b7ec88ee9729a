// Queues against real peers on loopback: pyftpdlib (which counts the control
// connections it accepts) and Python's http.server, every byte checked.
#include "RealQueueFixture.h"
#include "engine/files/FileFlusher.h"
#include "tests/support/ScriptedFtpServer.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using namespace transfertest;
namespace fs = std::filesystem;

namespace {

TEST_F(RealQueue, ItemsOfOneUserShareAConnectionAnotherUserGetsItsOwn)
{
    const std::string a = randomBytes(300000, 1), b = randomBytes(5, 2), c = randomBytes(70000, 3);
    writeFile(servers->root() / "a.bin", a);
    writeFile(servers->root() / "b.bin", b);
    writeFile(servers->root() / "c.bin", c);
    TTransferItem* ia = add(item("a.bin"));
    ia->Size = static_cast<int64_t>(a.size());
    TTransferItem* ib = add(item("b.bin"));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(ia->State(), isDone) << log;
    EXPECT_EQ(ib->State(), isDone) << log;
    EXPECT_EQ(servers->connections(), 1);
    EXPECT_EQ(readFile(local / "a.bin") == a, true);
    EXPECT_EQ(readFile(local / "b.bin") == b, true);
    EXPECT_EQ(queue->BytesDone, static_cast<int64_t>(a.size() + b.size()));

    TTransferItem* ic = add(item("c.bin", "second"));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(ic->State(), isDone) << log;
    EXPECT_EQ(servers->connections(), 2);
    EXPECT_EQ(readFile(local / "c.bin") == c, true);
    EXPECT_EQ(windows.made.size(), 2u);
    EXPECT_TRUE(windows.made[0].isNull()); // the first user's connection was let go
}

// A download's file is flushed to disk beside the next item; the item is done only
// when its flush has ended, and a flush the system refuses fails the item with the
// system's reason while the others go on.
TEST_F(RealQueue, AFailedFlushFailsItsItemNotTheOthers)
{
    std::vector<std::string> data;
    for (int i = 0; i < 6; ++i) {
        data.push_back(randomBytes(20000 + i, 40 + i));
        writeFile(servers->root() / ("f" + std::to_string(i) + ".bin"), data.back());
    }
    // The flush of f2.bin's descriptor fails as a full disk's would.
    const std::string failing = (local / "f2.bin").string();
    std::mutex lock;
    std::set<std::string> flushed;
    SetFlushFunction([&](int fd) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        const std::string name = fs::read_symlink(path).string();
        std::lock_guard guard(lock);
        flushed.insert(name);
        return name == failing ? ENOSPC : 0;
    });
    struct Restore {
        ~Restore() { SetFlushFunction(nullptr); }
    } restore;
    std::vector<TTransferItem*> items;
    const auto& finished = heard.finished;
    for (int i = 0; i < 6; ++i)
        items.push_back(add(item("f" + std::to_string(i) + ".bin")));
    ASSERT_TRUE(runAll()) << log;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "f" + std::to_string(i) + ".bin";
        EXPECT_EQ(items[i]->State(), i == 2 ? isFailed : isDone) << name << "\n" << log;
        EXPECT_EQ(readFile(local / name), data[i]) << name;
        std::lock_guard guard(lock);
        EXPECT_EQ(flushed.count((local / name).string()), 1u) << name; // every file went through a flush
    }
    EXPECT_NE(log.find("\"f2.bin\" could not be written to disk: " + std::string(std::strerror(ENOSPC))),
              std::string::npos)
        << log;
    // Each item was reported once, after its flush.
    ASSERT_EQ(finished.size(), 6u);
    for (const auto& [name, state] : finished)
        EXPECT_EQ(state, name == "f2.bin" ? isFailed : isDone) << name;
    EXPECT_EQ(queue->FlushingCount(), 0);
}

// Small downloads are created on disk by the flushing threads: one whose file cannot
// be created (a folder of that name is in the way) fails with the system's reason, the
// others (small and large) are whole, and each is reported once.
TEST_F(RealQueue, AFileThatCannotBeCreatedFailsItsItemNotTheOthers)
{
    const std::vector<size_t> sizes = {1, 20000, 700000, 30000, 5};
    std::vector<std::string> data;
    for (size_t i = 0; i < sizes.size(); ++i) {
        data.push_back(randomBytes(sizes[i], 60 + static_cast<int>(i)));
        writeFile(servers->root() / ("g" + std::to_string(i) + ".bin"), data.back());
    }
    fs::create_directories(local / "g3.bin");
    std::vector<TTransferItem*> items;
    const auto& finished = heard.finished;
    for (size_t i = 0; i < sizes.size(); ++i)
        items.push_back(add(item("g" + std::to_string(i) + ".bin")));
    ASSERT_TRUE(runAll()) << log;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "g" + std::to_string(i) + ".bin";
        EXPECT_EQ(items[i]->State(), i == 3 ? isFailed : isDone) << name << "\n" << log;
        if (i != 3) {
            EXPECT_EQ(readFile(local / name), data[i]) << name;
        }
    }
    EXPECT_TRUE(fs::is_directory(local / "g3.bin"));
    EXPECT_NE(log.find("\"g3.bin\" could not be written to disk: " + std::string(std::strerror(EISDIR))),
              std::string::npos)
        << log;
    EXPECT_EQ(finished.size(), sizes.size());
    EXPECT_EQ(queue->FlushingCount(), 0);
}

// The last files of a queue go to disk as soon as nothing is left to transfer. The
// pauses the flushing threads keep between rounds are made an hour long here, so only
// the queue's end can start the round that flushes them.
TEST_F(RealQueue, TheLastFilesAreFlushedOnceNothingIsLeftToTransfer)
{
    SetFlushRoundGaps(std::chrono::hours(1), std::chrono::hours(1));
    struct Restore {
        ~Restore() { SetFlushRoundGaps({}, {}); }
    } restore;
    const std::vector<size_t> sizes = {3, 4000, 1, 900000, 60000, 2};
    std::vector<std::string> data;
    std::vector<TTransferItem*> items;
    for (size_t i = 0; i < sizes.size(); ++i) {
        data.push_back(randomBytes(sizes[i], 80 + static_cast<int>(i)));
        writeFile(servers->root() / ("h" + std::to_string(i) + ".bin"), data.back());
        items.push_back(add(item("h" + std::to_string(i) + ".bin")));
    }
    ASSERT_TRUE(runAll()) << log;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const std::string name = "h" + std::to_string(i) + ".bin";
        EXPECT_EQ(items[i]->State(), isDone) << name << "\n" << log;
        EXPECT_EQ(readFile(local / name), data[i]) << name;
    }
    EXPECT_EQ(queue->FlushingCount(), 0);
}

TEST_F(RealQueue, RefusedLogInEndsTheItemAndTheNextOneRuns)
{
    writeFile(servers->root() / "ok.bin", "fine");
    auto bad = item("ok.bin");
    bad->Password = "wrong";
    bad->DestFolder = (local / "bad").string() + "/";
    TTransferItem* ib = add(std::move(bad));
    TTransferItem* ig = add(item("ok.bin"));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(ib->State(), isFailed);
    EXPECT_NE(log.find("Could not log in to 127.0.0.1"), std::string::npos) << log;
    EXPECT_EQ(ig->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "ok.bin"), "fine");
    EXPECT_EQ(queue->CompletedCount, 2);
}

TEST_F(RealQueue, UploadDownloadAndResumeEveryByte)
{
    const std::string data = randomBytes(700001, 7);
    FakePane dest;
    // Upload of a new file, then a resumed upload of a partial one.
    writeFile(local / "up.bin", data);
    auto up = item("up.bin");
    up->Direction = tdUpload;
    up->SourceFolder = local.string() + "/";
    up->DestFolder = "/";
    up->Size = static_cast<int64_t>(data.size());
    up->DestView = &dest;
    TTransferItem* iu = add(std::move(up));

    writeFile(servers->root() / "part-up.bin", data.substr(0, 250000));
    auto resumeUp = item("up.bin");
    resumeUp->Direction = tdUpload;
    resumeUp->SourceFolder = local.string() + "/";
    resumeUp->DestFolder = "/";
    resumeUp->SetDestName("part-up.bin");
    resumeUp->Size = static_cast<int64_t>(data.size());
    resumeUp->StartPos = 250000;
    TTransferItem* iru = add(std::move(resumeUp));

    // A resumed download of a truncated local copy.
    writeFile(servers->root() / "down.bin", data);
    writeFile(local / "down.bin", data.substr(0, 123457));
    auto down = item("down.bin");
    down->Size = static_cast<int64_t>(data.size());
    down->StartPos = 123457;
    TTransferItem* id = add(std::move(down));

    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(iu->State(), isDone) << log;
    EXPECT_EQ(iru->State(), isDone) << log;
    EXPECT_EQ(id->State(), isDone) << log;
    EXPECT_EQ(readFile(servers->root() / "up.bin") == data, true);
    EXPECT_EQ(readFile(servers->root() / "part-up.bin") == data, true);
    EXPECT_EQ(readFile(local / "down.bin") == data, true);
    ASSERT_EQ(dest.added.size(), 1u);
    EXPECT_EQ(dest.added[0], "/up.bin 0 700001");
    EXPECT_EQ(servers->connections(), 1);
}

// Items on a pane's own connection log it in with server-type detection, so the
// pane's next listing works on the connection it gets back.
TEST_F(RealQueue, PaneConnectionListsAfterTheQueueGivesItBack)
{
    const std::string data = randomBytes(50000, 11);
    writeFile(servers->root() / "p1.bin", data);
    writeFile(servers->root() / "p2.bin", data);
    FakePane pane(false);
    queue->UseLease(&pane.lease);
    TTransferItem* a = add(item("p1.bin"));
    TTransferItem* b = add(item("p2.bin"));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(a->State(), isDone) << log;
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(pane.queueLoggedIns, 1);
    EXPECT_EQ(servers->connections(), 1);
    EXPECT_TRUE(windows.made.empty());
    EXPECT_FALSE(pane.log.empty()); // the pane's log saw the exchanges
    ASSERT_EQ(queue->Connection(), nullptr);

    TFTPComponent* c = pane.connection;
    EXPECT_NE(c->ServerType.load(), 1);
    std::vector<std::string> names;
    bool listed = false;
    c->OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing> list) {
        for (int i = 0; i < list->Count(); ++i)
            names.push_back(list->Strings(i));
        listed = true;
    };
    c->List("/", "");
    ASSERT_TRUE(enginetest::PumpUntil([&] { return listed; }, 20000)) << log;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"p1.bin", "p2.bin"}));
}

class RealQueueOneConnection : public RealQueue {
protected:
    void SetUp() override
    {
        maxConnections = 1;
        RealQueue::SetUp();
    }
};

// The server turns the queue's own connection away: the item moves to the pane's
// connection, which is logged in already, and is transferred there.
TEST_F(RealQueueOneConnection, RefusedOwnConnectionFallsBackToThePane)
{
    const std::string data = randomBytes(90000, 13);
    writeFile(servers->root() / "only.bin", data);
    FakePane pane(false);
    pane.single = false;
    TFTPComponent* c = pane.connection;
    enginetest::PointAt(*c, "127.0.0.1", servers->ftpPort, "first", servers->password);
    c->Login();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return pane.ownLoggedIns == 1; }, 20000));
    queue->UseLease(&pane.lease);
    TTransferItem* i = add(item("only.bin"));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_TRUE(pane.lease.Forced());
    EXPECT_EQ(i->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "only.bin") == data, true);
    EXPECT_EQ(servers->connections(), 1); // the refused one is turned away before it is counted
    EXPECT_EQ(windows.made.size(), 1u);
    EXPECT_TRUE(windows.made[0].isNull());
}

TEST_F(RealQueue, HttpItemsEachOnAFreshConnection)
{
    const std::string data = randomBytes(200000, 9);
    writeFile(servers->root() / "page one.bin", data);
    writeFile(servers->root() / "page two.bin", data);
    std::vector<TTransferItem*> items;
    for (const char* name : {"first.bin", "second.bin"}) {
        auto h = std::make_unique<TTransferItem>();
        const std::string page = items.empty() ? "/page%20one.bin" : "/page%20two.bin";
        ASSERT_TRUE(h->SetURL("http://127.0.0.1:" + std::to_string(servers->httpPort) + page));
        h->IsHTTP = true;
        h->DestFolder = local.string() + "/";
        h->SetDestName(name);
        items.push_back(add(std::move(h)));
    }
    ASSERT_TRUE(runAll()) << log;
    for (TTransferItem* i : items)
        EXPECT_EQ(i->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "first.bin") == data, true);
    EXPECT_EQ(readFile(local / "second.bin") == data, true);
    EXPECT_EQ(windows.made.size(), 2u);
    EXPECT_EQ(servers->connections(), 0); // no FTP connection for HTTP items
}

// Many small files: the connection goes from one file straight to the next while
// the window is busy elsewhere; every file arrives whole and in the order of the
// queue, one type command serves them all, and a missing file fails alone while
// the ones behind it go on.
TEST_F(RealQueue, ManyFilesGoInOrderByteForByteOneAfterAnother)
{
    std::vector<std::string> names;
    std::vector<std::string> data;
    std::vector<TTransferItem*> items;
    for (int i = 0; i < 120; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d.bin", i);
        names.push_back(name);
        data.push_back(randomBytes(static_cast<size_t>(i % 7 == 0 ? 0 : (i * 7919) % 40000), 100 + i));
        if (i != 50) // f050.bin is not on the server
            writeFile(servers->root() / name, data.back());
    }
    // f060.bin changed on the server after it was listed: it comes as it is now.
    data[60] = data[60].substr(0, data[60].size() / 2);
    writeFile(servers->root() / names[60], data[60]);
    for (int i = 0; i < 120; ++i) {
        auto it = item(names[i]);
        it->Size = static_cast<int64_t>(data[i].size());
        items.push_back(add(std::move(it)));
    }
    heard.started.clear();
    const std::vector<TTransferItem*>& started = heard.started;
    // The first file is being sent; from here on the window does nothing, and the
    // next files still come, several of them.
    ASSERT_TRUE(enginetest::PumpUntil(
        [&] {
            return log.find("RETR /f001.bin") != std::string::npos || log.find("RETR /f000.bin") != std::string::npos;
        },
        30000))
        << log;
    // The pump may have gone on a little past the first RETR (f000.bin is empty):
    // from the item the window started last, the eight behind it come anyway.
    ASSERT_FALSE(started.empty());
    const size_t last = started.size() - 1;
    ASSERT_LT(last + 8, names.size());
    EXPECT_EQ(items[last + 1]->State(), isPending);
    for (size_t i = last + 1; i <= last + 8; ++i) {
        if (i != 50) {
            EXPECT_TRUE(fileReaches(local / names[i], data[i].size())) << names[i] << " waited for the window";
        }
    }

    ASSERT_TRUE(runAll()) << log;
    for (int i = 0; i < 120; ++i) {
        const TTransferState expected = i == 50 ? isFailed : isDone;
        EXPECT_EQ(items[i]->State(), expected) << names[i] << "\n" << log;
        if (expected == isDone) {
            EXPECT_EQ(readFile(local / names[i]) == data[i], true) << names[i];
        }
    }
    EXPECT_EQ(heard.startedNames(), names);
    // Each name in order (after a refusal the names go without their folder, and the
    // refused name is asked for once more that way).
    std::vector<std::string> retrs;
    for (std::string line : sentLines(log, "RETR ")) {
        line = line.substr(line.find_last_of(" /") + 1);
        if (retrs.empty() || retrs.back() != line)
            retrs.push_back(line);
    }
    EXPECT_EQ(retrs, names);
    EXPECT_EQ(sentLines(log, "TYPE ").size(), 1u) << log;
    EXPECT_EQ(servers->connections(), 1);
    EXPECT_EQ(queue->CompletedCount, 120);
    EXPECT_EQ(queue->FlushingCount(), 0);
}

TEST_F(RealQueue, ManyUploadsGoInOrderByteForByte)
{
    std::vector<std::string> names;
    std::vector<std::string> data;
    std::vector<TTransferItem*> items;
    fs::create_directories(local / "up");
    for (int i = 0; i < 60; ++i) {
        names.push_back("u" + std::to_string(100 + i) + ".bin");
        data.push_back(randomBytes(static_cast<size_t>((i * 4099) % 30000), 300 + i));
        writeFile(local / "up" / names.back(), data.back());
        auto it = item(names.back());
        it->Direction = tdUpload;
        it->SourceFolder = (local / "up").string() + "/";
        it->DestFolder = "/";
        it->Size = static_cast<int64_t>(data.back().size());
        items.push_back(add(std::move(it)));
    }
    ASSERT_TRUE(runAll()) << log;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(items[i]->State(), isDone) << names[i] << "\n" << log;
        EXPECT_EQ(readFile(servers->root() / names[i]) == data[i], true) << names[i];
        expected.push_back("STOR /" + names[i]);
    }
    EXPECT_EQ(sentLines(log, "STOR "), expected);
    EXPECT_EQ(sentLines(log, "TYPE ").size(), 1u) << log;
    EXPECT_EQ(servers->connections(), 1);
}

// An item that failed and is sent again (the manager's Resubmit) runs on its own
// commands once more: it hears their log lines, their completion and their bytes,
// whether it starts alone or is queued behind a running item.
TEST_F(RealQueue, AnItemSentAgainHearsItsOwnCommands)
{
    auto& finished = heard.finished;
    const std::string late = randomBytes(30000, 7), late2 = randomBytes(31000, 9), other = randomBytes(25000, 8);
    writeFile(servers->root() / "other.bin", other);
    // late.bin and late2.bin are not on the server yet: their items fail.
    TTransferItem* first = add(item("late.bin"));
    TTransferItem* second = add(item("late2.bin"));
    TTransferItem* done = add(item("other.bin"));
    ASSERT_TRUE(runAll()) << log;
    ASSERT_EQ(first->State(), isFailed) << log;
    ASSERT_EQ(second->State(), isFailed) << log;
    ASSERT_EQ(done->State(), isDone) << log;

    // Alone: the connection is idle when it is sent again.
    writeFile(servers->root() / "late.bin", late);
    log.clear();
    finished.clear();
    first->SetState(isPending);
    queue->ProcessNext();
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(first->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "late.bin"), late);
    EXPECT_EQ(sentLines(log, "RETR ").size(), 1u) << log;
    EXPECT_EQ(first->BytesCopied, static_cast<int64_t>(late.size()));
    EXPECT_EQ(finished, (std::vector<std::pair<std::string, TTransferState>>{{"late.bin", isDone}}));

    // Behind a running item: sent again as g0.bin starts, it is queued ahead on the
    // connection behind g0.bin's commands (it stands before the g files in the list),
    // and heard when it starts.
    writeFile(servers->root() / "late2.bin", late2);
    std::vector<std::string> data;
    for (int i = 0; i < 4; ++i) {
        data.push_back(randomBytes(20000 + i, 60 + i));
        writeFile(servers->root() / ("g" + std::to_string(i) + ".bin"), data.back());
    }
    log.clear();
    finished.clear();
    heard.onStarting = [&](TTransferItems*, TTransferItem* i) {
        if (i->SourceName == "g0.bin" && second->State() == isFailed)
            second->SetState(isPending);
    };
    std::vector<TTransferItem*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(add(item("g" + std::to_string(i) + ".bin")));
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(second->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "late2.bin"), late2);
    EXPECT_EQ(second->BytesCopied, static_cast<int64_t>(late2.size()));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->State(), isDone) << i << "\n" << log;
        EXPECT_EQ(readFile(local / ("g" + std::to_string(i) + ".bin")) == data[i], true) << i;
    }
    // Each item of this run was fetched in list order after g0.bin and reported once,
    // done. Reports come as flushes end, and parallel flushes may end in any order.
    EXPECT_EQ(sentLines(log, "RETR "),
              (std::vector<std::string>{"RETR g0.bin", "RETR late2.bin", "RETR g1.bin", "RETR g2.bin", "RETR g3.bin"}))
        << log;
    std::sort(finished.begin(), finished.end());
    EXPECT_EQ(
        finished,
        (std::vector<std::pair<std::string, TTransferState>>{
            {"g0.bin", isDone}, {"g1.bin", isDone}, {"g2.bin", isDone}, {"g3.bin", isDone}, {"late2.bin", isDone}}))
        << log;
    EXPECT_EQ(servers->connections(), 1);
}

// What the user does to items while the next one waits on the connection behind
// the running one, on a peer that holds the running transfer where a test wants it.
class HeldQueue : public ::testing::Test {
protected:
    // The running a.bin's rule; b.bin, c.bin and d.bin each bring their own name
    // 500 times.
    void start(const std::string& aRule)
    {
        enginetest::EnsureApp();
        SocketTimeOut = 15000;
        windows.realConnections = true;
        std::string rules = R"J({"welcome": ["220 Hello"], "rules": [
            {"match": "USER ", "reply": ["331 Password"]},
            {"match": "PASS ", "reply": ["230 Logged in"]},
            {"match": "TYPE ", "reply": ["200 Type set"]},
            {"match": "PASV", "pasv": true},
            {"match": "NOOP", "reply": ["200 NOOP ok"]},
            {"match": "CWD ", "reply": ["250 Here"], "cwd": true},
            {"match": "QUIT", "reply": ["221 Bye"], "action": "close"},
            {"match": "RETR /a.bin", )J"
                            + aRule + "},";
        for (const char* n : {"b", "c", "d"})
            rules += std::string(R"J({"match": "RETR /)J") + n + R"J(.bin", "reply": ["150 Here"], "data": {"send": ")J"
                     + content(n) + R"J("}, "final": ["226 Done"]},)J";
        rules += R"J({"match": "SIZE ", "reply": ["550 No"]}], "default": ["502 Not here"]})J";
        server = testsupport::ScriptedFtpServer::start(rules);
        local = fs::temp_directory_path() / ("ostrand-queue-held-" + std::to_string(getpid()));
        fs::remove_all(local);
        fs::create_directories(local);
        queue = new TTransferItems();
        heard.listenTo(queue);
    }
    void TearDown() override
    {
        delete queue.data();
        Pump();
        server.reset();
        std::error_code ec;
        fs::remove_all(local, ec);
    }
    static std::string content(const std::string& n)
    {
        std::string s;
        for (int i = 0; i < 500; ++i)
            s += n;
        return s;
    }
    TTransferItem* add(const std::string& name, int64_t size)
    {
        auto i = std::make_unique<TTransferItem>();
        i->Host = server->host();
        i->Port = server->port();
        i->UserName = "user";
        i->Password = "secret";
        i->SourceFolder = "/";
        i->DestFolder = local.string() + "/";
        i->SourceName = name;
        i->Size = size;
        TTransferItem* raw = i.get();
        EXPECT_GE(queue->Add(i), 0);
        return raw;
    }
    bool received(const std::string& line) const
    {
        const std::vector<std::string> lines = server->received();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    int count(const std::string& line) const
    {
        const std::vector<std::string> lines = server->received();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The commands waiting on the connection (not the running one).
    size_t waiting() const { return queue->Connection() ? queue->Connection()->Thread()->Queue.Count() : 0; }
    bool idle()
    {
        return enginetest::PumpUntil(
            [&] { return queue->GetStateCount(isPending) == 0 && queue->GetStateCount(isBusy) == 0; }, 60000);
    }
    // Nothing waits on the connection and nothing runs there.
    bool connectionDrained()
    {
        TFTPComponent* c = queue->Connection();
        if (!c)
            return false;
        return enginetest::PumpUntil([&] { return c->Thread()->Queue.Count() == 0 && !c->Busy(); }, 30000);
    }

    enginetest::EngineSettingsRestorer restorer;
    RecordingWindows windows;
    std::unique_ptr<testsupport::ScriptedFtpServer> server;
    fs::path local;
    QPointer<TTransferItems> queue;
    QueueEvents heard;
    std::string& log = heard.log;
};

// a.bin sends half of what its size says and then holds its data connection open.
const char* const StalledA =
    R"J("reply": ["150 Here"], "data": {"send": "aaaaaaaaaa", "then": "stall"}, "final": ["226 Done"])J";

// Skip of the running item stops it alone: the next item, queued behind it, runs
// once, and so does the one after it.
TEST_F(HeldQueue, SkipOfTheRunningItemLeavesTheNextOnTheConnection)
{
    start(StalledA);
    TTransferItem* a = add("a.bin", 20);
    TTransferItem* b = add("b.bin", 500);
    TTransferItem* c = add("c.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return received("RETR /a.bin"); }, 30000)) << log;
    Pump();
    // The type and transfer of each item behind a.bin.
    EXPECT_EQ(waiting(), 2u * static_cast<size_t>(queue->GetStateCount(isPending)));
    EXPECT_EQ(b->State(), isPending);
    a->Abort();
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isCancelled) << log;
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(c->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "b.bin"), content("b"));
    EXPECT_EQ(readFile(local / "c.bin"), content("c"));
    EXPECT_EQ(count("RETR /b.bin"), 1);
    EXPECT_EQ(count("RETR /c.bin"), 1);
    EXPECT_EQ(count("TYPE I"), 1);
    EXPECT_EQ(server->connectionsSeen(), 1);
    EXPECT_EQ(queue->CompletedCount, 3);
}

// Stop of the running item on a server that says nothing more once its data
// connection is closed, not even to ABOR: the items behind it do not wait for a
// reply that will never come. The connection is made afresh and they run on it.
TEST_F(HeldQueue, StopOnASilentServerLeavesTheNextItemsReadyToRun)
{
    // a.bin paces 20 MB, so the stop lands in the middle of its data.
    start(R"J("reply": ["150 Here"], "data": {"size": 20000000, "chunk": 65536, "pause": 0.02}},
              {"match": "ABOR", "action": "stall")J");
    TTransferItem* a = add("a.bin", 20000000);
    TTransferItem* b = add("b.bin", 500);
    TTransferItem* c = add("c.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return a->BytesCopied > 0; }, 30000)) << log;
    a->Abort();
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isCancelled) << log;
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(c->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "b.bin"), content("b"));
    EXPECT_EQ(readFile(local / "c.bin"), content("c"));
    EXPECT_EQ(server->connectionsSeen(), 2) << "the first connection never speaks again";
    EXPECT_EQ(server->received(1).back(), "ABOR");
    EXPECT_EQ(log.find("Operation timed out"), std::string::npos) << log;
}

// Stop pressed as the server sends its final reply: all the data is in and the
// server confirms it, so the item is done, its file whole, and the next one runs.
// The server gives that reply only once it hears ABOR: the stop surely lands
// while the reply is awaited.
TEST_F(HeldQueue, StopAfterAllTheDataWhileTheServerConfirmsLeavesTheItemDone)
{
    start(R"J("reply": ["150 Here"], "data": {"send": "aaaaaaaaaaaaaaaaaaaa"}},
              {"match": "ABOR", "reply": ["226 Transfer complete.", "225 ABOR command successful."])J");
    TTransferItem* a = add("a.bin", 20);
    TTransferItem* b = add("b.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return a->BytesCopied == 20; }, 30000)) << log;
    a->Abort();
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "a.bin"), std::string(20, 'a'));
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "b.bin"), content("b"));
    EXPECT_TRUE(received("ABOR"));
    EXPECT_EQ(log.find("Action aborted by user."), std::string::npos) << log;
}

// Cancel all: every waiting item is cancelled and the running one stopped; the
// item that waited on the connection never reaches the server.
TEST_F(HeldQueue, CancelAllLeavesNothingRunningOrQueued)
{
    start(StalledA);
    TTransferItem* a = add("a.bin", 20);
    TTransferItem* b = add("b.bin", 500);
    TTransferItem* c = add("c.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return received("RETR /a.bin"); }, 30000)) << log;
    Pump();
    // The type and transfer of each item behind a.bin.
    EXPECT_EQ(waiting(), 2u * static_cast<size_t>(queue->GetStateCount(isPending)));
    // As the progress window's Cancel does it.
    for (int i = 0; i < queue->GetCount(); ++i)
        if (queue->GetItem(i)->State() == isPending)
            queue->GetItem(i)->SetState(isCancelled);
    a->Abort();
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(b->State(), isCancelled);
    EXPECT_EQ(c->State(), isCancelled);
    ASSERT_TRUE(connectionDrained()) << log;
    EXPECT_FALSE(received("RETR /b.bin"));
    EXPECT_FALSE(received("RETR /c.bin"));
    EXPECT_FALSE(fs::exists(local / "b.bin"));
    EXPECT_EQ(queue->GetStateCount(isCancelled), 3);
}

// The manager cancels the item queued behind the running one and removes the one
// after it: both leave the connection, the running item ends well and the last
// one follows it.
TEST_F(HeldQueue, CancelOrRemovalOfTheWaitingItemTakesItOffTheConnection)
{
    start(R"J("hold": "a", "reply": ["150 Here"], "data": {"send": "aaaaaaaaaa"}, "final": ["226 Done"])J");
    TTransferItem* a = add("a.bin", 10);
    TTransferItem* b = add("b.bin", 500);
    TTransferItem* c = add("c.bin", 500);
    TTransferItem* d = add("d.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return received("RETR /a.bin"); }, 30000)) << log;
    Pump();
    // The type and transfer of each item behind a.bin.
    EXPECT_EQ(waiting(), 2u * static_cast<size_t>(queue->GetStateCount(isPending)));
    b->SetState(isCancelled);
    delete c;
    server->release("a");
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isDone) << log;
    EXPECT_EQ(b->State(), isCancelled);
    EXPECT_EQ(d->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "a.bin"), "aaaaaaaaaa");
    EXPECT_EQ(readFile(local / "d.bin"), content("d"));
    ASSERT_TRUE(connectionDrained()) << log;
    EXPECT_FALSE(received("RETR /b.bin"));
    EXPECT_FALSE(received("RETR /c.bin"));
    EXPECT_EQ(count("RETR /d.bin"), 1);
    EXPECT_EQ(queue->GetCount(), 3);
}

// An item moved ahead of the one waiting on the connection runs first: the order
// of the list holds.
TEST_F(HeldQueue, AnItemMovedForwardRunsBeforeTheOneThatWaited)
{
    start(R"J("hold": "a", "reply": ["150 Here"], "data": {"send": "aaaaaaaaaa"}, "final": ["226 Done"])J");
    add("a.bin", 10);
    TTransferItem* b = add("b.bin", 500);
    TTransferItem* c = add("c.bin", 500);
    heard.started.clear();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return received("RETR /a.bin"); }, 30000)) << log;
    Pump();
    // The type and transfer of each item behind a.bin.
    EXPECT_EQ(waiting(), 2u * static_cast<size_t>(queue->GetStateCount(isPending)));
    queue->Move(queue->IndexOf(c), queue->IndexOf(b));
    server->release("a");
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(c->State(), isDone) << log;
    EXPECT_EQ(heard.startedNames(), (std::vector<std::string>{"a.bin", "c.bin", "b.bin"}));
    EXPECT_EQ(sentLines(log, "RETR "), (std::vector<std::string>{"RETR /a.bin", "RETR /c.bin", "RETR /b.bin"}));
    EXPECT_EQ(readFile(local / "b.bin"), content("b"));
    EXPECT_EQ(readFile(local / "c.bin"), content("c"));
}

// The connection is lost during the running item: it fails, and the item that
// waited behind it logs in again and arrives whole.
TEST_F(HeldQueue, ALostConnectionFailsTheRunningItemAndTheNextLogsInAgain)
{
    start(R"J("hold": "a", "reply": ["150 Here"], "data": {"send": "aaaaaaaaaa"}, "final": [], "action": "close",
              "once": true)J");
    TTransferItem* a = add("a.bin", 10);
    TTransferItem* b = add("b.bin", 500);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return received("RETR /a.bin"); }, 30000)) << log;
    Pump();
    EXPECT_EQ(waiting(), 2u); // b.bin's type and transfer
    server->release("a");
    ASSERT_TRUE(idle()) << log;
    EXPECT_EQ(a->State(), isFailed) << log;
    EXPECT_EQ(b->State(), isDone) << log;
    EXPECT_EQ(readFile(local / "b.bin"), content("b"));
    EXPECT_EQ(server->connectionsSeen(), 2);
}

} // namespace
