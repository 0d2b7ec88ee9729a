// What a queue reports of the items whose commands its connection ran ahead of the
// window: the window sat still while the engine fetched them, and then the user
// cancels, moves or resubmits, or the download folder is full. An item's final
// state, its pane's word and the log agree with the disk; a transfer hears only its
// own file's flush; no file is fetched twice.
#include "RealQueueFixture.h"
#include "engine/files/FileFlusher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sys/mount.h>

namespace {

// The items a queue sends ahead of the one running.
constexpr size_t Ahead = 8;

class QueueAhead : public RealQueue {
protected:
    // Puts count files of the given sizes on the server (a000.bin, ...), queues
    // "gone.bin" (not on the server: it fails first) and then them, each told to
    // dest, and lets the window sit still once the first is sent: the engine fetches
    // it and the items queued behind it, and the connection falls idle with their
    // files on disk while the window has heard of none of them.
    void runAhead(const std::vector<size_t>& sizes)
    {
        heard.onFinished = [this](TTransferItems*, TTransferItem* i) {
            finished[i->GetDestName()].push_back(i->State());
        };
        heard.started.clear();
        serverFrom = servers->log().size();
        gone = add(item("gone.bin"));
        putFiles("a", sizes);
        queueAll();
        // (After a refusal the names go without their folder.)
        ASSERT_TRUE(enginetest::PumpUntil(
            [&] {
                return log.find("RETR /" + names[0]) != std::string::npos
                       || log.find("RETR " + names[0]) != std::string::npos;
            },
            30000))
            << log;
        TFTPComponent* c = queue->Connection();
        ASSERT_NE(c, nullptr);
        // Without the event loop: the engine goes on by itself until nothing is left
        // on the connection (bounded only so that a fault ends the test).
        bool idle = false;
        for (int i = 0; i < 12000 && !idle; ++i) {
            idle = c->Thread()->Queue.Count() == 0 && !c->Busy();
            if (!idle)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(idle);
        ASSERT_FALSE(started.empty());
        // The items behind the one the window started last came whole, unheard of.
        const auto last = std::find(items.begin(), items.end(), started.back());
        ASSERT_NE(last, items.end());
        first = static_cast<size_t>(last - items.begin()) + 1;
        ASSERT_LE(first + Ahead, items.size());
        for (size_t i = first; i < first + Ahead; ++i) {
            ASSERT_EQ(items[i]->State(), isPending) << names[i];
            ASSERT_TRUE(fileReaches(local / names[i], data[i].size())) << names[i];
        }
    }

    // Files of the given sizes on the server, named prefix000.bin and on, random bytes.
    void putFiles(const std::string& prefix, const std::vector<size_t>& sizes)
    {
        for (size_t i = 0; i < sizes.size(); ++i) {
            char number[24];
            std::snprintf(number, sizeof number, "%03zu", i);
            names.push_back(prefix + number + ".bin");
            data.push_back(randomBytes(sizes[i], 500 + static_cast<unsigned>(i)));
            writeFile(servers->root() / names.back(), data.back());
        }
    }

    // An item for each file, told to dest, in the order of names.
    void queueAll()
    {
        for (size_t i = 0; i < names.size(); ++i) {
            auto it = item(names[i]);
            it->Size = static_cast<int64_t>(data[i].size());
            it->DestView = &dest;
            items.push_back(add(std::move(it)));
        }
    }

    // As the progress window's Cancel does it, item by item, or through the queue's
    // own CancelWaiting (quitting, a host tab that closes).
    void cancelAll(bool byQueue = false)
    {
        if (byQueue) {
            queue->CancelWaiting();
        } else {
            for (int i = 0; i < queue->GetCount(); ++i)
                if (queue->GetItem(i)->State() == isPending)
                    queue->GetItem(i)->SetState(isCancelled);
        }
        stopped = queue->FirstInState(isBusy);
        if (stopped)
            stopped->Abort();
    }

    // What the pane was told, and which files the server sent since serverFrom (by
    // its own log: a line the window never heard of counts too).
    void countWhatWasHeard()
    {
        told.clear();
        fetched.clear();
        for (const std::string& added : dest.added)
            ++told[added];
        std::istringstream in(servers->log().substr(serverFrom));
        std::string line;
        while (std::getline(in, line)) {
            const size_t retr = line.find("] RETR ");
            const size_t end = line.find(" completed=");
            if (retr != std::string::npos && end != std::string::npos) {
                const std::string path = line.substr(retr + 7, end - retr - 7);
                ++fetched[path.substr(path.find_last_of('/') + 1)];
            }
        }
    }

    // Done: the whole file, byte for byte, told to the pane and reported once; else
    // no file or a part of it that a resume can take up. The one item stopped while
    // it ran may have had every byte when its stop came, but not the server's word
    // that the transfer ended well: a resume finds nothing more to fetch (counted in
    // unconfirmed).
    void expectAgreesWithDisk(size_t i)
    {
        if (i == 0)
            countWhatWasHeard();
        SCOPED_TRACE(names[i]);
        std::error_code ec;
        const bool exists = fs::exists(local / names[i], ec);
        if (items[i]->State() == isDone) {
            ASSERT_TRUE(exists);
            EXPECT_TRUE(readFile(local / names[i]) == data[i]) << "a file reported done is not whole";
            const std::string told = (local / names[i]).string() + " 0 " + std::to_string(data[i].size());
            EXPECT_EQ(this->told[told], 1) << "the pane was not told";
            EXPECT_EQ(finished[names[i]], std::vector<TTransferState>{isDone});
        } else if (exists) {
            const std::string part = readFile(local / names[i]);
            const bool whole = items[i] == stopped && part == data[i];
            unconfirmed += whole;
            EXPECT_TRUE(whole || (part.size() < data[i].size() && data[i].compare(0, part.size(), part) == 0))
                << "state " << TransferStateText(items[i]->State(), tdDownload) << " with " << part.size() << " of "
                << data[i].size() << " bytes on disk";
        }
        EXPECT_FALSE(items[i]->Settling());
    }

    int fetches(const std::string& name)
    {
        countWhatWasHeard();
        return fetched[name];
    }

    FakePane dest;
    TTransferItem* gone = nullptr;
    std::vector<std::string> names;
    std::vector<std::string> data;
    std::vector<TTransferItem*> items;
    const std::vector<TTransferItem*>& started = heard.started;
    size_t first = 0; // the first of the items the engine fetched ahead
    std::map<std::string, std::vector<TTransferState>> finished;
    size_t serverFrom = 0;
    TTransferItem* stopped = nullptr; // the item running when Cancel was pressed
    int unconfirmed = 0;
    std::map<std::string, int> told;
    std::map<std::string, int> fetched;
};

// Cancel while eight waiting items have already arrived whole: those are reported
// done (pane told, log lines kept, one report each); the others are cancelled with
// no file.
TEST_F(QueueAhead, CancelReportsTheFilesThatHadArrivedAsDone)
{
    runAhead(std::vector<size_t>(18, 2131));
    if (HasFatalFailure())
        return;
    cancelAll();
    ASSERT_TRUE(runAll()) << log;
    for (size_t i = 0; i < items.size(); ++i) {
        expectAgreesWithDisk(i);
        if (i >= first && i < first + Ahead) {
            EXPECT_EQ(items[i]->State(), isDone) << names[i] << "\n" << log;
            EXPECT_EQ(fetches(names[i]), 1) << names[i];
        } else if (i > first + Ahead) {
            EXPECT_EQ(items[i]->State(), isCancelled) << names[i];
            EXPECT_EQ(fetches(names[i]), 0) << names[i];
        }
    }
    EXPECT_EQ(queue->FlushingCount(), 0);
}

// A move or a resubmit while the engine is ahead puts another item before the ones
// it fetched: each of those is reported done as it came, and no file is fetched twice.
TEST_F(QueueAhead, AMoveOrAResubmitFetchesNoFileTwice)
{
    for (const std::string action : {"move", "resubmit"}) {
        SCOPED_TRACE(action);
        runAhead(
            {2131, 70000, 2131, 300000, 1, 3, 2131, 40000, 2131, 2131, 2131, 2131, 9, 2131, 2131, 2131, 2131, 2131});
        if (HasFatalFailure())
            return;
        ASSERT_EQ(gone->State(), isFailed);
        if (action == "move") {
            queue->Move(queue->IndexOf(items.back()), queue->IndexOf(items[first]));
        } else {
            writeFile(servers->root() / "gone.bin", "here now");
            gone->SetState(isPending); // the manager's Resubmit
        }
        ASSERT_TRUE(runAll()) << log;
        // The server logs each file as it ends it, perhaps after its reply.
        enginetest::PumpUntil(
            [&] {
                countWhatWasHeard();
                return std::all_of(names.begin(), names.end(), [&](const std::string& n) { return fetched[n] > 0; });
            },
            10000);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->State(), isDone) << names[i] << "\n" << log;
            expectAgreesWithDisk(i);
            EXPECT_EQ(fetches(names[i]), 1) << names[i];
        }
        if (action == "resubmit") {
            EXPECT_EQ(gone->State(), isDone) << log;
        }
        // Afresh for the next action.
        delete queue.data();
        Pump();
        fs::remove_all(local);
        fs::create_directories(local);
        fs::remove(servers->root() / "gone.bin");
        queue = new TTransferItems();
        heard.listenTo(queue);
        log.clear();
        names.clear();
        data.clear();
        items.clear();
        heard.started.clear();
        finished.clear();
        dest.added.clear();
    }
}

// A small file system mounted for the test (root only), unmounted when it goes.
struct SmallFileSystem {
    explicit SmallFileSystem(const fs::path& At, const char* Size = "1m") : Path(At)
    {
        fs::create_directories(At);
        Mounted = ::mount("tmpfs", At.c_str(), "tmpfs", 0, (std::string("size=") + Size).c_str()) == 0;
        Error = Mounted ? 0 : errno;
    }
    ~SmallFileSystem()
    {
        WaitForFlushes();
        if (Mounted)
            ::umount2(Path.c_str(), MNT_DETACH);
    }
    // Writes a file until the file system is full.
    void Fill() const
    {
        std::FILE* f = std::fopen((Path / "filler").c_str(), "wb");
        if (!f)
            return;
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
    }
    fs::path Path;
    bool Mounted = false;
    int Error = 0;
};

// The downloads that ran ahead are cancelled; the user removes their files, the
// download folder fills up, and the same files are downloaded again: each fails with
// the system's reason, whatever the earlier downloads of the same names did.
TEST_F(QueueAhead, ADownloadIntoAFullFolderFailsWhateverRanBeforeUnderItsName)
{
    SmallFileSystem small(servers->work / "small");
    if (!small.Mounted)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(small.Error);
    local = small.Path;
    runAhead(std::vector<size_t>(18, 2131));
    if (HasFatalFailure())
        return;
    cancelAll(true);
    ASSERT_TRUE(runAll()) << log;
    WaitForFlushes();

    for (size_t i = first; i < first + Ahead; ++i)
        fs::remove(local / names[i]);
    small.Fill();
    std::vector<TTransferItem*> again;
    for (size_t i = first; i < first + Ahead; ++i) {
        auto it = item(names[i]);
        it->Size = static_cast<int64_t>(data[i].size());
        it->DestView = &dest;
        again.push_back(add(std::move(it)));
    }
    ASSERT_TRUE(runAll()) << log;
    for (size_t n = 0; n < again.size(); ++n) {
        const std::string& name = names[first + n];
        SCOPED_TRACE(name);
        EXPECT_EQ(again[n]->State(), isFailed) << log;
        // None of its bytes reached the disk: no empty file is left in its place.
        EXPECT_FALSE(fs::exists(local / name)) << log;
        EXPECT_NE(again[n]->LastError.find(std::strerror(ENOSPC)), std::string::npos) << again[n]->LastError;
    }
}

// A large download meets a full disk: it is fetched once and fails, its part kept
// for a resume; the downloads queued after it into that disk fail at once, saying
// why, without a data connection each (only those the connection had been given
// already are fetched), and none leaves an empty file; a download into another disk
// goes on. Every file is asked for by its own path: the start folder holds the same
// names with other bytes. Once room is made, a download into that disk runs again.
TEST_F(QueueAhead, AFullDiskFailsTheItemOnceAndTheItemsAfterItSaySo)
{
    SmallFileSystem small(servers->work / "small", "2m");
    if (!small.Mounted)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(small.Error);
    fs::create_directories(servers->root() / "bulk");
    auto put = [&](const std::string& name, size_t size, unsigned seed) {
        const std::string bytes = randomBytes(size, seed);
        writeFile(servers->root() / "bulk" / name, bytes);
        writeFile(servers->root() / name, randomBytes(size, seed + 1000));
        return bytes;
    };
    auto queueOne = [&](const std::string& name, const fs::path& into, size_t size) {
        auto it = item(name);
        it->SourceFolder = "/bulk/";
        it->DestFolder = into.string() + "/";
        it->Size = static_cast<int64_t>(size);
        it->DestView = &dest;
        return add(std::move(it));
    };
    const std::string big = put("big.bin", 3 << 20, 7);
    const std::string elsewhere = put("elsewhere.bin", 5000, 8);
    std::vector<std::string> smallNames, smallData;
    for (int i = 0; i < 30; ++i) {
        smallNames.push_back("s" + std::to_string(100 + i) + ".bin");
        smallData.push_back(put(smallNames.back(), 3000, 200 + static_cast<unsigned>(i)));
    }
    TTransferItem* bigItem = queueOne("big.bin", small.Path, big.size());
    TTransferItem* elsewhereItem = queueOne("elsewhere.bin", local, elsewhere.size());
    std::vector<TTransferItem*> smallItems;
    for (size_t i = 0; i < smallNames.size(); ++i)
        smallItems.push_back(queueOne(smallNames[i], small.Path, smallData[i].size()));
    ASSERT_TRUE(runAll()) << log;
    WaitForFlushes();

    EXPECT_EQ(bigItem->State(), isFailed) << log;
    EXPECT_EQ(fetches("big.bin"), 1) << "a file that met a full disk was fetched again\n" << log;
    const std::string part = readFile(small.Path / "big.bin");
    EXPECT_TRUE(!part.empty() && part.size() < big.size() && big.compare(0, part.size(), part) == 0)
        << part.size() << " bytes on disk";
    EXPECT_EQ(elsewhereItem->State(), isDone) << log;
    EXPECT_TRUE(readFile(local / "elsewhere.bin") == elsewhere) << "not the file of its own folder";
    int fetchedAfter = 0;
    for (size_t i = 0; i < smallItems.size(); ++i) {
        SCOPED_TRACE(smallNames[i]);
        EXPECT_EQ(smallItems[i]->State(), isFailed) << log;
        EXPECT_FALSE(fs::exists(small.Path / smallNames[i])) << "an empty file was left";
        EXPECT_NE(smallItems[i]->LastError.find(std::strerror(ENOSPC)), std::string::npos) << smallItems[i]->LastError;
        fetchedAfter += fetches(smallNames[i]);
    }
    EXPECT_LE(fetchedAfter, static_cast<int>(Ahead)) << log;
    for (const std::string& line : sentLines(log, "RETR "))
        EXPECT_EQ(line.rfind("RETR /bulk/", 0), 0u) << line;

    // Room made (the part removed): the same download runs again, whole.
    fs::remove(small.Path / "big.bin");
    smallItems[0]->SetState(isPending);
    queue->ProcessNext();
    ASSERT_TRUE(runAll()) << log;
    EXPECT_EQ(smallItems[0]->State(), isDone) << log;
    EXPECT_TRUE(readFile(small.Path / smallNames[0]) == smallData[0]);
}

// Cancel pressed at random moments over many runs: every item's end agrees with the
// disk and nothing is left of any flush once the queue is gone. The suite runs a few
// hundred files twice; tests/soak/queue_cancel_soak.sh runs 2,000 files 20 times.
TEST_F(QueueAhead, RandomCancelsLeaveEveryItemAgreeingWithTheDisk)
{
    auto setting = [](const char* name, int fallback) {
        const char* value = std::getenv(name);
        return value && *value ? std::atoi(value) : fallback;
    };
    const int files = setting("OSTRAND_SOAK_FILES", 300);
    const int runs = setting("OSTRAND_SOAK_RUNS", 2);
    const unsigned seed = static_cast<unsigned>(setting("OSTRAND_SOAK_SEED", 4501));
    std::mt19937 random(seed);
    // Mostly small files (written by the flushing threads), some empty, a few large.
    std::vector<size_t> sizes;
    for (int i = 0; i < files; ++i) {
        const unsigned kind = random() % 20;
        sizes.push_back(kind == 0 ? 0 : kind == 1 ? 300000 + random() % 200000 : random() % 40000);
    }
    putFiles("s", sizes);
    const int64_t ticketsBefore = TFlushTicket::Live();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed));
        finished.clear();
        dest.added.clear();
        items.clear();
        log.clear();
        serverFrom = servers->log().size();
        fs::remove_all(local);
        fs::create_directories(local);
        heard.onFinished = [this](TTransferItems*, TTransferItem* i) {
            finished[i->GetDestName()].push_back(i->State());
        };
        queueAll();
        // Cancel once a random number of items have ended, after letting the engine
        // work ahead of a window that sits still for a random while.
        const int before = static_cast<int>(random() % static_cast<unsigned>(files));
        ASSERT_TRUE(enginetest::PumpUntil(
            [&] { return queue->CompletedCount >= before || queue->GetStateCount(isPending) == 0; }, 120000));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        cancelAll(run % 2 == 1);
        ASSERT_TRUE(runAll()) << log;
        WaitForFlushes();
        EXPECT_EQ(queue->SettlingCount(), 0);
        int done = 0, cancelled = 0, failed = 0, partial = 0;
        unconfirmed = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            expectAgreesWithDisk(i);
            done += items[i]->State() == isDone;
            cancelled += items[i]->State() == isCancelled;
            failed += items[i]->State() == isFailed;
            partial += items[i]->State() != isDone && fs::exists(local / names[i]);
            EXPECT_LE(fetched[names[i]], 1) << names[i];
        }
        std::cout << "run " << run << ": cancel after " << before << " ended: " << done << " done, " << cancelled
                  << " cancelled, " << failed << " failed, " << partial << " with a file (" << unconfirmed
                  << " of them whole, stopped before the server's final reply)" << std::endl;
        // A fresh queue for the next run; nothing of this one's flushes stays behind.
        delete queue.data();
        Pump();
        EXPECT_EQ(TFlushTicket::Live(), ticketsBefore) << "an outcome was left behind";
        queue = new TTransferItems();
        heard.listenTo(queue);
        if (HasFailure())
            return;
    }
}

// The Cancel soak against a full disk: the files (in /bulk/; the start folder holds
// the same names with other bytes) go into a file system that holds about half of
// them, Cancel pressed at a random moment of each run. Every Done file is whole and
// its own folder's, none is fetched twice, a file that could not be written leaves
// no file or a part a resume takes up (never an empty one), and a download refused
// for the full disk opened no data connection (one the connection was given before
// the disk was found full was fetched then, once). tests/soak/queue_cancel_soak.sh
// runs it with MODE=full-disk.
TEST_F(QueueAhead, RandomCancelsIntoAFullDiskLeaveEveryItemAgreeingWithTheDisk)
{
    auto setting = [](const char* name, int fallback) {
        const char* value = std::getenv(name);
        return value && *value ? std::atoi(value) : fallback;
    };
    const int files = setting("OSTRAND_SOAK_FILES", 300);
    const int runs = setting("OSTRAND_SOAK_RUNS", 2);
    const unsigned seed = static_cast<unsigned>(setting("OSTRAND_SOAK_SEED", 4502));
    std::mt19937 random(seed);
    std::vector<size_t> sizes;
    size_t total = 0;
    for (int i = 0; i < files; ++i) {
        const unsigned kind = random() % 20;
        sizes.push_back(kind == 0 ? 0 : kind == 1 ? 300000 + random() % 200000 : random() % 40000);
        total += sizes.back();
    }
    SmallFileSystem small(servers->work / "small", (std::to_string(total / 2 / 1024 + 64) + "k").c_str());
    if (!small.Mounted)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(small.Error);
    local = small.Path;
    fs::create_directories(servers->root() / "bulk");
    putFiles("s", sizes);
    for (size_t i = 0; i < names.size(); ++i) {
        fs::rename(servers->root() / names[i], servers->root() / "bulk" / names[i]);
        writeFile(servers->root() / names[i], randomBytes(sizes[i], 9000 + static_cast<unsigned>(i)));
    }
    const int64_t ticketsBefore = TFlushTicket::Live();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " of seed " + std::to_string(seed));
        finished.clear();
        dest.added.clear();
        items.clear();
        log.clear();
        serverFrom = servers->log().size();
        for (const auto& entry : fs::directory_iterator(local))
            fs::remove_all(entry.path());
        heard.onFinished = [this](TTransferItems*, TTransferItem* i) {
            finished[i->GetDestName()].push_back(i->State());
        };
        queueAll();
        for (TTransferItem* i : items)
            i->SourceFolder = "/bulk/";
        const int before = static_cast<int>(random() % static_cast<unsigned>(files));
        ASSERT_TRUE(enginetest::PumpUntil(
            [&] { return queue->CompletedCount >= before || queue->GetStateCount(isPending) == 0; }, 120000));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        cancelAll(run % 2 == 1);
        ASSERT_TRUE(runAll()) << log;
        WaitForFlushes();
        int done = 0, cancelled = 0, failed = 0, refused = 0, refusedFetched = 0, partial = 0;
        unconfirmed = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            expectAgreesWithDisk(i);
            SCOPED_TRACE(names[i]);
            done += items[i]->State() == isDone;
            cancelled += items[i]->State() == isCancelled;
            failed += items[i]->State() == isFailed;
            std::error_code ec;
            const bool exists = fs::exists(local / names[i], ec);
            partial += items[i]->State() != isDone && exists;
            if (items[i]->State() != isDone && exists && !data[i].empty()) {
                EXPECT_GT(fs::file_size(local / names[i], ec), 0u) << "an empty file was left";
            }
            EXPECT_LE(fetched[names[i]], 1);
            if (items[i]->LastError.find("was not downloaded: ") != std::string::npos) {
                ++refused;
                refusedFetched += fetched[names[i]];
            }
        }
        // A refusal opens no data connection. Only the items the connection had been
        // given before a write found the disk full were fetched (their own writes
        // failed, and at their turn they are refused): at most Ahead per such write.
        const int writesIntoFullDisk = failed - refused;
        EXPECT_LE(refusedFetched, static_cast<int>(Ahead) * writesIntoFullDisk)
            << "refused for the full disk, yet fetched";
        for (const std::string& line : sentLines(log, "RETR "))
            EXPECT_EQ(line.rfind("RETR /bulk/", 0), 0u) << line;
        std::cout << "run " << run << ": cancel after " << before << " ended: " << done << " done, " << cancelled
                  << " cancelled, " << failed << " failed (" << refused << " of them refused at their turn, "
                  << refusedFetched << " of those fetched ahead before the disk was found full), " << partial
                  << " with a file (" << unconfirmed << " of them whole, stopped before the server's "
                  << "final reply)" << std::endl;
        delete queue.data();
        Pump();
        EXPECT_EQ(TFlushTicket::Live(), ticketsBefore) << "an outcome was left behind";
        queue = new TTransferItems();
        heard.listenTo(queue);
        if (HasFailure())
            return;
    }
}

} // namespace
