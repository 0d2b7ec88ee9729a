// The host pane's transfers: uploads of another pane's selection into the shown
// folder and downloads of the selection into another pane's folder, folders
// walked, each file checked against what is already at its target.
#include "ui/views/HostView.h"

#include "engine/files/FTPUtils.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/PaneState.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/TransferPrompts.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

namespace ui {

namespace {

// A local folder (often a link) that holds the folder being walked: entering it
// would walk the same files again and again.
bool LeadsBackUp(const std::string& Folder, const std::string& Walked)
{
    namespace fs = std::filesystem;
    std::error_code e1, e2;
    const fs::path target = fs::canonical(Folder, e1), here = fs::canonical(Walked, e2);
    if (e1 || e2)
        return false;
    const auto mismatch = std::mismatch(target.begin(), target.end(), here.begin(), here.end());
    return mismatch.first == target.end();
}

// How often a download walk lets the event loop run while it queues a folder's files.
constexpr std::chrono::milliseconds WalkPumpInterval{10};

} // namespace

TTransferBatch THostView::TransferBatch(uint8_t Direction, const std::string& DestFolder,
                                        engine::TTransferDestView* SourceView, engine::TTransferDestView* DestView)
{
    TTransferBatch batch;
    batch.Login = FConnection->Record;
    batch.Direction = Direction;
    batch.DestFolder = DestFolder;
    // A host folder goes to the server in the server's own form.
    if (Direction == engine::tdDownload)
        batch.SourceFolderOf = [this](const std::string& Folder) { return RemoteFolderPath(Folder); };
    batch.SourceView = SourceView;
    batch.DestView = DestView;
    return batch;
}

bool THostView::AddToQueue(std::unique_ptr<engine::TTransferItem> Item)
{
    if (FQueueEnded)
        return false; // a walk still on the stack of a closed tab's pane
    TPaneQueue* queue = GetTransferItems();
    // A refused item (a duplicate of a waiting one) is freed here.
    const bool added = queue && queue->Add(Item);
    if (added && Building() && ++FBatchQueued == 1 && FLease.BatchSharesConnection() && Hooks.ShowTransferWindow) {
        // Its items start while the walk goes on: the transfer window shows them now,
        // from the event loop rather than in the middle of the walk.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Hooks.ShowTransferWindow && QueueHasWork())
                    Hooks.ShowTransferWindow();
            },
            Qt::QueuedConnection);
    }
    return added;
}

bool THostView::QueueHasWork() const
{
    return FQueue && FQueue->HasWork();
}

void THostView::BeginBuilding(bool WalkSharesConnection)
{
    // The transfer windows hear of no end while a batch is built: a run going on now
    // that ends meanwhile is reported once the batch is built.
    FQueueRanWhenBuildBegan = QueueHasWork();
    // Sharing, its items start as they are queued: it lists nothing on the server (a
    // walk of local folders), or asks the lease for each folder it lists (a download's
    // walk); else the queue stays off the connection until the batch is built.
    FLease.BeginBatch(WalkSharesConnection);
}

void THostView::EndBuilding()
{
    FLease.EndBatch();
}

bool THostView::ConnectionFreeForActions() const
{
    return FActionReason == 0 && !FLease.QueueOnIt();
}

void THostView::TakeConnectionForActions(TTransferReason Reason)
{
    FActionReason = static_cast<int>(Reason);
    FLease.Take(engine::TLeaseUse::Actions);
}

void THostView::GiveConnectionBackFromActions()
{
    // A batch started from the last one's end (while its files were handed over)
    // holds the connection still.
    if (FActionReason != 0)
        return;
    FLease.GiveBack(engine::TLeaseUse::Actions); // a waiting queue goes on
}

void THostView::StartQueue()
{
    const int batchQueued = std::exchange(FBatchQueued, 0);
    const bool ranWhenBuildBegan = std::exchange(FQueueRanWhenBuildBegan, false);
    TPaneQueue* queue = FQueue;
    if (!queue || FQueueEnded)
        return;
    if ((batchQueued > 0 || ranWhenBuildBegan) && !QueueHasWork()) {
        // The run ended while the batch was built (every item of the batch, or the
        // run the batch was added to): it ends here, as the transfer windows heard of
        // no end meanwhile.
        queue->ReportFinished();
        return;
    }
    // The progress window was made when the items were added; the hook shows it.
    if (QueueHasWork() && Hooks.ShowTransferWindow) {
        QPointer<THostView> self(this);
        Hooks.ShowTransferWindow();
        if (!self || FQueue != queue)
            return;
    }
    queue->RunNext();
}

bool THostView::CopyFrom(TCustomView* Source)
{
    if (!Source || !FConnection->Connected() || !FConnection->LoggedIn())
        return false;
    QPointer<THostView> self(this);
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    // Items start as they are queued.
    const std::string shown = GetFolder();
    // Items may start while only local folders are walked; a selected folder the server
    // holds already is listed on the pane's connection, so then the queue waits.
    BeginBuilding(!SelectionMeetsServerFolder(*Source));
    QueueUploadFolder(*Source, shown, decider);
    if (!self)
        return true;
    EndBuilding();
    // The walk listed the server's folders it sends into: the pane goes back.
    if (GetFolder() != shown)
        ChangeFolder(shown);
    if (!self)
        return true;
    StartQueue();
    return true;
}

bool THostView::SelectionMeetsServerFolder(TCustomView& Source)
{
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    for (const TPaneItemId& id : Source.TakeSelection()) {
        if (!id.IsFolder || id.Path.empty())
            continue;
        const std::string serverName = UploadServerName(id.Path, conversions);
        const int row = FindExactName(
            RowCount(), [this](int r) { return GetItemName(r); }, serverName);
        if (row >= 0 && IsFolder(row))
            return true;
    }
    return false;
}

void THostView::QueueUploadFolder(TCustomView& Source, const std::string& Target, TTransferDecider& Decider)
{
    // Taken before the first question: the local list may change while one is open.
    const TPaneSelection selection = Source.TakeSelection();
    if (selection.empty())
        return;
    QPointer<THostView> self(this);
    QPointer<TCustomView> source(&Source);
    QueueUploadFiles(Source, selection, Target, Decider);
    // An automation client uploads the files of the shown folder only.
    if (!self || !source || AutomationMode)
        return;
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    const std::string sourceFolder = selection.front().Folder;
    // The server's folders already in Target (the pane shows Target when it has them):
    // what they hold is listed, so their files get the same question as any other.
    std::set<std::string> existingFolders;
    if (Target == FFolder)
        for (int r = 0; r < RowCount(); ++r)
            if (IsFolder(r))
                existingFolders.insert(GetItemName(r));
    for (const TPaneItemId& id : selection) {
        if (!id.IsFolder || id.Path.empty())
            continue;
        const std::string& path = id.Path;
        if (LeadsBackUp(path, sourceFolder)) {
            AddLog("Skipped the folder " + path + ": it holds the folder it is in (a link to a parent).",
                   engine::TLogType::Error);
            continue;
        }
        if (!Source.StillListed(id)) {
            AddLog("Skipped the folder " + path + ": it is no longer there.", engine::TLogType::Error);
            continue;
        }
        const std::string serverName = UploadServerName(path, conversions);
        const bool exists = existingFolders.count(serverName) > 0;
        if (!exists) {
            // The server's folder is made first (a folder already there needs no "MKD").
            TPaneItemId folder = id;
            folder.Name = LastPathComponent(path);
            bool added = false;
            BuildTransferItems(
                {folder}, TransferBatch(engine::tdUpload, RemoteFolderPath(Target), &Source, this),
                [&serverName](const TPaneItemId&) {
                    TItemPlan plan;
                    plan.DestName = serverName;
                    return plan;
                },
                [&](std::unique_ptr<engine::TTransferItem> Item) { added = AddToQueue(std::move(Item)); });
            if (!added)
                continue;
        }
        // Each folder is entered from wherever the last walk ended; the source goes
        // back to its folder once, at the end.
        const bool entered = Source.ChangeFolderAndWait(sourceFolder + LastPathComponent(path) + Source.Seperator());
        if (!self || !source)
            return;
        if (!entered) {
            AddLog("Cannot read the local folder " + path + "; its contents are not sent.", engine::TLogType::Error);
            continue;
        }
        const std::string remote = Target + serverName + FSeperator;
        if (exists) {
            const bool listed = ChangeFolderAndWait(remote);
            if (!self || !source)
                return;
            if (!listed) {
                // Its files could replace files there without the question.
                AddLog("Cannot list the folder " + remote + " on the server; the files of " + path
                           + " are not sent into it.",
                       engine::TLogType::Error);
                continue;
            }
        }
        Source.SelectAll();
        QueueUploadFolder(Source, remote, Decider);
        if (!self || !source)
            return;
    }
    if (Source.GetFolder() != sourceFolder)
        Source.ChangeFolderAndWait(sourceFolder);
}

void THostView::QueueUploadFiles(TCustomView& Source, const TPaneSelection& Selection, const std::string& Target,
                                 TTransferDecider& Decider)
{
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    // The exact name among the shown rows, only when the upload goes to the shown folder.
    TRemoteLookup existing;
    if (Target == FFolder)
        existing = [this](const std::string& Name) -> std::optional<TExistingRemoteFile> {
            const int row = FindExactName(
                RowCount(), [this](int r) { return GetItemName(r); }, Name);
            if (row < 0 || IsFolder(row))
                return std::nullopt;
            return TExistingRemoteFile{GetItemSize(row), GetItemDate(row)};
        };
    QPointer<THostView> self(this);
    QPointer<TCustomView> source(&Source);
    const std::string targetFolder = RemoteFolderPath(Target);
    auto plan = [&](const TPaneItemId& Id) -> TItemPlan {
        if (Id.IsFolder || Id.Name.empty())
            return TItemPlan::Skipped();
        if (!Source.StillListed(Id)) {
            AddLog("Skipped " + Id.Path + ": it is no longer there.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        const TFilePlan file = PlanUploadFile(Id.Path, Id.Size, Id.Date, targetFolder, conversions, {}, existing,
                                              Decider, FConnection->CanResume());
        // A question may have been open: the panes may have changed or gone.
        if (!self || !source)
            return TItemPlan::Stopped();
        if (!file.Queue) {
            if (!file.LogLine.empty())
                AddLog(file.LogLine, engine::TLogType::Info);
            return TItemPlan::Skipped();
        }
        if (!Source.StillListed(Id)) {
            AddLog("Skipped " + Id.Path + ": it is no longer there.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        return TItemPlan::Queued(file.DestFolder, file.DestName, file.StartPos);
    };
    BuildTransferItems(Selection, TransferBatch(engine::tdUpload, targetFolder, &Source, this), plan,
                       [this](std::unique_ptr<engine::TTransferItem> Item) { AddToQueue(std::move(Item)); });
}

bool THostView::TransferTo(TCustomView* Dest)
{
    return Dest && TransferInto(Dest, Dest->GetFolder(), TakeSelection());
}

bool THostView::TransferToFolder(const std::string& Folder)
{
    return TransferToFolder(Folder, TakeSelection());
}

bool THostView::TransferToFolder(const std::string& Folder, const TPaneSelection& Selection)
{
    return !Folder.empty() && TransferInto(nullptr, IncludeSeperator(Folder, '/'), Selection);
}

bool THostView::TransferInto(TCustomView* Dest, const std::string& Folder, const TPaneSelection& Selection)
{
    if (!FConnection->Connected())
        return false;
    QPointer<THostView> self(this);
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    const std::string shown = GetFolder();
    // Items start as they are queued: the walk takes the connection from the queue
    // for each folder it lists, and gives it back.
    BeginBuilding(true);
    TFolderWalk walk;
    QueueDownloadItems(Dest, Folder, decider, Selection, walk);
    if (!self)
        return true;
    // The pane goes back to the folder it showed (from the cache, or listed while
    // the connection is still the walk's to take).
    if (GetFolder() != shown)
        ListForWalk(shown);
    if (!self)
        return true;
    EndBuilding();
    StartQueue();
    return true;
}

void THostView::QueueDownloadFolder(TCustomView* Dest, const std::string& Target, TTransferDecider& Decider)
{
    TFolderWalk walk;
    QueueDownloadItems(Dest, Target, Decider, TakeSelection(), walk);
}

void THostView::QueueDownloadItems(TCustomView* Dest, const std::string& Target, TTransferDecider& Decider,
                                   const TPaneSelection& Selection, TFolderWalk& Walk)
{
    if (Selection.empty())
        return;
    Walk.Visited.insert(GetFolder());
    QPointer<THostView> self(this);
    QPointer<TCustomView> dest(Dest);
    QueueDownloadFiles(Dest, Target, Decider, Selection);
    if (!self || (Dest && !dest))
        return;
    for (const TPaneItemId& id : Selection) {
        if (!id.IsFolder || id.IsLink)
            continue;
        const std::string& name = id.Name;
        // A folder whose name is no usable local name is left out with its contents,
        // before anything is asked of the server.
        std::string reason;
        const std::optional<std::string> local = DownloadSubfolder(Target, name, &reason);
        if (!local) {
            AddLog(reason, engine::TLogType::Error);
            if (Hooks.DownloadLeftOut)
                Hooks.DownloadLeftOut(id.Folder + name, reason);
            if (!self || (Dest && !dest))
                return;
            continue;
        }
        // A server can list folders without end (a folder that holds itself under
        // another name): no real tree is this deep.
        if (Walk.Depth >= MaxWalkDepth) {
            LeaveOutOfDownload(id.Folder + name,
                               "it is more than " + std::to_string(MaxWalkDepth)
                                   + " folders deep; the download goes no deeper",
                               "Not entering the folder " + id.Folder + name + ": ");
            continue;
        }
        const bool entered = ListForWalk(id.Folder + name + FSeperator);
        if (!self || (Dest && !dest))
            return;
        if (!entered) {
            const std::string reply = LastErrorLine();
            AddLog("Cannot open the folder " + id.Folder + name + "; it is not downloaded.", engine::TLogType::Error);
            if (Hooks.DownloadLeftOut)
                Hooks.DownloadLeftOut(id.Folder + name, reply.empty() ? "it cannot be opened" : reply);
            if (!self || (Dest && !dest))
                return;
            continue;
        }
        if (Walk.Visited.count(GetFolder())) {
            LeaveOutOfDownload(id.Folder + name,
                               "it leads to " + GetFolder() + ", which this download has been through already",
                               "Not entering the folder " + id.Folder + name + ": ");
            continue;
        }
        SelectAll();
        ++Walk.Depth;
        QueueDownloadItems(Dest, *local, Decider, TakeSelection(), Walk);
        if (!self || (Dest && !dest))
            return;
        --Walk.Depth;
    }
}

void THostView::QueueDownloadFiles(TCustomView* Dest, const std::string& Target, TTransferDecider& Decider,
                                   const TPaneSelection& Selection)
{
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    QPointer<THostView> self(this);
    QPointer<TCustomView> dest(Dest);
    // Events, timers and input are handled between files, but not after every file of
    // a large folder: each pass would repaint the window for the item just queued.
    // The caller has just handled them (the walk waited for this folder's listing).
    auto lastPump = std::chrono::steady_clock::now();
    // A local folder that is not there holds nothing a file could replace: it is
    // looked at once, and again whenever events have run (they may have made it).
    bool targetAbsent = LocalFolderAbsent(Target);
    auto plan = [&](const TPaneItemId& Id) -> TItemPlan {
        const auto now = std::chrono::steady_clock::now();
        if (now - lastPump >= WalkPumpInterval) {
            Pump();
            lastPump = std::chrono::steady_clock::now();
            targetAbsent = LocalFolderAbsent(Target);
        }
        if (!self || (Dest && !dest))
            return TItemPlan::Stopped();
        if (Id.IsFolder)
            return TItemPlan::Skipped();
        if (!StillListed(Id)) {
            AddLog("Skipped " + Id.Folder + Id.Name + ": it is no longer listed.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        const TFilePlan file = PlanDownloadFile(Id.Name, Id.Size, Id.Date, Target, conversions, Decider,
                                                FConnection->CanResume(), targetAbsent);
        // A question may have been open: the panes may have changed or gone.
        if (!self || (Dest && !dest))
            return TItemPlan::Stopped();
        if (!file.Queue) {
            if (!file.LogLine.empty())
                AddLog(file.LogLine, engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        return TItemPlan::Queued(file.DestFolder, file.DestName, file.StartPos);
    };
    BuildTransferItems(Selection, TransferBatch(engine::tdDownload, Target, this, Dest), plan,
                       [this](std::unique_ptr<engine::TTransferItem> Item) { AddToQueue(std::move(Item)); });
}

bool THostView::DownloadSelected(TCustomView* LocalView, TTransferReason Reason)
{
    // Taken before the first question: the list may change while one is open.
    const TPaneSelection selection = TakeSelection();
    if (!FConnection->Connected() || selection.empty())
        return false;
    if (!ConnectionFreeForActions()) {
        // One batch at a time, and never beside the queue on the same connection.
        AddLog("The connection is busy with other transfers; try again when they are done.", engine::TLogType::Error);
        return false;
    }
    const std::string localFolder = LocalView ? LocalView->GetFolder() : std::string();
    if (Reason == TTransferReason::DownloadNow && localFolder.empty())
        return false;
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    QPointer<THostView> self(this);
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    std::deque<TActionRequest> requests;
    for (const TPaneItemId& id : selection) {
        if (id.IsFolder) {
            AddLog("Skipped the folder \"" + id.Name + "\": only files are fetched this way.", engine::TLogType::Info);
            continue;
        }
        if (!StillListed(id)) {
            AddLog("Skipped " + id.Folder + id.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        const TActionPlan plan = PlanActionDownload(Reason, RemoteFolderPath(id.Folder), id.Name, id.Size, id.Date,
                                                    localFolder, ActionDownloadFolder(), conversions,
                                                    Options().TransferMode, Options().FileTypes, decider);
        // A question may have been open: the pane may have gone, or started another batch.
        if (!self)
            return false;
        if (plan.Request)
            requests.push_back(*plan.Request);
        else if (!plan.LogLine.empty())
            AddLog(plan.LogLine, engine::TLogType::Error);
    }
    if (!ConnectionFreeForActions() || !FConnection->Connected()) {
        AddLog("The connection is busy with other transfers; try again when they are done.", engine::TLogType::Error);
        return false;
    }
    FActionRequests = std::move(requests);
    FActionFiles.clear();
    if (FActionRequests.empty())
        return false;
    TakeConnectionForActions(Reason);
    ReportState(usRefresh, static_cast<int>(SelectedItems().size())); // commands needing the connection go off
    if (!self)
        return true;
    StartNextActionDownload();
    return true;
}

void THostView::StartNextActionDownload()
{
    if (FActionRequests.empty() || !FConnection->Connected()) {
        // The batch is over: the files that arrived go to whoever opens or shows them,
        // and a queue that waited for the connection goes on.
        const std::vector<std::string> files = std::move(FActionFiles);
        const auto reason = static_cast<TTransferReason>(FActionReason);
        FActionFiles.clear();
        FActionRequests.clear();
        FActionCurrent.reset();
        FActionListener.reset();
        FActionReason = 0;
        QPointer<THostView> self(this);
        ReportState(usRefresh, static_cast<int>(SelectedItems().size()));
        if (self && OnTransferred && !files.empty())
            OnTransferred(this, files, reason);
        if (self)
            GiveConnectionBackFromActions();
        return;
    }
    FActionCurrent = FActionRequests.front();
    FActionRequests.pop_front();
    const TActionRequest& r = *FActionCurrent;
    // This download's end reaches this request alone: a listing, the queue or an
    // earlier download given up on never take it, nor it theirs.
    auto listener = std::make_shared<engine::TCommandListener>();
    QPointer<THostView> self(this);
    std::weak_ptr<engine::TCommandListener> mine = listener;
    listener->CommandCompleted = [self, mine](engine::TFTPComponent*, engine::TFTPCommand Command, bool Success,
                                              bool Aborted) {
        if (!self || mine.expired() || self->FActionListener != mine.lock())
            return;
        if (Command != engine::TFTPCommand::Download && Command != engine::TFTPCommand::ResumeDownload)
            return;
        self->ActionDownloadEnded(Success && !Aborted);
    };
    FActionListener = listener;
    FActionFailuresBefore = FFailures;
    FConnection->Download(r.RemoteFolder, r.RemoteFolder + r.Name, r.LocalPath, static_cast<uint8_t>(r.TransferType),
                          r.Size, listener);
}

void THostView::ActionDownloadEnded(bool Success)
{
    if (!FActionCurrent)
        return;
    const TActionRequest done = *FActionCurrent;
    FActionCurrent.reset();
    if (Success) {
        FActionFiles.push_back(done.LocalPath);
    } else {
        AddLog("\"" + done.Name + "\" was not fetched.", engine::TLogType::Error);
        // A part of a file fetched to be opened is no use to anyone.
        if (done.Temporary)
            std::remove(done.LocalPath.c_str());
    }
    QPointer<THostView> self(this);
    // A file that did not arrive is no finished file: it sounds as an error, unless
    // the connection's own error or abort report has done so already.
    if (Success)
        ReportState(usFileDone, static_cast<int>(SelectedItems().size()));
    else if (FFailures == FActionFailuresBefore)
        ReportState(usError, static_cast<int>(SelectedItems().size()));
    if (self)
        StartNextActionDownload();
}

} // namespace ui
