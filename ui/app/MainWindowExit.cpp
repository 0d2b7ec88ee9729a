// "-x": the window closes once the command line's work is over. The queues'
// end closes it as before; this watch covers the runs that never reach that
// end: nothing queued, only a pane connected, files named by a pattern that
// matched nothing, or a connection that failed before anything was queued.
#include "ui/app/MainWindow.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/CommandLineRun.h"
#include "ui/session/Connections.h"
#include "ui/session/HostConnection.h"
#include "ui/views/HostView.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace ui {

namespace {

// How often the run is looked at between the panes' reports; a report looks at once.
constexpr int ExitWatchMs = 250;
// The run must look over for this long before the window closes: a pane's next
// command may be on its way to the engine, or its reply on its way back, while
// neither side counts as busy.
constexpr std::int64_t ExitQuietMs = 2 * ExitWatchMs;

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TfrmMain::StartExitWhenDoneWatch()
{
    if (!FExitWhenDone || FExitWatch)
        return;
    // Without a host on the command line the site manager may have started a
    // connection: that one is the run's.
    if (!FCommandLinePaneStarted && CurrentHostView()
        && (CurrentHostView()->Animating || CurrentHostView()->Connected() || CurrentHostView()->Connection().Busy())) {
        FCommandLinePane = CurrentHostView();
        FCommandLinePaneStarted = true;
    }
    connect(this, &TfrmMain::logLineAdded, this, [this](const QString& Line, int Type) {
        if (Type == int(engine::TLogType::Error))
            FRunLastError = Line.toStdString();
    });
    connect(this, &TfrmMain::hostStateReported, this, [this](QObject* Sender, int State, int) {
        if (!FCommandLinePaneStarted || Sender != FCommandLinePane.data())
            return;
        if (State == usLoggedIn)
            FCommandLineLoggedIn = true;
        else if ((State == usCantLogin || State == usDisconnected) && !FCommandLineLoggedIn)
            FCommandLineFailed = true;
        if (State == usFileDone) {
            // A file has just ended: the run was working until now. Only the end of
            // the last waiting or running item can make it over.
            FExitQuietSince = -1;
            const engine::TTransferItemsList& queues = engine::TransferQueues();
            if (queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy) > 0)
                return;
        }
        // Looked at after the report's own handling (a first listing selects the
        // named files then); one look at a time is waiting for the event loop.
        if (FExitCheckPosted)
            return;
        FExitCheckPosted = true;
        QTimer::singleShot(0, this, [this] {
            FExitCheckPosted = false;
            CheckExitWhenDone();
        });
    });
    FExitWatch = new QTimer(this);
    connect(FExitWatch, &QTimer::timeout, this, [this] { CheckExitWhenDone(); });
    FExitWatch->start(ExitWatchMs);
    CheckExitWhenDone();
}

void TfrmMain::CheckExitWhenDone()
{
    if (!FExitWatch || !FExitWatch->isActive())
        return;
    TCommandLineRun run;
    run.PaneStarted = FCommandLinePaneStarted;
    run.PaneLoggedIn = FCommandLineLoggedIn;
    THostView* pane = FCommandLinePane.data();
    // A pane that went (its tab closed) before it logged in failed.
    run.PaneFailed = FCommandLineFailed || (FCommandLinePaneStarted && !pane && !FCommandLineLoggedIn);
    run.PaneWorking = (pane
                       && (pane->Busy() || pane->Animating || pane->Building() || pane->ActionDownloading()
                           || pane->Connection().Busy()))
                      || AnyConnectionWorking();
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    run.ItemsWaitingOrRunning = queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy);
    // Files to send that wait for the pane's listing, or for their decision. A pane
    // idle without the listing will not bring it: the report names them then.
    if (CommandLineUploadsWaiting() && !run.PaneFailed && pane
        && (run.PaneWorking || !run.PaneLoggedIn || FCommandLineUploadsPlanned))
        run.ItemsWaitingOrRunning += int(FCommandLineUploads.size()) + 1;
    const TRunOutcome outcome = CommandLineRunOutcome(run);
    if (outcome == TRunOutcome::Running) {
        FExitQuietSince = -1;
        return;
    }
    if (FExitQuietSince < 0) {
        FExitQuietSince = NowMs();
        // Looked at again as soon as the quiet time is over, not at the watch's next tick.
        QTimer::singleShot(std::chrono::milliseconds(ExitQuietMs), this, [this] { CheckExitWhenDone(); });
    }
    if (NowMs() - FExitQuietSince < ExitQuietMs)
        return;
    FExitWatch->stop();
    if (outcome == TRunOutcome::Failed) {
        // The process ends with the failure code.
        NoteRunFailure(pane ? pane->Connection().Host : std::string(), {});
    }
    // Its connections are idle: they log out once the window has closed.
    FLogOutAfterClose = true;
    CloseWithoutQuestion();
}

void TfrmMain::LogOutAfterRun()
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
