#pragma once
// The files Download Now, Open, View and Edit fetch: each planned once (with its
// question), then fetched one after another on the host pane's own connection,
// outside the queue.
//
// States: Idle, then Planning (the selection is planned; a prompt may be open),
// then Fetching (the connection is taken from the queue; one download at a time,
// each ending to its own listener), then Ended (the connection is given back and
// the files that arrived reported once, through OnEnded). A start that plans
// nothing, or finds the connection busy, goes back to Idle. Abandoned: the host
// pane went (or let go of the job); nothing more is done or reported, and the end
// of a download still on the connection reaches nobody.
//
// The host pane holds the job while it fetches; the job keeps itself alive while
// one of its own steps runs, so the pane may let go of it at any time.
#include "ui/transfer/TransferDecision.h"
#include "ui/transfer/TransferJobPanes.h"

#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
struct TCommandListener;
}

namespace ui {

class TActionDownloadJob : public std::enable_shared_from_this<TActionDownloadJob> {
public:
    enum class TState { Idle, Planning, Fetching, Ended, Abandoned };

    TActionDownloadJob(ITransferJobHost& Host, TTransferReason Reason);

    // The files that arrived (none when none did), once, when the batch is over.
    std::function<void(const std::vector<std::string>& Files, TTransferReason Reason)> OnEnded;

    // Plans Selection (of the host pane) with Decider's questions and starts the
    // first download; LocalFolder: where Download Now writes. False when nothing
    // was started (the connection busy, nothing left to fetch).
    bool Start(const TPaneSelection& Selection, const std::string& LocalFolder, TTransferDecider& Decider);
    // Nothing more is started; the running download counts as failed now (an
    // aborted download may never report its end).
    void Stop();
    // The host pane goes: nothing more reaches it.
    void Abandon();

    TState State() const { return FState; }
    bool Fetching() const { return FState == TState::Fetching; }

private:
    bool HostLives() const { return !FHostObject.isNull() && FState != TState::Abandoned; }
    void StartNext();
    void DownloadEnded(bool Success);
    void Finish();

    ITransferJobHost& FHost;
    QPointer<QObject> FHostObject;
    const TTransferReason FReason;
    TState FState = TState::Idle;
    std::deque<TActionRequest> FRequests;
    std::optional<TActionRequest> FCurrent;
    unsigned FFailuresBefore = 0; // the host's failures when the running download started
    std::vector<std::string> FFiles;
    // Hears the running download's commands; let go of when it ends, so the end of
    // a download given up on (Stop) reaches nobody.
    std::shared_ptr<engine::TCommandListener> FListener;
};

} // namespace ui
