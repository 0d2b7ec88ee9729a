// The timer component in both modes, driven by the real event loop. Waits
// are bounded by generous deadlines and never decide a result by how fast
// the machine is.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/EventPump.h"
#include "controls/gif/TimerEx.h"

using testsupport::PumpFor;
using testsupport::PumpUntil;

// A fresh timer with no handler reports no countdown (-1) and has a window but no thread.
TEST(TTimerEx, NewTimerHasItsDefaultsAndAWindowButDoesNotTick)
{
    TTimerEx timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.Threaded());
    EXPECT_EQ(timer.ThreadPriority(), tpNormal);
    EXPECT_FALSE(timer.ThreadSafe());
    EXPECT_TRUE(timer.HasWindow());
    EXPECT_FALSE(timer.HasThread());
    EXPECT_EQ(timer.RemainingTime(), -1);
}

// Both passes expect the handler on the main thread: without ThreadSafe, threaded ticks are still
// delivered through the main event loop.
TEST(TTimerEx, TicksInBothModes)
{
    for (bool threaded : {false, true}) {
        TTimerEx timer;
        timer.SetThreaded(threaded);
        timer.SetInterval(5);
        int ticks = 0;
        bool onMainThread = true;
        timer.SetOnTimer([&](TTimerEx* sender) {
            EXPECT_EQ(sender, &timer);
            // Once one tick runs off the main thread the flag stays false.
            onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            ++ticks;
        });
        EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; })) << threaded;
        EXPECT_TRUE(onMainThread) << threaded;
        EXPECT_EQ(timer.HasThread(), threaded);
        EXPECT_EQ(timer.HasWindow(), !threaded);
    }
}

// With ThreadSafe set, the handler runs on the timer's own thread, so the counters are atomics.
TEST(TTimerEx, ThreadSafeTicksRunOnTheTimerThread)
{
    TTimerEx timer;
    timer.SetThreaded(true);
    timer.SetThreadSafe(true);
    timer.SetInterval(2);
    std::atomic<int> ticks{0};
    std::atomic<bool> offMain{true};
    const std::thread::id main = std::this_thread::get_id();
    timer.SetOnTimer([&](TTimerEx*) {
        if (std::this_thread::get_id() == main)
            offMain = false;
        ++ticks;
    });
    // No event loop needed: the ticks do not go through the main thread.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The 30-second deadline only bounds a failing run; the test goes on as soon as three ticks
    // have come.
    while (ticks < 3 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ticks.load(), 3);
    EXPECT_TRUE(offMain.load());
}

// which 0 sets interval 0, which 1 disables the timer, and which 2 leaves no handler. None of them
// may tick in 60 ms, and in window mode none may report a countdown.
TEST(TTimerEx, NoTicksWithoutIntervalEnabledOrHandler)
{
    for (bool threaded : {false, true})
        for (int which = 0; which < 3; ++which) {
            TTimerEx timer;
            timer.SetThreaded(threaded);
            timer.SetInterval(which == 0 ? 0 : 2);
            if (which == 1)
                timer.SetEnabled(false);
            int ticks = 0;
            if (which != 2)
                timer.SetOnTimer([&](TTimerEx*) { ++ticks; });
            PumpFor(60);
            EXPECT_EQ(ticks, 0) << threaded << which;
            if (!threaded) {
                EXPECT_EQ(timer.RemainingTime(), -1);
            }
        }
}

// Sleeping without pumping lets the 100000 ms countdown run down by about 300 ms. Setting the same
// interval keeps it at 99700 or less, while a new interval or handler starts it again from the
// top.
TEST(TTimerEx, AnEqualIntervalKeepsTheCountdownADifferentOneRestartsIt)
{
    TTimerEx timer;
    timer.SetInterval(100000);
    timer.SetOnTimer([](TTimerEx*) {});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    timer.SetInterval(100000);
    EXPECT_LE(timer.RemainingTime(), 99700);
    timer.SetInterval(100001);
    EXPECT_GT(timer.RemainingTime(), 99700);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    timer.SetOnTimer([](TTimerEx*) {}); // assigning again restarts too
    EXPECT_GT(timer.RemainingTime(), 99700);
}

// Switching modes while running moves ticking from the window to a thread and back, and it must
// keep ticking after each switch.
TEST(TTimerEx, SwitchingModesWhileTickingGoesOnTicking)
{
    TTimerEx timer;
    timer.SetInterval(3);
    int ticks = 0;
    timer.SetOnTimer([&](TTimerEx*) { ++ticks; });
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetThreaded(true);
    EXPECT_FALSE(timer.HasWindow());
    EXPECT_TRUE(timer.HasThread());
    ticks = 0;
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
    timer.SetThreadPriority(tpHigher);
    EXPECT_EQ(timer.ThreadPriority(), tpHigher);
    timer.SetThreaded(false);
    EXPECT_TRUE(timer.HasWindow());
    EXPECT_FALSE(timer.HasThread());
    ticks = 0;
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));
}

// The exception handler is class-wide, so each pass installs its own and clears it at the end. The
// first tick throws and must be reported exactly once, and the second tick must still come.
TEST(TTimerEx, AThrowingHandlerIsReportedOnceAndTheNextTickComes)
{
    for (bool threaded : {false, true}) {
        int reported = 0;
        TTimerEx::SetExceptionHandler([&](std::exception_ptr e) {
            ++reported;
            EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
        });
        TTimerEx timer;
        timer.SetThreaded(threaded);
        timer.SetInterval(3);
        int ticks = 0;
        timer.SetOnTimer([&](TTimerEx*) {
            if (++ticks == 1)
                throw std::runtime_error("boom");
        });
        EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; })) << threaded;
        EXPECT_EQ(reported, 1) << threaded;
        TTimerEx::SetExceptionHandler(nullptr);
    }
}

// The handler deletes its own sender. Pumping 50 ms more must show no second tick.
TEST(TTimerEx, FreedInsideItsOwnTickEndsTicking)
{
    for (bool threaded : {false, true}) {
        auto* timer = new TTimerEx;
        timer->SetThreaded(threaded);
        timer->SetInterval(2);
        int ticks = 0;
        timer->SetOnTimer([&](TTimerEx* sender) {
            ++ticks;
            delete sender;
        });
        ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; })) << threaded;
        PumpFor(50);
        EXPECT_EQ(ticks, 1) << threaded;
    }
}

// In threaded mode with a 1 ms interval, the 50 ms sleep lets ticks queue up. Deleting the timer
// before any pumping must drop them all.
TEST(TTimerEx, FreedWhileItsTickIsQueuedNeverRunsIt)
{
    auto* timer = new TTimerEx;
    timer->SetThreaded(true);
    timer->SetInterval(1);
    std::atomic<int> ticks{0};
    timer->SetOnTimer([&](TTimerEx*) { ++ticks; });
    // Without pumping events the thread's tick waits in the main thread's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    delete timer;
    PumpFor(50);
    EXPECT_EQ(ticks.load(), 0);
}
