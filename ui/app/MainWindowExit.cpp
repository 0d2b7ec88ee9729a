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

#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

// How often the run is looked at between the panes' reports; a report looks at once.
constexpr int ExitWatchMs = 250;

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
            FExitLookedOver = false;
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

void TfrmMain::CheckExitWhenDone(bool Confirming)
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
    const TRunOutcome outcome = CommandLineRunOutcome(run);
    if (outcome == TRunOutcome::Running) {
        FExitLookedOver = false;
        return;
    }
    // Looked at again once what the event loop holds now has been handled: a
    // handler of a result delivered just before may still queue the pane's next
    // command.
    if (!Confirming) {
        if (!FExitLookedOver) {
            FExitLookedOver = true;
            QTimer::singleShot(0, this, [this] { CheckExitWhenDone(true); });
        }
        return;
    }
    if (!FExitLookedOver)
        return;
    FExitWatch->stop();
    if (outcome == TRunOutcome::Failed) {
        // The process ends with the failure code.
        NoteRunFailure(pane ? pane->Connection().Host : std::string(), {});
    }
    LogOutThenClose();
}

void TfrmMain::LogOutThenClose()
{
    // Every connection is idle: each logs out, and the window closes once all have.
    QPointer<TfrmMain> self(this);
    FExitLogoutListener = LogOutAll([self] {
        if (self)
            self->CloseWithoutQuestion();
    });
}

} // namespace ui
