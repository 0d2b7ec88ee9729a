#include "engine/files/FileFlusher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct RestoreFlush {
    ~RestoreFlush() { SetFlushFunction(nullptr); }
};

fs::path TestFolder()
{
    fs::path dir = fs::temp_directory_path()
                   / ("flusher-" + std::to_string(::getpid()) + "-"
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int WriteFile(const fs::path& path, const std::string& text)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    return fd;
}

} // namespace

// Many downloads end at once and are flushed together: each still ends with its own
// outcome, every descriptor is closed, and the tickets are found under their names.
TEST(FileFlusher, EveryFileOfABurstEndsWithItsOwnOutcome)
{
    RestoreFlush restore;
    const fs::path dir = TestFolder();
    std::mutex lock;
    std::set<int> failing;
    std::atomic<int> flushed{0};
    SetFlushFunction([&](int fd) {
        ++flushed;
        std::lock_guard guard(lock);
        return failing.count(fd) ? EIO : 0;
    });

    constexpr int Files = 200;
    std::vector<int> fds;
    std::vector<std::shared_ptr<TFlushTicket>> tickets;
    std::vector<std::string> names;
    // All open before the first is handed over: no descriptor number is used twice.
    for (int i = 0; i < Files; ++i) {
        names.push_back((dir / ("file" + std::to_string(i))).string());
        fds.push_back(WriteFile(names.back(), "data " + std::to_string(i)));
    }
    {
        std::lock_guard guard(lock);
        failing = {fds[7], fds[150]};
    }
    for (int i = 0; i < Files; ++i)
        tickets.push_back(FlushAndClose(fds[i]));
    WaitForFlushes();

    EXPECT_EQ(flushed.load(), Files);
    for (int i = 0; i < Files; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(tickets[i]->Ended());
        EXPECT_EQ(tickets[i]->Error(), (i == 7 || i == 150) ? EIO : 0);
        EXPECT_EQ(::fcntl(fds[i], F_GETFD), -1) << "descriptor left open";
        EXPECT_TRUE(tickets[i]->HandedOver());
    }
    fs::remove_all(dir);
}

// The system's own flush: the data is on disk and whole when the ticket ends, and a
// waiter that comes after the end is told at once. A pipe cannot be flushed; that is
// no failure.
TEST(FileFlusher, RealFlushesEndCleanAndALateWaiterIsToldAtOnce)
{
    const fs::path dir = TestFolder();
    std::vector<std::shared_ptr<TFlushTicket>> tickets;
    for (int i = 0; i < 20; ++i) {
        const fs::path path = dir / ("real" + std::to_string(i));
        tickets.push_back(FlushAndClose(WriteFile(path, std::string(4096 * (i + 1), char('a' + i)))));
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ::close(pipeFds[0]);
    tickets.push_back(FlushAndClose(pipeFds[1]));
    WaitForFlushes();

    for (size_t i = 0; i < tickets.size(); ++i) {
        int told = -1;
        tickets[i]->WhenDone([&](int error) { told = error; });
        EXPECT_EQ(told, 0) << i;
    }
    for (int i = 0; i < 20; ++i) {
        std::ifstream in(dir / ("real" + std::to_string(i)), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), std::string(4096 * (i + 1), char('a' + i)));
    }
    fs::remove_all(dir);
}

// One name downloaded three times (the same file queued again, a resubmit): each
// download's flush ends the ticket that download brought, with its own outcome, and
// the content handed over last is the one on disk. No outcome is kept anywhere once
// its holders let go of it.
TEST(FileFlusher, EachDownloadOfOneNameHearsItsOwnOutcome)
{
    const fs::path dir = TestFolder();
    const std::string name = (dir / "thrice.bin").string();
    const int64_t liveBefore = TFlushTicket::Live();
    {
        auto first = std::make_shared<TFlushTicket>();
        auto second = std::make_shared<TFlushTicket>();
        auto third = std::make_shared<TFlushTicket>();
        EXPECT_FALSE(first->HandedOver());
        const int fd = WriteFile(name, "first");
        EXPECT_EQ(FlushAndClose(fd, first), first);
        EXPECT_EQ(WriteFlushAndClose(name, "second", second), second);
        // The third cannot be written (its folder is a file): only its own ticket says so.
        std::ofstream(dir / "plain") << "x";
        EXPECT_EQ(WriteFlushAndClose((dir / "plain" / "thrice.bin").string(), "third", third), third);
        FlushWaitingNow();
        WaitForFlushes();
        for (const auto& ticket : {first, second, third}) {
            EXPECT_TRUE(ticket->HandedOver());
            EXPECT_TRUE(ticket->Ended());
        }
        EXPECT_EQ(first->Error(), 0);
        EXPECT_EQ(second->Error(), 0);
        EXPECT_EQ(third->Error(), ENOTDIR);
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "second");
    }
    EXPECT_EQ(TFlushTicket::Live(), liveBefore);
    fs::remove_all(dir);
}

// Pauses of an hour between rounds while it lives, after a first round made now:
// the next round is due only an hour later unless something starts it.
struct HourLongRoundGaps {
    explicit HourLongRoundGaps(const fs::path& Dir)
    {
        SetFlushRoundGaps(std::chrono::hours(1), std::chrono::hours(1));
        WriteFlushAndClose((Dir / "first").string(), "first");
        FlushWaitingNow();
        WaitForFlushes();
    }
    ~HourLongRoundGaps() { SetFlushRoundGaps({}, {}); }
};

// Files that wait for their round go at once when told nothing more is coming: with
// the pauses between rounds made an hour long, only that word gets them to disk.
TEST(FileFlusher, FilesWaitingForTheirRoundGoWhenNothingMoreIsComing)
{
    const fs::path dir = TestFolder();
    const HourLongRoundGaps gaps(dir);

    std::vector<std::shared_ptr<TFlushTicket>> tickets;
    std::vector<std::future<int>> ends;
    for (int i = 0; i < 5; ++i) {
        const std::string name = (dir / ("late" + std::to_string(i))).string();
        tickets.push_back(i % 2 ? WriteFlushAndClose(name, "late " + std::to_string(i))
                                : FlushAndClose(WriteFile(name, "late " + std::to_string(i))));
        auto told = std::make_shared<std::promise<int>>();
        ends.push_back(told->get_future());
        tickets.back()->WhenDone([told](int error) { told->set_value(error); });
    }
    FlushWaitingNow();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Bounded only so that a fault ends the test instead of hanging it.
        ASSERT_EQ(ends[i].wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_EQ(ends[i].get(), 0);
        std::ifstream in(dir / ("late" + std::to_string(i)), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "late " + std::to_string(i));
    }
    fs::remove_all(dir);
}

// A small download handed over as content is created and written while it waits for
// its round, so the round only flushes it; it is not reported done before that flush.
TEST(FileFlusher, ContentIsWrittenBeforeItsRoundAndReportedOnlyAfterTheFlush)
{
    const fs::path dir = TestFolder();
    const HourLongRoundGaps gaps(dir);

    const std::string name = (dir / "held").string();
    std::shared_ptr<TFlushTicket> ticket = WriteFlushAndClose(name, "held content");
    auto written = std::async(std::launch::async, [&] { WaitForHeldWrite(name); });
    // Bounded only so that a fault ends the test instead of hanging it.
    ASSERT_EQ(written.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "held content");
    EXPECT_FALSE(ticket->Ended()); // its round is an hour away

    FlushWaitingNow();
    WaitForFlushes();
    EXPECT_TRUE(ticket->Ended());
    EXPECT_EQ(ticket->Error(), 0);
    fs::remove_all(dir);
}

// Content handed over for a folder that is not there yet gets its folder made; a name
// whose folder cannot be made ends with the reason, and nothing else is touched.
TEST(FileFlusher, ContentGoesIntoItsFolderMadeWhenMissing)
{
    const fs::path dir = TestFolder();
    std::ofstream(dir / "plain") << "a file, not a folder";
    struct TCase {
        fs::path Name;
        int Error; // the ticket's outcome
    };
    const TCase cases[] = {
        {dir / "there", 0},
        {dir / "new" / "deeper" / "file", 0},
        {dir / "plain" / "file", ENOTDIR},
    };
    std::vector<std::shared_ptr<TFlushTicket>> tickets;
    for (const TCase& c : cases)
        tickets.push_back(WriteFlushAndClose(c.Name.string(), "content of " + c.Name.filename().string()));
    FlushWaitingNow();
    WaitForFlushes();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        ASSERT_TRUE(tickets[i]->Ended());
        EXPECT_EQ(tickets[i]->Error(), cases[i].Error);
        if (cases[i].Error == 0) {
            std::ifstream in(cases[i].Name, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), "content of " + cases[i].Name.filename().string());
        }
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
    fs::remove_all(dir);
}
