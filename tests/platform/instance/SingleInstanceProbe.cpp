// A stand-in program for the single-instance tests: it claims the instance in the
// folder given as its argument and reports what happened on standard output.
//   primary   - it holds the lock; it then waits for an activation request,
//               prints "activated" for each, and ends on SIGTERM ("quit 15").
//   another   - a copy runs; it asked it to come forward and ends with code 1.
//   skipped   - no check was possible; ends with code 4.
#include "platform/instance/QuitSignals.h"
#include "platform/instance/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    platform::TSingleInstance instance(QStringLiteral("probe"), QString::fromLocal8Bit(argv[1]));
    switch (instance.Claim()) {
    case platform::TSingleInstance::TClaim::AnotherRunning:
        std::printf("another %s\n", instance.ActivateRunningCopy() ? "answered" : "silent");
        return 1;
    case platform::TSingleInstance::TClaim::Skipped:
        std::printf("skipped\n");
        return 4;
    case platform::TSingleInstance::TClaim::Primary:
        break;
    }
    instance.OnActivationRequested = [] {
        std::printf("activated\n");
        std::fflush(stdout);
    };
    platform::TQuitSignals quitSignals;
    quitSignals.OnQuitRequested = [](int sig) {
        std::printf("quit %d\n", sig);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    std::printf("primary\n");
    std::fflush(stdout);
    return app.exec();
}
