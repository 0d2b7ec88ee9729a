// The host pane's transfers: uploads of another pane's selection into the shown
// folder and downloads of the selection into another pane's folder, folders
// walked, each file checked against what is already at its target.
#include "ui/views/HostView.h"

#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/PaneState.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/TransferPrompts.h"

#include <QPointer>

#include <algorithm>

#include <cstdio>
#include <filesystem>

namespace ui {

namespace {

// The text after the last "/" (the file-name part of a local path).
std::string LocalNamePart(const std::string& Path)
{
    const size_t slash = Path.find_last_of('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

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

} // namespace

std::unique_ptr<engine::TTransferItem> THostView::NewTransferItem() const
{
    auto item = std::make_unique<engine::TTransferItem>();
    item->Host = FConnection->Host;
    item->Port = FConnection->Port;
    item->UserName = FConnection->UserName;
    item->Password = FConnection->Password;
    item->Account = FConnection->Account;
    item->UseFirewall = UseFirewall;
    return item;
}

bool THostView::AddToQueue(std::unique_ptr<engine::TTransferItem> Item)
{
    engine::TTransferItems* queue = EngineQueueOf(GetTransferItems());
    // A refused item (a duplicate of a waiting one) is freed here.
    return queue && queue->Add(Item) >= 0;
}

void THostView::StartQueue()
{
    engine::TTransferItems* queue = FQueue ? EngineQueueOf(FQueue) : nullptr;
    if (!queue)
        return;
    if (queue->GetStateCount(engine::isPending) > 0 || queue->GetStateCount(engine::isBusy) > 0)
        engine::TransferWindows().EnsureProgressWindow();
    queue->ProcessNext();
}

bool THostView::CopyFrom(TCustomView* Source)
{
    if (!Source || !FConnection->Connected() || !FConnection->LoggedIn())
        return false;
    QPointer<THostView> self(this);
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    FBuilding = true;
    QueueUploadFolder(*Source, GetFolder(), decider);
    if (!self)
        return true;
    FBuilding = false;
    StartQueue();
    return true;
}

void THostView::QueueUploadFolder(TCustomView& Source, const std::string& Target, TTransferDecider& Decider)
{
    if (Source.SelectedItems().empty())
        return;
    QueueUploadFiles(Source, Target, Decider);
    // An automation client uploads the files of the shown folder only.
    if (AutomationMode)
        return;
    std::vector<std::string> folders;
    for (TPaneItem r : Source.SelectedItems())
        if (Source.IsFolder(r)) {
            const std::string path = Source.GetItemPath(r);
            if (!path.empty())
                folders.push_back(path);
        }
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    QPointer<THostView> self(this);
    const std::string sourceFolder = Source.GetFolder();
    for (const std::string& path : folders) {
        if (LeadsBackUp(path, sourceFolder)) {
            AddLog("Skipped the folder " + path + ": it holds the folder it is in (a link to a parent).",
                   engine::TLogType::Error);
            continue;
        }
        const std::string serverName = UploadServerName(path, conversions);
        auto item = NewTransferItem();
        item->DestFolder = RemoteFolderPath(Target);
        item->SourceName = LocalNamePart(path);
        item->SetDestName(serverName);
        item->Direction = engine::tdUpload;
        item->IsFolder = true;
        item->SourceView = &Source;
        item->DestView = this;
        if (!AddToQueue(std::move(item)))
            continue;
        // The paths were taken above, so each folder is entered from wherever the
        // last walk ended; the source goes back to its folder once, at the end.
        if (!Source.ChangeFolderAndWait(sourceFolder + LocalNamePart(path) + Source.Seperator()) || !self) {
            if (self)
                AddLog("Cannot read the local folder " + path + "; its contents are not sent.", engine::TLogType::Error);
            continue;
        }
        Source.SelectAll();
        QueueUploadFolder(Source, Target + serverName + FSeperator, Decider);
        if (!self)
            return;
    }
    if (Source.GetFolder() != sourceFolder)
        Source.ChangeFolderAndWait(sourceFolder);
}

void THostView::QueueUploadFiles(TCustomView& Source, const std::string& Target, TTransferDecider& Decider)
{
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    // The exact name among the shown rows, only when the upload goes to the shown folder.
    TRemoteLookup existing;
    if (Target == FFolder)
        existing = [this](const std::string& Name) -> std::optional<TExistingRemoteFile> {
            const int row = FindExactName(RowCount(), [this](int r) { return GetItemName(r); }, Name);
            if (row < 0 || IsFolder(row))
                return std::nullopt;
            return TExistingRemoteFile{GetItemSize(row), GetItemDate(row)};
        };
    const std::string sourceFolder = Source.GetFolder();
    for (TPaneItem r : Source.SelectedItems()) {
        if (Source.IsFolder(r) || Source.GetItemName(r).empty())
            continue;
        const std::string path = Source.GetItemPath(r);
        const TFilePlan plan = PlanUploadFile(path, Source.GetItemSize(r), Source.GetItemDate(r),
                                              RemoteFolderPath(Target), conversions, {}, existing, Decider,
                                              FConnection->CanResume());
        if (!plan.Queue) {
            if (!plan.LogLine.empty())
                AddLog(plan.LogLine, engine::TLogType::Info);
            continue;
        }
        auto item = NewTransferItem();
        item->SourceFolder = sourceFolder;
        item->DestFolder = plan.DestFolder;
        item->SourceName = Source.GetItemName(r);
        item->SetDestName(plan.DestName);
        item->Size = Source.GetItemSize(r);
        item->Date = Source.GetItemDate(r);
        item->StartPos = plan.StartPos;
        item->Direction = engine::tdUpload;
        item->SourceView = &Source;
        item->DestView = this;
        AddToQueue(std::move(item));
    }
}

bool THostView::TransferTo(TCustomView* Dest)
{
    return Dest && TransferInto(Dest, Dest->GetFolder());
}

bool THostView::TransferToFolder(const std::string& Folder)
{
    return !Folder.empty() && TransferInto(nullptr, IncludeSeperator(Folder, '/'));
}

bool THostView::TransferInto(TCustomView* Dest, const std::string& Folder)
{
    if (!FConnection->Connected())
        return false;
    QPointer<THostView> self(this);
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    const std::string shown = GetFolder();
    FBuilding = true;
    QueueDownloadFolder(Dest, Folder, decider);
    if (!self)
        return true;
    FBuilding = false;
    if (GetFolder() != shown)
        ChangeFolder(shown);
    if (!self)
        return true;
    StartQueue();
    return true;
}

void THostView::QueueDownloadFolder(TCustomView* Dest, const std::string& Target, TTransferDecider& Decider)
{
    if (SelectedItems().empty())
        return;
    QueueDownloadFiles(Dest, Target, Decider);
    std::vector<std::string> folders;
    for (TPaneItem r : SelectedItems())
        if (IsFolder(r) && !IsLink(r))
            folders.push_back(GetItemName(r));
    const std::string folder = GetFolder();
    QPointer<THostView> self(this);
    for (const std::string& name : folders) {
        // A folder whose name is no usable local name is left out with its contents,
        // before anything is asked of the server.
        std::string reason;
        const std::optional<std::string> local = DownloadSubfolder(Target, name, &reason);
        if (!local) {
            AddLog(reason, engine::TLogType::Error);
            continue;
        }
        const bool entered = ChangeFolderAndWait(folder + name + FSeperator);
        if (!self)
            return;
        if (!entered) {
            AddLog("Cannot open the folder " + folder + name + "; it is not downloaded.", engine::TLogType::Error);
            continue;
        }
        SelectAll();
        QueueDownloadFolder(Dest, *local, Decider);
        if (!self)
            return;
    }
}

void THostView::QueueDownloadFiles(TCustomView* Dest, const std::string& Target, TTransferDecider& Decider)
{
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    const std::string remoteFolder = RemoteFolderPath(GetFolder());
    QPointer<THostView> self(this);
    const std::vector<TPaneItem> rows = SelectedItems();
    const unsigned generation = FFillGeneration;
    for (TPaneItem r : rows) {
        Pump();
        // The rows are numbers of the listing taken above; a new fill ends the walk here.
        if (!self || generation != FFillGeneration)
            return;
        if (IsFolder(r))
            continue;
        const std::string name = GetItemName(r);
        const TFilePlan plan = PlanDownloadFile(name, GetItemSize(r), GetItemDate(r), Target, conversions, Decider,
                                                FConnection->CanResume());
        if (!plan.Queue) {
            if (!plan.LogLine.empty())
                AddLog(plan.LogLine, engine::TLogType::Error);
            continue;
        }
        auto item = NewTransferItem();
        item->SourceFolder = remoteFolder;
        item->DestFolder = plan.DestFolder;
        item->SourceName = name;
        item->SetDestName(plan.DestName);
        item->Size = GetItemSize(r);
        item->Date = GetItemDate(r);
        item->StartPos = plan.StartPos;
        item->Direction = engine::tdDownload;
        item->SourceView = this;
        item->DestView = Dest;
        AddToQueue(std::move(item));
    }
}

bool THostView::DownloadSelected(TCustomView* LocalView, TTransferReason Reason)
{
    const std::vector<TPaneItem> rows = SelectedItems();
    if (!FConnection->Connected() || rows.empty())
        return false;
    engine::TFTPComponent* connection = FConnection->Component();
    if (FActionReason != 0 || FTransfersOnViewConnection || !connection) {
        // One batch at a time, and never beside the queue on the same connection.
        AddLog("The connection is busy with other transfers; try again when they are done.", engine::TLogType::Error);
        return false;
    }
    const std::string localFolder = LocalView ? LocalView->GetFolder() : std::string();
    if (Reason == TTransferReason::DownloadNow && localFolder.empty())
        return false;
    const TConversionOptions conversions = ConversionOptionsFrom(Options());
    const std::string remoteFolder = RemoteFolderPath(GetFolder());
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    FActionRequests.clear();
    FActionFiles.clear();
    for (TPaneItem r : rows) {
        const std::string name = GetItemName(r);
        if (IsFolder(r)) {
            AddLog("Skipped the folder \"" + name + "\": only files are fetched this way.", engine::TLogType::Info);
            continue;
        }
        const TActionPlan plan =
            PlanActionDownload(Reason, remoteFolder, name, GetItemSize(r), GetItemDate(r), localFolder,
                               ActionDownloadFolder(), conversions, Options().TransferMode, Options().FileTypes,
                               decider);
        if (plan.Request)
            FActionRequests.push_back(*plan.Request);
        else if (!plan.LogLine.empty())
            AddLog(plan.LogLine, engine::TLogType::Error);
    }
    if (FActionRequests.empty())
        return false;
    FActionReason = static_cast<int>(Reason);
    FActionSavedHandler = connection->OnCommandCompleted.Get();
    QPointer<THostView> self(this);
    connection->OnCommandCompleted = [self](engine::TFTPComponent*, engine::TFTPCommand Command, bool Success,
                                            bool Aborted) {
        if (!self || (Command != engine::TFTPCommand::Download && Command != engine::TFTPCommand::ResumeDownload))
            return;
        if (Aborted && self->FActionStaleEnds > 0) {
            --self->FActionStaleEnds;
            return;
        }
        if (self->FActionCurrent)
            self->ActionDownloadEnded(Success && !Aborted);
    };
    StartNextActionDownload();
    return true;
}

void THostView::StartNextActionDownload()
{
    engine::TFTPComponent* connection = FConnection->Component();
    if (FActionRequests.empty() || !connection || !FConnection->Connected()) {
        // The batch is over: the files that arrived go to whoever opens or shows them.
        const std::vector<std::string> files = std::move(FActionFiles);
        const auto reason = static_cast<TTransferReason>(FActionReason);
        FActionFiles.clear();
        FActionRequests.clear();
        FActionCurrent.reset();
        FActionReason = 0;
        if (connection)
            connection->OnCommandCompleted = FActionSavedHandler;
        FActionSavedHandler = nullptr;
        if (OnTransferred && !files.empty())
            OnTransferred(this, files, reason);
        return;
    }
    FActionCurrent = FActionRequests.front();
    FActionRequests.pop_front();
    const TActionRequest& r = *FActionCurrent;
    connection->Download(r.RemoteFolder, r.RemoteFolder + r.Name, r.LocalPath, static_cast<uint8_t>(r.TransferType),
                         r.Size);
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
    ReportState(usFileDone, static_cast<int>(SelectedItems().size()));
    if (self)
        StartNextActionDownload();
}

} // namespace ui
