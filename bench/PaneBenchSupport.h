#pragma once
// What the benchmarks that drive panes share: their arguments, and running the
// event loop until a condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace bench {

// The program's arguments, less a leading "--active" (which sets Active). The
// program runs offscreen unless a platform is chosen.
inline std::vector<std::string> BenchArguments(int argc, char** argv, bool& Active)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<std::string> args(argv + 1, argv + argc);
    Active = !args.empty() && args.front() == "--active";
    if (Active)
        args.erase(args.begin());
    return args;
}

// Runs events until Done says so or Seconds pass; false on time-out. The thread
// sleeps until an event comes (a tick wakes it now and then to look again).
inline bool RunUntil(const std::function<bool()>& Done, int Seconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (!Done()) {
        if (clock.elapsed() > Seconds * 1000LL)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace bench
