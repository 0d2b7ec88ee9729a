#pragma once
// Stand-ins for what a transfer queue talks to: the windows (recording every call
// and counting the connections it hands out), a listener that records the queue's
// events, a host pane with its own connection that owns the lease its queue asks,
// and connections whose engine thread is stopped so that nothing reaches the
// network: the test delivers their events through the real message path.
#include "engine/core/FTPComponent.h"
#include "engine/core/FTPThread.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/engine/core/EngineTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace transfertest {

using namespace engine;

// A connection that queues commands but never runs them (its engine thread has ended).
inline TFTPComponent* NewQuietConnection(QObject* owner = nullptr)
{
    auto* c = new TFTPComponent(owner);
    c->Thread()->Terminate();
    return c;
}

// Commands queued on a quiet connection and not yet run.
inline size_t QueuedCommands(TFTPComponent* c)
{
    return c->Thread()->Queue.Count();
}

// Runs posted events, deferred deletions included.
inline void Pump()
{
    testsupport::PumpPosted();
}

// The command the engine is taken to be running when the next event is posted:
// the one queued last whose completion has not been posted already (the running
// item's; a test completes its commands in any order), leaving out the commands
// of items that wait behind the running one, and those of a party gone unless
// no other is left.
inline TCommandToken RunningCommand(TFTPComponent* c, bool completing)
{
    const QVariantList done = c->property("ostrandTestCompleted").toList();
    const std::vector<TCommandToken> open = c->OpenCommands();
    TCommandToken found = 0;
    TCommandToken orphan = 0;
    for (auto it = open.rbegin(); it != open.rend() && found == 0; ++it) {
        if (done.contains(QVariant::fromValue<qulonglong>(*it)))
            continue;
        const std::shared_ptr<TCommandListener> listener = c->ListenerOf(*it);
        if (!listener) {
            if (orphan == 0)
                orphan = *it;
        } else if (!listener->Waiting) {
            found = *it;
        }
    }
    if (found == 0)
        found = orphan;
    if (found != 0 && completing) {
        QVariantList marked = done;
        marked.push_back(QVariant::fromValue<qulonglong>(found));
        c->setProperty("ostrandTestCompleted", marked);
    }
    return found;
}

// Events as the engine thread would post them while it runs that command (they
// reach its listener, if it has one).
inline void PostEvent(TFTPComponent* c, TFTPEvent event)
{
    const bool completing = std::holds_alternative<events::CommandCompleted>(event);
    PostFTPEvent(*c->Window(), std::move(event), RunningCommand(c, completing));
}
// Events of no command of anyone's: the connection's handlers alone hear them.
inline void PostUnlistenedEvent(TFTPComponent* c, TFTPEvent event)
{
    PostFTPEvent(*c->Window(), std::move(event));
}
inline void PostCompleted(TFTPComponent* c, TFTPCommand command, bool success, bool aborted = false)
{
    PostEvent(c, events::CommandCompleted{command, success, aborted});
}
inline void PostLog(TFTPComponent* c, const std::string& text, TLogType type = TLogType::Reply)
{
    PostEvent(c, events::Log{text, type});
}
inline void PostProgress(TFTPComponent* c, uint8_t state, int64_t position)
{
    PostEvent(c, events::Progress{state, true, position});
}
inline void PostFileSize(TFTPComponent* c, const std::string& name, int64_t size)
{
    PostEvent(c, events::UpdateFileSize{name, size});
}

class RecordingWindows : public TTransferWindows {
public:
    RecordingWindows() { SetTransferWindows(this); }
    ~RecordingWindows() override { SetTransferWindows(nullptr); }

    TTransferOptions Options() const override { return options; }
    TFTPComponent* NewConnection() override
    {
        auto* c = realConnections ? new TFTPComponent(nullptr) : NewQuietConnection();
        made.push_back(c);
        return c;
    }
    void EnsureProgressWindow() override { calls.push_back("EnsureProgressWindow"); }
    void AttachList(TTransferItems*) override { ++attached; }
    void DetachList(TTransferItems*) override { calls.push_back("DetachList"); }
    void ListFinished(TTransferItems*) override { calls.push_back("ListFinished"); }
    bool AutoTransfer() const override { return autoTransfer; }
    void QueueCreated(TTransferItems*) override { calls.push_back("QueueCreated"); }
    void QueueDestroyed(TTransferItems*) override { calls.push_back("QueueDestroyed"); }
    void QueueCaptionChanged(TTransferItems* q) override { calls.push_back("Caption " + q->Caption()); }
    void SetApplicationTitle(const std::string& t) override { title = t; }
    void ShowStatus(const std::string& t) override { status.push_back(t); }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }

    bool Called(const std::string& call) const
    {
        for (auto& c : calls)
            if (c == call)
                return true;
        return false;
    }

    TTransferOptions options;
    bool autoTransfer = true;
    bool realConnections = false;
    std::vector<QPointer<TFTPComponent>> made;
    std::vector<std::string> calls;
    std::vector<std::string> status;
    std::vector<std::string> messages;
    std::string title;
    int attached = 0;
};

// Hears one queue's events for a test and keeps what a test looks at. A test that
// acts inside an event sets onStarting or onFinished: they run once the event is
// recorded, and may free the queue.
class QueueEvents : public ITransferQueueListener {
public:
    QueueEvents() = default;
    QueueEvents(const QueueEvents&) = delete;
    QueueEvents& operator=(const QueueEvents&) = delete;
    ~QueueEvents() { listenTo(nullptr); }

    // Hears queue from now on, and the queue heard before no more.
    void listenTo(TTransferItems* queue)
    {
        if (heard)
            heard->RemoveListener(*this);
        heard = queue;
        if (queue) {
            EXPECT_TRUE(queue->SetListener(*this)) << "the queue has another listener";
        }
    }

    std::vector<std::string> startedNames() const
    {
        std::vector<std::string> names;
        for (const TTransferItem* i : started)
            names.push_back(i->SourceName);
        return names;
    }

    std::string log; // every line heard, each with its newline
    size_t logLines = 0;
    std::vector<std::string> itemEvents; // in order: "starting a.bin", "progress", "finished a.bin"
    std::vector<TTransferItem*> started;
    std::vector<std::pair<std::string, TTransferState>> finished; // the name, and the state it ended in
    std::vector<std::string> connectionEvents;                    // "started", "stopped"
    bool showsErrors = false;                                     // answers that it showed an error (no log line then)
    std::vector<int32_t> errorCodes;
    int sizeChanges = 0;
    std::function<void(TTransferItems*, TTransferItem*)> onStarting;
    std::function<void(TTransferItems*, TTransferItem*)> onFinished;

private:
    void TransferStarted(TTransferItems*, TFTPComponent*) override { connectionEvents.push_back("started"); }
    void TransferStopped(TTransferItems*, TFTPComponent*) override { connectionEvents.push_back("stopped"); }
    bool ThreadError(TTransferItems*, TFTPComponent*, int32_t code, const std::string&) override
    {
        if (showsErrors)
            errorCodes.push_back(code);
        return showsErrors;
    }
    void LogLine(TTransferItems*, TFTPComponent*, const std::string& text, TLogType) override
    {
        log += text + "\n";
        ++logLines;
    }
    void ItemStarting(TTransferItems* queue, TTransferItem* item) override
    {
        itemEvents.push_back("starting " + item->SourceName);
        started.push_back(item);
        if (onStarting)
            onStarting(queue, item);
    }
    void ItemFinished(TTransferItems* queue, TTransferItem* item) override
    {
        itemEvents.push_back("finished " + item->SourceName);
        finished.emplace_back(item->SourceName, item->State());
        if (onFinished)
            onFinished(queue, item);
    }
    void ItemProgress(TTransferItems*, TTransferItem*) override { itemEvents.push_back("progress"); }
    void ItemSizeChanged(TTransferItems*, TTransferItem*) override { ++sizeChanges; }

    QPointer<TTransferItems> heard;
};

// A host pane with its own (owned) connection, its own handlers on it, and the lease
// its queue asks (queue->UseLease(&pane.lease)). A queue it is given to start
// (queueToStart) goes on when the lease says it may.
class FakePane : public TTransferDestView, public IConnectionLeaseOwner {
public:
    explicit FakePane(bool quiet = true) : connection(quiet ? NewQuietConnection(&owner) : new TFTPComponent(&owner))
    {
        InstallOwnHandlers();
    }

    TFTPComponent* PaneConnection() const override { return connection.data(); }
    bool SingleConnectionOnly() const override { return single; }
    void QueueMayGo() override
    {
        ++queueWoken;
        if (queueToStart)
            queueToStart->ProcessNext();
    }
    void PaneMayGo() override { ++paneWoken; }
    void QueueOnItChanged(bool v) override { transfersOnView = v; }
    void ItemLoggedIn(TFTPComponent*) override { ++queueLoggedIns; }

    void InstallOwnHandlers()
    {
        TFTPComponent* c = connection.data();
        c->OnLog = [this](TFTPComponent*, const std::string& text, TLogType) { log.push_back(text); };
        c->OnProgress = [this](TFTPComponent*, uint8_t, bool, int64_t pos) { progress.push_back(pos); };
        c->OnConnect = [this](TFTPComponent*) { ++connects; };
        c->OnDisconnect = [this](TFTPComponent*) { ++disconnects; };
        c->OnCantLogIn = [this](TFTPComponent*) { ++cantLogIns; };
        c->OnLoggedIn = [this](TFTPComponent*) { ++ownLoggedIns; };
        c->OnError = [this](TFTPComponent*, int32_t, const std::string&) { ++errors; };
    }

    void FileAdded(TTransferItem*, const std::string& folder, const std::string& name, int32_t attr, int64_t size,
                   double) override
    {
        added.push_back(folder + name + " " + std::to_string(attr) + " " + std::to_string(size));
    }

    QObject owner;
    QPointer<TFTPComponent> connection;
    bool single = true;
    bool transfersOnView = false;
    QPointer<TTransferItems> queueToStart;
    int queueWoken = 0;
    int paneWoken = 0;
    int queueLoggedIns = 0;
    int ownLoggedIns = 0;
    int connects = 0;
    int disconnects = 0;
    int cantLogIns = 0;
    int errors = 0;
    std::vector<std::string> log;
    std::vector<int64_t> progress;
    std::vector<std::string> added;
    TConnectionLease lease{this}; // last: it goes first, and its queue forgets it
};

inline std::unique_ptr<TTransferItem> NewDownload(const std::string& name, int64_t size = 100,
                                                  const std::string& host = "h.example", const std::string& user = "u")
{
    auto item = std::make_unique<TTransferItem>();
    item->Host = host;
    item->Port = 21;
    item->UserName = user;
    item->Password = "p";
    item->SourceFolder = "/pub/";
    item->DestFolder = "/tmp/dest/";
    item->SourceName = name;
    item->Size = size;
    item->Direction = tdDownload;
    return item;
}

} // namespace transfertest
