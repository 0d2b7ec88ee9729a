#pragma once
// When a "-x" run is over, without widgets: the command line's transfers and the
// pane it connected are watched until nothing is left to do, so an unattended
// run always ends, also when nothing was queued or the connection failed. What
// such a run writes to standard error at its end.
#include <string>
#include <vector>

namespace ui {

struct TCommandLineRun {
    bool PaneStarted = false;      // the command line connected a host pane
    bool PaneLoggedIn = false;     // that pane logged in
    bool PaneFailed = false;       // it could not connect or log in (or went) before logging in
    bool PaneWorking = false;      // it lists, selects the named files, walks folders or fetches
    int ItemsWaitingOrRunning = 0; // over every queue
};

enum class TRunOutcome { Running, Succeeded, Failed };

TRunOutcome CommandLineRunOutcome(const TCommandLineRun& Run);

// One thing a "-x" run did not do: a transfer (its remote path for a download,
// its local path for an upload), a host it could not log in to, a named file it
// could not read. Without a name the reason says what it is about itself (the
// text of a box the run answered).
struct TRunFailure {
    std::string Name;
    std::string Reason;
};

// One transfer item as the run's end sees it.
struct TRunItemOutcome {
    std::string Name; // the remote path of a download, the local path of an upload, or the address
    bool Done = false;
    std::string Reason;       // why it is not done: its last error, else what became of it
    std::string Host;         // the server it was for
    std::string LogInFailure; // why its connection could not log in, when that ended it
};

// The failures of the items, after those already noted: a host whose log-in
// failed is named once with why (unless Noted names it already), then each item
// that is not done. Done: how many are.
std::vector<TRunFailure> RunItemFailures(const std::vector<TRunFailure>& Noted,
                                         const std::vector<TRunItemOutcome>& Items, int& Done);

// The lines for standard error at the run's end: one per failure,
// 'ostrand: "NAME" failed: REASON', then 'ostrand: F failed, D done'. None when
// nothing failed. Control characters (a server's or a file's name may hold
// them) are shown as "?", so every failure stays on one line of the terminal.
std::vector<std::string> CommandLineRunReport(const std::vector<TRunFailure>& Failures, int Done);

} // namespace ui
