// Posting to the message target from other threads, dropping on destruction,
// timers; the auto-reset event and the string list.
#include "platform/net/AutoResetEvent.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/StringList.h"

#include "tests/support/EventPump.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace platform;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "net_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return *a;
}


struct Counted : TMessageData {
    explicit Counted(std::atomic<int>& alive, int value) : alive(alive), value(value) { ++alive; }
    ~Counted() override { --alive; }
    std::atomic<int>& alive;
    int value;
};

} // namespace

TEST(MessageTarget, DeliversPostsFromOtherThreadsInOrderOnItsOwnThread)
{
    app();
    EXPECT_EQ(WM_FTPEVENT, 1035u);
    EXPECT_EQ(WM_UPDATEMASK, 1224u);
    EXPECT_EQ(WM_TRANSFERSDONE, 2024u);
    EXPECT_EQ(WM_OLEDROPPED, 1280u);
    std::atomic<int> alive{0};
    MessageTarget target;
    std::vector<int> seen;
    std::thread::id handlerThread;
    target.SetMessageHandler([&](unsigned message, intptr_t param, std::unique_ptr<TMessageData> data) {
        EXPECT_EQ(message, WM_FTPEVENT);
        seen.push_back(static_cast<int>(param) * 1000 + static_cast<Counted*>(data.get())->value);
        handlerThread = std::this_thread::get_id();
    });
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            target.Post(WM_FTPEVENT, 1044, std::make_unique<Counted>(alive, i));
    });
    poster.join();
    testsupport::PumpUntil([&] { return seen.size() == 100; });
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], 1044000 + i);
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(alive.load(), 0) << "every data object freed after its handler";
}

TEST(MessageTarget, WaitingMessagesAreDroppedWithTheTarget)
{
    app();
    std::atomic<int> alive{0};
    bool called = false;
    {
        MessageTarget target;
        target.SetMessageHandler([&](unsigned, intptr_t, std::unique_ptr<TMessageData>) { called = true; });
        target.Post(WM_FTPEVENT, 1, std::make_unique<Counted>(alive, 1));
        target.Post(WM_FTPEVENT, 2, std::make_unique<Counted>(alive, 2));
        EXPECT_EQ(alive.load(), 2);
    }
    EXPECT_EQ(alive.load(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(MessageTarget, TimersTickWithTheirId)
{
    app();
    MessageTarget target;
    std::vector<int> ticks;
    target.SetTimerHandler([&](int id) { ticks.push_back(id); });
    target.SetTimer(7, 10);
    EXPECT_EQ(target.TimerInterval(7), 10);
    testsupport::PumpUntil([&] { return ticks.size() >= 2; });
    EXPECT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], 7);
    target.KillTimer(7);
    EXPECT_EQ(target.TimerInterval(7), 0);
}

TEST(AutoResetEvent, WakesOnceAndResets)
{
    AutoResetEvent e;
    EXPECT_FALSE(e.WaitFor(10));
    e.Set();
    EXPECT_TRUE(e.WaitFor(10));
    EXPECT_FALSE(e.WaitFor(10)) << "reset after one wait";
    std::thread setter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        e.Set();
    });
    e.Wait();
    setter.join();
}

TEST(StringList, KeepsOrderObjectsAndCaseInsensitiveLookup)
{
    struct Entry {
        int size;
    };
    TStringListOf<Entry> list;
    list.Add("README.txt", std::make_shared<Entry>(Entry{10}));
    list.Add("a b", nullptr);
    list.Add("x,\"y\"");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOf("readme.TXT"), 0);
    EXPECT_EQ(list.IndexOf("missing"), -1);
    EXPECT_EQ(list.Objects(0)->size, 10);
    EXPECT_EQ(list.Objects(1), nullptr);
    EXPECT_EQ(list.CommaText(), "README.txt,\"a b\",\"x,\"\"y\"\"\"");
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), "a b");
}
