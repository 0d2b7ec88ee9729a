#include "ui/transfer/TransferJob.h"

#include "engine/files/FTPUtils.h"
#include "ui/session/HostConnection.h"
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/TransferOptions.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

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

QPointer<QObject> Watch(ITransferJobPane* Pane)
{
    return Pane ? QPointer<QObject>(Pane->JobObject()) : QPointer<QObject>();
}

} // namespace

TTransferJob::TTransferJob(ITransferJobHost& Host, TTransferDecider& Decider)
    : FHost(Host),
      FHostPane(Host.JobPane()),
      FHostObject(Host.JobPane().JobObject()),
      FDecider(Decider)
{}

bool TTransferJob::Lives(const QPointer<QObject>& Other, bool Needed)
{
    if (!FHostObject) {
        FState = TState::Abandoned;
        return false;
    }
    return !Needed || Other;
}

void TTransferJob::Upload(ITransferJobPane& Source)
{
    const std::string shown = FHostPane.GetFolder();
    // Items may start while only local folders are walked; a selected folder the server
    // holds already is listed on the pane's connection, so then the queue waits.
    FHost.BeginBuilding(!SelectionMeetsServerFolder(FHostPane, Source));
    QueueUploadFolder(Source, shown);
    if (!Lives())
        return;
    FHost.EndBuilding();
    // The walk listed the server's folders it sends into: the pane goes back.
    if (FHostPane.GetFolder() != shown)
        FHostPane.ChangeFolder(shown);
    if (!Lives())
        return;
    FHost.StartQueue();
    FState = TState::Ended;
}

void TTransferJob::Download(ITransferJobPane* Dest, const std::string& Folder, const TPaneSelection& Selection)
{
    const std::string shown = FHostPane.GetFolder();
    // Items start as they are queued: the walk takes the connection from the queue
    // for each folder it lists, and gives it back.
    FHost.BeginBuilding(true);
    QueueDownloadFolder(Dest, Folder, Selection);
    if (!Lives())
        return;
    // The pane goes back to the folder it showed (from the cache, or listed while
    // the connection is still the walk's to take).
    if (FHostPane.GetFolder() != shown)
        FHost.ListForWalk(shown);
    if (!Lives())
        return;
    FHost.EndBuilding();
    FHost.StartQueue();
    FState = TState::Ended;
}

bool TTransferJob::SelectionMeetsServerFolder(ITransferJobPane& HostPane, ITransferJobPane& Source)
{
    const TConversionOptions conversions = ConversionOptionsFrom(HostPane.Options());
    for (const TPaneItemId& id : Source.TakeSelection()) {
        if (!id.IsFolder || id.Path.empty())
            continue;
        const std::string serverName = UploadServerName(id.Path, conversions);
        const int row = FindExactName(
            HostPane.RowCount(), [&HostPane](int r) { return HostPane.GetItemName(r); }, serverName);
        if (row >= 0 && HostPane.IsFolder(row))
            return true;
    }
    return false;
}

void TTransferJob::QueueUploadFolder(ITransferJobPane& Source, const std::string& Target)
{
    // Taken before the first question: the local list may change while one is open.
    const TPaneSelection selection = Source.TakeSelection();
    if (selection.empty())
        return;
    const QPointer<QObject> source = Watch(&Source);
    QueueUploadFiles(Source, selection, Target);
    if (!Lives(source, true) || FHost.UploadsShownFilesOnly())
        return;
    const TConversionOptions conversions = ConversionOptionsFrom(FHostPane.Options());
    const std::string sourceFolder = selection.front().Folder;
    const char seperator = FHostPane.Seperator();
    // The server's folders already in Target (the pane shows Target when it has them):
    // what they hold is listed, so their files get the same question as any other.
    std::set<std::string> existingFolders;
    if (Target == FHostPane.GetFolder())
        for (int r = 0; r < FHostPane.RowCount(); ++r)
            if (FHostPane.IsFolder(r))
                existingFolders.insert(FHostPane.GetItemName(r));
    for (const TPaneItemId& id : selection) {
        if (!id.IsFolder || id.Path.empty())
            continue;
        const std::string& path = id.Path;
        if (LeadsBackUp(path, sourceFolder)) {
            FHost.AddLog("Skipped the folder " + path + ": it holds the folder it is in (a link to a parent).",
                         engine::TLogType::Error);
            continue;
        }
        if (!Source.StillListed(id)) {
            FHost.AddLog("Skipped the folder " + path + ": it is no longer there.", engine::TLogType::Error);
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
                {folder},
                FHost.TransferBatch(engine::tdUpload, FHost.RemoteFolderPath(Target), Source.JobDestView(),
                                    FHostPane.JobDestView()),
                [&serverName](const TPaneItemId&) {
                    TItemPlan plan;
                    plan.DestName = serverName;
                    return plan;
                },
                [&](std::unique_ptr<engine::TTransferItem> Item) { added = FHost.AddToQueue(std::move(Item)); });
            if (!added)
                continue;
        }
        // Each folder is entered from wherever the last walk ended; the source goes
        // back to its folder once, at the end.
        const bool entered = Source.ChangeFolderAndWait(sourceFolder + LastPathComponent(path) + Source.Seperator());
        if (!Lives(source, true))
            return;
        if (!entered) {
            FHost.AddLog("Cannot read the local folder " + path + "; its contents are not sent.",
                         engine::TLogType::Error);
            continue;
        }
        const std::string remote = Target + serverName + seperator;
        if (exists) {
            const bool listed = FHostPane.ChangeFolderAndWait(remote);
            if (!Lives(source, true))
                return;
            if (!listed) {
                // Its files could replace files there without the question.
                FHost.AddLog("Cannot list the folder " + remote + " on the server; the files of " + path
                                 + " are not sent into it.",
                             engine::TLogType::Error);
                continue;
            }
        }
        Source.SelectAll();
        QueueUploadFolder(Source, remote);
        if (!Lives(source, true))
            return;
    }
    if (Source.GetFolder() != sourceFolder)
        Source.ChangeFolderAndWait(sourceFolder);
}

void TTransferJob::QueueUploadFiles(ITransferJobPane& Source, const TPaneSelection& Selection,
                                    const std::string& Target)
{
    const TConversionOptions conversions = ConversionOptionsFrom(FHostPane.Options());
    // The exact name among the shown rows, only when the upload goes to the shown folder.
    TRemoteLookup existing;
    if (Target == FHostPane.GetFolder())
        existing = [this](const std::string& Name) -> std::optional<TExistingRemoteFile> {
            const int row = FindExactName(
                FHostPane.RowCount(), [this](int r) { return FHostPane.GetItemName(r); }, Name);
            if (row < 0 || FHostPane.IsFolder(row))
                return std::nullopt;
            return TExistingRemoteFile{FHostPane.GetItemSize(row), FHostPane.GetItemDate(row)};
        };
    const QPointer<QObject> source = Watch(&Source);
    const std::string targetFolder = FHost.RemoteFolderPath(Target);
    auto plan = [&](const TPaneItemId& Id) -> TItemPlan {
        if (Id.IsFolder || Id.Name.empty())
            return TItemPlan::Skipped();
        if (!Source.StillListed(Id)) {
            FHost.AddLog("Skipped " + Id.Path + ": it is no longer there.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        const TFilePlan file = PlanUploadFile(Id.Path, Id.Size, Id.Date, targetFolder, conversions, {}, existing,
                                              FDecider, FHost.Connection().CanResume());
        // A question may have been open: the panes may have changed or gone.
        if (!Lives(source, true))
            return TItemPlan::Stopped();
        if (!file.Queue) {
            if (!file.LogLine.empty())
                FHost.AddLog(file.LogLine, engine::TLogType::Info);
            return TItemPlan::Skipped();
        }
        if (!Source.StillListed(Id)) {
            FHost.AddLog("Skipped " + Id.Path + ": it is no longer there.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        return TItemPlan::Queued(file.DestFolder, file.DestName, file.StartPos);
    };
    BuildTransferItems(
        Selection, FHost.TransferBatch(engine::tdUpload, targetFolder, Source.JobDestView(), FHostPane.JobDestView()),
        plan, [this](std::unique_ptr<engine::TTransferItem> Item) { FHost.AddToQueue(std::move(Item)); });
}

void TTransferJob::QueueDownloadFolder(ITransferJobPane* Dest, const std::string& Target,
                                       const TPaneSelection& Selection)
{
    TFolderWalk walk;
    QueueDownloadItems(Dest, Target, Selection, walk);
}

void TTransferJob::QueueDownloadItems(ITransferJobPane* Dest, const std::string& Target,
                                      const TPaneSelection& Selection, TFolderWalk& Walk)
{
    if (Selection.empty())
        return;
    Walk.Visited.insert(FHostPane.GetFolder());
    const QPointer<QObject> dest = Watch(Dest);
    const bool needDest = Dest != nullptr;
    QueueDownloadFiles(Dest, Target, Selection);
    if (!Lives(dest, needDest))
        return;
    const char seperator = FHostPane.Seperator();
    for (const TPaneItemId& id : Selection) {
        if (!id.IsFolder)
            continue;
        const std::string& name = id.Name;
        // A link may lead anywhere, also into the tree being walked or above it:
        // it is not followed, and says so.
        if (id.IsLink) {
            ReportLeftOutOfDownload(FHost, id.Folder + name, "it is a link to a folder, and links are not followed",
                                    "Not entering the folder " + id.Folder + name + ": ");
            if (!Lives(dest, needDest))
                return;
            continue;
        }
        // A folder whose name is no usable local name is left out with its contents,
        // before anything is asked of the server.
        std::string reason;
        const std::optional<std::string> local = DownloadSubfolder(Target, name, &reason);
        if (!local) {
            FHost.AddLog(reason, engine::TLogType::Error);
            FHost.TellDownloadLeftOut(id.Folder + name, reason);
            if (!Lives(dest, needDest))
                return;
            continue;
        }
        // A server can list folders without end (a folder that holds itself under
        // another name): no real tree is this deep.
        if (Walk.Depth >= MaxWalkDepth) {
            ReportLeftOutOfDownload(FHost, id.Folder + name,
                                    "it is more than " + std::to_string(MaxWalkDepth)
                                        + " folders deep; the download goes no deeper",
                                    "Not entering the folder " + id.Folder + name + ": ");
            if (!Lives(dest, needDest))
                return;
            continue;
        }
        const bool entered = FHost.ListForWalk(id.Folder + name + seperator);
        if (!Lives(dest, needDest))
            return;
        if (!entered) {
            const std::string reply = FHost.LastErrorLine();
            FHost.AddLog("Cannot open the folder " + id.Folder + name + "; it is not downloaded.",
                         engine::TLogType::Error);
            FHost.TellDownloadLeftOut(id.Folder + name, reply.empty() ? "it cannot be opened" : reply);
            if (!Lives(dest, needDest))
                return;
            continue;
        }
        if (Walk.Visited.count(FHostPane.GetFolder())) {
            ReportLeftOutOfDownload(FHost, id.Folder + name,
                                    "it leads to " + FHostPane.GetFolder()
                                        + ", which this download has been through already",
                                    "Not entering the folder " + id.Folder + name + ": ");
            if (!Lives(dest, needDest))
                return;
            continue;
        }
        // What this folder's listing could not carry is no part of its download.
        TellNamesLeftOutOfListing(FHost, FHostPane.GetFolder(), FHost.ShownListingLeftOutNames());
        FHostPane.SelectAll();
        ++Walk.Depth;
        QueueDownloadItems(Dest, *local, FHostPane.TakeSelection(), Walk);
        if (!Lives(dest, needDest))
            return;
        --Walk.Depth;
    }
}

void TTransferJob::QueueDownloadFiles(ITransferJobPane* Dest, const std::string& Target,
                                      const TPaneSelection& Selection)
{
    const TConversionOptions conversions = ConversionOptionsFrom(FHostPane.Options());
    const QPointer<QObject> dest = Watch(Dest);
    const bool needDest = Dest != nullptr;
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
            FHost.Pump();
            lastPump = std::chrono::steady_clock::now();
            targetAbsent = LocalFolderAbsent(Target);
        }
        if (!Lives(dest, needDest))
            return TItemPlan::Stopped();
        if (Id.IsFolder)
            return TItemPlan::Skipped();
        if (!FHostPane.StillListed(Id)) {
            FHost.AddLog("Skipped " + Id.Folder + Id.Name + ": it is no longer listed.", engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        const TFilePlan file = PlanDownloadFile(Id.Name, Id.Size, Id.Date, Target, conversions, FDecider,
                                                FHost.Connection().CanResume(), targetAbsent, Id.Folder + Id.Name);
        // A question may have been open: the panes may have changed or gone.
        if (!Lives(dest, needDest))
            return TItemPlan::Stopped();
        if (!file.Queue) {
            if (!file.LogLine.empty())
                FHost.AddLog(file.LogLine, engine::TLogType::Error);
            return TItemPlan::Skipped();
        }
        return TItemPlan::Queued(file.DestFolder, file.DestName, file.StartPos);
    };
    BuildTransferItems(
        Selection,
        FHost.TransferBatch(engine::tdDownload, Target, FHostPane.JobDestView(), Dest ? Dest->JobDestView() : nullptr),
        plan, [this](std::unique_ptr<engine::TTransferItem> Item) { FHost.AddToQueue(std::move(Item)); });
}

const char* const UnsendableNameReason =
    "its name holds a line break or NUL character, which no command to the server can carry";

void TellNamesLeftOutOfListing(ITransferJobHost& Host, const std::string& Folder, const std::vector<std::string>& Names)
{
    for (const std::string& name : Names)
        Host.TellDownloadLeftOut(Folder + name, UnsendableNameReason);
}

void ReportLeftOutOfDownload(ITransferJobHost& Host, const std::string& Name, const std::string& Reason,
                             const std::string& LogPrefix)
{
    Host.AddLog(LogPrefix + Reason + (!Reason.empty() && Reason.back() == '.' ? "" : "."), engine::TLogType::Error);
    Host.TellDownloadLeftOut(Name, Reason);
}

} // namespace ui
