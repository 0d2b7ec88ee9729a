#pragma once
// A report list that exchanges items by drag and drop and through the clipboard.
// It knows nothing of what its rows are: its owner fills what a drag offers, says
// which rows can take a drop and performs drops, all through the hooks below.
//
// Drags start with the left or the right button. The context menu opens when the
// right button is released without a drag (not on the press, as X11 would have
// it), so a right-button drag never opens the menu. A click that focuses the list
// and ends over empty space keeps the selection the list had.
//
// Besides the report (details) it shows its rows as large icons, small icons or a
// list: the same view lays the first column's items out in a grid then, so the
// selection, editing, drags, drops and keys work alike in every style.
#include "ui/dnd/DragDropInfo.h"
#include "ui/dnd/DropInfo.h"
#include "ui/dnd/DropTarget.h"
#include "ui/model/ItemGrid.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace ui {

class TDnDListView : public QTableView {
    Q_OBJECT
public:
    explicit TDnDListView(QWidget* Parent = nullptr);
    ~TDnDListView() override;
    using QTableView::edit;

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Style);

    QRect visualRect(const QModelIndex& Index) const override;
    QModelIndex indexAt(const QPoint& Point) const override;
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;

    // Drops are taken only while this is on; drags out of the list work either way.
    bool AllowDragDrop() const { return FAllowDragDrop; }
    void SetAllowDragDrop(bool Value);

    // Can Row take the drag described by DDI.
    std::function<bool(TDragDropInfo& DDI, int Row)> OnItemIsDropTarget;
    // Narrows the effects a drag out of the list allows.
    std::function<void(TAllowedEffects& Allowed)> OnOLEAllowedEffects;
    // Every drag-over, the drop, paste tests and pastes.
    std::function<void(TDragDropInfo& DDI)> OnOLEDragDrop;
    // The list's own items went into a local folder another program reported.
    std::function<void(const QString& Folder, TDropEffect Effect)> OnOLEDropped;
    // Fills the description of a drag or clipboard copy.
    std::function<void(TDropSourceInfo& DSI)> OnOLEDropSource;
    // May a row's caption be edited in place now.
    std::function<bool(int Row)> OnEditing;
    // Handed to each drag's description as its late-data hook.
    std::function<void(TDropSourceInfo& DSI)> OnOLEGetData;
    // A reader opened Row (its press action): what Enter does on that row.
    std::function<void(int Row)> OnActivateRow;

    // The identity this list's drags and copies carry.
    const TSourceId& SourceId() const { return FSourceId; }
    // The row shown as the drop target, -1 for none.
    int DropTargetRow() const { return FDropTargetRow; }
    TDropTarget* DropTarget() const { return FDropTarget.get(); }

    void DoDropSource(TDropSourceInfo& DSI);
    void ListDragOver(TDragDropInfo& DDI);
    void ClearDropHighlight();
    // Runs the drag of the selection; returns when the drag loop has ended.
    void StartOLEDrag(TMouseButton Button);
    // A target reported the folder the list's items went to; an empty folder is ignored.
    void ReportDropped(const QString& Folder, TDropEffect Effect);
    // With a drop window the data offers the virtual file whose taker reports its folder.
    bool HasDropWindow() const { return bool(OnOLEDropped); }

protected:
    // The grid styles replace the table's layout, painting and cursor movement.
    QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& Index) const override;
    void setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Flags) override;
    QRegion visualRegionForSelection(const QItemSelection& Selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int Dx, int Dy) override;
    void paintEvent(QPaintEvent* Event) override;
    void initViewItemOption(QStyleOptionViewItem* Option) const override;
    // The rows changed: the list style's columns are measured again.
    void reset() override;
    void doItemsLayout() override;
    void rowsInserted(const QModelIndex& Parent, int Start, int End) override;
    void rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End) override;
    void dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight, const QList<int>& Roles = {}) override;

    void startDrag(Qt::DropActions SupportedActions) override;
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    bool ClickMayRename(const QModelIndex& Index, const QEvent* Event) const;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    // Readers hear of the current and selected rows by row (the list's own numbering).
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
    void selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected) override;
    bool viewportEvent(QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void UpdateDropTarget();
    void SetDropTargetRow(int Row);
    void UpdateAutoScrollTimer();
    QPoint ScreenOrigin() const;
    bool GridStyle() const { return FViewStyle != vsReport; }
    TItemGrid Grid() const;
    // The widest first-column caption in pixels, worked out once per change of the rows.
    int WidestCaption() const;
    QPoint ScrollOffset() const { return {horizontalOffset(), verticalOffset()}; }

    bool FAllowDragDrop = true;
    TSourceId FSourceId;
    std::unique_ptr<TDropTarget> FDropTarget;
    int FDropTargetRow = -1;
    QTimer* FAutoScrollTimer = nullptr;
    // Rows selected when the list last got the focus, until the next left release.
    std::optional<std::vector<QPersistentModelIndex>> FRememberedSelection;
    // A right-button press that may become a drag or open the context menu.
    bool FRightPressed = false;
    bool FRightDragged = false;
    QPoint FRightPressPos;
    TViewStyle FViewStyle = vsReport;
    mutable int FWidestCaption = -1; // -1: to be worked out
    // The headers' visibility in the report, put back when the report returns.
    bool FHorizontalHeaderShown = true;
    bool FVerticalHeaderShown = true;
};

// The clipboard commands of a list (copy and cut offer the list's selection).
bool DnDCanCopy(TDnDListView* List);
bool DnDCopyToClipboard(TDnDListView* List);
bool DnDCanCut(TDnDListView* List);
bool DnDCutToClipboard(TDnDListView* List);
// Leaves no row highlighted, whatever the pointer's position.
bool DnDCanPaste(TDnDListView* List);
bool DnDPasteFromClipboard(TDnDListView* List);

} // namespace ui
