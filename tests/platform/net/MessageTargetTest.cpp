// Posting to the message target from other threads, dropping on destruction,
// detaching and disposing inside a handler, nested event loops inside a handler,
// timers; the auto-reset event and the string list.
#include "platform/net/AutoResetEvent.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/StringList.h"

#include "tests/support/EventPump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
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

TEST(MessageTarget, MessagesPostedWithoutAWakeUpGoWithTheNextOneInOrder)
{
    app();
    MessageTarget target;
    std::vector<int> seen;
    target.SetMessageHandler(
        [&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) { seen.push_back(static_cast<int>(param)); });
    std::thread poster([&] {
        target.Post(WM_FTPEVENT, 1, nullptr, false);
        target.Post(WM_FTPEVENT, 2, nullptr, false);
    });
    poster.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.empty()) << "no wake-up was asked for";
    std::thread waker([&] { target.Post(WM_FTPEVENT, 3); });
    waker.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // Or the poster wakes the target for what waits.
    std::thread idle([&] {
        target.Post(WM_FTPEVENT, 4, nullptr, false);
        target.WakeForWaiting();
    });
    idle.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen.back(), 4);
    // Nothing waits: no wake-up, nothing delivered twice.
    target.WakeForWaiting();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 4u);
}

// A poster that has nothing more to post says so; the target tells its own thread
// only once everything posted before has been handled, also what was posted
// without a wake-up, and also when nothing waits at all.
TEST(MessageTarget, SettledIsToldAfterEverythingPostedBeforeIt)
{
    app();
    MessageTarget target;
    std::vector<int> seen;
    std::vector<size_t> settledAt; // how many messages had been handled each time
    target.SetMessageHandler(
        [&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) { seen.push_back(static_cast<int>(param)); });
    target.SetSettledHandler([&] { settledAt.push_back(seen.size()); });
    std::thread poster([&] {
        target.Post(WM_FTPEVENT, 1, nullptr, false);
        target.Post(WM_FTPEVENT, 2);
        target.Post(WM_FTPEVENT, 3, nullptr, false);
        target.PostSettled();
    });
    poster.join();
    EXPECT_FALSE(target.Quiet()) << "messages wait";
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !settledAt.empty(); }));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(settledAt, std::vector<size_t>{3});
    EXPECT_TRUE(target.Quiet());

    // Nothing waits: told all the same, once.
    std::thread idle([&] { target.PostSettled(); });
    idle.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return settledAt.size() == 2; }));
    testsupport::PumpPosted();
    EXPECT_EQ(settledAt, (std::vector<size_t>{3, 3}));

    // A handler that runs a nested loop: the settling waits until it has returned.
    bool inHandler = false, settledInHandler = false;
    target.SetMessageHandler([&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) {
        seen.push_back(static_cast<int>(param));
        if (param != 4)
            return;
        inHandler = true;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        std::thread late([&] { target.PostSettled(); });
        late.join();
        loop.exec();
        testsupport::PumpPosted();
        // Outlasts the delivery's share of the event loop, so that it yields after
        // this handler (as a modal prompt does): the settling is told all the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        inHandler = false;
    });
    target.SetSettledHandler([&] {
        settledInHandler |= inHandler;
        settledAt.push_back(seen.size());
    });
    target.Post(WM_FTPEVENT, 4);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return settledAt.size() == 3; }));
    EXPECT_FALSE(settledInHandler);
    EXPECT_EQ(settledAt.back(), 4u);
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

TEST(MessageTarget, KeepsEachPostersOrderWhilePostingRacesDelivery)
{
    app();
    std::atomic<int> alive{0};
    MessageTarget target;
    constexpr int Threads = 4;
    constexpr int PerThread = 2000;
    std::map<intptr_t, std::vector<int>> seen; // poster -> values in delivery order
    int delivered = 0;
    target.SetMessageHandler([&](unsigned, intptr_t param, std::unique_ptr<TMessageData> data) {
        seen[param].push_back(static_cast<Counted*>(data.get())->value);
        ++delivered;
    });
    std::atomic<bool> go{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t)
        posters.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < PerThread; ++i)
                target.Post(WM_FTPEVENT, t, std::make_unique<Counted>(alive, i));
        });
    go = true;
    // The target's own thread posts too, while it delivers.
    for (int i = 0; i < PerThread; ++i) {
        target.Post(WM_FTPEVENT, Threads, std::make_unique<Counted>(alive, i));
        if (i % 50 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return delivered == (Threads + 1) * PerThread; })) << delivered;
    for (auto& p : posters)
        p.join();
    for (intptr_t t = 0; t <= Threads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(PerThread)) << "poster " << t;
        for (int i = 0; i < PerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "poster " << t;
    }
    EXPECT_EQ(alive.load(), 0);
}

// A handler that runs a nested event loop (a modal prompt, a wait for a folder to
// open) needs the messages after its own: the loop waits for them.
TEST(MessageTarget, HandlerRunningANestedLoopStillGetsTheMessagesAfterIt)
{
    app();
    struct Case {
        const char* name;
        bool spin; // the nested loop polls without waiting rather than waits
    };
    for (const Case c : {Case{"waiting loop", false}, Case{"polling loop", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> alive{0};
        MessageTarget target;
        std::vector<int> seen;
        bool nestedEnded = false;
        std::thread late;
        std::function<void()> quitNested;
        target.SetMessageHandler([&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) {
            seen.push_back(static_cast<int>(param));
            if (param == 4 && quitNested)
                quitNested();
            if (param != 1)
                return;
            // Message 1: waits, inside its handler, for 2 and 3 (posted with it) and
            // for 4, posted by another thread while the loop runs.
            late = std::thread([&] { target.Post(WM_FTPEVENT, 4, std::make_unique<Counted>(alive, 4)); });
            const auto done = [&] { return seen.size() >= 4; };
            if (c.spin) {
                QElapsedTimer clock;
                clock.start();
                while (!done() && clock.elapsed() < 30000)
                    QCoreApplication::processEvents();
            } else {
                // Nothing but the messages wakes this loop: it ends in the handler of
                // the fourth.
                QEventLoop loop;
                quitNested = [&] { loop.quit(); };
                QTimer::singleShot(30000, &loop, &QEventLoop::quit); // only so a fault fails, not hangs
                loop.exec();
                quitNested = nullptr;
            }
            nestedEnded = done();
        });
        target.Post(WM_FTPEVENT, 1, std::make_unique<Counted>(alive, 1));
        target.Post(WM_FTPEVENT, 2, std::make_unique<Counted>(alive, 2));
        target.Post(WM_FTPEVENT, 3, std::make_unique<Counted>(alive, 3));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.size() >= 4; }));
        late.join();
        EXPECT_TRUE(nestedEnded) << "the messages after the first reached the nested loop";
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
        target.Post(WM_FTPEVENT, 5);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.size() == 5; })) << "delivery goes on after the loop";
        EXPECT_EQ(seen.back(), 5);
        EXPECT_EQ(alive.load(), 0);
    }
}

// Detach, or disposal of the target, inside a handler: the messages waiting behind
// it and those posted later are dropped and their data freed; nothing is delivered
// to the handler again.
TEST(MessageTarget, DetachOrDisposeInsideAHandlerDropsTheWaitingMessages)
{
    app();
    for (const bool dispose : {false, true}) {
        SCOPED_TRACE(dispose ? "DisposeMessageTarget" : "Detach");
        std::atomic<int> alive{0};
        auto* target = new MessageTarget;
        QPointer<MessageTarget> watch(target);
        std::vector<int> seen;
        target->SetMessageHandler([&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) {
            seen.push_back(static_cast<int>(param));
            if (param != 2)
                return;
            if (dispose)
                DisposeMessageTarget(target);
            else
                target->Detach();
            EXPECT_EQ(alive.load(), 1) << "the waiting messages' data freed; only this one's lives";
            target->Post(WM_FTPEVENT, 9, std::make_unique<Counted>(alive, 9)); // later: dropped
            EXPECT_EQ(alive.load(), 1);
        });
        for (int i = 1; i <= 5; ++i)
            target->Post(WM_FTPEVENT, i, std::make_unique<Counted>(alive, i));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return seen.size() >= 2 && (!dispose || watch.isNull()); }));
        testsupport::PumpPosted();
        EXPECT_EQ(seen, (std::vector<int>{1, 2}));
        EXPECT_EQ(alive.load(), 0);
        if (dispose)
            EXPECT_TRUE(watch.isNull()) << "disposed once its handler returned";
        else
            delete target;
    }
}

// A target deleted (by another handler, or its owner) while messages posted from
// another thread wait in it and its wake-up is queued.
TEST(MessageTarget, DeletedWithMessagesFromAnotherThreadWaiting)
{
    app();
    std::atomic<int> alive{0};
    bool called = false;
    auto* target = new MessageTarget;
    target->SetMessageHandler([&](unsigned, intptr_t, std::unique_ptr<TMessageData>) { called = true; });
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            target->Post(WM_FTPEVENT, i, std::make_unique<Counted>(alive, i));
    });
    poster.join();
    EXPECT_EQ(alive.load(), 100);
    delete target;
    EXPECT_EQ(alive.load(), 0);
    testsupport::PumpPosted();
    EXPECT_FALSE(called);
}

// A handler that replaces the handler: the next message, already waiting in the
// same wake-up, goes to the new one; a cleared handler drops the rest.
TEST(MessageTarget, HandlerReplacedOrClearedBetweenMessagesOfOneWakeUp)
{
    app();
    std::atomic<int> alive{0};
    MessageTarget target;
    std::vector<std::string> seen;
    MessageTarget::MessageHandler second = [&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) {
        seen.push_back("second " + std::to_string(param));
        target.SetMessageHandler(nullptr);
    };
    target.SetMessageHandler([&](unsigned, intptr_t param, std::unique_ptr<TMessageData>) {
        seen.push_back("first " + std::to_string(param));
        target.SetMessageHandler(second);
    });
    for (int i = 1; i <= 4; ++i)
        target.Post(WM_FTPEVENT, i, std::make_unique<Counted>(alive, i));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return alive.load() == 0; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second 2"}));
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

TEST(MessageTarget, ATimerSetBeforeTheApplicationObjectTicksOnceTheLoopRuns)
{
    // Run on its own, this test makes the application object only after the timer
    // is set, as the program does for a connection begun while it starts.
    auto* target = new MessageTarget;
    int ticks = 0;
    target->SetTimerHandler([&ticks](int Id) {
        if (Id == 7)
            ++ticks;
    });
    target->SetTimer(7, 5);
    app();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ticks > 0; }));
    EXPECT_EQ(target->TimerInterval(7), 5);
    delete target;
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
