// The files "-s" names: they wait until the command line's pane has listed the
// server folder they go to, so that a file of the same name there gets the same
// decision as an upload from the pane (asked where the settings say so, and
// answered for nobody in a "-x" run), then go to the general queue.
#include "ui/app/UnattendedRun.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/CommandLineRun.h"
#include "ui/session/HostConnection.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/HostView.h"
#include "ui/views/TransferPrompts.h"

#include <map>
#include <utility>

namespace ui {

namespace {

// The pane shows the folder the files go to: the same path, or (for a relative
// "-h") the folder the server made of it. An empty target is the server's start folder.
bool ShowsTarget(const std::string& Shown, const std::string& Target)
{
    if (Target.empty() || Shown == Target)
        return true;
    return Target.front() != '/' && Shown.size() > Target.size()
           && Shown.compare(Shown.size() - Target.size() - 1, std::string::npos, "/" + Target) == 0;
}

} // namespace

bool TUnattendedRun::UploadsWaiting() const
{
    return !FUploads.empty() || FUploadsPlanned;
}

void TUnattendedRun::QueueUploads()
{
    THostView* pane = FPane.data();
    if (FUploads.empty() || !pane || !pane->Connected() || pane->Busy() || pane->Building() || pane->BuildingList)
        return;
    // Idle is reported also between the folder's reply and its listing: only a
    // folder listed is one to decide on (or, when it is not the target, the folder
    // the server fell back to).
    const std::string shown = pane->GetFolder();
    const std::shared_ptr<TRemoteListing> listing = pane->FolderCache().Listing(shown);
    if (!listing)
        return;
    const std::vector<TPlannedUpload> uploads = std::exchange(FUploads, {});
    const std::string target = uploads.front().DestFolder;
    if (!ShowsTarget(shown, target)) {
        // The folder could not be opened: without its listing a file there would be
        // replaced without the question.
        const std::string reply = pane->LastErrorLine();
        const std::string reason =
            "not transferred: the server folder " + target + " cannot be opened" + (reply.empty() ? "" : ": " + reply);
        for (const TPlannedUpload& u : uploads) {
            pane->AddLog("\"" + u.SourceFolder + u.SourceName + "\" " + reason, engine::TLogType::Error);
            NoteFailure(u.SourceFolder + u.SourceName, reason);
        }
        return;
    }
    // The server's files there, taken before any question: the pane may change or go
    // while one is open.
    std::map<std::string, TExistingRemoteFile> existing;
    for (int i = 0; i < listing->Count(); ++i)
        if (const engine::TRemoteEntry* entry = listing->Objects(i); entry && !(entry->Attr & engine::RemoteAttrFolder))
            existing[listing->Strings(i)] = {entry->Size, entry->Date};
    const TRemoteLookup lookup = [&existing](const std::string& Name) -> std::optional<TExistingRemoteFile> {
        const auto found = existing.find(Name);
        if (found == existing.end())
            return std::nullopt;
        return found->second;
    };
    const bool canResume = pane->Connection().CanResume();
    const TConversionOptions conversions = ConversionOptionsFrom(FWindow.RunSettings());
    TPaneTransferPrompts prompts(FWindow.QuestionParent());
    TTransferDecider decider(DecisionOptionsFrom(FWindow.RunSettings()), prompts);
    TPaneSelection files;
    for (const TPlannedUpload& u : uploads)
        files.push_back(FileIdentity(u.SourceFolder, u.SourceName, u.Size, u.Date));
    TTransferBatch batch;
    batch.Login = FUploadLogin;
    batch.Direction = engine::tdUpload;
    batch.DestFolder = target;
    bool anyQueued = false;
    FUploadsPlanned = true;
    BuildTransferItems(
        files, batch,
        [&](const TPaneItemId& Id) {
            const TFilePlan file =
                PlanUploadFile(Id.Path, Id.Size, Id.Date, target, conversions, {}, lookup, decider, canResume);
            if (!file.Queue)
                return TItemPlan::Skipped();
            return TItemPlan::Queued(file.DestFolder, file.DestName, file.StartPos);
        },
        [&anyQueued](std::unique_ptr<engine::TTransferItem> Item) {
            anyQueued |= engine::DefaultQueue()->Add(Item) >= 0;
        });
    FUploadsPlanned = false;
    if (anyQueued) {
        FWindow.ShowRunTransfers();
        engine::DefaultQueue()->ProcessNext();
    }
}

void TUnattendedRun::AddWaitingUploads(std::vector<TRunItemOutcome>& Outcomes) const
{
    // Files that never got to the queue: the pane did not log in (or went) first,
    // or the run ended before the folder was listed.
    const std::string& host = FUploadLogin.Host;
    const auto why = FLogInFailures.find(host);
    for (const TPlannedUpload& u : FUploads) {
        TRunItemOutcome outcome;
        outcome.Name = u.SourceFolder + u.SourceName;
        outcome.Host = host;
        if (FPaneLoggedIn)
            outcome.Reason = "not transferred: the server folder it goes to was not listed";
        else
            outcome.LogInFailure = why != FLogInFailures.end() ? why->second : std::string("could not log in");
        Outcomes.push_back(std::move(outcome));
    }
}

} // namespace ui
