/*
 * Implements the behaviour shared by the file panes: folder and status-bar bookkeeping, selection
 * helpers over a QAbstractItemView, lookup of items by identity, and keyboard handling.
 * AttachListView must be given the pane's list before the selection and status methods do
 * anything. It hooks up double clicks, selection changes and an event filter that turns key
 * presses into pane actions. Byte totals for the status bar are summed once per folder, with
 * FTotalBytes at -1 marking them as stale, and are then kept up to date from selection changes.
 * Names, sizes and the like come from GetItemName, GetItemSize and their peers.
 */
#include "ui/views/CustomView.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"

#include "ui/model/PaneKeyMap.h"
#include "ui/model/PaneStatusText.h"
#include "ui/views/DnDListView.h"
#include "ui/views/PaneStatusBar.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QWidget>

namespace ui {

TCustomView::TCustomView(QWidget* Owner) : QObject(Owner), FOwner(Owner)
{
    // The status bar belongs to the owner widget. Panel 0 shows the mask, panel 1 the entries and
    // panel 2 the selection.
    FStatusBar = new TPaneStatusBar(Owner);
}

TCustomView::~TCustomView()
{
    // A running item may outlive the pane it was queued from or into (a released
    // queue ends its running item first): it must not report to a pane that is gone.
    engine::TTransferItemsList& queues = engine::TransferQueues();
    // Every item of every queue is checked, so the cost grows with the total number of queued
    // items.
    for (int q = 0; q < queues.GetCount(); ++q) {
        engine::TTransferItems* queue = queues.GetItem(q);
        for (int i = 0; i < queue->GetCount(); ++i) {
            engine::TTransferItem* item = queue->GetItem(i);
            if (item->DestView == this)
                item->DestView = nullptr;
            if (item->SourceView == this)
                item->SourceView = nullptr;
        }
    }
}

const TOptions& TCustomView::Options() const
{
    // Without an options record, the pane uses a shared default-constructed one.
    static const TOptions defaults;
    return FOptions ? *FOptions : defaults;
}

std::string TCustomView::GetFolder()
{
    // The separator is applied again on each call, so the returned folder always ends in
    // FSeperator.
    FFolder = IncludeSeperator(FFolder, FSeperator);
    return FFolder;
}

void TCustomView::SetFolder(const std::string& Value)
{
    FFolder = IncludeSeperator(Value, FSeperator);
    // A new folder marks the byte totals as stale, so UpdateStatus sums them again.
    FTotalBytes = -1;
    UpdateStatus();
}

void TCustomView::SetMask(const std::string& Value)
{
    FStatusBar->SetPanelText(0, QString::fromStdString(MaskPanelText(Value)));
}

void TCustomView::PerformDoubleClick(TPaneItem Item)
{
    // Folders are always opened by the pane itself; other items go to OnPerformDoubleClick when it
    // is set.
    if (!OnPerformDoubleClick || IsFolder(Item))
        OpenItem(Item);
    else
        OnPerformDoubleClick(this, Item);
}

bool TCustomView::RenameSelected()
{
    const TPaneItem item = FocusedItem();
    // With no focused row there is nothing to rename. The result tells whether the editor actually
    // opened.
    if (item < 0)
        return false;
    FListView->edit(FListView->model()->index(item, 0));
    return IsEditing();
}

void TCustomView::SelectAll()
{
    if (RowCount() > 0)
        FListView->selectAll();
}

void TCustomView::InvertSelection()
{
    const int rows = RowCount();
    if (rows == 0)
        return;
    auto* model = FListView->model();
    // One range covering every row and column is toggled, so selected rows become unselected and
    // all the others become selected.
    QItemSelection all(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
    FListView->selectionModel()->select(all, QItemSelectionModel::Toggle);
}

bool TCustomView::TransferTo(TCustomView* Dest)
{
    // The destination does the work by copying from this pane; a null destination gives false.
    return Dest && Dest->CopyFrom(this);
}

int TCustomView::RowCount() const
{
    return FListView && FListView->model() ? FListView->model()->rowCount() : 0;
}

std::vector<TPaneItem> TCustomView::SelectedItems() const
{
    std::vector<TPaneItem> rows;
    if (!FListView || !FListView->selectionModel())
        return rows;
    for (const QModelIndex& i : FListView->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Rows are returned in ascending order, so front() is the topmost selected row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

TPaneItemId TCustomView::ItemId(TPaneItem Item) const
{
    TPaneItemId id;
    // The identity records the folder with its separator, which is the form that StillListed and
    // FindItem compare against.
    id.Folder = IncludeSeperator(FFolder, FSeperator);
    id.Name = GetItemName(Item);
    id.Path = GetItemPath(Item);
    id.IsFolder = IsFolder(Item);
    id.IsLink = IsLink(Item);
    id.Size = GetItemSize(Item);
    id.Date = GetItemDate(Item);
    return id;
}

TPaneSelection TCustomView::TakeSelection() const
{
    TPaneSelection items;
    for (TPaneItem r : SelectedItems())
        items.push_back(ItemId(r));
    return items;
}

TPaneItem TCustomView::FindItem(const TPaneItemId& Id) const
{
    // FNextFindRow, the row after the last hit, is passed on as a hint for the next search, and is
    // updated only when a row is found.
    const int row = FindItemRow(
        Id, IncludeSeperator(FFolder, FSeperator), RowCount(), [this](int r) { return GetItemName(r); },
        [this](int r) { return IsFolder(r); }, FNextFindRow);
    if (row >= 0)
        FNextFindRow = row + 1;
    return row;
}

bool TCustomView::StillListed(const TPaneItemId& Id) const
{
    // An item from another folder counts as still listed, because this pane cannot check it.
    return Id.Folder != IncludeSeperator(FFolder, FSeperator) || FindItem(Id) >= 0;
}

void TCustomView::SelectOnly(const TPaneSelection& Items)
{
    if (!FListView || !FListView->selectionModel())
        return;
    // The old selection is cleared first; items that can no longer be found are simply left
    // unselected.
    FListView->selectionModel()->clearSelection();
    for (const TPaneItemId& id : Items)
        if (const TPaneItem r = FindItem(id); r >= 0)
            SelectItem(r, true);
}

TPaneItem TCustomView::FocusedItem() const
{
    if (!FListView)
        return -1;
    const QModelIndex i = FListView->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TCustomView::SelectItem(TPaneItem Item, bool Selected)
{
    // Item must be a valid row and a list view must be attached; nothing in this method checks
    // either.
    auto* model = FListView->model();
    FListView->selectionModel()->select(model->index(Item, 0),
                                        (Selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
}

void TCustomView::SelectItems(const std::vector<TPaneItem>& Items)
{
    if (Items.empty())
        return;
    auto* model = FListView->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection selection;
    size_t first = 0;
    // Consecutive rows are merged into one range, so rows 2, 3, 4 and 7 give the ranges 2-4 and
    // 7-7. The loop runs one step past the end to close the last run, and only rows that follow
    // each other in ascending order are merged.
    for (size_t i = 1; i <= Items.size(); ++i) {
        if (i < Items.size() && Items[i] == Items[i - 1] + 1)
            continue;
        selection.select(model->index(Items[first], 0), model->index(Items[i - 1], lastColumn));
        first = i;
    }
    FListView->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TCustomView::UpdateStatus()
{
    // While DoUpdates is off, all status work is skipped, including the OnUpdateState call.
    if (!DoUpdates)
        return;
    const std::vector<TPaneItem> selected = SelectedItems();
    if (OnUpdateState) {
        // OnUpdateState may free this pane; the guard stops the method from touching it
        // afterwards.
        QPointer<TCustomView> self(this);
        OnUpdateState(this, 0, static_cast<int>(selected.size()));
        if (!self)
            return;
    }
    const int rows = RowCount();
    // Totals are summed only when they are stale. Otherwise FSelectedBytes is the running figure
    // kept by ListViewSelectItem.
    if (FTotalBytes < 0) {
        FTotalBytes = 0;
        FSelectedBytes = 0;
        for (int r = 0; r < rows; ++r)
            FTotalBytes += GetItemSize(r);
        for (TPaneItem r : selected)
            FSelectedBytes += GetItemSize(r);
    }
    const bool inBytes = Options().ShowStatusSizeInBytes;
    FStatusBar->SetPanelText(1, QString::fromStdString(EntriesPanelText(rows, FTotalBytes, inBytes)));
    FStatusBar->SetPanelText(
        2, QString::fromStdString(SelectedPanelText(static_cast<int64_t>(selected.size()), FSelectedBytes, inBytes)));
}

void TCustomView::AttachListView(QAbstractItemView* List)
{
    FListView = List;
    // The event filter is what passes focus changes and key presses to eventFilter.
    List->installEventFilter(this);
    List->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(List, &QAbstractItemView::doubleClicked, this, [this] { ListViewDblClick(); });
    if (auto* list = qobject_cast<TDnDListView*>(List))
        list->OnActivateRow = [self = QPointer<TCustomView>(this)](int Row) {
            if (self && Row >= 0 && Row < self->RowCount())
                self->PerformDoubleClick(Row);
        };
    // The selection model must exist when the list is attached, because its signal is connected
    // only once, here.
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { ListViewSelectItem(s, d); });
    // A new model (or a reset) keeps the selection model; its signals stay hooked.
}

void TCustomView::ListViewDblClick()
{
    const std::vector<TPaneItem> selected = SelectedItems();
    if (selected.empty())
        return;
    // Holding Alt during the double click opens the properties instead of the item.
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
        ShowProperties();
    else
        PerformDoubleClick(selected.front());
}

void TCustomView::ListViewEnter()
{
    if (FListView && FListView->isEnabled())
        UpdateStatus();
}

void TCustomView::ListViewExit()
{
    // Leaving the list refreshes the status in the same way as entering it.
    ListViewEnter();
}

void TCustomView::ListViewSelectItem(const QItemSelection& Selected, const QItemSelection& Deselected)
{
    if (Selected.isEmpty() && Deselected.isEmpty())
        return;
    // While the totals are stale, selected bytes are not tracked; the next UpdateStatus sums them
    // afresh.
    if (FTotalBytes >= 0) {
        for (const QItemSelectionRange& range : Selected)
            for (int r = range.top(); r <= range.bottom(); ++r)
                FSelectedBytes += GetItemSize(r);
        for (const QItemSelectionRange& range : Deselected)
            for (int r = range.top(); r <= range.bottom(); ++r)
                FSelectedBytes -= GetItemSize(r);
        // The running figure is clamped at zero, so a mismatch between the sizes added and removed
        // never shows as a negative total.
        if (FSelectedBytes < 0)
            FSelectedBytes = 0;
    }
    UpdateStatus();
}

bool TCustomView::eventFilter(QObject* Watched, QEvent* Event)
{
    // Events from any other watched object go to the base filter.
    if (Watched != FListView)
        return QObject::eventFilter(Watched, Event);
    if (Event->type() == QEvent::FocusIn)
        ListViewEnter();
    else if (Event->type() == QEvent::FocusOut)
        ListViewExit();
    // Focus events are only observed. Like every other event except key presses, they continue on
    // to the list.
    if (Event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    // The key table is given the editing, selection and focus state, so the same key can map to
    // different actions.
    TPaneKeyState state;
    state.Editing = IsEditing();
    state.HasSelection = FListView->selectionModel() && FListView->selectionModel()->hasSelection();
    state.HasFocusedRow = FocusedItem() >= 0;
    const TPaneKeyAction action = PaneKeyAction(key->key(), key->modifiers(), state);
    QPointer<TCustomView> self(this);
    switch (action) {
    case TPaneKeyAction::None:
        // Keys that have no pane action go on to the list untouched.
        return false;
    case TPaneKeyAction::ShowProperties:
        ShowProperties();
        break;
    case TPaneKeyAction::Open:
        PerformDoubleClick(FocusedItem());
        break;
    case TPaneKeyAction::Delete:
        DeleteSelected(true);
        break;
    case TPaneKeyAction::DeleteWithoutConfirm:
        DeleteSelected(false);
        break;
    case TPaneKeyAction::InvertSelection:
        InvertSelection();
        break;
    case TPaneKeyAction::SelectAll:
        SelectAll();
        break;
    case TPaneKeyAction::Copy:
        CopyToClipboard();
        break;
    case TPaneKeyAction::Paste:
        PasteFromClipboard();
        break;
    case TPaneKeyAction::Cut:
        CutToClipboard();
        break;
    case TPaneKeyAction::ContextMenu: {
        const TPaneItem item = FocusedItem();
        QPoint at(0, 0);
        // The menu opens slightly inside the focused row's top-left corner, or at the list's
        // corner when no row is focused.
        if (item >= 0)
            at = FListView->visualRect(FListView->model()->index(item, 0)).topLeft() + QPoint(8, 8);
        emit FListView->customContextMenuRequested(at);
        break;
    }
    case TPaneKeyAction::Rename:
        RenameSelected();
        break;
    case TPaneKeyAction::Refresh:
        Refresh();
        break;
    case TPaneKeyAction::UpLevel:
        UpLevel();
        break;
    }
    return true; // the key is taken (also when the pane went away meanwhile)
}

} // namespace ui
