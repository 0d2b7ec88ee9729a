#pragma once
// When a "-x" run is over, without widgets: the command line's transfers and the
// pane it connected are watched until nothing is left to do, so an unattended
// run always ends, also when nothing was queued or the connection failed.
namespace ui {

struct TCommandLineRun {
    bool PaneStarted = false;       // the command line connected a host pane
    bool PaneLoggedIn = false;      // that pane logged in
    bool PaneFailed = false;        // it could not connect or log in (or went) before logging in
    bool PaneWorking = false;       // it lists, selects the named files, walks folders or fetches
    int ItemsWaitingOrRunning = 0;  // over every queue
};

enum class TRunOutcome { Running, Succeeded, Failed };

TRunOutcome CommandLineRunOutcome(const TCommandLineRun& Run);

} // namespace ui
