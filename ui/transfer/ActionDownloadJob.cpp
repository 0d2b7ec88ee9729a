#include "ui/transfer/ActionDownloadJob.h"

#include "engine/core/FTPEvents.h"
#include "ui/model/PaneState.h"
#include "ui/session/HostConnection.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/transfer/TransferOptions.h"

#include <QObject>

#include <cstdio>
#include <utility>

namespace ui {

namespace {

const char* const ConnectionBusy = "The connection is busy with other transfers; try again when they are done.";

} // namespace

TActionDownloadJob::TActionDownloadJob(ITransferJobHost& Host, TTransferReason Reason)
    : FHost(Host),
      FHostObject(Host.JobPane().JobObject()),
      FReason(Reason)
{}

bool TActionDownloadJob::Start(const TPaneSelection& Selection, const std::string& LocalFolder,
                               TTransferDecider& Decider)
{
    if (FState != TState::Idle || !FHost.Connection().Connected() || Selection.empty())
        return false;
    if (!FHost.ConnectionFreeForActions()) {
        // One batch at a time, and never beside the queue on the same connection.
        FHost.AddLog(ConnectionBusy, engine::TLogType::Error);
        return false;
    }
    if (FReason == TTransferReason::DownloadNow && LocalFolder.empty())
        return false;
    const auto keep = shared_from_this(); // the pane may let go of the job during a question
    FState = TState::Planning;
    const TConversionOptions conversions = ConversionOptionsFrom(FHost.JobPane().Options());
    std::deque<TActionRequest> requests;
    for (const TPaneItemId& id : Selection) {
        if (id.IsFolder) {
            FHost.AddLog("Skipped the folder \"" + id.Name + "\": only files are fetched this way.",
                         engine::TLogType::Info);
            continue;
        }
        if (!FHost.JobPane().StillListed(id)) {
            FHost.AddLog("Skipped " + id.Folder + id.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        const TOptions& options = FHost.JobPane().Options();
        const TActionPlan plan =
            PlanActionDownload(FReason, FHost.RemoteFolderPath(id.Folder), id.Name, id.Size, id.Date, LocalFolder,
                               ActionDownloadFolder(), conversions, options.TransferMode, options.FileTypes, Decider);
        // A question may have been open: the pane may have gone, or started another batch.
        if (!HostLives()) {
            FState = TState::Abandoned;
            return false;
        }
        if (plan.Request)
            requests.push_back(*plan.Request);
        else if (!plan.LogLine.empty())
            FHost.AddLog(plan.LogLine, engine::TLogType::Error);
    }
    FState = TState::Idle;
    if (!FHost.ConnectionFreeForActions() || !FHost.Connection().Connected()) {
        FHost.AddLog(ConnectionBusy, engine::TLogType::Error);
        return false;
    }
    if (requests.empty())
        return false;
    FRequests = std::move(requests);
    FState = TState::Fetching;
    FHost.TakeConnectionForActions(FReason); // commands needing the connection go off
    if (HostLives())
        StartNext();
    return true;
}

void TActionDownloadJob::StartNext()
{
    if (FRequests.empty() || !FHost.Connection().Connected()) {
        Finish();
        return;
    }
    FCurrent = FRequests.front();
    FRequests.pop_front();
    const TActionRequest& r = *FCurrent;
    // This download's end reaches this request alone: a listing, the queue or an
    // earlier download given up on never take it, nor it theirs.
    auto listener = std::make_shared<engine::TCommandListener>();
    std::weak_ptr<TActionDownloadJob> job = weak_from_this();
    std::weak_ptr<engine::TCommandListener> mine = listener;
    listener->CommandCompleted = [job, mine](engine::TFTPComponent*, engine::TFTPCommand Command, bool Success,
                                             bool Aborted) {
        const std::shared_ptr<TActionDownloadJob> self = job.lock();
        if (!self || mine.expired() || self->FListener != mine.lock() || !self->HostLives())
            return;
        if (Command != engine::TFTPCommand::Download && Command != engine::TFTPCommand::ResumeDownload)
            return;
        self->DownloadEnded(Success && !Aborted);
    };
    FListener = listener;
    FFailuresBefore = FHost.FailureCount();
    FHost.Connection().Download(r.RemoteFolder, r.RemoteFolder + r.Name, r.LocalPath,
                                static_cast<uint8_t>(r.TransferType), r.Size, listener);
}

void TActionDownloadJob::DownloadEnded(bool Success)
{
    if (!FCurrent)
        return;
    const auto keep = shared_from_this();
    const TActionRequest done = *FCurrent;
    FCurrent.reset();
    FListener.reset();
    if (Success) {
        FFiles.push_back(done.LocalPath);
    } else {
        FHost.AddLog("\"" + done.Name + "\" was not fetched.", engine::TLogType::Error);
        // A part of a file fetched to be opened is no use to anyone.
        if (done.Temporary)
            std::remove(done.LocalPath.c_str());
    }
    // A file that did not arrive is no finished file: it sounds as an error, unless
    // the connection's own error or abort report has done so already.
    if (Success)
        FHost.ReportJobState(usFileDone);
    else if (FHost.FailureCount() == FFailuresBefore)
        FHost.ReportJobState(usError);
    if (HostLives())
        StartNext();
}

void TActionDownloadJob::Finish()
{
    // The batch is over: the connection goes back (a queue that waited for it goes
    // on), and the files that arrived go to whoever opens or shows them.
    const std::vector<std::string> files = std::move(FFiles);
    FFiles.clear();
    FRequests.clear();
    FCurrent.reset();
    FListener.reset();
    FState = TState::Ended;
    FHost.GiveConnectionBackFromActions();
    if (!FHostObject || !OnEnded || files.empty())
        return;
    const auto report = OnEnded; // the pane may let go of the job while it is told
    report(files, FReason);
}

void TActionDownloadJob::Stop()
{
    if (FState != TState::Fetching)
        return;
    const auto keep = shared_from_this();
    FRequests.clear();
    if (FCurrent)
        DownloadEnded(false); // its own (aborted) end, later, reaches nobody
}

void TActionDownloadJob::Abandon()
{
    FState = TState::Abandoned;
    FRequests.clear();
    FCurrent.reset();
    FListener.reset();
}

} // namespace ui
