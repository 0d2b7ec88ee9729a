#pragma once
// The transfer manager: the tool window the main window docks at its top or
// bottom, with three pages. "Log" holds the host panes' protocol log, "Transfer
// Manager" the queues (a tab each) with their pending and transferred items,
// and "Viewer" a preview of the selected file. The user reorders, cancels and
// resubmits items here and switches automatic transfer on and off.
#include "engine/transfer/TransferQueue.h"
#include "ui/transfer/PreviewRouting.h"
#include "ui/transferwindows/TransferListModels.h"
#include "ui/transferwindows/TransferWindowsHost.h"
#include "ui/transferwindows/ViewerFetcher.h"

#include <QTreeView>
#include <QWidget>

#include <optional>

class QAction;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;

namespace platform {
class UserRegistry;
}

namespace ui {

class TTransferLogList;
class TViewerPage;

// Where the manager sits, from the per-user registry (section "Windows\Main").
struct TManagerPlacement {
    int LogHeight = 0;
    bool DockedAtTop = true;
    bool Visible = true;
};
// DefaultHeight when "LogHeight" is missing; the height is kept within 0..MaxHeight.
TManagerPlacement ReadManagerPlacement(const platform::UserRegistry& Registry, int DefaultHeight, int MaxHeight);
void WriteManagerPlacement(platform::UserRegistry& Registry, const TManagerPlacement& Placement);

// The pending list: rows are dragged within it to reorder the queue; the running
// item's row cannot be dragged.
class TPendingListView : public QTreeView {
    Q_OBJECT
public:
    TPendingListView(TTransferLists& Lists, QWidget* Parent);
    std::vector<int> SelectedRows() const;
    // Drops the selected rows onto Row (what a drag does).
    bool DropOnRow(int Row);

protected:
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    TTransferLists& Lists_;
};

class TfrmTransferMngr : public QWidget {
    Q_OBJECT
public:
    explicit TfrmTransferMngr(TTransferWindowsHost& Host, QWidget* Parent = nullptr);
    ~TfrmTransferMngr() override;

    TTransferLists& Lists() { return Lists_; }
    bool AutoTransfer() const;

    // The queues' own tabs.
    void QueueCreated(engine::TTransferItems* Queue);
    void QueueDestroyed(engine::TTransferItems* Queue);
    // A queue got work or started an item: its tab comes forward unless the tab
    // shown is of a queue that still has work of its own.
    void QueueHasWork(engine::TTransferItems* Queue);
    void QueueCaptionChanged(engine::TTransferItems* Queue);
    void tcHostsChange();

    // The main window appends its host panes' log lines here.
    void AppendLog(const std::string& Text, engine::TLogType Type);
    void AppendLogLine(const QString& Text, engine::TLogType Type);
    TTransferLogList* LogList() const { return lbLog; }

    // Tab positions follow the dock side; a dock change stops the viewer.
    void SetDockedAtTop(bool Top);
    bool DockedAtTop() const { return DockedAtTop_; }

    // The list actions (also the popup's).
    void CancelSelected();
    void ResubmitSelected();
    void ShowPendingList(bool Pending);

    // Viewer: the main window tells what is selected in the focused list; a host
    // file comes with what is needed to fetch it. Runs when the Viewer page shows.
    // True when the file differs from the one held before.
    bool SetPreviewSelection(std::optional<TRemoteFile> HostFile, std::optional<std::string> LocalPath);
    void PreviewSelection();
    // The Viewer page is in front of a manager that is shown.
    bool ViewerShowing() const;
    void StopViewer();
    TViewerPage* Viewer() const { return Viewer_; }
    TViewerFetcher* Fetcher() const { return Fetcher_; }
    // The Viewer page is shown (also what the main window's preview command does).
    std::function<void()> OnViewerShown;

    void LoadColumnWidths(const platform::UserRegistry& Registry);
    void SaveColumnWidths(platform::UserRegistry& Registry) const;

protected:
    void hideEvent(QHideEvent* Event) override;

private:
    void BuildLayout();
    void MainPageControlChange(int Page);
    void btnPlayQueueClick();
    void UpdatePopup(bool FromPending);
    engine::TTransferItems* QueueAt(int Tab) const;
    // Each host tab's text: its queue's caption, numbered where an earlier tab has it too.
    void ShowTabTexts();
    int TabOf(const engine::TTransferItems* Queue) const;

    TTransferWindowsHost& Host_;
    TTransferLists Lists_;
    bool DockedAtTop_ = true;
    std::optional<TRemoteFile> HostFile_;
    std::optional<std::string> LocalPath_;

    QTabWidget* MainPageControl = nullptr;
    QWidget* tshLog = nullptr;
    QWidget* tshManager = nullptr;
    QWidget* tshViewer = nullptr;
    TTransferLogList* lbLog = nullptr;
    QTabBar* tcHosts = nullptr;
    TPendingListView* lvTransferPending = nullptr;
    QTreeView* lvTransferCompleted = nullptr;
    QToolButton* btnTransferred = nullptr;
    QToolButton* btnPending = nullptr;
    QToolButton* btnPlayQueue = nullptr;
    QMenu* mnupopTransfer = nullptr;
    QAction* CancelMnuItm = nullptr;
    QAction* ResubmitMnuItm = nullptr;
    TViewerPage* Viewer_ = nullptr;
    TViewerFetcher* Fetcher_ = nullptr;
};

} // namespace ui
