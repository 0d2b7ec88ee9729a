#include "engine/transfer/TransferQueue.h"

#include "engine/files/DebugLog.h"
#include "engine/core/FTPComponent.h"
#include "platform/format/Format.h"

#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <string_view>

namespace engine {

namespace {

// Used until the main window installs itself: no windows to report to.
class TQuietTransferWindows final : public TTransferWindows {
public:
    TTransferOptions Options() const override { return {}; }
    TFTPComponent* NewConnection() override { return new TFTPComponent(nullptr); }
    void EnsureProgressWindow() override {}
    void AttachList(TTransferItems*) override {}
    void DetachList(TTransferItems*) override {}
    void ListFinished(TTransferItems*) override {}
    bool AutoTransfer() const override { return true; }
    void QueueCreated(TTransferItems*) override {}
    void QueueDestroyed(TTransferItems*) override {}
    void QueueCaptionChanged(TTransferItems*) override {}
    void SetApplicationTitle(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

TQuietTransferWindows quietWindows;

// Heard by a queue nobody listens to.
class TQuietQueueListener final : public ITransferQueueListener {};
TQuietQueueListener quietListener;
TTransferWindows* currentWindows = &quietWindows;

const char* const ApplicationTitle = "Wendrow";

// A hash of the fields that never change once an item is queued; the rest of the
// duplicate comparison (and these fields again) is made on the few items that share it.
size_t duplicateKey(const TTransferItem& item)
{
    size_t key = 0;
    auto add = [&key](size_t h) { key ^= h + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2); };
    const std::hash<std::string_view> text;
    add(text(item.SourceName));
    add(text(item.SourceFolder));
    add(text(item.DestFolder));
    add(text(item.Host));
    add(text(item.UserName));
    add(std::hash<int32_t>()(item.Port));
    add(static_cast<size_t>(item.Direction == tdUpload) * 2 + static_cast<size_t>(item.IsFolder));
    return key;
}

bool sameTransfer(const TTransferItem& a, const TTransferItem& b)
{
    return a.SourceName == b.SourceName && a.Size == b.Size && a.Date == b.Date && a.SourceFolder == b.SourceFolder
           && a.DestFolder == b.DestFolder && a.Login.SameAccount(b.Login) && a.StartPos == b.StartPos
           && a.Direction == b.Direction && a.IsFolder == b.IsFolder;
}

// A name for a message box: control characters shown as "?".
std::string printable(std::string s)
{
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    return s;
}

} // namespace

void SetTransferWindows(TTransferWindows* Windows)
{
    currentWindows = Windows ? Windows : &quietWindows;
}

TTransferWindows& TransferWindows()
{
    return *currentWindows;
}

// ---- TTransferItems ----

TTransferItems::TTransferItems()
{
    TransferWindows().QueueCreated(this);
}

TTransferItems::~TTransferItems()
{
    FDestroying = true;
    TransferWindows().QueueDestroyed(this);
    Clear();
    if (OwnerList)
        OwnerList->Remove(this);
    // A pane waiting for this queue to let its connection go looks again.
    if (TConnectionLease* lease = FLease) {
        UseLease(nullptr);
        lease->QueueWaits();
    }
}

bool TTransferItems::SetListener(ITransferQueueListener& Listener)
{
    if (FListener && FListener != &Listener)
        return false;
    FListener = &Listener;
    return true;
}

void TTransferItems::RemoveListener(const ITransferQueueListener& Listener)
{
    if (FListener == &Listener)
        FListener = nullptr;
}

ITransferQueueListener& TTransferItems::Events() const
{
    return FListener ? *FListener : quietListener;
}

void TTransferItems::SetCaption(const std::string& Text)
{
    if (Text == FCaption)
        return;
    FCaption = Text;
    TransferWindows().QueueCaptionChanged(this);
}

void TTransferItems::Release()
{
    if (FStateCount[isBusy] == 0 && !AnySettling())
        delete this;
    else
        FreeWhenIdle = true;
}

void TTransferItems::UseLease(TConnectionLease* Lease)
{
    if (Lease == FLease)
        return;
    if (FLease)
        FLease->FQueue = nullptr;
    FLease = Lease;
    if (!Lease)
        return;
    if (Lease->FQueue)
        Lease->FQueue->FLease = nullptr;
    Lease->FQueue = this;
}

void TTransferItems::LeavePane()
{
    if (!FLease)
        return;
    if (FHoldsPaneConnection) {
        // The pane gets its own handlers back while it still exists; the item running
        // on its connection hears nothing more from it and ends from the event loop
        // (so a release that follows still sees it running and keeps what waits).
        SetConnection(nullptr);
        QMetaObject::invokeMethod(
            this, [this] { EndItemOfLeftPane(); }, Qt::QueuedConnection);
    }
    UseLease(nullptr);
}

void TTransferItems::EndItemOfLeftPane()
{
    TTransferItem* item = FirstInState(isBusy);
    if (item && !item->GetConnection())
        item->EndWithoutCompletion(
            platform::Format("The host pane was closed; \"%s\" was not finished.", item->SourceName), isCancelled);
}

void TTransferItems::StartNewRunIfIdle()
{
    if (FStateCount[isPending] != 0 || FStateCount[isBusy] != 0)
        return;
    RunStartTick = TransferTicks();
    RunStarted = true;
    BytesDone = 0;
    BytesLeft = 0;
    CompletedCount = 0;
}

int TTransferItems::Add(std::unique_ptr<TTransferItem>& Item)
{
    if (!Item)
        return -1;
    DebugLog("Adding Transfer Item. Name = \"%s\"", Item->SourceName);
    if (Item->DestNameAsIs().empty())
        Item->SetDestName(Item->SourceName);
    TTransferWindows& windows = TransferWindows();
    if (Item->HasUnsafeText()) {
        const std::string shown = Item->IsHTTP ? Item->URL : Item->SourceName;
        windows.ShowMessage(
            platform::Format("\"%s\" cannot be transferred: its address or name holds a line break or NUL character.",
                             printable(shown)));
        return -1;
    }
    // The item's key in the duplicate index, worked out once for the look-up and the index.
    const size_t key = duplicateKey(*Item);
    if (IsDuplicate(*Item, key)) {
        windows.ShowMessage(platform::Format("\"%s\" is already in the transfer queue", Item->SourceName));
        return -1;
    }
    windows.EnsureProgressWindow();

    TTransferItem* item = Item.release();
    const int position = static_cast<int>(FItems.size());
    StartNewRunIfIdle();
    FItems.push_back(item);
    item->Owner = this;
    CountState(item->State(), 1);
    if (item->State() == isPending || item->State() == isBusy)
        IndexItem(item, key);
    if (item->StartPos > item->Size)
        item->Size = item->StartPos;
    BytesDone += item->StartPos;
    BytesLeft += item->Size - item->StartPos;

    AttachToProgressWindow();
    Events().ItemAdded(this, item);
    ProcessNext();
    return position;
}

void TTransferItems::IndexItem(TTransferItem* Item, std::optional<size_t> Key)
{
    if (Item->FIndexed)
        return;
    Item->FIndexKey = Key ? *Key : duplicateKey(*Item);
    Item->FIndexed = true;
    FDuplicateIndex.emplace(Item->FIndexKey, Item);
}

void TTransferItems::UnindexItem(TTransferItem* Item)
{
    if (!Item->FIndexed)
        return;
    auto [first, last] = FDuplicateIndex.equal_range(Item->FIndexKey);
    for (auto it = first; it != last; ++it) {
        if (it->second == Item) {
            FDuplicateIndex.erase(it);
            break;
        }
    }
    Item->FIndexed = false;
}

bool TTransferItems::IsDuplicate(const TTransferItem& Item) const
{
    return IsDuplicate(Item, duplicateKey(Item));
}

bool TTransferItems::IsDuplicate(const TTransferItem& Item, size_t Key) const
{
    auto [first, last] = FDuplicateIndex.equal_range(Key);
    for (auto it = first; it != last; ++it) {
        const TTransferItem* other = it->second;
        if (other != &Item && (other->State() == isPending || other->State() == isBusy) && sameTransfer(*other, Item))
            return true;
    }
    return false;
}

void TTransferItems::Unlink(TTransferItem* Item)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    if (Item->QueuedAhead())
        FAhead.Drop(Item, TRunningCommand::Stop);
    if (static_cast<size_t>(it - FItems.begin()) < FScanFrom)
        --FScanFrom;
    FItems.erase(it);
    UnindexItem(Item);
    CountState(Item->State(), -1);
    if (Item->FFlushing)
        --FFlushingCount;
    Item->Owner = nullptr;
}

void TTransferItems::Clear()
{
    FAhead.DropAll(TRunningCommand::Stop);
    std::vector<TTransferItem*> items;
    items.swap(FItems);
    FScanFrom = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        (*it)->Owner = nullptr;
        delete *it;
    }
    FDuplicateIndex.clear();
    FStateCount.fill(0);
    FFlushingCount = 0;
    SetConnection(nullptr);
    TransferWindows().SetApplicationTitle(ApplicationTitle);
}

void TTransferItems::CloseConnection()
{
    TFTPComponent* c = Connection();
    if (!c)
        return;
    c->Logout(); // stops a running transfer
    SetConnection(nullptr);
    // The running item would never hear of its end from a connection let go of.
    if (TTransferItem* busy = FirstInState(isBusy))
        busy->EndWithoutCompletion(
            platform::Format("The connection was closed; \"%s\" was not finished.", busy->SourceName), isCancelled,
            false);
}

TTransferItem* TTransferItems::GetItem(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return FItems[static_cast<size_t>(Index)];
}

size_t TTransferItems::FirstActiveIndex() const
{
    FScanFrom = std::min(FScanFrom, FItems.size());
    while (FScanFrom < FItems.size()) {
        const TTransferItem* item = FItems[FScanFrom];
        if (item->State() == isPending || (item->State() == isBusy && !item->FFlushing))
            break;
        ++FScanFrom;
    }
    return FScanFrom;
}

TTransferItem* TTransferItems::FirstInState(TTransferState State) const
{
    if (FStateCount[State] == 0)
        return nullptr;
    const size_t from = State == isPending || State == isBusy ? FirstActiveIndex() : 0;
    for (size_t i = from; i < FItems.size(); ++i) {
        TTransferItem* item = FItems[i];
        if (item->State() == State && !item->FFlushing)
            return item;
    }
    return nullptr;
}

void TTransferItems::Move(int CurIndex, int NewIndex)
{
    const int count = GetCount();
    if (CurIndex < 0 || CurIndex >= count || NewIndex < 0 || NewIndex >= count || CurIndex == NewIndex)
        return;
    TTransferItem* item = FItems[static_cast<size_t>(CurIndex)];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, item);
    FScanFrom = 0;
    // Items run in the order of the list.
    FAhead.CheckOrder();
}

int TTransferItems::IndexOf(const TTransferItem* Item) const
{
    // The items asked about are mostly the waiting and running ones: looked for
    // from the first of those on, then among the ended ones before it.
    const auto from = FItems.begin() + static_cast<std::ptrdiff_t>(std::min(FScanFrom, FItems.size()));
    auto it = std::find(from, FItems.end(), Item);
    if (it == FItems.end()) {
        it = std::find(FItems.begin(), from, Item);
        if (it == from)
            return -1;
    }
    return static_cast<int>(it - FItems.begin());
}

uint32_t TTransferItems::ElapsedTicks() const
{
    return TransferTicks() - RunStartTick;
}

int32_t TTransferItems::PercentDone() const
{
    return PercentOf(BytesDone, BytesDone + BytesLeft);
}

void TTransferItems::SetConnection(TFTPComponent* NewConnection)
{
    TFTPComponent* old = FConnection.data();
    if (NewConnection == old)
        return;
    FAhead.DropAll(TRunningCommand::Stop);
    if (old) {
        QObject::disconnect(old, &QObject::destroyed, this, nullptr);
        LetGo(old);
    }
    FConnection = NewConnection;
    if (!NewConnection)
        return;
    QObject::connect(NewConnection, &QObject::destroyed, this, [this] { ConnectionDestroyed(); });
    // The pane keeps its handlers: each item hears of its own commands through
    // their listener, and the pane of the connection's own events as ever.
    if (FLease && NewConnection == FLease->Connection())
        FHoldsPaneConnection = true;
}

void TTransferItems::LetGo(TFTPComponent* Old)
{
    if (FHoldsPaneConnection && Old == FConnection.data()) {
        FHoldsPaneConnection = false;
        if (FLease)
            FLease->SetQueueOnIt(FStateCount[isPending] > 0);
        return;
    }
    if (!Old->HasOwner()) {
        // Possibly inside this connection's own event dispatch: deleted from the event loop.
        Old->ClearHandlers();
        Old->deleteLater();
    }
}

void TTransferItems::ConnectionDestroyed()
{
    // The object is half gone: it is not touched here.
    FConnection = nullptr;
    FHoldsPaneConnection = false;
    if (FStateCount[isBusy] == 0)
        return;
    QMetaObject::invokeMethod(
        this, [this] { FailBusyItemForLostConnection(); }, Qt::QueuedConnection);
}

void TTransferItems::FailBusyItemForLostConnection()
{
    TTransferItem* item = FirstInState(isBusy);
    if (item && !item->GetConnection())
        item->EndWithoutCompletion(
            platform::Format("The connection was closed; \"%s\" was not transferred.", item->SourceName));
}

bool TTransferItems::ProcessNext()
{
    DebugLog("TTransferItems.ProcessNext. StateCount[isBusy] = %d", FStateCount[isBusy]);
    TTransferWindows& windows = TransferWindows();
    windows.SetApplicationTitle(ApplicationTitle);
    if (Closing())
        return false;
    if (!windows.AutoTransfer()) {
        // No next file is started; a transfer the engine runs ahead already goes on to
        // its end (cut, it would leave a file that may hold every byte without the
        // server's word on it) and is reported as it went.
        FAhead.DropAll(TRunningCommand::RunsOn);
        if (FreeWhenIdle && FStateCount[isBusy] == 0 && !AnySettling()) {
            FDeletionQueued = true;
            deleteLater();
            return false;
        }
        QPointer<TTransferItems> alive(this);
        windows.ListFinished(this);
        if (alive && FLease)
            FLease->QueueWaits();
        return false;
    }
    if (FStateCount[isBusy] - FFlushingCount > 0) {
        // One item at a time on the connection (flushes go on beside it); an item
        // added meanwhile may go behind it.
        FAhead.Fill(Connection());
        return false;
    }
    const bool single = FLease && FLease->ItemsRunOnIt();
    // The pane's walk needs its connection, or the connection runs the pane's own
    // downloads: the queue waits (the pane starts it again). A walk waits for the
    // items queued ahead already: their commands may be running, and a command
    // stopped halfway would report its abort to the pane, amid the walk's listing.
    const bool paneWaits = single && (FLease->PaneWantsIt() || FLease->TakenForActions());
    if (paneWaits && (FLease->TakenForActions() || FAhead.Empty())) {
        FAhead.DropAll(TRunningCommand::Stop);
        FLease->QueueWaits();
        return false;
    }

    TTransferItem* item = FirstInState(isPending);
    if (FAhead.StartNext(item))
        return true;
    if (item && item->Settling()) {
        // Its last run's commands were taken off the connection and may have ended
        // whole: that is heard first (it goes on from there).
        if (item->FSettleOn)
            return false;
        item->Settle(); // its connection is gone: nothing more comes of them
        return true;
    }
    if (paneWaits) {
        FLease->QueueWaits();
        return false;
    }
    if (!item) {
        if (FLease && (single || FHoldsPaneConnection)) {
            FLease->SetQueueOnIt(false);
            if (FHoldsPaneConnection)
                SetConnection(nullptr);
        }
        // A file still flushing keeps its queue: the item ends with the flush's outcome,
        // and the queue is freed once that end calls here again. So does an item taken
        // off the connection whose commands have not all ended: its file may have come
        // whole, and it is reported as it went once they have.
        if (FreeWhenIdle && FStateCount[isBusy] == 0 && !AnySettling()) {
            // Possibly inside an item's event: freed once control is back in the event loop.
            FDeletionQueued = true;
            deleteLater();
        }
        return false;
    }

    TFTPComponent* current = Connection();
    TFTPComponent* paneConnection = single ? FLease->Connection() : nullptr;
    if (item->IsHTTP) {
        SetConnection(windows.NewConnection());
    } else if (paneConnection) {
        SetConnection(paneConnection);
        FLease->SetQueueOnIt(true);
    } else if (!current || !current->LoginRecord().SameAccount(item->Login)) {
        TFTPComponent* c = windows.NewConnection();
        if (c) {
            c->Passive = windows.Options().UsePASVMode;
            c->SetLoginRecord(item->Login);
        }
        SetConnection(c);
    }
    AttachToProgressWindow();
    item->Start();
    return true;
}

bool TTransferItems::RefusesForRoom(const TTransferItem& Item) const
{
    return Item.Direction == tdDownload && !Item.IsFolder
           && FFullDisks.Refuses(Item.DestFolder, Item.Size - Item.StartPos);
}

int TTransferItems::SettlingCount() const
{
    // Cancelled ones too, which the scans for waiting items pass over.
    return static_cast<int>(
        std::count_if(FItems.begin(), FItems.end(), [](const TTransferItem* item) { return item->Settling(); }));
}

int TTransferItems::CancelWaiting()
{
    // Taken first: a state change may tell a window, which may change the list.
    std::vector<TTransferItem*> waiting;
    for (size_t i = FirstActiveIndex(); i < FItems.size(); ++i)
        if (FItems[i]->State() == isPending)
            waiting.push_back(FItems[i]);
    QPointer<TTransferItems> alive(this);
    int cancelled = 0;
    for (TTransferItem* item : waiting) {
        if (!alive)
            break;
        if (IndexOf(item) >= 0 && item->State() == isPending) {
            item->SetState(isCancelled);
            ++cancelled;
        }
    }
    return cancelled;
}

void TTransferItems::AttachToProgressWindow()
{
    TransferWindows().AttachList(this);
}

void TTransferItems::DetachFromProgressWindow()
{
    TransferWindows().DetachList(this);
}

// ---- TTransferItemsList ----

TTransferItemsList::~TTransferItemsList()
{
    while (!FQueues.empty()) {
        FQueues.back()->OwnerList = nullptr;
        FQueues.pop_back();
    }
}

TTransferItems* TTransferItemsList::NewQueue()
{
    auto* queue = new TTransferItems();
    queue->OwnerList = this;
    FQueues.push_back(queue);
    return queue;
}

void TTransferItemsList::Remove(TTransferItems* Queue)
{
    Queue->DetachFromProgressWindow();
    FQueues.erase(std::remove(FQueues.begin(), FQueues.end(), Queue), FQueues.end());
    if (Queue->OwnerList == this)
        Queue->OwnerList = nullptr;
}

int32_t TTransferItemsList::CountInState(TTransferState State) const
{
    int32_t total = 0;
    for (const TTransferItems* queue : FQueues)
        total += queue->GetStateCount(State);
    return total;
}

void TTransferItemsList::CloseConnections()
{
    for (size_t i = FQueues.size(); i-- > 0;)
        if (i < FQueues.size())
            FQueues[i]->CloseConnection();
}

TTransferItemsList& TransferQueues()
{
    static TTransferItemsList list;
    return list;
}

namespace {
QPointer<TTransferItems> defaultQueue;
}

TTransferItems* DefaultQueue()
{
    if (!defaultQueue) {
        defaultQueue = TransferQueues().NewQueue();
        defaultQueue->SetCaption("General");
    }
    return defaultQueue.data();
}

void FreeDefaultQueue()
{
    delete defaultQueue.data();
    defaultQueue = nullptr;
}

} // namespace engine
