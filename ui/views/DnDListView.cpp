/*
 * Drags out of the list all go through StartOLEDrag. Qt's startDrag starts them for the left
 * button, and the mouse handlers track the right button themselves, so a right release without a
 * drag opens the context menu instead. Drops reach a TDropTarget, which exists only while
 * AllowDragDrop is on. It is built with ListDragOver and ClearDropHighlight as its callbacks.
 * ListDragOver lets OnOLEDragDrop judge the drag, then highlights the row under the pointer when
 * OnItemIsDropTarget accepts it. The clipboard functions at the end reuse DoDropSource and
 * ListDragOver, so a copy is described like a drag and a paste is tested like a drop.
 */
#include "ui/views/DnDListView.h"

#include "ui/views/ListAccessibility.h"
#include "ui/views/ListItemDelegate.h"

#include <QAccessible>

#include "ui/dnd/Clipboard.h"
#include "ui/dnd/DragLoop.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace ui {

// FSourceId is taken from NewSourceId once, when the list is built, and keeps that value for the
// list's life.
TDnDListView::TDnDListView(QWidget* Parent) : QTableView(Parent), FSourceId(NewSourceId())
{
    InstallListAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new TListItemDelegate(this));
    setDragEnabled(true); // left-button drags come through startDrag
    // The timer must exist before UpdateDropTarget runs below, because that method stops it when
    // drops are off.
    FAutoScrollTimer = new QTimer(this);
    FAutoScrollTimer->setInterval(TAutoScroll::TimerIntervalMs);
    // Each tick lets the target scroll once and then checks WantsAutoScrollTimer again, so the
    // timer stops itself once the target no longer asks for ticks.
    connect(FAutoScrollTimer, &QTimer::timeout, this, [this] {
        if (FDropTarget)
            FDropTarget->AutoScrollTick();
        UpdateAutoScrollTimer();
    });
    // Builds the drop target for the default FAllowDragDrop of true and sets drop acceptance on
    // the widget and on its viewport.
    UpdateDropTarget();
}

TDnDListView::~TDnDListView() = default;

void TDnDListView::currentChanged(const QModelIndex& Current, const QModelIndex& Previous)
{
    // The table's own report numbers cells of a table; readers see this list as rows.
    QAbstractItemView::currentChanged(Current, Previous);
    // Only a focused list reports, so a current row moved from code while another widget has the
    // focus raises nothing.
    if (Current.isValid() && hasFocus())
        NotifyListFocus(this, Current.row());
}

void TDnDListView::selectionChanged(const QItemSelection& Selected, const QItemSelection& Deselected)
{
    QAbstractItemView::selectionChanged(Selected, Deselected);
    // With no active accessibility client nobody listens, and walking the index lists is skipped.
    if (!QAccessible::isActive())
        return;
    // Only the first selected cell and the first deselected cell are reported, each by its row: a
    // change of many rows raises at most one add event and one remove event.
    if (const QModelIndex first = Selected.indexes().value(0); first.isValid()) {
        QAccessibleEvent event(this, QAccessible::SelectionAdd);
        event.setChild(first.row());
        QAccessible::updateAccessibility(&event);
    }
    if (const QModelIndex first = Deselected.indexes().value(0); first.isValid()) {
        QAccessibleEvent event(this, QAccessible::SelectionRemove);
        event.setChild(first.row());
        QAccessible::updateAccessibility(&event);
    }
}

void TDnDListView::SetAllowDragDrop(bool Value)
{
    // The same value changes nothing, so a drop target already in use is kept.
    if (Value == FAllowDragDrop)
        return;
    FAllowDragDrop = Value;
    UpdateDropTarget();
}

void TDnDListView::UpdateDropTarget()
{
    if (!FAllowDragDrop) {
        // Removing the target also stops the timer and clears the highlight, since no drag event
        // would end them afterwards.
        FDropTarget.reset();
        FAutoScrollTimer->stop();
        ClearDropHighlight();
    } else {
        FDropTarget = std::make_unique<TDropTarget>([this](TDragDropInfo& DDI) { ListDragOver(DDI); },
                                                    [this] { ClearDropHighlight(); });
        FDropTarget->WindowSize = [this] { return viewport()->size(); };
        // Scrolls by Dx and Dy single steps of each bar: Dy = -1 with a single step of 20 lowers
        // the vertical value by 20.
        FDropTarget->ScrollLine = [this](int Dx, int Dy) {
            if (Dx)
                horizontalScrollBar()->setValue(horizontalScrollBar()->value()
                                                + Dx * horizontalScrollBar()->singleStep());
            if (Dy)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + Dy * verticalScrollBar()->singleStep());
        };
    }
    // Both the widget and its viewport take the flag, because Qt delivers a scroll area's drag
    // events to its viewport.
    setAcceptDrops(FAllowDragDrop);
    viewport()->setAcceptDrops(FAllowDragDrop);
}

QPoint TDnDListView::ScreenOrigin() const
{
    // This point goes to the drop target with each drag event; ListDragOver maps DDI.Point back
    // with viewport()->mapFromGlobal.
    return viewport()->mapToGlobal(QPoint(0, 0));
}

// ---- drags out of the list ---------------------------------------------------

void TDnDListView::DoDropSource(TDropSourceInfo& DSI)
{
    if (OnOLEDropSource)
        OnOLEDropSource(DSI);
}

void TDnDListView::StartOLEDrag(TMouseButton Button)
{
    // Without a source hook nothing can describe the drag, so no drag starts.
    if (!OnOLEDropSource)
        return;
    // Every effect is offered unless OnOLEAllowedEffects narrows the set.
    TAllowedEffects allowed{TDropEffect::None, TDropEffect::Copy, TDropEffect::Move, TDropEffect::Link};
    if (OnOLEAllowedEffects)
        OnOLEAllowedEffects(allowed);
    TDropSourceInfo info(Button, allowed);
    info.OnGetData = OnOLEGetData;
    DoDropSource(info);
    // The list may be destroyed during the drag loop or before a late folder report arrives; the
    // guarded pointer turns such a report into nothing.
    QPointer<TDnDListView> self(this);
    // The folder may be reported after the loop has returned (X direct save).
    DoOLEDragDrop(this, info, HasDropWindow(), [self](const QString& Folder, TDropEffect Effect) {
        if (self)
            self->ReportDropped(Folder, Effect);
    });
}

void TDnDListView::ReportDropped(const QString& Folder, TDropEffect Effect)
{
    // An empty folder or a missing hook ends the report here, so OnOLEDropped is called with
    // non-empty folders only.
    if (!Folder.isEmpty() && OnOLEDropped)
        OnOLEDropped(Folder, Effect);
}

void TDnDListView::startDrag(Qt::DropActions)
{
    // Qt's supported actions are ignored; the allowed effects come from OnOLEAllowedEffects
    // instead.
    StartOLEDrag(TMouseButton::mbLeft);
}

// A click on a row that is already selected renames it only when it is the one
// selected row and no modifier is held: Ctrl+click toggles the row and Shift+click
// extends the selection, which Qt does on the release only if no editor was asked for.
bool TDnDListView::ClickMayRename(const QModelIndex& Index, const QEvent* Event) const
{
    if (Event && (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::MouseButtonPress)
        && (static_cast<const QMouseEvent*>(Event)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    // selectedRows lists the rows whose columns are all selected. The click may rename only when
    // there is exactly one such row and it is the clicked row.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.size() == 1 && rows.front().row() == Index.row();
}

bool TDnDListView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    // A click on a selected row opens an editor only when ClickMayRename allows it; other triggers
    // go on to the next test.
    if (Trigger == SelectedClicked && !ClickMayRename(Index, Event))
        return false;
    // With NoEditTriggers the owner is not asked. Any other trigger on a valid row needs
    // OnEditing's consent when that hook is set.
    if (Trigger != NoEditTriggers && Index.isValid() && OnEditing && !OnEditing(Index.row()))
        return false;
    return QTableView::edit(Index, Trigger, Event);
}

// ---- mouse: right-button drags, the context menu, the focusing click ---------

void TDnDListView::mousePressEvent(QMouseEvent* Event)
{
    // All buttons but the right one keep Qt's own handling, including its left-button drag start.
    if (Event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(Event);
        return;
    }
    // The press is only recorded here: the move handler decides whether a drag starts, and the
    // release decides whether the menu opens.
    FRightPressed = true;
    FRightDragged = false;
    FRightPressPos = Event->position().toPoint();
    // A right press selects the row under it unless it is already part of the selection.
    const QModelIndex index = indexAt(FRightPressPos);
    // A press on empty space clears the selection. On an unselected row it selects that row alone.
    // On a selected row it moves only the current row, so a right drag takes the whole selection.
    if (!index.isValid())
        clearSelection();
    else if (!selectionModel()->isSelected(index))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    Event->accept();
}

void TDnDListView::mouseMoveEvent(QMouseEvent* Event)
{
    if (!FRightPressed) {
        QTableView::mouseMoveEvent(Event);
        return;
    }
    Event->accept();
    // One drag per press: once a drag has run, or once the button is no longer down, moves are
    // swallowed until the release.
    if (FRightDragged || !(Event->buttons() & Qt::RightButton))
        return;
    // Below the platform's drag distance the press can still be a menu click. With a distance of
    // 10, a move of 4 right and 5 down (Manhattan length 9) starts no drag.
    if ((Event->position().toPoint() - FRightPressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // A press that began over empty space never becomes a drag.
    if (!indexAt(FRightPressPos).isValid())
        return;
    // The flag is set before StartOLEDrag, which returns only when the drag loop has ended, so the
    // following release sees the drag and opens no menu.
    FRightDragged = true;
    StartOLEDrag(TMouseButton::mbRight);
}

void TDnDListView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::RightButton) {
        const bool dragged = FRightDragged;
        FRightPressed = false;
        FRightDragged = false;
        Event->accept();
        // The menu opens here on the release, not on the press (see viewportEvent), and only when
        // the owner uses a custom context menu.
        if (!dragged && contextMenuPolicy() == Qt::CustomContextMenu)
            emit customContextMenuRequested(Event->position().toPoint());
        return;
    }
    // Qt clears the selection of a click into empty space on the release: the
    // remembered rows are put back after it.
    std::optional<std::vector<QPersistentModelIndex>> remembered;
    // Only a left release takes, and so uses up, the selection remembered at focus-in; other
    // buttons leave it for a later left release.
    if (Event->button() == Qt::LeftButton)
        remembered.swap(FRememberedSelection);
    QTableView::mouseReleaseEvent(Event);
    // The rows are restored only when the release lands on empty space; a release on a row keeps
    // Qt's new selection. Rows removed since the focus came in have invalid persistent indexes and
    // are skipped.
    if (remembered && !indexAt(Event->position().toPoint()).isValid()) {
        for (const QPersistentModelIndex& index : *remembered)
            if (index.isValid())
                selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TDnDListView::focusInEvent(QFocusEvent* Event)
{
    QTableView::focusInEvent(Event);
    // Each focus-in drops the previous remembered rows; an empty selection leaves none remembered.
    FRememberedSelection.reset();
    if (!selectionModel() || !selectionModel()->hasSelection())
        return;
    std::vector<QPersistentModelIndex> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.emplace_back(index);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.row() < b.row(); });
    FRememberedSelection = std::move(rows);
}

bool TDnDListView::viewportEvent(QEvent* Event)
{
    // X11 asks for the menu on the press: the release decides (see mouseReleaseEvent).
    if (Event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(Event)->reason() == QContextMenuEvent::Mouse) {
        // Accepting the event and returning true keeps the table from raising the menu for a mouse
        // request; keyboard requests still pass through.
        Event->accept();
        return true;
    }
    return QTableView::viewportEvent(Event);
}

// ---- drops onto the list -----------------------------------------------------

void TDnDListView::ListDragOver(TDragDropInfo& DDI)
{
    // OnOLEDragDrop may destroy the list, so the guarded pointer is checked before the list is
    // touched again.
    QPointer<TDnDListView> self(this);
    if (OnOLEDragDrop)
        OnOLEDragDrop(DDI);
    // After the drop itself no row is chosen; only drag-overs set the highlight.
    if (!self || DDI.Dropped)
        return;
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(DDI.Point));
    // A row is highlighted only when it lies under the pointer and OnItemIsDropTarget accepts the
    // drag for it; otherwise no row is.
    if (!index.isValid() || !OnItemIsDropTarget || !OnItemIsDropTarget(DDI, index.row()))
        SetDropTargetRow(-1);
    else
        SetDropTargetRow(index.row());
}

void TDnDListView::SetDropTargetRow(int Row)
{
    // An unchanged row costs no repaint; a change repaints the whole viewport, which covers both
    // the old row's cell and the new one.
    if (Row == FDropTargetRow)
        return;
    FDropTargetRow = Row;
    viewport()->update();
}

void TDnDListView::ClearDropHighlight()
{
    SetDropTargetRow(-1);
}

void TDnDListView::UpdateAutoScrollTimer()
{
    // The timer runs only while a target exists and wants ticks. start is skipped when the timer
    // is already running, because QTimer::start would restart its interval on every drag move.
    if (FDropTarget && FDropTarget->WantsAutoScrollTimer()) {
        if (!FAutoScrollTimer->isActive())
            FAutoScrollTimer->start();
    } else {
        FAutoScrollTimer->stop();
    }
}

void TDnDListView::dragEnterEvent(QDragEnterEvent* Event)
{
    // Drops are off, so the drag is refused and nothing can be dropped here.
    if (!FDropTarget) {
        Event->ignore();
        return;
    }
    FDropTarget->DragEnterEvent(Event, ScreenOrigin());
    UpdateAutoScrollTimer();
}

void TDnDListView::dragMoveEvent(QDragMoveEvent* Event)
{
    if (!FDropTarget) {
        Event->ignore();
        return;
    }
    FDropTarget->DragMoveEvent(Event, ScreenOrigin());
    UpdateAutoScrollTimer();
}

void TDnDListView::dragLeaveEvent(QDragLeaveEvent* Event)
{
    if (FDropTarget)
        FDropTarget->DragLeave();
    // The timer and the highlight are cleared even when there is no target.
    FAutoScrollTimer->stop();
    ClearDropHighlight();
    Event->accept();
}

void TDnDListView::dropEvent(QDropEvent* Event)
{
    // The timer stops first: the drop ends the drag, whatever the target then does.
    FAutoScrollTimer->stop();
    if (!FDropTarget) {
        Event->ignore();
        return;
    }
    // DropEvent runs the owner's drop code, which may destroy the list, so the highlight is
    // cleared only while the list still exists.
    QPointer<TDnDListView> self(this);
    FDropTarget->DropEvent(Event, ScreenOrigin());
    if (self)
        ClearDropHighlight();
}

// ---- clipboard ---------------------------------------------------------------

namespace {

TDropSourceHandler SourceHandler(TDnDListView* List)
{
    // A clipboard copy goes through the same DoDropSource, and so the same OnOLEDropSource hook,
    // that a drag does.
    return [List](TDropSourceInfo& DSI) { List->DoDropSource(DSI); };
}

bool CopyWithEffect(TDnDListView* List, TDropEffect Effect)
{
    if (!List)
        return false;
    QPointer<TDnDListView> list(List);
    // As with a drag, the folder report may come after this call returns, so it goes through a
    // guarded pointer.
    return ClipboardCopy(List->HasDropWindow(), Effect, SourceHandler(List),
                         [list](const QString& Folder, TDropEffect Performed) {
                             if (list)
                                 list->ReportDropped(Folder, Performed);
                         });
}

TDragOverHandler PasteHandler(TDnDListView* List)
{
    // Pastes go through ListDragOver, so OnOLEDragDrop judges them as it judges drops.
    return [List](TDragDropInfo& DDI) { List->ListDragOver(DDI); };
}

} // namespace

bool DnDCanCopy(TDnDListView* List)
{
    // Copy and cut differ only in the effect tested and offered: Copy here, Move for cut.
    return List && ClipboardCanCopy(TDropEffect::Copy, SourceHandler(List));
}
bool DnDCopyToClipboard(TDnDListView* List)
{
    return CopyWithEffect(List, TDropEffect::Copy);
}
bool DnDCanCut(TDnDListView* List)
{
    return List && ClipboardCanCopy(TDropEffect::Move, SourceHandler(List));
}
bool DnDCutToClipboard(TDnDListView* List)
{
    return CopyWithEffect(List, TDropEffect::Move);
}

bool DnDCanPaste(TDnDListView* List)
{
    if (!List)
        return false;
    QPointer<TDnDListView> list(List);
    // The paste test runs through ListDragOver, which can highlight a row; clearing the highlight
    // afterwards means a test leaves no row marked.
    const bool result = ClipboardCanPaste(PasteHandler(List));
    if (list)
        list->ClearDropHighlight();
    return result;
}

bool DnDPasteFromClipboard(TDnDListView* List)
{
    return List && ClipboardPaste(PasteHandler(List));
}

} // namespace ui
