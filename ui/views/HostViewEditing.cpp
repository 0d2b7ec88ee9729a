// The host pane's commands that change things on the server: new folders, renames,
// permissions and the recursive delete.
#include "ui/views/HostView.h"

#include "engine/files/FTPUtils.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/DeleteConfirmPrompt.h"
#include "ui/dnd/RecursiveDelete.h"
#include "ui/model/ItemUrl.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"

#include <QPointer>

namespace ui {

namespace {

// Name as a listing holds it: a link's carries " -> target", which is no part of the name.
TDeleteEntry DeleteEntry(const std::string& Name, uint16_t Attr)
{
    const bool link = (Attr & engine::RemoteAttrLink) != 0;
    return {QString::fromStdString(link ? LinkName(Name) : Name), (Attr & engine::RemoteAttrFolder) != 0, link};
}

} // namespace

bool THostView::CreateFolder(const std::string& Path, bool)
{
    std::string parent = IncludeSeperator(Path, FSeperator);
    StripLastFolder(parent);
    std::string name = Path.substr(parent.size());
    while (!name.empty() && name.back() == FSeperator)
        name.pop_back();
    FConnection->CreateFolder(RemoteFilePath(parent, name), RemoteFolderPath(parent));
    Refresh();
    return true;
}

bool THostView::RenameItem(const std::string& OldName, const std::string& NewName)
{
    FConnection->Rename(OldName, NewName, RemoteFolderPath(FFolder));
    Refresh();
    return true;
}

void THostView::ChangeAttributes(uint16_t Bits)
{
    ChangeAttributes(TakeSelection(), Bits);
}

void THostView::ChangeAttributes(const TPaneSelection& Items, uint16_t Bits)
{
    for (const TPaneItemId& item : Items) {
        if (!StillListed(item)) {
            AddLog("Skipped " + item.Folder + item.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        FConnection->ChangeAttributes(RemoteFilePath(item.Folder, item.Name), Bits);
    }
    Refresh();
}

bool THostView::DeleteSelected(bool)
{
    // Taken before the question: the list may change while it is open.
    const TPaneSelection selected = TakeSelection();
    if (selected.empty())
        return false;
    QPointer<THostView> self(this);
    TfrmConfirm confirm(FListView);
    confirm.Count = static_cast<int>(selected.size());
    confirm.FileName = selected.front().Name;
    confirm.IsFolder = selected.front().IsFolder;
    const int answer = platform::ExecDialog(confirm);
    if (!self || answer != platform::mrYes)
        return true;
    DeleteItemsTree(selected);
    if (!self)
        return true;
    UpdateTree();
    Refresh();
    return true;
}

// Every command goes to the connection's queue in walk order, so a folder's RMD
// follows the deletion of its contents. A link is deleted as a link, never entered.
// A folder is emptied of every entry its listing holds, also those the mask or the
// dot-file option hide from the list.
void THostView::DeleteItemsTree(const TPaneSelection& Items)
{
    QPointer<THostView> self(this);
    if (Items.empty())
        return;
    const std::string folder = Items.front().Folder;
    std::vector<TDeleteEntry> selection;
    for (const TPaneItemId& item : Items) {
        if (!StillListed(item)) {
            AddLog("Skipped " + item.Folder + item.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        uint16_t attr = item.IsFolder ? engine::RemoteAttrFolder : 0;
        if (item.IsLink)
            attr |= engine::RemoteAttrLink;
        if (const std::shared_ptr<TRemoteListing> listing = FFolderCache.Listing(item.Folder)) {
            const int at = FindListingName(*listing, item.Name, FFolderCache.CaseSensitive());
            if (at >= 0 && listing->Objects(at))
                attr = listing->Objects(at)->Attr;
        }
        selection.push_back(DeleteEntry(item.Name, attr));
    }
    if (selection.empty())
        return;

    TRecursiveDeleteActions actions;
    actions.EnterFolder = [this, self](const QString& Folder) -> std::optional<std::vector<TDeleteEntry>> {
        const std::string folder = Folder.toStdString();
        if (!self || !ChangeFolderAndWait(folder) || !self || FFolder != folder)
            return std::nullopt;
        std::shared_ptr<TRemoteListing> listing = FFolderCache.Listing(folder);
        if (!listing)
            return std::nullopt;
        SelectAll();
        std::vector<TDeleteEntry> entries;
        for (int i = 0; i < listing->Count(); ++i)
            entries.push_back(DeleteEntry(listing->Strings(i), listing->Objects(i)->Attr));
        return entries;
    };
    actions.ReturnToFolder = [this, self](const QString& Folder) {
        if (self)
            ChangeFolderAndWait(Folder.toStdString());
    };
    actions.DeleteFile = [this, self](const QString& Folder, const QString& Name) {
        if (!self)
            return;
        const std::string serverPath = RemoteFilePath(Folder.toStdString(), Name.toStdString());
        if (OnFileChanging) {
            const THostConnection& c = *FConnection;
            OnFileChanging(this, ItemURLWithoutPassword({c.Host, c.Port, c.UserName, {}, serverPath}));
            if (!self)
                return;
        }
        FConnection->Delete(serverPath);
    };
    actions.SetCurrentFolder = [this, self](const QString& Folder) {
        Pump();
        if (!self)
            return;
        // The CWD below is not a folder change of the pane: its reply must not be taken for one.
        FBusy = false;
        FConnection->SetCurrentFolder(RemoteFolderPath(Folder.toStdString()));
        Pump();
    };
    actions.RemoveFolder = [this, self](const QString& Folder, const QString& Parent) {
        if (!self)
            return;
        FConnection->RemoveFolder(RemoteFolderPath(Folder.toStdString()), RemoteFolderPath(Parent.toStdString()));
        Pump();
    };
    RunRecursiveDelete(QString::fromStdString(folder), selection, actions, QLatin1Char(FSeperator));
}

} // namespace ui
