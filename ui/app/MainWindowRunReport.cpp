// "-x": what the run did not do, gathered for its report on standard error: the
// failures noted on the way (a file it could not read, a question it answered, a
// folder it left out, a host it could not log in to) and every transfer item,
// also those of queues that went before the end.
#include "ui/app/MainWindow.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/CommandLineRun.h"

namespace ui {

namespace {

TRunItemOutcome Outcome(const engine::TTransferItem& Item)
{
    TRunItemOutcome outcome;
    outcome.Name = Item.IsHTTP ? Item.URL : Item.SourceFolder + Item.SourceName;
    outcome.Done = Item.State() == engine::isDone;
    outcome.Reason = Item.LastError;
    if (outcome.Reason.empty())
        outcome.Reason = Item.State() == engine::isCancelled ? "cancelled"
                         : Item.State() == engine::isFailed  ? "failed"
                                                             : "not transferred";
    outcome.Host = Item.Host;
    outcome.LogInFailure = Item.LogInFailure;
    return outcome;
}

void AddOutcomes(const engine::TTransferItems& Queue, std::vector<TRunItemOutcome>& Outcomes)
{
    for (int i = 0; i < Queue.GetCount(); ++i)
        if (const engine::TTransferItem* item = Queue.GetItem(i))
            Outcomes.push_back(Outcome(*item));
}

} // namespace

void TfrmMain::NoteRunFailure(const std::string& Name, const std::string& Reason)
{
    FTransferFailed = true;
    FRunFailures.push_back({Name, Reason});
}

void TfrmMain::TallyRunQueue(engine::TTransferItems& Queue)
{
    AddOutcomes(Queue, FRunTally);
}

std::vector<std::string> TfrmMain::RunReport() const
{
    // A host noted without a reason is one the command line's pane could not log in to.
    std::vector<TRunFailure> noted;
    for (const TRunFailure& f : FRunFailures) {
        if (!f.Reason.empty()) {
            noted.push_back(f);
            continue;
        }
        const auto why = FRunLogInFailures.find(f.Name);
        noted.push_back({f.Name.empty() ? std::string("the host") : f.Name,
                         why != FRunLogInFailures.end() ? why->second
                         : !FRunLastError.empty()       ? FRunLastError
                                                        : std::string("could not connect or log in")});
    }
    std::vector<TRunItemOutcome> items = FRunTally;
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    for (int q = 0; q < queues.GetCount(); ++q)
        if (const engine::TTransferItems* queue = queues.GetItem(q))
            AddOutcomes(*queue, items);
    int done = 0;
    std::vector<TRunFailure> failures = RunItemFailures(noted, items, done);
    // A failure noted without a line of its own still gets the summary.
    if (failures.empty() && FTransferFailed)
        failures.push_back({"the run", FRunLastError.empty() ? std::string("failed") : FRunLastError});
    return CommandLineRunReport(failures, done);
}

} // namespace ui
