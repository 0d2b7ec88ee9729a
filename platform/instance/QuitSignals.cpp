/*
 * Installs a handler for SIGTERM, SIGINT and SIGHUP that writes the signal's number as one byte to
 * a non-blocking pipe, while a socket notifier on the pipe's read end lets ReadPipe pass each
 * number to OnQuitRequested on the event loop's thread. The pipe is a file-level global, created
 * only on the first construction; the destructor puts back the dispositions saved when the handler
 * was installed.
 */
#include "platform/instance/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
int gPipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction gPrevious[3];

void onSignal(int sig)
{
    // The write may change errno, so it is restored for whatever code the signal interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}
} // namespace

TQuitSignals::TQuitSignals(QObject* Parent) : QObject(Parent)
{
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &sa, &gPrevious[i]);
    FNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitSignals::ReadPipe);
}

TQuitSignals::~TQuitSignals()
{
    if (!FNotifier)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
}

void TQuitSignals::ReadPipe()
{
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1) {
        if (OnQuitRequested)
            OnQuitRequested(byte);
    }
}

} // namespace platform
