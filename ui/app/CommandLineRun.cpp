/*
 * Decides whether a "-x" run is over: items still queued or running keep it running, then the
 * pane's failure, log-in and work decide.
 */
#include "ui/app/CommandLineRun.h"

namespace ui {

TRunOutcome CommandLineRunOutcome(const TCommandLineRun& Run)
{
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

} // namespace ui
