// "-x": the window closes once the command line's work is over. The queues'
// end closes it as before; this watch covers the runs that never reach that
// end: nothing queued, only a pane connected, files named by a pattern that
// matched nothing, or a connection that failed before anything was queued.
// The run is looked at after each report of the run's pane and each time a
// connection settles (its thread idle, all it told delivered), and it is over as
// soon as nothing works any more: no time is waited out.
#include "ui/app/UnattendedRun.h"

#include "engine/core/FTPEvents.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/session/Connections.h"
#include "ui/model/PaneState.h"
#include "ui/session/HostConnection.h"
#include "ui/views/HostView.h"

#include <QEventLoop>
#include <QTimer>

namespace ui {

namespace {

// How often the run is looked at besides: a change that neither a report nor a
// connection's settling tells of still ends the run.
constexpr int ExitWatchMs = 250;

} // namespace

TUnattendedRun::TUnattendedRun(IUnattendedRunWindow& Window, QObject* Parent) : QObject(Parent), FWindow(Window)
{}

TUnattendedRun::~TUnattendedRun() = default;

void TUnattendedRun::PaneStarted(THostView* Pane, std::vector<TPlannedUpload> Uploads,
                                 const engine::TLoginRecord& Login)
{
    FPane = Pane;
    FPaneStarted = true;
    if (Uploads.empty())
        return;
    FUploads = std::move(Uploads);
    FUploadLogin = Login;
}

void TUnattendedRun::StartWatch()
{
    if (!FExitWhenDone || FWatching)
        return;
    // Without a host on the command line the site manager may have started a
    // connection: that one is the run's.
    THostView* current = FWindow.CurrentHostPane();
    if (!FPaneStarted && current && (current->Animating || current->Connected() || current->Connection().Busy())) {
        FPane = current;
        FPaneStarted = true;
    }
    FWatching = true;
    // A connection that settled may have ended the run's last work (a listing
    // delivered, a transfer's last reply, a log-in refused).
    WhenAConnectionSettles(this, [this] { PostCheck(); });
    FWatch = new QTimer(this);
    connect(FWatch, &QTimer::timeout, this, [this] { Check(); });
    FWatch->start(ExitWatchMs);
    Check();
}

void TUnattendedRun::HostStateReported(QObject* Sender, int State)
{
    // The pane's first listing ends with an idle report; what it showed is looked
    // at once the report's own handling is over.
    if (!FUploads.empty() && State == usIdle && Sender == FPane.data()) {
        ++FUploadLooksPosted;
        QTimer::singleShot(0, this, [this] {
            --FUploadLooksPosted;
            QueueUploads();
            // Files decided on with nothing queued end the run's wait for them.
            PostCheck();
        });
    }
    if (!FWatching || !FPaneStarted || Sender != FPane.data())
        return;
    if (State == usLoggedIn)
        FPaneLoggedIn = true;
    else if ((State == usCantLogin || State == usDisconnected) && !FPaneLoggedIn)
        FPaneFailed = true;
    if (State == usFileDone) {
        // A file has just ended: the run was working until now. Only the end of
        // the last waiting or running item can make it over.
        const engine::TTransferItemsList& queues = engine::TransferQueues();
        if (queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy) > 0)
            return;
    }
    PostCheck();
}

void TUnattendedRun::LogLineAdded(const QString& Line, int LogType)
{
    if (FWatching && LogType == int(engine::TLogType::Error))
        FLastError = Line.toStdString();
}

void TUnattendedRun::PostCheck()
{
    // Looked at after the report's own handling (a first listing selects the
    // named files then); one look at a time is waiting for the event loop.
    if (FCheckPosted)
        return;
    FCheckPosted = true;
    QTimer::singleShot(0, this, [this] {
        FCheckPosted = false;
        Check();
    });
}

void TUnattendedRun::Check()
{
    if (!FWatch || !FWatch->isActive())
        return;
    TCommandLineRun run;
    run.PaneStarted = FPaneStarted;
    run.PaneLoggedIn = FPaneLoggedIn;
    THostView* pane = FPane.data();
    // A pane that went (its tab closed) before it logged in failed.
    run.PaneFailed = FPaneFailed || (FPaneStarted && !pane && !FPaneLoggedIn);
    const bool connectionsWorking = AnyConnectionWorking();
    run.PaneWorking = (pane
                       && (pane->Busy() || pane->Animating || pane->Building() || pane->AutoTransferPending()
                           || pane->FolderWaiting() || pane->ActionDownloading() || pane->Connection().Busy()))
                      || connectionsWorking;
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    run.ItemsWaitingOrRunning = queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy);
    // Files to send that wait for the pane's listing, or for their decision. A pane
    // idle without the listing will not bring it: the report names them then.
    if (UploadsWaiting() && !run.PaneFailed && pane
        && (run.PaneWorking || !run.PaneLoggedIn || FUploadsPlanned || FUploadLooksPosted > 0))
        run.ItemsWaitingOrRunning += int(FUploads.size()) + 1;
    const TRunOutcome outcome = CommandLineRunOutcome(run);
    // A failed run too ends once its connections have told all: the report then has
    // the server's reason.
    if (outcome == TRunOutcome::Running || (outcome == TRunOutcome::Failed && connectionsWorking))
        return;
    FWatch->stop();
    if (outcome == TRunOutcome::Failed) {
        // The process ends with the failure code.
        NoteFailure(pane ? pane->Connection().Host : std::string(), {});
    }
    // Its connections are idle: they log out once the window has closed.
    FLogOutAfterClose = true;
    FWindow.CloseAtRunEnd();
}

void TUnattendedRun::LogOutAfterClose()
{
    if (!FLogOutAfterClose)
        return;
    FLogOutAfterClose = false;
    // The run's connections are idle and its report is out: each logs out as the
    // options say, with "QUIT" unless disconnecting quickly.
    bool done = false;
    QEventLoop loop;
    const std::shared_ptr<engine::TCommandListener> listener = LogOutAll([&] {
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
}

} // namespace ui
