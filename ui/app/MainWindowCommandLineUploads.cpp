// The files "-s" names: they wait until the command line's pane has listed the
// server folder they go to, so that a file of the same name there gets the same
// decision as an upload from the pane (asked where the settings say so, and
// answered for nobody in a "-x" run), then go to the general queue.
#include "ui/app/MainWindow.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/CommandLineRun.h"
#include "ui/session/HostConnection.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/HostView.h"
#include "ui/views/TransferPrompts.h"

#include <QTimer>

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

void TfrmMain::WaitToUpload(std::vector<TPlannedUpload> Uploads, const engine::TLoginRecord& Login)
{
    if (Uploads.empty())
        return;
    FCommandLineUploads = std::move(Uploads);
    FCommandLineUploadLogin = Login;
    // The pane's first listing ends with an idle report; what it showed is looked
    // at once the report's own handling is over.
    connect(this, &TfrmMain::hostStateReported, this, [this](QObject* Sender, int State, int) {
        if (FCommandLineUploads.empty() || State != usIdle || Sender != FCommandLinePane.data())
            return;
        QTimer::singleShot(0, this, [this] { QueueCommandLineUploads(); });
    });
}

bool TfrmMain::CommandLineUploadsWaiting() const
{
    return !FCommandLineUploads.empty() || FCommandLineUploadsPlanned;
}

void TfrmMain::QueueCommandLineUploads()
{
    THostView* pane = FCommandLinePane.data();
    if (FCommandLineUploads.empty() || !pane || !pane->Connected() || pane->Busy() || pane->Building()
        || pane->BuildingList)
        return;
    // Idle is reported also between the folder's reply and its listing: only a
    // folder listed is one to decide on (or, when it is not the target, the folder
    // the server fell back to).
    const std::string shown = pane->GetFolder();
    const std::shared_ptr<TRemoteListing> listing = pane->FolderCache().Listing(shown);
    if (!listing)
        return;
    const std::vector<TPlannedUpload> uploads = std::exchange(FCommandLineUploads, {});
    const std::string target = uploads.front().DestFolder;
    if (!ShowsTarget(shown, target)) {
        // The folder could not be opened: without its listing a file there would be
        // replaced without the question.
        const std::string reply = pane->LastErrorLine();
        const std::string reason =
            "not transferred: the server folder " + target + " cannot be opened" + (reply.empty() ? "" : ": " + reply);
        for (const TPlannedUpload& u : uploads) {
            pane->AddLog("\"" + u.SourceFolder + u.SourceName + "\" " + reason, engine::TLogType::Error);
            NoteRunFailure(u.SourceFolder + u.SourceName, reason);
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
    const TConversionOptions conversions = ConversionOptionsFrom(FOptions);
    TPaneTransferPrompts prompts(this);
    TTransferDecider decider(DecisionOptionsFrom(FOptions), prompts);
    TPaneSelection files;
    for (const TPlannedUpload& u : uploads)
        files.push_back(FileIdentity(u.SourceFolder, u.SourceName, u.Size, u.Date));
    TTransferBatch batch;
    batch.Login = FCommandLineUploadLogin;
    batch.Direction = engine::tdUpload;
    batch.DestFolder = target;
    bool anyQueued = false;
    FCommandLineUploadsPlanned = true;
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
    FCommandLineUploadsPlanned = false;
    if (anyQueued) {
        ShowTransferWindow();
        engine::DefaultQueue()->ProcessNext();
    }
}

void TfrmMain::AddWaitingUploads(std::vector<TRunItemOutcome>& Outcomes) const
{
    // Files that never got to the queue: the pane did not log in (or went) first,
    // or the run ended before the folder was listed.
    const std::string& host = FCommandLineUploadLogin.Host;
    const auto why = FRunLogInFailures.find(host);
    for (const TPlannedUpload& u : FCommandLineUploads) {
        TRunItemOutcome outcome;
        outcome.Name = u.SourceFolder + u.SourceName;
        outcome.Host = host;
        if (FCommandLineLoggedIn)
            outcome.Reason = "not transferred: the server folder it goes to was not listed";
        else
            outcome.LogInFailure = why != FRunLogInFailures.end() ? why->second : std::string("could not log in");
        Outcomes.push_back(std::move(outcome));
    }
}

} // namespace ui
