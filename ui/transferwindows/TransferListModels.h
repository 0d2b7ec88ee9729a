#pragma once
// The transfer manager's two lists over the queue it shows: waiting and running
// items in the pending list, finished ones in the transferred list. Each row keeps
// its item and a copy of what its texts are worked out from, so showing a row never
// touches an item; the texts are worked out when the row is first shown after a
// change (a list nobody looks at costs no formatting per file). Actions look the
// item up in the shown queue first, so a row whose item has gone changes nothing.
#include "engine/transfer/TransferQueue.h"
#include "ui/transfer/TransferWindowRules.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace ui {

TTransferRowInput RowInputOf(engine::TTransferItem& Item);

class TTransferListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TRole { StateImageRole = Qt::UserRole + 1, ImageRole, ItemRole };
    static constexpr int ColumnCount = 5;

    explicit TTransferListModel(QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Rows are reordered by dragging them within the list: a move, never a copy.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    engine::TTransferItem* ItemAt(int Row) const;
    int RowOf(const engine::TTransferItem* Item) const;
    const TTransferRow& RowAt(int Row) const { return TextsOf(Rows_.at(static_cast<size_t>(Row))); }

    void Reset(const std::vector<engine::TTransferItem*>& Items);
    void Append(engine::TTransferItem* Item);
    void Insert(int Row, engine::TTransferItem* Item);
    // A row for Item showing Input (what the item was when it changed).
    void Append(engine::TTransferItem* Item, TTransferRowInput&& Input);
    void RemoveRow(int Row);
    // Works the row's texts out again from its item.
    void Refresh(int Row);
    // The row's texts from Input.
    void Refresh(int Row, TTransferRowInput&& Input);

private:
    struct TEntry {
        engine::TTransferItem* Item = nullptr;
        TTransferRowInput Input;
        // The texts of Input, once asked for (held apart: most rows of a long list are
        // never shown, and a small entry lets the list grow in fewer allocations).
        mutable std::unique_ptr<TTransferRow> Row;
    };
    static TEntry NewEntry(engine::TTransferItem* Item);
    static const TTransferRow& TextsOf(const TEntry& Entry);
    // Rows leave the pending list at its top one by one: a deque lets them go in
    // constant time however long the list is.
    std::deque<TEntry> Rows_;
    // The items the rows hold: an item not among them is told at once, and one
    // that is gets looked for from both ends (rows come and go at the ends).
    std::unordered_multiset<const engine::TTransferItem*> Items_;
};

// Both lists of the shown queue, kept in step with the queue's item events.
//
// The events' changes are taken at once when none were taken for BatchMs, else
// together once that time is up, in the order they came and as the items were when
// they came: a run of thousands of small files changes the lists (and repaints them)
// a few times a second, and the rows end up as they would have one change at a time.
class TTransferLists {
public:
    static constexpr int BatchMs = 250;

    TTransferLists();
    TTransferLists(const TTransferLists&) = delete;
    TTransferLists& operator=(const TTransferLists&) = delete;

    TTransferListModel Pending;
    TTransferListModel Transferred;

    // Takes the changes that wait now (the end of a run, someone reading the rows).
    void Flush();
    int WaitingChanges() const { return static_cast<int>(Changes_.size()); }

    engine::TTransferItems* ShownQueue() const { return Shown_; }
    // Rebuilds both lists from Queue (nullptr empties them).
    void Show(engine::TTransferItems* Queue);

    // Item events; those of another queue than the shown one change nothing.
    void ItemAdded(engine::TTransferItems* Queue, engine::TTransferItem* Item);
    void ItemStateChanged(engine::TTransferItems* Queue, engine::TTransferItem* Item);
    void ItemChanged(engine::TTransferItems* Queue, engine::TTransferItem* Item);
    // The shown queue is going away.
    void QueueGone(engine::TTransferItems* Queue);

    // Whether an item is still in the shown queue (a row's item may have been freed).
    bool Holds(const engine::TTransferItem* Item) const;

    // The pending rows may be dragged unless one of them is the running item's.
    bool CanDrag(const std::vector<int>& PendingRows) const;
    // Moves the selected pending rows (in list order) onto TargetRow: each lands
    // after the target when it came from above, before it otherwise, and its item
    // takes the target item's place in the queue. False when nothing moved.
    bool MoveRows(std::vector<int> PendingRows, int TargetRow);

    // Cancel on rows of the pending list: a running item is aborted, a waiting one cancelled.
    void Cancel(const std::vector<int>& PendingRows);
    // Resubmit on rows of the transferred list: cancelled and failed items wait again.
    // Returns the queue of the last row with an item (nullptr without one).
    engine::TTransferItems* Resubmit(const std::vector<int>& TransferredRows);

private:
    enum class TChangeKind : uint8_t { Added, StateChanged, Changed };
    struct TChange {
        TChangeKind Kind;
        engine::TTransferItem* Item;
        TTransferRowInput Input; // the item when it changed
    };
    void Record(TChangeKind Kind, engine::TTransferItem* Item);
    void Apply(TChange& Change);

    engine::TTransferItems* Shown_ = nullptr;
    std::vector<TChange> Changes_;
    QTimer Batch_;
    QElapsedTimer LastTaken_;
};

} // namespace ui
