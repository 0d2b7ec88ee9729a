#include "cancel_signals.h"

#include <csignal>
#include <cstring>

namespace korvande {
namespace {

volatile sig_atomic_t cancelRequested = 0;

void OnCancelSignal(int) { cancelRequested = 1; }

}  // namespace

void InstallCancelHandlers() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnCancelSignal;  // no SA_RESTART: waits see EINTR and go on
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A closed terminal or pipe must not kill the installer mid-way.
    signal(SIGPIPE, SIG_IGN);
}

bool CancelRequested() { return cancelRequested != 0; }

}  // namespace korvande
