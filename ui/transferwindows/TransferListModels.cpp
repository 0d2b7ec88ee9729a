/*
 * Backs the transfer manager's pending and transferred lists with table models. Each row keeps an
 * item pointer plus a copy of that item's row input, and turns the input into display texts only
 * when the row is first asked for after a change. TTransferLists routes the shown queue's item
 * events into a change list. It applies them at once when the last batch is at least BatchMs old;
 * otherwise a single-shot timer applies them together. A state change moves a row between the two
 * models, and Show rebuilds both from the queue and drops waiting changes. Row actions check that
 * each row's item is still in the shown queue before touching it.
 */
#include "ui/transferwindows/TransferListModels.h"

#include "platform/dialogs/PlainText.h"
#include "ui/transferwindows/TransferIcons.h"

#include <algorithm>
#include <utility>

namespace ui {

using engine::TTransferItem;
using engine::TTransferItems;

namespace {

// The item's fields into In, reusing its strings' room: a row refreshed for each
// change of its item allocates nothing once it has its names.
void CopyRowInput(TTransferItem& Item, TTransferRowInput& In)
{
    In.SourceName = Item.SourceName;
    In.SourceFolder = Item.SourceFolder;
    In.DestFolder = Item.DestFolder;
    In.DestName = Item.DestNameAsIs();
    In.Size = Item.Size;
    In.BytesCopied = Item.BytesCopied;
    In.Direction = Item.Direction;
    In.IsFolder = Item.IsFolder;
    // This state decides in TTransferLists::Apply which list the row belongs to.
    In.State = Item.State();
}

} // namespace

// Gives a change record its own input. A later merged change overwrites it in place through
// CopyRowInput.
TTransferRowInput RowInputOf(TTransferItem& Item)
{
    TTransferRowInput in;
    CopyRowInput(Item, in);
    return in;
}

TTransferListModel::TTransferListModel(QObject* Parent) : QAbstractTableModel(Parent)
{}

// No texts are built here; TextsOf builds them when the row is first shown.
TTransferListModel::TEntry TTransferListModel::NewEntry(TTransferItem* Item)
{
    TEntry e;
    e.Item = Item;
    CopyRowInput(*Item, e.Input);
    return e;
}

const TTransferRow& TTransferListModel::TextsOf(const TEntry& Entry)
{
    // Row is mutable, so a const data() call can cache the texts. Refresh resets it to force a
    // rebuild.
    if (!Entry.Row)
        Entry.Row = std::make_unique<TTransferRow>(TransferRow(Entry.Input));
    return *Entry.Row;
}

int TTransferListModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat: only the invisible root has rows.
    return Parent.isValid() ? 0 : static_cast<int>(Rows_.size());
}

int TTransferListModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TTransferListModel::data(const QModelIndex& Index, int Role) const
{
    // This check makes an index kept from before a removal return nothing.
    if (!Index.isValid() || Index.row() >= rowCount())
        return {};
    const TEntry& e = Rows_[static_cast<size_t>(Index.row())];
    // The pointer is returned without building texts and may name an item that has since gone;
    // TTransferLists::Holds tells whether it is still queued.
    if (Role == ItemRole)
        return QVariant::fromValue(static_cast<void*>(e.Item));
    // From here on the texts are needed, so the first such call after Append or Refresh formats
    // the row.
    const TTransferRow& row = TextsOf(e);
    switch (Role) {
    case Qt::ToolTipRole:
        // A tip that looks like markup is shown as markup: the names go escaped.
        return platform::PlainToolTip(data(Index, Qt::DisplayRole).toString());
    case Qt::DisplayRole:
        switch (Index.column()) {
        case 0:
            return QString::fromStdString(row.Caption);
        case 1:
            return QString::fromStdString(row.SizeText);
        case 2:
            return QString::fromStdString(row.LocalFolder);
        case 3:
            return QString::fromStdString(row.HostFolder);
        case 4:
            return QString::fromStdString(row.Status);
        }
        return {};
    case Qt::DecorationRole:
        // Column 0 shows the kind icon and column 4 the state icon.
        if (Index.column() == 0)
            return TransferKindIcon(row.StateImage);
        if (Index.column() == 4)
            return TransferStateIcon(row.Image);
        return {};
    case Qt::TextAlignmentRole:
        if (Index.column() == 1)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case StateImageRole:
        return row.StateImage;
    case ImageRole:
        return row.Image;
    }
    return {};
}

QVariant TTransferListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    static const char* const Titles[ColumnCount] = {"File", "Size", "Local Folder", "Host Folder", "Status"};
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < ColumnCount)
        return QString::fromLatin1(Titles[Section]);
    return {};
}

Qt::ItemFlags TTransferListModel::flags(const QModelIndex& Index) const
{
    // The root accepts drops, so rows can be dropped between rows as well as on them.
    if (!Index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

TTransferItem* TTransferListModel::ItemAt(int Row) const
{
    if (Row < 0 || Row >= rowCount())
        return nullptr;
    return Rows_[static_cast<size_t>(Row)].Item;
}

int TTransferListModel::RowOf(const TTransferItem* Item) const
{
    // Items_ answers absence without scanning the rows, and its count also tells whether an item
    // has more than one row.
    const size_t held = Items_.count(Item);
    if (held == 0)
        return -1;
    // An item held by several rows is searched front to back so that its first row is returned.
    // The two-ended scan below could reach a later row first.
    if (held > 1) {
        // The first of its rows.
        for (size_t i = 0; i < Rows_.size(); ++i)
            if (Rows_[i].Item == Item)
                return static_cast<int>(i);
    }
    // The running item near the top, the one that has just ended at the bottom.
    for (size_t front = 0, back = Rows_.size(); front < back;) {
        // The search alternates between the ends and closes in on the middle. In 6 rows the order
        // is 0, 5, 1, 4, 2, 3; in 5 rows it is 0, 4, 1, 3, 2.
        if (Rows_[front].Item == Item)
            return static_cast<int>(front);
        ++front;
        if (front < back && Rows_[back - 1].Item == Item)
            return static_cast<int>(back - 1);
        --back;
    }
    return -1;
}

void TTransferListModel::Reset(const std::vector<TTransferItem*>& Items)
{
    beginResetModel();
    Rows_.clear();
    Items_.clear();
    for (TTransferItem* item : Items) {
        // Items are taken as given, duplicates included; the multiset counts each copy.
        Rows_.push_back(NewEntry(item));
        Items_.insert(item);
    }
    endResetModel();
}

void TTransferListModel::Append(TTransferItem* Item)
{
    Insert(rowCount(), Item);
}

void TTransferListModel::Insert(int Row, TTransferItem* Item)
{
    // Out-of-range rows are clamped, so -1 inserts at the top and any row past the end appends.
    Row = std::clamp(Row, 0, rowCount());
    beginInsertRows({}, Row, Row);
    Rows_.insert(Rows_.begin() + Row, NewEntry(Item));
    Items_.insert(Item);
    endInsertRows();
}

// Used for batched changes: the row shows Input as it was recorded, not the item's current state.
void TTransferListModel::Append(TTransferItem* Item, TTransferRowInput&& Input)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    TEntry e;
    e.Item = Item;
    e.Input = std::move(Input);
    Rows_.push_back(std::move(e));
    Items_.insert(Item);
    endInsertRows();
}

void TTransferListModel::RemoveRow(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    beginRemoveRows({}, Row, Row);
    // Only one copy is erased from the multiset, so an item with two rows is still found through
    // the other.
    if (auto held = Items_.find(Rows_[static_cast<size_t>(Row)].Item); held != Items_.end())
        Items_.erase(held);
    Rows_.erase(Rows_.begin() + Row);
    endRemoveRows();
}

void TTransferListModel::Refresh(int Row)
{
    if (Row < 0 || Row >= rowCount())
        return;
    TEntry& e = Rows_[static_cast<size_t>(Row)];
    // Unlike the Input overload, this reads the item itself, so the item must still exist.
    CopyRowInput(*e.Item, e.Input);
    // Dropping the cached texts makes the next data() call rebuild them from the new input.
    e.Row.reset();
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

void TTransferListModel::Refresh(int Row, TTransferRowInput&& Input)
{
    if (Row < 0 || Row >= rowCount())
        return;
    TEntry& e = Rows_[static_cast<size_t>(Row)];
    e.Input = std::move(Input);
    e.Row.reset();
    emit dataChanged(index(Row, 0), index(Row, ColumnCount - 1));
}

TTransferLists::TTransferLists()
{
    // Single-shot: Record starts it only when no batch is due, and Flush stops it.
    Batch_.setSingleShot(true);
    // The timer is the connection's context, so the connection goes when the member is destroyed
    // with this object.
    QObject::connect(&Batch_, &QTimer::timeout, &Batch_, [this] { Flush(); });
}

// Only a Changed record directly following a Changed record of the same item is merged. For
// example, Changed A, Changed A, Changed B, Changed A leaves three records, which keeps the order
// of all other changes.
void TTransferLists::Record(TChangeKind Kind, TTransferItem* Item)
{
    // A row's progress changes many times over: only its newest figures wait.
    if (Kind == TChangeKind::Changed && !Changes_.empty() && Changes_.back().Kind == TChangeKind::Changed
        && Changes_.back().Item == Item)
        CopyRowInput(*Item, Changes_.back().Input);
    else
        Changes_.push_back({Kind, Item, RowInputOf(*Item)});
    // A running timer means a batch is already due, and this change joins it.
    if (Batch_.isActive())
        return;
    // Before the first flush, the elapsed time counts as BatchMs, so the first change is applied
    // at once. If the last flush was 100 ms ago, the timer is set for 150 ms.
    const qint64 since = LastTaken_.isValid() ? LastTaken_.elapsed() : BatchMs;
    if (since >= BatchMs)
        Flush();
    else
        Batch_.start(int(BatchMs - since));
}

void TTransferLists::Flush()
{
    // Flush is also called directly, and stopping here keeps a pending timeout from running it
    // again on an empty list.
    Batch_.stop();
    // Record now waits BatchMs from this point before it applies a change immediately again.
    LastTaken_.start();
    std::vector<TChange> changes;
    // The list is swapped out before applying, so any change recorded during Apply goes into
    // Changes_ for the next batch instead of into the vector being walked.
    changes.swap(Changes_);
    for (TChange& change : changes)
        Apply(change);
    // The room stays for the next batch.
    changes.clear();
    // The emptied vector's capacity is handed back only if nothing was recorded meanwhile.
    if (Changes_.empty())
        Changes_.swap(changes);
}

void TTransferLists::Apply(TChange& Change)
{
    // Rows are found by their items alone: an item may have gone meanwhile, and its
    // row then shows it as it was.
    const int state = Change.Input.State;
    // Busy items stay in the pending list; every other state belongs to the transferred list.
    const bool wantsPending = state == engine::isPending || state == engine::isBusy;
    switch (Change.Kind) {
    case TChangeKind::Added: {
        TTransferListModel& list = wantsPending ? Pending : Transferred;
        // The lists were rebuilt from the queue with this item in it (its tab came forward).
        if (const int last = list.rowCount() - 1; last >= 0 && list.ItemAt(last) == Change.Item)
            return;
        // The recorded input is moved into the row, so this change is not read again.
        list.Append(Change.Item, std::move(Change.Input));
        return;
    }
    case TChangeKind::StateChanged: {
        // The row leaves the list it no longer fits. For example, an item going from busy to done
        // is taken out of Pending and appended to Transferred.
        TTransferListModel& from = wantsPending ? Transferred : Pending;
        TTransferListModel& to = wantsPending ? Pending : Transferred;
        // If the item is not in the other list, as when going from busy to pending, the change
        // falls through and refreshes the row where it is.
        if (const int row = from.RowOf(Change.Item); row >= 0) {
            from.RemoveRow(row);
            to.Append(Change.Item, std::move(Change.Input));
            return;
        }
        break;
    }
    case TChangeKind::Changed:
        break;
    }
    // Pending is searched first; an item found in neither list changes nothing.
    if (const int row = Pending.RowOf(Change.Item); row >= 0)
        Pending.Refresh(row, std::move(Change.Input));
    else if (const int done = Transferred.RowOf(Change.Item); done >= 0)
        Transferred.Refresh(done, std::move(Change.Input));
}

void TTransferLists::Show(TTransferItems* Queue)
{
    // The rows are made anew from the queue: what waited is in them.
    Batch_.stop();
    Changes_.clear();
    // Events are matched against Shown_, so from now on those of any other queue are ignored.
    Shown_ = Queue;
    std::vector<TTransferItem*> pending, transferred;
    if (Queue) {
        // Only the pending list's size is known in advance, from the queue's state counts.
        pending.reserve(
            static_cast<size_t>(Queue->GetStateCount(engine::isPending) + Queue->GetStateCount(engine::isBusy)));
        for (int i = 0; i < Queue->GetCount(); ++i) {
            // Items are split by the same rule as in Apply: pending and busy items go to Pending.
            TTransferItem* item = Queue->GetItem(i);
            const auto state = item->State();
            (state == engine::isPending || state == engine::isBusy ? pending : transferred).push_back(item);
        }
    }
    // Each Reset resets its model as a whole, so views attached to it lose their selection.
    Pending.Reset(pending);
    Transferred.Reset(transferred);
}

void TTransferLists::ItemAdded(TTransferItems* Queue, TTransferItem* Item)
{
    // Events with no queue or no item, or from a queue that is not shown, are dropped.
    if (Queue && Queue == Shown_ && Item)
        Record(TChangeKind::Added, Item);
}

void TTransferLists::ItemStateChanged(TTransferItems* Queue, TTransferItem* Item)
{
    if (Queue && Queue == Shown_ && Item)
        Record(TChangeKind::StateChanged, Item);
}

void TTransferLists::ItemChanged(TTransferItems* Queue, TTransferItem* Item)
{
    if (Queue && Queue == Shown_ && Item)
        Record(TChangeKind::Changed, Item);
}

void TTransferLists::QueueGone(TTransferItems* Queue)
{
    // Both lists are emptied and the queue is forgotten, so no later action looks items up in it.
    if (Queue && Queue == Shown_)
        Show(nullptr);
}

bool TTransferLists::Holds(const TTransferItem* Item) const
{
    // A row's pointer counts only while the shown queue still lists it.
    return Item && Shown_ && Shown_->IndexOf(Item) >= 0;
}

bool TTransferLists::CanDrag(const std::vector<int>& PendingRows) const
{
    for (int row : PendingRows) {
        TTransferItem* item = Pending.ItemAt(row);
        // Holds comes first, so the state of an item no longer in the queue is never read; rows
        // out of range give null, which Holds rejects.
        if (Holds(item) && item->State() == engine::isBusy)
            return false;
    }
    // An empty selection cannot be dragged.
    return !PendingRows.empty();
}

bool TTransferLists::MoveRows(std::vector<int> PendingRows, int TargetRow)
{
    if (TargetRow < 0 || TargetRow >= Pending.rowCount() || !CanDrag(PendingRows))
        return false;
    // Rows are sorted so they move in list order. Item pointers are taken before any move, because
    // row numbers change as rows move; the target row and rows out of range are skipped.
    std::sort(PendingRows.begin(), PendingRows.end());
    std::vector<TTransferItem*> dragged;
    for (int row : PendingRows)
        if (row >= 0 && row < Pending.rowCount() && row != TargetRow)
            dragged.push_back(Pending.ItemAt(row));
    bool moved = false;
    for (TTransferItem* item : dragged) {
        // Each item's row is looked up again, since earlier moves shift rows.
        const int row = Pending.RowOf(item);
        if (row < 0 || TargetRow >= Pending.rowCount())
            continue;
        // The target is read on each pass because, with TargetRow fixed, the row there can change
        // after a move.
        TTransferItem* target = Pending.ItemAt(TargetRow);
        const int insertAt = DropInsertIndex(row, TargetRow);
        // The row first, then the item: its queue position becomes the target item's.
        Pending.Insert(insertAt, item);
        // After the insert at insertAt, rows at or below it shift down by one. For example, row 5
        // inserted at 2 is then removed at 6, while row 1 inserted at 4 is removed at 1.
        Pending.RemoveRow(row < insertAt ? row : row + 1);
        if (Holds(item)) {
            // If the target item is no longer held, the moved item goes to the end of the queue.
            const int to = Holds(target) ? Shown_->IndexOf(target) : Shown_->GetCount() - 1;
            Shown_->Move(Shown_->IndexOf(item), to);
        }
        moved = true;
    }
    return moved;
}

void TTransferLists::Cancel(const std::vector<int>& PendingRows)
{
    std::vector<TTransferItem*> items;
    // Items are gathered first, so all row numbers are read before any item changes.
    for (int row : PendingRows)
        if (TTransferItem* item = Pending.ItemAt(row))
            items.push_back(item);
    for (TTransferItem* item : items) {
        if (!Holds(item))
            continue; // freed, or the queue changed meanwhile
        // Busy items are aborted and pending ones cancelled; items in other states are left as
        // they are.
        if (item->State() == engine::isBusy)
            item->Abort();
        else if (item->State() == engine::isPending)
            item->SetState(engine::isCancelled);
    }
}

TTransferItems* TTransferLists::Resubmit(const std::vector<int>& TransferredRows)
{
    std::vector<TTransferItem*> items;
    for (int row : TransferredRows)
        if (TTransferItem* item = Transferred.ItemAt(row))
            items.push_back(item);
    TTransferItems* queue = nullptr;
    for (TTransferItem* item : items) {
        if (!Holds(item))
            continue;
        // Only cancelled or failed items are set pending again; other held items still count
        // toward the returned queue.
        if (item->State() == engine::isCancelled || item->State() == engine::isFailed)
            item->SetState(engine::isPending);
        // Owner is taken for each held item, so the queue returned is that of the last held item.
        queue = item->Owner;
    }
    return queue;
}

} // namespace ui
