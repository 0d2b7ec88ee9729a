#pragma once
// The transfer progress window: a top-level window with a taskbar entry of its
// own that follows the transfer queues it is given, one tab each. It shows the
// running file and the totals of the queue's run, offers Skip and Cancel, keeps
// a protocol log of the transfers, and listens to every queue it was given: it keeps
// the manager's lists in step, dates finished downloads when asked to, and tells
// the main window when a file or a whole queue is done.
#include "engine/transfer/TransferQueue.h"
#include "ui/transferwindows/TransferWindowsHost.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTimer;
class QToolButton;

namespace controls {
class TAnimate;
}

namespace ui {

class TTransferLists;
class TTransferLogList;
struct TProgressTexts;

// It stays the listener of a queue whose tab it closed (the manager's lists follow
// that queue's items still) and takes itself off every queue it heard when it goes.
class TfrmTransfer : public QWidget, private engine::ITransferQueueListener {
    Q_OBJECT
public:
    explicit TfrmTransfer(TTransferWindowsHost& Host);
    ~TfrmTransfer() override;

    // The manager's lists, kept in step with item events (may stay unset).
    void SetLists(TTransferLists* Lists) { Lists_ = Lists; }
    // The manager's "Auto transfer next file" switch (on when unset).
    std::function<bool()> AutoTransfer;

    void AttachList(engine::TTransferItems* Queue);
    void DetachList(engine::TTransferItems* Queue);
    // A queue has finished or stopped. While an item of it still runs the report
    // waits for that item to end (its finish, or a re-check every RecheckMs).
    void ListFinished(engine::TTransferItems* Queue);
    // Item's progress: the figures show at once when none have shown for
    // ShowIntervalMs, else when that time is up (the newest then), so thousands of
    // small files repaint the window a few times a second, not once a file.
    void UpdateProgress(engine::TTransferItem* Item);
    static constexpr int ShowIntervalMs = 250;
    void QueueCaptionChanged(engine::TTransferItems* Queue);
    void ClearDisplay();

    engine::TTransferItems* ShownQueue() const { return Shown_; }
    bool IsAttached(const engine::TTransferItems* Queue) const;
    bool Pinned() const;
    // The pin button is hidden until asked for (the "/d" switch); once down, the
    // window stays open when its queues finish.
    void ShowPinButton();
    bool DetailsShown() const;

    static constexpr int RecheckMs = 250;

    // The tab selection changed (also after every attach, detach or finish).
    void tcHostsChange();

    // The first show centres the window on the main window's screen; later shows
    // keep where the user put it.
    void setVisible(bool Visible) override;

protected:
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildLayout();
    void Listen(engine::TTransferItems* Queue);
    int TabOf(const engine::TTransferItems* Queue) const;
    engine::TTransferItems* QueueAt(int Tab) const;
    // Each host tab's text: its queue's caption, numbered where an earlier tab has it too.
    void ShowTabTexts();
    bool AnyQueueHasWork() const;
    void ShowCaption();
    // Shows the figures of the item UpdateProgress was last given, when it is still
    // in the shown queue.
    void ShowProgress();
    // Files were added to the shown run while Running runs: its count and totals are
    // shown again now, without holding back the next figures.
    void ShowRunGrown(engine::TTransferItem* Running);
    // The file's name in the room its label has, shortened in the middle when longer.
    void ShowFileName();
    void RefillLog();
    void RecheckFinished();
    void btnSkipClick();
    void btnCancelClick();
    void btnToggleDetailsClick();

    // ---- ITransferQueueListener: the window acts for the queues it has a tab for;
    // the manager's lists are kept in step for every queue that had one, so a queue
    // stopped with automatic transfer off still shows its items' states as they change.
    void TransferStarted(engine::TTransferItems* Queue, engine::TFTPComponent* Connection) override;
    void TransferStopped(engine::TTransferItems* Queue, engine::TFTPComponent* Connection) override;
    bool ThreadError(engine::TTransferItems* Queue, engine::TFTPComponent* Connection, int32_t Code,
                     const std::string& Text) override;
    void LogLine(engine::TTransferItems* Queue, engine::TFTPComponent* Connection, const std::string& Text,
                 engine::TLogType Type) override;
    void ItemAdded(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;
    void ItemStateChanged(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;
    void ItemStarting(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;
    void ItemFinished(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;
    void ItemProgress(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;
    void ItemSizeChanged(engine::TTransferItems* Queue, engine::TTransferItem* Item) override;

    void ShowItemStarting(engine::TTransferItems* Queue, engine::TTransferItem* Item);
    void ShowItemFinished(engine::TTransferItems* Queue, engine::TTransferItem* Item);
    void ShowLogLine(engine::TFTPComponent* Sender, const std::string& Text, engine::TLogType Type);
    void ShowThreadError(const std::string& Text);

    TTransferWindowsHost& Host_;
    TTransferLists* Lists_ = nullptr;
    engine::TTransferItems* Shown_ = nullptr;
    engine::TTransferItem* SkippedItem_ = nullptr;             // Skip stays off while it ends
    std::vector<QPointer<engine::TTransferItems>> Heard_;      // the queues it listens to
    std::vector<QPointer<engine::TTransferItems>> Waiting_;    // finished while an item still ran
    std::vector<QPointer<engine::TTransferItems>> FailedRuns_; // an item failed since the queue last finished
    std::string ShownCaption_;
    std::string HiddenCaption_;
    bool HasCaption_ = false;
    bool Placed_ = false; // centred once, at the first show
    QString FileName_;    // of the item shown, whole

    controls::TAnimate* aviTransfer = nullptr;
    QTabBar* tcHosts = nullptr;
    QLabel* lblFileName = nullptr;
    QLabel* lblCurrentBytes = nullptr;
    QProgressBar* pbCurrent = nullptr;
    QLabel* lblCurrentElapsed = nullptr;
    QLabel* lblCurrentRemaining = nullptr;
    QPushButton* btnSkip = nullptr;
    QLabel* lblFileCount = nullptr;
    QLabel* lblTotalBytes = nullptr;
    QProgressBar* pbTotal = nullptr;
    QLabel* lblTotalElapsed = nullptr;
    QLabel* lblTotalRemaining = nullptr;
    QPushButton* btnCancel = nullptr;
    QToolButton* btnPinned = nullptr;
    QPushButton* btnToggleDetails = nullptr;
    TTransferLogList* TransferLog = nullptr;
    QTimer* tmrProgress = nullptr;
    QTimer* tmrRecheck = nullptr;
    QTimer* tmrShow = nullptr;
    QElapsedTimer LastShown_;
    engine::TTransferItem* ShowItem_ = nullptr; // figures waiting for tmrShow
};

} // namespace ui
