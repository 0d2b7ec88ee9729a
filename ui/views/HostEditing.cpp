/*
 * Carries out the host pane's edits on the server: making folders, renaming, changing attributes,
 * the properties dialog and deleting, folder trees included. Each edit queues commands on the
 * pane's connection and usually refreshes the pane. Dialogs, pumps and folder waits run nested
 * event loops in which the pane, and this object with it, may be destroyed, so the methods keep a
 * QPointer to the pane and stop once it is null. Deletion takes the selection before asking, finds
 * each item's attribute bits in the folder cache, and hands the walk to RunRecursiveDelete through
 * callbacks that open, list, delete and remove.
 */
#include "ui/views/HostEditing.h"

#include "engine/files/FTPUtils.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/DeleteConfirmPrompt.h"
#include "ui/dialogs/RemotePropertiesDialog.h"
#include "ui/dnd/RecursiveDelete.h"
#include "ui/model/ItemUrl.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostView.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

namespace ui {

namespace {

// Name as a listing holds it: a link's carries " -> target", which is no part of the name.
TDeleteEntry DeleteEntry(const std::string& Name, uint16_t Attr)
{
    // The link bit decides both the flag and whether LinkName cuts the " -> target" part off the
    // name, so a link is deleted by its own name.
    const bool link = (Attr & engine::RemoteAttrLink) != 0;
    return {QString::fromStdString(link ? LinkName(Name) : Name), (Attr & engine::RemoteAttrFolder) != 0, link};
}

void LogNoLongerListed(THostView& Pane, const TPaneItemId& Item)
{
    Pane.AddLog("Skipped " + Item.Folder + Item.Name + ": it is no longer listed.", engine::TLogType::Error);
}

} // namespace

void THostEditing::Pump()
{
    // The function is copied before it is called, so the copy stays valid through the call even
    // when the pane that holds the member is destroyed.
    auto pump = FPane.ProcessMessages; // the pane may be gone when it returns
    if (pump)
        pump();
}

void THostEditing::CreateFolder(const std::string& Path)
{
    CreateFolderOn(Path, nullptr);
}

// Done receives the command's Success flag. The listener goes to the connection and is also
// returned to the caller.
std::shared_ptr<void> THostEditing::CreateFolderHeard(const std::string& Path, std::function<void(bool Made)> Done)
{
    auto listener = std::make_shared<engine::TCommandListener>();
    listener->CommandCompleted = [Done = std::move(Done)](engine::TFTPComponent*, engine::TFTPCommand, bool Success,
                                                          bool) { Done(Success); };
    CreateFolderOn(Path, listener);
    return listener;
}

void THostEditing::CreateFolderOn(const std::string& Path, std::shared_ptr<engine::TCommandListener> Listener)
{
    const char sep = FPane.Seperator();
    // Worked case, taking parent to be a prefix of Path: with '/' and Path "/a/b/new/", if
    // StripLastFolder leaves "/a/b/", name is "new/" and the loop below trims it to "new".
    std::string parent = IncludeSeperator(Path, sep);
    StripLastFolder(parent);
    std::string name = Path.substr(parent.size());
    while (!name.empty() && name.back() == sep)
        name.pop_back();
    if (Listener)
        FPane.Connection().CreateFolderFor(FPane.RemoteFilePath(parent, name), FPane.RemoteFolderPath(parent),
                                           std::move(Listener));
    else
        FPane.Connection().CreateFolder(FPane.RemoteFilePath(parent, name), FPane.RemoteFolderPath(parent));
    // Refresh is asked for right after the command is queued on the connection.
    FPane.Refresh();
}

void THostEditing::RenameItem(const std::string& OldName, const std::string& NewName)
{
    FPane.Connection().Rename(OldName, NewName, FPane.RemoteFolderPath(FPane.GetFolder()));
    FPane.Refresh();
}

void THostEditing::RenameEdited(TPaneItem Item, const std::string& NewName)
{
    const std::string caption = FPane.GetItemName(Item);
    // An empty or unchanged name sends no command; the beep is the only feedback.
    if (NewName.empty() || NewName == caption) {
        QApplication::beep(); // nothing to rename: the caption stays
        return;
    }
    // The handler may run code that destroys the pane, so nothing of it is touched afterwards
    // unless self still lives.
    if (FPane.OnFileChanging) {
        QPointer<THostView> self(&FPane);
        FPane.OnFileChanging(&FPane, FPane.GetItemURLWithoutPassword(Item));
        if (!self)
            return;
    }
    const std::string folder = FPane.GetFolder();
    // The old path comes from the listed item and the new one is built from the pane's current
    // folder, both in server form.
    FPane.Connection().Rename(FPane.GetItemPath(Item), FPane.RemoteFilePath(folder, NewName),
                              FPane.RemoteFolderPath(folder));
}

void THostEditing::ChangeAttributes(const TPaneSelection& Items, uint16_t Bits)
{
    for (const TPaneItemId& item : Items) {
        // The items were taken earlier, so any of them may have left the listing; each one is
        // checked, and a missing one is logged and skipped while the rest go on.
        if (!FPane.StillListed(item)) {
            LogNoLongerListed(FPane, item);
            continue;
        }
        FPane.Connection().ChangeAttributes(FPane.RemoteFilePath(item.Folder, item.Name), Bits);
    }
    FPane.Refresh();
}

bool THostEditing::ShowProperties(bool CanChange)
{
    const std::vector<TPaneItem> selected = FPane.SelectedItems();
    if (selected.empty())
        return false;
    // The items the dialog shows, taken before it opens: the list may change meanwhile.
    const TPaneSelection items = FPane.TakeSelection();
    QPointer<THostView> self(&FPane);
    TfrmProperties dialog(FPane.ListView());
    const TRemoteListModel& model = FPane.Model();
    for (TPaneItem r : selected) {
        const engine::TRemoteEntry* e = model.Entry(r);
        // One dialog row per selected row, with its caption, type text, icon, attributes, size and
        // date taken from the model.
        dialog.Items.push_back({model.Caption(r), model.TypeText(r).toStdString(),
                                model.data(model.index(r, 0), Qt::DecorationRole).value<QIcon>(), e->Attr, e->Size,
                                e->Date});
    }
    dialog.Location = FPane.RemoteFolderPath(FPane.GetFolder());
    dialog.CanChange = CanChange;
    const int result = platform::ExecDialog(dialog);
    // Returns false when the pane went or the dialog was not confirmed; it returns true after OK
    // even if nothing changed.
    if (!self || result != platform::mrOk)
        return false;
    // The new mask goes to the items taken before the dialog opened, not to whatever is selected
    // now.
    if (dialog.Changed)
        ChangeAttributes(items, dialog.Mask);
    return true;
}

bool THostEditing::DeleteSelected()
{
    // Taken before the question: the list may change while it is open.
    const TPaneSelection selected = FPane.TakeSelection();
    if (selected.empty())
        return false;
    QPointer<THostView> self(&FPane);
    TfrmConfirm confirm(FPane.ListView());
    confirm.Count = static_cast<int>(selected.size());
    confirm.FileName = selected.front().Name;
    confirm.IsFolder = selected.front().IsFolder;
    const int answer = platform::ExecDialog(confirm);
    // Once there was a selection, the result is true even when the user declines, and no command
    // is sent.
    if (!self || answer != platform::mrYes)
        return true;
    DeleteItemsTree(selected);
    if (!self)
        return true;
    FPane.UpdateTree();
    FPane.Refresh();
    return true;
}

// Every command goes to the connection's queue in walk order, so a folder's RMD
// follows the deletion of its contents. A link is deleted as a link, never entered.
// A folder is emptied of every entry its listing holds, also those the mask or the
// dot-file option hide from the list.
void THostEditing::DeleteItemsTree(const TPaneSelection& Items)
{
    QPointer<THostView> self(&FPane);
    if (Items.empty())
        return;
    const std::string folder = Items.front().Folder;
    const TFolderCache& cache = FPane.FolderCache();
    std::vector<TDeleteEntry> selection;
    for (const TPaneItemId& item : Items) {
        if (!FPane.StillListed(item)) {
            LogNoLongerListed(FPane, item);
            continue;
        }
        // The flags stored in the selection are the fallback; the cached listing's own attribute
        // bits replace them when the name is found there.
        uint16_t attr = item.IsFolder ? engine::RemoteAttrFolder : 0;
        if (item.IsLink)
            attr |= engine::RemoteAttrLink;
        if (const std::shared_ptr<TRemoteListing> listing = cache.Listing(item.Folder)) {
            const int at = FindListingName(*listing, item.Name, cache.CaseSensitive());
            if (at >= 0 && listing->Objects(at))
                attr = listing->Objects(at)->Attr;
        }
        selection.push_back(DeleteEntry(item.Name, attr));
    }
    if (selection.empty())
        return;

    // Each step may run nested loops: the pane (and this object with it) may go.
    TRecursiveDeleteActions actions;
    actions.EnterFolder = [this, self](const QString& Folder) -> std::optional<std::vector<TDeleteEntry>> {
        const std::string folder = Folder.toStdString();
        // self is checked again after the wait, because the wait may destroy the pane. If another
        // folder ended up open, nothing is returned and that folder's contents are not deleted.
        if (!self || !FPane.ChangeFolderAndWait(folder) || !self || FPane.GetFolder() != folder)
            return std::nullopt;
        std::shared_ptr<TRemoteListing> listing = FPane.FolderCache().Listing(folder);
        if (!listing)
            return std::nullopt;
        FPane.SelectAll();
        std::vector<TDeleteEntry> entries;
        // Every listing entry is taken, including those hidden by the mask or the dot-file option,
        // so the folder is really emptied before its removal.
        for (int i = 0; i < listing->Count(); ++i)
            entries.push_back(DeleteEntry(listing->Strings(i), listing->Objects(i)->Attr));
        return entries;
    };
    actions.ReturnToFolder = [this, self](const QString& Folder) {
        if (self)
            FPane.ChangeFolderAndWait(Folder.toStdString());
    };
    actions.DeleteFile = [this, self](const QString& Folder, const QString& Name) {
        if (!self)
            return;
        const std::string serverPath = FPane.RemoteFilePath(Folder.toStdString(), Name.toStdString());
        if (FPane.OnFileChanging) {
            const THostConnection& c = FPane.Connection();
            FPane.OnFileChanging(&FPane, ItemURLWithoutPassword({c.Host, c.Port, c.UserName, {}, serverPath}));
            if (!self)
                return;
        }
        FPane.Connection().Delete(serverPath);
    };
    actions.SetCurrentFolder = [this, self](const QString& Folder) {
        if (!self)
            return;
        // The pump runs before and after the folder is set aside, and the pane's life is checked
        // between the two.
        Pump();
        if (!self)
            return;
        FPane.SetConnectionFolderAside(FPane.RemoteFolderPath(Folder.toStdString()));
        Pump();
    };
    actions.RemoveFolder = [this, self](const QString& Folder, const QString& Parent) {
        if (!self)
            return;
        FPane.Connection().RemoveFolder(FPane.RemoteFolderPath(Folder.toStdString()),
                                        FPane.RemoteFolderPath(Parent.toStdString()));
        // The pump after queueing lets the connection move on before the walk's next step.
        Pump();
    };
    // The separator is passed as a Latin-1 character, matching the pane's path form of Folder.
    RunRecursiveDelete(QString::fromStdString(folder), selection, actions, QLatin1Char(FPane.Seperator()));
}

} // namespace ui
