// "-x": what the run did not do, gathered for its report on standard error: the
// failures noted on the way (a file it could not read, a question it answered, a
// folder it left out, a host it could not log in to) and every transfer item,
// also those of queues that went before the end.
#include "ui/app/UnattendedRun.h"

#include "engine/files/LockedFile.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/CommandLineRun.h"

#include <sys/stat.h>

#include <csignal>
#include <string>

namespace ui {

namespace {

// What a download that did not end done left under its name: the part it wrote.
std::string PartLeft(const engine::TTransferItem& Item)
{
    // Only a file this run wrote to is a part: one that failed before its first
    // byte is the file that was there, or another transfer's (a resume that was
    // refused its file adds nothing to it).
    const bool written = Item.State() == engine::isBusy || Item.BytesCopied > Item.StartPos;
    if (Item.IsHTTP || Item.IsFolder || Item.Direction != engine::tdDownload || !written)
        return {};
    const std::string path = Item.DestFolder + (Item.DestNameAsIs().empty() ? Item.SourceName : Item.DestNameAsIs());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // A file another transfer is writing is not this one's part (it was refused the
    // file, whatever it had received).
    if (AnotherTransferIsWriting(path))
        return {};
    return "; a part of it is left in " + path + " (" + std::to_string(st.st_size) + " bytes)";
}

TRunItemOutcome Outcome(const engine::TTransferItem& Item, const std::string& StopReason)
{
    TRunItemOutcome outcome;
    outcome.Name = Item.IsHTTP ? Item.URL : Item.SourceFolder + Item.SourceName;
    outcome.Done = Item.State() == engine::isDone;
    outcome.Reason = Item.LastError;
    if (outcome.Reason.empty()) {
        outcome.Reason = Item.State() == engine::isCancelled ? "cancelled"
                         : Item.State() == engine::isFailed  ? "failed"
                         : Item.State() == engine::isBusy    ? "stopped before it ended"
                                                             : "not transferred";
        if (!StopReason.empty())
            outcome.Reason += ": " + StopReason;
    }
    if (!outcome.Done)
        outcome.Reason += PartLeft(Item);
    outcome.Host = Item.Host;
    outcome.LogInFailure = Item.LogInFailure;
    return outcome;
}

void AddOutcomes(const engine::TTransferItems& Queue, std::vector<TRunItemOutcome>& Outcomes,
                 const std::string& StopReason)
{
    for (int i = 0; i < Queue.GetCount(); ++i)
        if (const engine::TTransferItem* item = Queue.GetItem(i))
            Outcomes.push_back(Outcome(*item, StopReason));
}

std::string SignalName(int Signal)
{
    switch (Signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "signal " + std::to_string(Signal);
    }
}

} // namespace

void TUnattendedRun::NoteFailure(const std::string& Name, const std::string& Reason)
{
    FTransferFailed = true;
    FFailures.push_back({Name, Reason});
}

void TUnattendedRun::NoteLogInFailure(const std::string& Host, const std::string& Reason)
{
    if (FExitWhenDone && !Reason.empty())
        FLogInFailures[Host] = Reason;
}

void TUnattendedRun::TallyQueue(engine::TTransferItems& Queue)
{
    if (FExitWhenDone)
        AddOutcomes(Queue, FTally, FStopReason);
}

void TUnattendedRun::NoteStoppedBySignal(int Signal)
{
    FStopReason = "the run was ended by " + SignalName(Signal);
}

std::vector<std::string> TUnattendedRun::Report() const
{
    // A host noted without a reason is one the command line's pane could not log in to.
    std::vector<TRunFailure> noted;
    for (const TRunFailure& f : FFailures) {
        if (!f.Reason.empty()) {
            noted.push_back(f);
            continue;
        }
        const auto why = FLogInFailures.find(f.Name);
        noted.push_back({f.Name.empty() ? std::string("the host") : f.Name,
                         why != FLogInFailures.end() ? why->second
                         : !FLastError.empty()       ? FLastError
                                                     : std::string("could not connect or log in")});
    }
    std::vector<TRunItemOutcome> items = FTally;
    const engine::TTransferItemsList& queues = engine::TransferQueues();
    for (int q = 0; q < queues.GetCount(); ++q)
        if (const engine::TTransferItems* queue = queues.GetItem(q))
            AddOutcomes(*queue, items, FStopReason);
    AddWaitingUploads(items);
    int done = 0;
    std::vector<TRunFailure> failures = RunItemFailures(noted, items, done);
    // A failure noted without a line of its own still gets the summary.
    if (failures.empty() && FTransferFailed)
        failures.push_back({"the run", FLastError.empty() ? std::string("failed") : FLastError});
    return CommandLineRunReport(failures, done);
}

} // namespace ui
