// The transfer windows of the main window: the docked manager (whose Log page
// is the host panes' log), the progress window and the link the queues use.
#include "ui/app/MainWindow.h"

#include "controls/widgets/Animate.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/config/UserRegistry.h"
#include "ui/commands/CommandActions.h"
#include "ui/services/MainServiceRules.h"
#include "ui/transferwindows/TransferLogList.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QScreen>
#include <QCoreApplication>
#include <QDockWidget>
#include <QTimer>

namespace ui {

// The host callbacks are filled first, the manager is built from them, and the link is created and
// handed to engine::SetTransferWindows last. The link uses both the host and the manager, so this
// order has to be kept.
void TfrmMain::CreateTransferWindows()
{
    FTransferHost.PreserveTimeStamp = [this] { return FOptions.PreserveTimeStamp; };
    FTransferHost.PinTransferWindow = [this] { return FOptions.PinTransferWindow; };
    FTransferHost.LogFile = [this] { return FOptions.LogFile; };
    FTransferHost.HostViewLog = [this](const std::string& Text, engine::TLogType Type) {
        HostViewLog(nullptr, Text, Type);
    };
    FTransferHost.UpdateState = [this](int State, bool Failed) { ReportTransferState(State, Failed); };
    FTransferHost.ShowStatus = [this](const std::string& Text) { ShowStatus(Text); };
    FTransferHost.SetApplicationTitle = [this](const std::string& Title) { SetApplicationTitle(Title); };
    FTransferHost.SetActivity = [this](bool Running) {
        // Without its clip the animation stays still.
        if (aviActivity && aviActivity->Open())
            aviActivity->SetActive(Running);
    };
    FTransferHost.EnableDisconnectTransfer = [this](bool On) {
        Command(TCommandId::DisconnectTransfer)->setEnabled(On);
    };
    FTransferHost.EnableShowTransferInfo = [this](bool On) { Command(TCommandId::ShowTransferInfo)->setEnabled(On); };
    FTransferHost.ShowTransferWindow = [this] { ShowTransferWindow(); };
    // This returns the available geometry of the screen the main window is on.
    FTransferHost.ScreenArea = [this] { return screen()->availableGeometry(); };
    FTransferHost.TransfersDone = [this](engine::TTransferItems* Queue) { TransfersDone(Queue); };

    // The manager docks at the top or bottom; its Log page holds the current host pane's log.
    dockManager = new QDockWidget(QStringLiteral("Transfer Manager"), this);
    dockManager->setObjectName(QStringLiteral("dockManager"));
    dockManager->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dockManager->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    // The manager is parented to the dock. Its log list becomes lbLog, and extended selection lets
    // the user select several log lines at once.
    FManager = new TfrmTransferMngr(FTransferHost, dockManager);
    FManager->setObjectName(QStringLiteral("frmTransferMngr"));
    dockManager->setWidget(FManager);
    FManager->OnViewerShown = [this] { SetPreviewSelection(); };
    lbLog = FManager->LogList();
    lbLog->setSelectionMode(QAbstractItemView::ExtendedSelection);

    TManagerPlacement placement;
    // In automation mode nothing is read from the user registry: the log height is 140 and the
    // placement's other fields keep their defaults.
    if (!AutomationMode) {
        platform::UserRegistry registry;
        placement = ReadManagerPlacement(registry, 140, 2000);
        FManager->LoadColumnWidths(registry);
    } else {
        placement.LogHeight = 140;
    }
    addDockWidget(placement.DockedAtTop ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea, dockManager);
    FManager->SetDockedAtTop(placement.DockedAtTop);
    // A height of zero or less leaves the dock at the size the layout gives it.
    if (placement.LogHeight > 0)
        resizeDocks({dockManager}, {placement.LogHeight}, Qt::Vertical);
    dockManager->setVisible(placement.Visible);
    connect(dockManager, &QDockWidget::dockLocationChanged, this,
            [this](Qt::DockWidgetArea Area) { FManager->SetDockedAtTop(Area == Qt::TopDockWidgetArea); });

    // The Show Manager button and menu item follow the dock's visibility.
    Command(TCommandId::ShowTransferManager)->setChecked(placement.Visible);
    connect(Command(TCommandId::ShowTransferManager), &QAction::toggled, dockManager, &QDockWidget::setVisible);
    // The action toggles the dock, and the dock's visibility sets the action back. This step is
    // skipped while the window is minimized, so the dock that minimizing hides does not clear the
    // user's check.
    connect(dockManager, &QDockWidget::visibilityChanged, Command(TCommandId::ShowTransferManager), [this] {
        if (!isMinimized())
            Command(TCommandId::ShowTransferManager)->setChecked(dockManager->isVisible());
    });

    // The link shares the host with the manager, and its sources give each new queue the current
    // options and a new connection.
    FLink = std::make_unique<TTransferWindowsLink>(FTransferHost, FManager);
    FLink->OptionsSource = [this] { return Options(); };
    FLink->ConnectionSource = [this] { return NewConnection(); };
    FLink->MessageSink = [this](const std::string& Text) { ShowMessage(Text); };
    // A queue that goes: a "-x" run's report counts its items, and a closed tab's
    // unfinished items are told.
    FLink->QueueGoing = [this](engine::TTransferItems* Queue) {
        // Both calls read the queue's items while the queue still exists.
        FRun->TallyQueue(*Queue);
        LeftQueueGoing(Queue);
    };
    engine::SetTransferWindows(FLink.get());
}

void TfrmMain::ShowTransferWindow()
{
    // Asked from elsewhere: the menu item's check says whether the window shows.
    FLink->EnsureProgressWindow();
    // The progress window is created first, so the click handler has a window to show or hide.
    mnuShowTransferInfoClick();
}

void TfrmMain::mnuShowTransferInfoClick()
{
    TfrmTransfer* progress = FLink->ProgressWindow();
    // Unchecked hides the window. Checked shows and raises it only when automatic transfer is on
    // and the window is pinned or any queue has a pending or busy item.
    if (!Command(TCommandId::ShowTransferInfo)->isChecked()) {
        if (progress && progress->isVisible())
            progress->hide();
        return;
    }
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    const bool work = queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy) > 0;
    if (progress && FLink->AutoTransfer() && (progress->Pinned() || work)) {
        progress->show();
        progress->raise();
    }
}

void TfrmMain::TransfersDone(engine::TTransferItems* Queue)
{
    // A failed or cancelled item marks the run as failed before the shown state is updated.
    if (Queue && (Queue->GetStateCount(engine::isFailed) > 0 || Queue->GetStateCount(engine::isCancelled) > 0))
        FRun->NoteTransferFailed();
    WmTransfersDone(Queue);
}

void TfrmMain::WmTransfersDone(QPointer<engine::TTransferItems> Queue)
{
    // A queue freed meanwhile is no longer live; its counts are not looked at.
    bool live = false;
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    // Queue is a QPointer, so a queue deleted before a recheck reads as null. It also counts as
    // live only while it is still in the engine's queue list.
    for (int i = 0; Queue && i < queues.GetCount() && !live; ++i)
        live = queues.GetItem(i) == Queue.data();
    const int busy = live ? Queue->GetStateCount(engine::isBusy) : 0;
    const int pending = live ? Queue->GetStateCount(engine::isPending) : 0;
    // The action depends on whether the layout is already saved or the application is closing, on
    // liveness, and on the busy and pending counts. CheckLater posts this same call again with the
    // same guarded pointer.
    switch (TransfersDoneAction(FLayoutSaved || QCoreApplication::closingDown(), live, busy, pending)) {
    case TTransfersDoneAction::Ignore:
        break;
    case TTransfersDoneAction::CheckLater:
        // Until the running item has ended; its own events are handled in between.
        QTimer::singleShot(TransfersDoneRecheckMs, this, [this, Queue] { WmTransfersDone(Queue); });
        break;
    case TTransfersDoneAction::Refresh:
        ReportTransferState(usRefresh);
        break;
    }
}

bool TfrmMain::AllTransfersSucceeded() const
{
    // This returns false when the run noted a failure or any queue still holds a pending, busy,
    // cancelled or failed item. With no queues and nothing noted, it returns true.
    if (FRun->AnyTransferFailed())
        return false;
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    for (engine::TTransferState state : {engine::isPending, engine::isBusy, engine::isCancelled, engine::isFailed})
        if (queues.CountInState(state) > 0)
            return false;
    return true;
}

void TfrmMain::mnuDisconnectTransferClick()
{
    // The running item is cancelled first, then every queue lets its connection go.
    if (TfrmTransfer* progress = FLink->ProgressWindow())
        if (auto* cancel = progress->findChild<QAbstractButton*>(QStringLiteral("btnCancel")))
            cancel->click();
    // The progress window's cancel button is clicked, when it is found, before the connections
    // close. The command then stays disabled until the host enables it again.
    engine::TransferQueues().CloseConnections();
    Command(TCommandId::DisconnectTransfer)->setEnabled(false);
}

void TfrmMain::FollowSelectionInViewer()
{
    if (FViewerFollowPosted || !FManager || !FManager->ViewerShowing())
        return;
    // The flag collapses many selection changes into one deferred update. It is cleared when that
    // update runs, so the next change posts again.
    FViewerFollowPosted = true;
    QTimer::singleShot(0, this, [this] {
        FViewerFollowPosted = false;
        // The preview is refreshed only if the viewer still shows and the manager accepted the new
        // selection.
        if (FManager->ViewerShowing() && SetPreviewSelection())
            FManager->PreviewSelection();
    });
}

bool TfrmMain::SetPreviewSelection()
{
    // The password travels in the request only.
    std::optional<TRemoteFile> hostFile;
    std::optional<std::string> localPath;
    // At most one of hostFile and localPath is filled. With no target both stay empty and are
    // passed on as they are, and the manager's answer is returned.
    if (const std::optional<TPreviewTarget> target = PreviewTarget()) {
        if (target->OnHost) {
            TRemoteFile file;
            file.SetLoginRecord(target->Login);
            file.Folder = target->Folder;
            file.Name = target->Name;
            file.Size = target->Size;
            file.Passive = target->Passive;
            hostFile = std::move(file);
        } else {
            localPath = target->LocalPath;
        }
    }
    return FManager->SetPreviewSelection(std::move(hostFile), std::move(localPath));
}

void TfrmMain::AppendManagerLog(const QString& Line, engine::TLogType Type)
{
    FManager->AppendLogLine(Line, Type);
}

void TfrmMain::HideProgressWindow()
{
    if (TfrmTransfer* progress = FLink->ProgressWindow())
        progress->hide();
}

void TfrmMain::SaveManagerLayout(platform::UserRegistry& Registry)
{
    TManagerPlacement placement;
    placement.LogHeight = dockManager->height();
    placement.DockedAtTop = dockWidgetArea(dockManager) == Qt::TopDockWidgetArea;
    // The dock is saved as visible when the window is minimized with Show Manager checked, because
    // minimizing hides the dock without the user closing it.
    placement.Visible =
        dockManager->isVisible() || (isMinimized() && Command(TCommandId::ShowTransferManager)->isChecked());
    WriteManagerPlacement(Registry, placement);
    FManager->SaveColumnWidths(Registry);
}

} // namespace ui
