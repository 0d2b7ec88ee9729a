/*
 * Decides whether an unattended command-line run is still going, gathers its failures and formats
 * the closing report. CommandLineRunOutcome reads a snapshot of pane and queue state.
 * RunItemFailures merges the failures already noted with the item outcomes and counts the done
 * items. CommandLineRunReport turns that list and count into the final lines.
 */
#include "ui/model/CommandLineRun.h"

#include <set>

namespace ui {

TRunOutcome CommandLineRunOutcome(const TCommandLineRun& Run)
{
    // Waiting or running items keep the run open whatever the pane does. A run that started no
    // pane succeeds once the queues are empty. A started pane keeps the run going until it has
    // logged in and stopped working, unless it failed.
    if (Run.ItemsWaitingOrRunning > 0)
        return TRunOutcome::Running;
    if (!Run.PaneStarted)
        return TRunOutcome::Succeeded;
    if (Run.PaneFailed)
        return TRunOutcome::Failed;
    if (!Run.PaneLoggedIn || Run.PaneWorking)
        return TRunOutcome::Running;
    return TRunOutcome::Succeeded;
}

namespace {

// Line breaks and tabs become spaces and other control bytes become "?", then spaces are trimmed:
// "x\r\n" becomes "x".
std::string OneLine(const std::string& Text)
{
    std::string line;
    line.reserve(Text.size());
    for (unsigned char c : Text) {
        if (c == '\r' || c == '\n' || c == '\t')
            line += ' ';
        else if (c < 0x20 || c == 0x7f)
            line += '?';
        else
            line += char(c);
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    while (!line.empty() && line.front() == ' ')
        line.erase(line.begin());
    return line;
}

} // namespace

std::vector<TRunFailure> RunItemFailures(const std::vector<TRunFailure>& Noted,
                                         const std::vector<TRunItemOutcome>& Items, int& Done)
{
    std::vector<TRunFailure> failures = Noted;
    // named holds every name already reported, so a host's log-in failure is added once even when
    // many items failed on it.
    std::set<std::string> named;
    for (const TRunFailure& f : Noted)
        named.insert(f.Name);
    Done = 0;
    for (const TRunItemOutcome& item : Items) {
        if (item.Done) {
            ++Done;
            continue;
        }
        if (item.LogInFailure.empty()) {
            failures.push_back({item.Name, item.Reason});
            continue;
        }
        if (named.insert(item.Host).second)
            failures.push_back({item.Host, item.LogInFailure});
        // Each item of a failed host still gets its own line, after the single line for the host.
        failures.push_back({item.Name, "not transferred: could not log in to " + item.Host});
    }
    return failures;
}

std::vector<std::string> CommandLineRunReport(const std::vector<TRunFailure>& Failures, int Done)
{
    std::vector<std::string> lines;
    if (Failures.empty())
        return lines;
    for (const TRunFailure& f : Failures) {
        const std::string reason = OneLine(f.Reason);
        if (f.Name.empty())
            lines.push_back("ostrand: " + (reason.empty() ? std::string("failed") : reason));
        else
            lines.push_back("ostrand: \"" + OneLine(f.Name) + "\" failed" + (reason.empty() ? "" : ": " + reason));
    }
    // Two failures and three done items end the report with "... 2 failed, 3 done".
    lines.push_back("ostrand: " + std::to_string(Failures.size()) + " failed, " + std::to_string(Done) + " done");
    return lines;
}

} // namespace ui
