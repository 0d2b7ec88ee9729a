/*
 * Runs the top-level progress window, which registers itself as the listener of the transfer
 * queues it is given. Attached queues get a tab; tcHostsChange makes the current tab's queue
 * Shown_, and listener callbacks act only for attached queues, while item events are also passed
 * on to the manager's lists through Lists_. Figures are throttled: UpdateProgress stores the item
 * in ShowItem_ and either shows it at once or starts tmrShow for the rest of ShowIntervalMs, and
 * tmrProgress refreshes every second. When a queue has no pending items left, ListFinished either
 * parks it in Waiting_ for tmrRecheck while an item still runs, or detaches it, clears the display
 * and reports to the host through callbacks guarded by QPointers.
 */
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/QueueTabs.h"

#include "controls/widgets/Animate.h"
#include "engine/files/DebugLog.h"
#include "engine/transfer/ConnectionLease.h"
#include "ui/session/Connections.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/ProgressFigures.h"
#include "ui/transfer/TransferWindowRules.h"
#include "ui/transferwindows/TransferListModels.h"
#include "ui/transferwindows/LogPopupMenu.h"
#include "ui/transferwindows/TransferLogList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ui {

using engine::TTransferItem;
using engine::TTransferItems;

namespace {

const char* const ProgramName = "Wendrow";

// Plain text, so a file name is never read as rich text; Right aligns the text to the right.
QLabel* NewLabel(QWidget* Parent, const char* Name, bool Right = false)
{
    auto* l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setTextFormat(Qt::PlainText);
    if (Right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Percentage bars from 0 to 100 with no text drawn.
QProgressBar* NewBar(QWidget* Parent, const char* Name)
{
    auto* b = new QProgressBar(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFixedHeight(16);
    return b;
}

QFrame* NewSeparator(QWidget* Parent)
{
    auto* f = new QFrame(Parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// A null item counts as not logged in; Skip is enabled only for an item whose connection is logged
// in.
bool LoggedIn(const TTransferItem* Item)
{
    return Item && IsLoggedIn(Item->GetConnection());
}

// A plain top-level widget reads as a "filler" to screen readers; the progress
// window is a dialog-like window of its own and says so.
QAccessibleInterface* ProgressWindowAccessible(const QString& ClassName, QObject* Object)
{
    // The class name comes from the meta object; every other class gets nullptr, so Qt goes on to
    // its other factories.
    if (ClassName == QLatin1String(TfrmTransfer::staticMetaObject.className()) && Object && Object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(Object), QAccessible::Dialog);
    return nullptr;
}

} // namespace

// A top-level window with no parent, with minimise and close buttons but no maximise button.
TfrmTransfer::TfrmTransfer(TTransferWindowsHost& Host)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint),
      Host_(Host)
{
    // Before anything names the window, which makes readers' view of it.
    static const bool roleFactory = (QAccessible::installFactory(ProgressWindowAccessible), true);
    (void)roleFactory;
    // The static is set up once per process, so the factory is installed by the first window made.
    setObjectName(QStringLiteral("frmTransfer"));
    // The caption carries the figures and is empty between runs: readers get a
    // steady name and the caption as the description.
    setAccessibleName(QStringLiteral("Transfer progress"));
    BuildLayout();
    // Refreshes the running item's figures each second even without progress events, so elapsed
    // times keep moving.
    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(QStringLiteral("tmrProgress"));
    tmrProgress->setInterval(1000);
    connect(tmrProgress, &QTimer::timeout, this, [this] {
        if (Shown_)
            UpdateProgress(Shown_->FirstInState(engine::isBusy));
    });
    tmrProgress->start();
    // Single-shot; UpdateProgress starts it to show deferred figures.
    tmrShow = new QTimer(this);
    tmrShow->setSingleShot(true);
    connect(tmrShow, &QTimer::timeout, this, &TfrmTransfer::ShowProgress);
    // Retries ListFinished for the queues in Waiting_ every RecheckMs.
    tmrRecheck = new QTimer(this);
    tmrRecheck->setInterval(RecheckMs);
    connect(tmrRecheck, &QTimer::timeout, this, &TfrmTransfer::RecheckFinished);
    // Starts blank; the pin button is unchecked at this point, so ClearDisplay does not return
    // early.
    ClearDisplay();
}

TfrmTransfer::~TfrmTransfer()
{
    // Heard_ holds only queues that accepted this window as listener; queues already freed are
    // skipped.
    for (const QPointer<TTransferItems>& q : Heard_)
        if (q)
            q->RemoveListener(*this);
}

void TfrmTransfer::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    // With a fixed-size constraint the window takes its layout's size hint, so showing the log
    // grows the window and hiding it shrinks the window back.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(6);

    // The copy clip plays while the window shows.
    aviTransfer = new controls::TAnimate(this);
    aviTransfer->setObjectName(QStringLiteral("aviTransfer"));
    // A clip that fails to load throws; the window then hides the animation and carries on without
    // it. A clip with more than 26 frames stops at frame 26.
    try {
        aviTransfer->SetCommonAVI(controls::aviCopyFiles);
        if (aviTransfer->FrameCount() > 26)
            aviTransfer->SetStopFrame(26);
    } catch (const std::exception&) {
        aviTransfer->hide(); // no clip: the window works without it
    }
    outer->addWidget(aviTransfer, 0, Qt::AlignHCenter);

    tcHosts = new QTabBar(this);
    tcHosts->setObjectName(QStringLiteral("tcHosts"));
    tcHosts->setDocumentMode(true);
    tcHosts->setExpanding(false);
    tcHosts->setDrawBase(true);
    outer->addWidget(tcHosts);
    connect(tcHosts, &QTabBar::currentChanged, this, [this] { tcHostsChange(); });

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // The window keeps its width however long a name or a figure: the figures' column
    // holds the longest byte counts, and a long name is shortened to fit its room.
    grid->setColumnMinimumWidth(0, 200);
    // The figures column is at least 200 pixels, or as wide as the longest sample text in this
    // font when that is wider.
    grid->setColumnMinimumWidth(1, std::max(200, fontMetrics().horizontalAdvance(QStringLiteral(
                                                     "999,999,999,999 of 999,999,999,999 bytes copied"))));
    lblFileName = NewLabel(this, "lblFileName");
    lblFileName->setMinimumWidth(200);
    // The ignored horizontal policy keeps a long name from widening the window; the event filter
    // shortens the name again on every resize.
    lblFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblFileName->installEventFilter(this);
    lblCurrentBytes = NewLabel(this, "lblCurrentBytes", true);
    pbCurrent = NewBar(this, "pbCurrent");
    pbCurrent->setAccessibleName(QStringLiteral("Current file"));
    lblCurrentElapsed = NewLabel(this, "lblCurrentElapsed");
    lblCurrentRemaining = NewLabel(this, "lblCurrentRemaining", true);
    btnSkip = new QPushButton(QStringLiteral("&Skip"), this);
    btnSkip->setObjectName(QStringLiteral("btnSkip"));
    btnSkip->setDefault(true);
    lblFileCount = NewLabel(this, "lblFileCount");
    lblTotalBytes = NewLabel(this, "lblTotalBytes", true);
    pbTotal = NewBar(this, "pbTotal");
    pbTotal->setAccessibleName(QStringLiteral("All files"));
    lblTotalElapsed = NewLabel(this, "lblTotalElapsed");
    lblTotalRemaining = NewLabel(this, "lblTotalRemaining", true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnSkip, btnCancel})
        b->setMinimumWidth(88);

    // Rows 0 to 2 show the current file, row 3 is a rule and rows 4 to 6 show all files. Column 2
    // holds Skip and Cancel, each spanning two rows and aligned to the bottom.
    grid->addWidget(lblFileName, 0, 0);
    grid->addWidget(lblCurrentBytes, 0, 1);
    grid->addWidget(pbCurrent, 1, 0, 1, 2);
    grid->addWidget(lblCurrentElapsed, 2, 0);
    grid->addWidget(lblCurrentRemaining, 2, 1);
    grid->addWidget(btnSkip, 1, 2, 2, 1, Qt::AlignBottom);
    grid->addWidget(NewSeparator(this), 3, 0, 1, 3);
    grid->addWidget(lblFileCount, 4, 0);
    grid->addWidget(lblTotalBytes, 4, 1);
    grid->addWidget(pbTotal, 5, 0, 1, 2);
    grid->addWidget(lblTotalElapsed, 6, 0);
    grid->addWidget(lblTotalRemaining, 6, 1);
    grid->addWidget(btnCancel, 5, 2, 2, 1, Qt::AlignBottom);
    outer->addLayout(grid);
    outer->addWidget(NewSeparator(this));

    auto* bottom = new QHBoxLayout;
    btnPinned = new QToolButton(this);
    btnPinned->setObjectName(QStringLiteral("btnPinned"));
    btnPinned->setCheckable(true);
    btnPinned->setAutoRaise(true);
    btnPinned->setToolTip(QStringLiteral("Keep this window open"));
    // Stays hidden until ShowPinButton is called.
    btnPinned->setVisible(false);
    btnToggleDetails = new QPushButton(QStringLiteral("&Details >>"), this);
    btnToggleDetails->setObjectName(QStringLiteral("btnToggleDetails"));
    bottom->addWidget(btnPinned);
    bottom->addWidget(btnToggleDetails);
    bottom->addStretch(1);
    outer->addLayout(bottom);

    TransferLog = new TTransferLogList(this);
    TransferLog->setObjectName(QStringLiteral("TransferLog"));
    // Fixed at 144 pixels and hidden until Details is pressed.
    TransferLog->setFixedHeight(14 * 10 + 4);
    TransferLog->setVisible(false);
    outer->addWidget(TransferLog);
    new TLogPopupMenu(TransferLog,
                      [this] { return Host_.LogFile ? QString::fromStdString(Host_.LogFile()) : QString(); });

    connect(btnSkip, &QPushButton::clicked, this, &TfrmTransfer::btnSkipClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTransfer::btnCancelClick);
    connect(btnToggleDetails, &QPushButton::clicked, this, &TfrmTransfer::btnToggleDetailsClick);
}

bool TfrmTransfer::Pinned() const
{
    return btnPinned->isChecked();
}
void TfrmTransfer::ShowPinButton()
{
    btnPinned->setVisible(true);
}
bool TfrmTransfer::DetailsShown() const
{
    // isHidden, not isVisible, so the answer stays true while the whole window is hidden with the
    // log switched on.
    return !TransferLog->isHidden();
}

int TfrmTransfer::TabOf(const TTransferItems* Queue) const
{
    // Linear search of the tabs; it returns -1 when Queue has no tab.
    for (int i = 0; i < tcHosts->count(); ++i)
        if (QueueAt(i) == Queue)
            return i;
    return -1;
}

TTransferItems* TfrmTransfer::QueueAt(int Tab) const
{
    return QueueOfTab(*tcHosts, Tab);
}

bool TfrmTransfer::IsAttached(const TTransferItems* Queue) const
{
    return Queue && TabOf(Queue) >= 0;
}

// A null or already attached queue is ignored. The tab is added with signals blocked, and the
// window starts listening before tcHostsChange picks what to show.
void TfrmTransfer::AttachList(TTransferItems* Queue)
{
    if (!Queue || IsAttached(Queue))
        return;
    QSignalBlocker block(tcHosts);
    const int tab = tcHosts->addTab(QString::fromStdString(Queue->Caption()));
    tcHosts->setTabData(tab, QVariant::fromValue(static_cast<void*>(Queue)));
    ShowTabTexts();
    Listen(Queue);
    tcHostsChange();
}

void TfrmTransfer::DetachList(TTransferItems* Queue)
{
    const int tab = TabOf(Queue);
    if (tab < 0)
        return;
    {
        QSignalBlocker block(tcHosts);
        tcHosts->removeTab(tab);
        ShowTabTexts();
    }
    // The queue no longer waits for its end report once its tab is gone.
    Waiting_.erase(std::remove(Waiting_.begin(), Waiting_.end(), Queue), Waiting_.end());
    // It still listens: without a tab it only keeps the manager's lists in step (this
    // may also run inside one of its events).
    tcHostsChange();
}

void TfrmTransfer::ShowTabTexts()
{
    ShowQueueTabTexts(*tcHosts);
}

void TfrmTransfer::QueueCaptionChanged(TTransferItems* Queue)
{
    if (TabOf(Queue) >= 0)
        ShowTabTexts();
}

void TfrmTransfer::Listen(TTransferItems* Queue)
{
    // Only the window listens to queues: another listener would be a fault of the
    // program's, and keeps its queue (the window's tab then shows no progress).
    if (!Queue->SetListener(*this))
        return;
    // Entries for freed queues are pruned before the new queue is added, and it is added only
    // once.
    std::erase_if(Heard_, [](const QPointer<TTransferItems>& q) { return q.isNull(); });
    if (std::find(Heard_.begin(), Heard_.end(), Queue) == Heard_.end())
        Heard_.emplace_back(Queue);
}

void TfrmTransfer::TransferStarted(TTransferItems*, engine::TFTPComponent*)
{
    // Each host callback is optional and is called only when it is set.
    if (Host_.EnableDisconnectTransfer)
        Host_.EnableDisconnectTransfer(true);
}

void TfrmTransfer::TransferStopped(TTransferItems*, engine::TFTPComponent*)
{
    if (Host_.EnableDisconnectTransfer)
        Host_.EnableDisconnectTransfer(false);
}

bool TfrmTransfer::ThreadError(TTransferItems* Queue, engine::TFTPComponent*, int32_t, const std::string& Text)
{
    if (IsAttached(Queue))
        ShowThreadError(Text);
    // Returns true for every queue, attached or not.
    return true;
}

void TfrmTransfer::LogLine(TTransferItems* Queue, engine::TFTPComponent* Connection, const std::string& Text,
                           engine::TLogType Type)
{
    if (IsAttached(Queue))
        ShowLogLine(Connection, Text, Type);
}

void TfrmTransfer::ItemAdded(TTransferItems* Queue, TTransferItem* Item)
{
    if (Lists_)
        Lists_->ItemAdded(Queue, Item);
    // A walk adds files while one runs: the run's count and total follow.
    if (IsAttached(Queue) && Shown_ == Queue)
        ShowRunGrown(Queue->FirstInState(engine::isBusy));
}

void TfrmTransfer::ItemStateChanged(TTransferItems* Queue, TTransferItem* Item)
{
    if (Lists_)
        Lists_->ItemStateChanged(Queue, Item);
}

void TfrmTransfer::ItemStarting(TTransferItems* Queue, TTransferItem* Item)
{
    // A queue without a tab is taken up when the window shows no other.
    if (IsAttached(Queue) || !Shown_)
        ShowItemStarting(Queue, Item);
}

void TfrmTransfer::ItemFinished(TTransferItems* Queue, TTransferItem* Item)
{
    if (IsAttached(Queue))
        ShowItemFinished(Queue, Item);
}

void TfrmTransfer::ItemProgress(TTransferItems* Queue, TTransferItem* Item)
{
    // An attached queue's item goes through UpdateProgress, which passes busy items on to the
    // lists itself; for any other queue the lists are told directly.
    if (IsAttached(Queue))
        UpdateProgress(Item);
    else if (Lists_)
        Lists_->ItemChanged(Queue, Item);
}

void TfrmTransfer::ItemSizeChanged(TTransferItems* Queue, TTransferItem* Item)
{
    // A size change takes the same path as progress, so the totals and the lists follow it.
    ItemProgress(Queue, Item);
}

void TfrmTransfer::tcHostsChange()
{
    // Shown_ is cleared first, so it stays null when there are no tabs.
    Shown_ = nullptr;
    const int count = tcHosts->count();
    if (count == 0) {
        // An empty window hides unless it is pinned.
        if (!Pinned())
            hide();
        return;
    }
    const int tab = ClampTabIndex(tcHosts->currentIndex(), count);
    if (tab != tcHosts->currentIndex()) {
        QSignalBlocker block(tcHosts);
        tcHosts->setCurrentIndex(tab);
    }
    Shown_ = QueueAt(tab);
    // The log is rebuilt from the newly shown queue's kept lines.
    RefillLog();
    TTransferItem* running = Shown_->FirstInState(engine::isBusy);
    // Skip needs a running item whose connection is logged in.
    btnSkip->setEnabled(running && LoggedIn(running));
    if (running) {
        // Another queue's figures: at once.
        UpdateProgress(running);
        // When UpdateProgress has just stored an item to show, its figures appear now instead of
        // waiting for tmrShow.
        if (ShowItem_)
            ShowProgress();
    } else {
        ClearDisplay();
    }
    // Cancel also ends a queue whose items wait with nothing running.
    btnCancel->setEnabled(btnSkip->isEnabled() || Shown_->GetStateCount(engine::isPending) > 0);
}

void TfrmTransfer::RefillLog()
{
    // Cleared in any case; refilled only while details are shown.
    TransferLog->clear();
    if (!Shown_ || !DetailsShown())
        return;
    for (const engine::TQueueLogLine& line : Shown_->LogLines)
        TransferLog->Append(line.Text, line.Type);
    // Flush shows the whole batch at once, so scrollToBottom reaches the last line kept.
    TransferLog->Flush();
    TransferLog->scrollToBottom();
}

void TfrmTransfer::UpdateProgress(TTransferItem* Item)
{
    // Without an item or a shown queue nothing happens, not even the activity signal.
    if (!Item || !Shown_)
        return;
    if (Host_.SetActivity)
        Host_.SetActivity(true);
    TTransferItems* queue = Item->Owner;
    // Busy items reach the manager's lists even when their queue is not the shown one.
    if (Lists_ && Item->State() == engine::isBusy)
        Lists_->ItemChanged(queue, Item);
    if (!queue || queue != Shown_)
        return;
    // The connection logs in after the item has started: Skip follows it.
    if (Item->State() == engine::isBusy && !btnSkip->isEnabled() && LoggedIn(Item) && Item != SkippedItem_) {
        btnSkip->setEnabled(true);
        btnCancel->setEnabled(true);
    }
    if (Host_.OnProgress)
        Host_.OnProgress(ItemLocalPath(RowInputOf(*Item)), Item->BytesCopied, Item->Size, queue->CompletedCount,
                         queue->GetCount(), queue->BytesDone, queue->BytesDone + queue->BytesLeft);
    ShowItem_ = Item;
    // The last file of a run shows its figures as they come (its end is not followed
    // by another file's figures).
    const bool last = queue->GetStateCount(engine::isPending) == 0;
    // While a deferred show is pending, the newest item simply replaces ShowItem_ and shows when
    // tmrShow fires.
    if (tmrShow->isActive() && !last)
        return;
    // With no show yet, a full interval counts as passed. Otherwise, 100 ms after the last show,
    // tmrShow starts for ShowIntervalMs minus 100.
    const qint64 since = LastShown_.isValid() ? LastShown_.elapsed() : ShowIntervalMs;
    if (since >= ShowIntervalMs || last)
        ShowProgress();
    else
        tmrShow->start(int(ShowIntervalMs - since));
}

void TfrmTransfer::ShowFileName()
{
    // The name is shortened in the middle to the label's width. The tooltip carries the full name
    // only when it was shortened, and both are set only when they change.
    const QString shown = lblFileName->fontMetrics().elidedText(FileName_, Qt::ElideMiddle, lblFileName->width());
    if (lblFileName->text() != shown)
        lblFileName->setText(shown);
    const QString tip = shown == FileName_ ? QString() : FileName_;
    if (lblFileName->toolTip() != tip)
        lblFileName->setToolTip(tip);
}

bool TfrmTransfer::eventFilter(QObject* Watched, QEvent* Event)
{
    // A resize changes the room the name has, so it is shortened again.
    if (Watched == lblFileName && Event->type() == QEvent::Resize)
        ShowFileName();
    return QWidget::eventFilter(Watched, Event);
}

void TfrmTransfer::ShowProgress()
{
    tmrShow->stop();
    // std::exchange clears ShowItem_, so a later timer shot does nothing until a new item is
    // given.
    TTransferItem* item = std::exchange(ShowItem_, nullptr);
    // An item may have ended and gone since it was given.
    if (!item || !Shown_ || Shown_->IndexOf(item) < 0)
        return;
    LastShown_.start();
    TTransferItems* queue = Shown_;

    TProgressInput in;
    in.SourceName = item->SourceName;
    in.Size = item->Size;
    in.BytesCopied = item->BytesCopied;
    in.StartPos = item->StartPos;
    in.ItemElapsedMs = item->ElapsedTicks();
    in.BytesDone = queue->BytesDone;
    in.BytesLeft = queue->BytesLeft;
    in.RunElapsedMs = queue->ElapsedTicks();
    // A file whose transfer has ended and that is being made durable counts as one
    // gone before this one (it is no longer waiting, nor finished yet); the run's
    // count is every file of it, the running ones included.
    const int flushing = queue->FlushingCount();
    // Example: 3 completed, 1 flushing and the item itself not flushing gives before = 4. With 1
    // busy and 2 pending, files = 6 and the pending count is 6 - 4 - 1 = 1. If the item itself is
    // flushing, before is 3.
    const int before = queue->CompletedCount + flushing - (item->Flushing() ? 1 : 0);
    const int files =
        queue->CompletedCount + queue->GetStateCount(engine::isBusy) + queue->GetStateCount(engine::isPending);
    in.CompletedCount = before;
    in.PendingCount = std::max(files - before - 1, 0);
    // True while the queue's lease is still building its batch.
    in.MoreToCome = queue->Lease() && queue->Lease()->Building();
    const TProgressTexts t = ProgressTexts(in);

    FileName_ = QString::fromStdString(t.FileName);
    ShowFileName();
    lblCurrentBytes->setText(QString::fromStdString(t.CurrentBytes));
    pbCurrent->setValue(t.CurrentPercent);
    lblCurrentElapsed->setText(QString::fromStdString(t.CurrentElapsed));
    lblCurrentRemaining->setText(QString::fromStdString(t.CurrentRemaining));
    lblFileCount->setText(QString::fromStdString(t.FileCount));
    lblTotalBytes->setText(QString::fromStdString(t.TotalBytes));
    pbTotal->setValue(t.TotalPercent);
    lblTotalElapsed->setText(QString::fromStdString(t.TotalElapsed));
    lblTotalRemaining->setText(QString::fromStdString(t.TotalRemaining));

    // Both captions are kept, and ShowCaption picks one by the window's state.
    ShownCaption_ = t.ShownCaption;
    HiddenCaption_ = t.HiddenCaption;
    HasCaption_ = true;
    ShowCaption();
    if (Host_.ShowStatus)
        Host_.ShowStatus(t.Status);
}

void TfrmTransfer::ShowRunGrown(TTransferItem* Running)
{
    // Nothing shown yet, or figures about to be shown (they count the new files).
    if (!Running || !HasCaption_ || tmrShow->isActive())
        return;
    // LastShown_ is restored afterwards, so this extra show does not delay the next throttled one.
    const QElapsedTimer lastShown = LastShown_;
    ShowItem_ = Running;
    ShowProgress();
    LastShown_ = lastShown;
}

void TfrmTransfer::ShowCaption()
{
    if (!HasCaption_)
        return;
    // Hidden or minimised, the title carries the progress: the taskbar shows it.
    const bool out = !isVisible() || isMinimized();
    // The host's application title gets the caption while this window is out of sight, and the
    // program's name otherwise.
    const std::string& caption = out ? HiddenCaption_ : ShownCaption_;
    setWindowTitle(QString::fromStdString(caption));
    setAccessibleDescription(windowTitle());
    if (Host_.SetApplicationTitle)
        Host_.SetApplicationTitle(out ? caption : std::string(ProgramName));
}

void TfrmTransfer::ClearDisplay()
{
    // A pinned window keeps its last figures and log; nothing at all is cleared.
    if (Pinned())
        return;
    tmrShow->stop();
    ShowItem_ = nullptr;
    HasCaption_ = false;
    setWindowTitle(QString());
    setAccessibleDescription(QString());
    for (QLabel* l : {lblFileName, lblCurrentBytes, lblCurrentElapsed, lblCurrentRemaining, lblFileCount, lblTotalBytes,
                      lblTotalElapsed, lblTotalRemaining})
        l->clear();
    FileName_.clear();
    lblFileName->setToolTip(QString());
    TransferLog->clear();
    pbCurrent->setValue(0);
    pbTotal->setValue(0);
    if (Host_.ShowStatus)
        Host_.ShowStatus(std::string());
}

void TfrmTransfer::ShowItemStarting(TTransferItems* Queue, TTransferItem* Item)
{
    // With nothing shown, the current tab is tried first. If there is still nothing (no tabs), the
    // starting queue is attached and shown.
    if (!Shown_) {
        tcHostsChange();
        if (!Shown_) {
            AttachList(Queue);
            tcHostsChange();
        }
    }
    DebugLog("...transfering next file: %s", Item->SourceName);
    if (Shown_ && Shown_->RunStarted && Host_.UpdateState)
        Host_.UpdateState(usNone, false);
    if (Host_.EnableShowTransferInfo)
        Host_.EnableShowTransferInfo(true);
    SkippedItem_ = nullptr;
    // Skip follows the new item's login; SkippedItem_ is cleared so a later login can enable Skip.
    btnSkip->setEnabled(LoggedIn(Item));
    btnCancel->setEnabled(btnSkip->isEnabled() || (Shown_ && Shown_->GetStateCount(engine::isPending) > 0));
}

void TfrmTransfer::ShowItemFinished(TTransferItems* Queue, TTransferItem* Item)
{
    DebugLog("...finishing: %s", Item->SourceName);
    // The file's date is set only when the item did not keep its date on flush, the host supplies
    // PreserveTimeStamp and ShouldPreserveDate agrees.
    const bool done = Item->State() == engine::isDone;
    // A download whose flush kept its date is not touched again.
    if (!Item->DateKeptOnFlush() && Host_.PreserveTimeStamp
        && ShouldPreserveDate(Host_.PreserveTimeStamp(), Item->Direction == engine::tdDownload, Item->IsFolder, done,
                              Item->Date)) {
        // Dated through the path: the file the download wrote is never opened again.
        std::string error;
        if (!SetFileDate(Item->DestFolder + Item->GetDestName(), Item->Date, &error))
            DebugLog("...could not keep the date of %s: %s", Item->GetDestName(), error);
    }
    if (Item == SkippedItem_)
        SkippedItem_ = nullptr;
    // RunStarted is cleared at each item's end.
    Queue->RunStarted = false;
    const bool failed = Item->State() == engine::isFailed;
    // A queue is recorded once per run; ListFinished takes the entry out when it reports that run.
    if (failed && std::find(FailedRuns_.begin(), FailedRuns_.end(), Queue) == FailedRuns_.end())
        FailedRuns_.emplace_back(Queue);
    if (Host_.UpdateState)
        Host_.UpdateState(usFileDone, failed);
    if (Host_.OnItemCompleted)
        Host_.OnItemCompleted(ItemLocalPath(RowInputOf(*Item)), done);
    // The queue's end is handled once no item is left pending.
    if (Queue->GetStateCount(engine::isPending) == 0)
        ListFinished(Queue);
}

bool TfrmTransfer::AnyQueueHasWork() const
{
    // The global queue counts are checked first, then every tab's own queue.
    if (engine::TransferQueues().CountInState(engine::isBusy) + engine::TransferQueues().CountInState(engine::isPending)
        > 0)
        return true;
    for (int i = 0; i < tcHosts->count(); ++i)
        if (TTransferItems* q = QueueAt(i);
            q && q->GetStateCount(engine::isBusy) + q->GetStateCount(engine::isPending) > 0)
            return true;
    return false;
}

// Called when a queue has no pending items, and again by RecheckFinished for queues in Waiting_.
void TfrmTransfer::ListFinished(TTransferItems* Queue)
{
    // The queue's pane still queues items of its batch (the queue ran dry between
    // two folders of its walk): the pane reports the end once the batch is built.
    if (Queue && Queue->Lease() && Queue->Lease()->Building()) {
        Waiting_.erase(std::remove(Waiting_.begin(), Waiting_.end(), Queue), Waiting_.end());
        return;
    }
    // The manager's lists show the run's end at once.
    if (Lists_)
        Lists_->Flush();
    // While an item still runs, the queue goes in Waiting_ once, and tmrRecheck retries until the
    // item has ended.
    if (Queue && Queue->GetStateCount(engine::isBusy) > 0) {
        // Reported once the running item has ended (its finish, or the re-check).
        if (std::find(Waiting_.begin(), Waiting_.end(), Queue) == Waiting_.end())
            Waiting_.emplace_back(Queue);
        if (!tmrRecheck->isActive())
            tmrRecheck->start();
        return;
    }
    Waiting_.erase(std::remove(Waiting_.begin(), Waiting_.end(), Queue), Waiting_.end());
    // When the host has no AutoTransfer function, automatic transfer counts as on.
    const bool autoTransfer = AutoTransfer ? AutoTransfer() : true;
    if (HideWhenQueueFinishes(Pinned(), autoTransfer, AnyQueueHasWork()))
        hide();
    // Detaching happens after the hide decision, which still counted this queue's tab in
    // AnyQueueHasWork.
    if (Queue)
        DetachList(Queue);
    ClearDisplay();
    if (Host_.SetActivity)
        Host_.SetActivity(false);
    tcHostsChange();
    const auto failedRun = std::find(FailedRuns_.begin(), FailedRuns_.end(), Queue);
    const bool runFailed = Queue && failedRun != FailedRuns_.end();
    if (runFailed)
        FailedRuns_.erase(failedRun);
    // Entries that compare equal to null are removed as well.
    FailedRuns_.erase(std::remove(FailedRuns_.begin(), FailedRuns_.end(), nullptr), FailedRuns_.end());
    // The report may show a box: while it is open the queue may be freed (its pane
    // disconnected) and this window may go; neither is touched once gone.
    QPointer<TfrmTransfer> self(this);
    QPointer<TTransferItems> queue(Queue);
    if (Host_.UpdateState)
        Host_.UpdateState(usAllTransfersDone, runFailed);
    if (!self)
        return;
    if (Host_.TransfersDone)
        Host_.TransfersDone(queue.data());
    if (!self)
        return;
    if (Host_.OnAllItemsCompleted)
        Host_.OnAllItemsCompleted();
}

void TfrmTransfer::RecheckFinished()
{
    std::vector<QPointer<TTransferItems>> waiting;
    // Swapping first means the queues ListFinished puts back land in a fresh Waiting_. The timer
    // stops once none were put back.
    waiting.swap(Waiting_);
    for (const auto& q : waiting)
        if (q)
            ListFinished(q.data()); // still running: back in the list
    if (Waiting_.empty())
        tmrRecheck->stop();
}

void TfrmTransfer::btnSkipClick()
{
    // Skip is disabled at once; SkippedItem_ keeps UpdateProgress from enabling it again for the
    // same item.
    btnSkip->setEnabled(false);
    TTransferItem* running = Shown_ ? Shown_->FirstInState(engine::isBusy) : nullptr;
    if (!running)
        return;
    SkippedItem_ = running;
    if (Host_.ShowStatus)
        Host_.ShowStatus("Cancelling file...");
    running->Abort();
}

void TfrmTransfer::btnCancelClick()
{
    btnSkip->setEnabled(false);
    btnCancel->setEnabled(false);
    if (!Shown_)
        return;
    QPointer<TTransferItems> queue(Shown_);
    if (Host_.ShowStatus)
        Host_.ShowStatus("Cancelling all pending files...");
    // The QPointer is checked at each step, so the loop stops if a state change frees the queue.
    for (int i = 0; queue && i < queue->GetCount(); ++i)
        if (TTransferItem* item = queue->GetItem(i); item->State() == engine::isPending)
            item->SetState(engine::isCancelled);
    if (!queue)
        return;
    // The running item is aborted after the pending ones are cancelled, and ListFinished then
    // parks the queue in Waiting_ until that item ends.
    if (TTransferItem* running = queue->FirstInState(engine::isBusy)) {
        SkippedItem_ = running;
        if (Host_.ShowStatus)
            Host_.ShowStatus("Cancelling file...");
        running->Abort();
    }
    if (queue)
        ListFinished(queue.data());
}

void TfrmTransfer::btnToggleDetailsClick()
{
    if (DetailsShown()) {
        TransferLog->setVisible(false);
        btnToggleDetails->setText(QStringLiteral("&Details >>"));
        return;
    }
    TransferLog->setVisible(true);
    // The log is refilled after it becomes visible, because RefillLog only fills a log that is
    // shown.
    RefillLog();
    btnToggleDetails->setText(QStringLiteral("<< &Details"));
}

void TfrmTransfer::ShowLogLine(engine::TFTPComponent* Sender, const std::string& Text, engine::TLogType Type)
{
    if (!DetailsShown() || !Shown_)
        return;
    // Only lines from the running item's connection reach the log.
    TTransferItem* running = Shown_->FirstInState(engine::isBusy);
    if (!running || running->GetConnection() != Sender)
        return;
    TransferLog->Append(Text, Type);
}

void TfrmTransfer::ShowThreadError(const std::string& Text)
{
    // The error always goes to the host's log, and to this window's log only while details are
    // shown.
    if (Host_.HostViewLog)
        Host_.HostViewLog("Transfer Thread Error: " + Text, engine::TLogType::Error);
    if (Shown_ && DetailsShown())
        TransferLog->Append(Text, engine::TLogType::Error);
    if (Host_.UpdateState)
        Host_.UpdateState(usNone, false);
}

void TfrmTransfer::setVisible(bool Visible)
{
    // Only on the first show: the window is centred in the host's screen area, or the primary
    // screen's available area when the host gives none. Placed_ makes this happen once.
    if (Visible && !Placed_ && !isVisible()) {
        Placed_ = true;
        QRect area = Host_.ScreenArea ? Host_.ScreenArea() : QRect();
        if (area.isEmpty() && QGuiApplication::primaryScreen())
            area = QGuiApplication::primaryScreen()->availableGeometry();
        adjustSize();
        create(); // the platform's frame counts in the size that is centred
        if (!area.isEmpty())
            move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frameGeometry().size(), area).topLeft());
    }
    QWidget::setVisible(Visible);
}

void TfrmTransfer::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    try {
        aviTransfer->SetActive(true);
    } catch (const std::exception&) {
    }
    // The pin state is read from the host on every show, then the figures and the caption are
    // refreshed.
    btnPinned->setChecked(Host_.PinTransferWindow && Host_.PinTransferWindow());
    tcHostsChange();
    ShowCaption();
}

void TfrmTransfer::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    try {
        aviTransfer->SetActive(false);
    } catch (const std::exception&) {
    }
    ShowCaption();
}

void TfrmTransfer::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // Minimising or restoring switches the title between the hidden and the shown caption.
    if (Event->type() == QEvent::WindowStateChange)
        ShowCaption();
}

} // namespace ui
