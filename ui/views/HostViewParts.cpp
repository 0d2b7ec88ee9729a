// The pane's side of the parts it drives: its tab's caption, the folder tree of the
// shared drop-down, drag and drop with the clipboard, and editing on the server.
#include "ui/views/HostView.h"

#include "ui/views/HostDropHandler.h"
#include "ui/views/HostEditing.h"
#include "ui/views/HostTabCaptions.h"

namespace ui {

void THostView::SetSiteName(const std::string& Value)
{
    FSiteName = Value;
    if (!FListView || !FListView->parentWidget())
        return;
    std::vector<THostTabSite> tabs;
    for (THostView* v : HostViews)
        tabs.push_back({v->Owner(), v->FSiteName});
    CaptionHostTabs(tabs);
}

// ---- the folder tree ---------------------------------------------------------

void THostView::SetTreeCombo(controls::TTreeCombo* Combo)
{
    FTree.SetCombo(Combo);
    UpdateTree();
}

void THostView::UpdateTree()
{
    // Only the pane whose tab is shown owns the shared drop-down's tree.
    if (FOwner && FOwner->isVisible() && Connected())
        FTree.Show(FKnownFolders, FFolderCache, FFolder, FSeperator);
}

void THostView::TreeComboChange()
{
    if (const std::optional<std::string> folder = FTree.ChosenFolder())
        ChangeFolder(*folder);
}

// ---- what the share of the connection does to the pane ----------------------

void THostView::AwaitFolder(const std::string& Path)
{
    FBusy = true;
    FRequestedFolder = Path;
}

void THostView::EndFolderWait(bool Opening)
{
    FBusy = false;
    if (Opening)
        FFailedFolder.clear();
}

void THostView::EndWalkListing()
{
    FWalkFolder.clear();
}

// ---- drag and drop, clipboard ------------------------------------------------

void THostView::OLEDropSource(TDropSourceInfo& DSI)
{
    FDrop->DropSource(DSI);
}

void THostView::OLEDropped(const QString& Folder, TDropEffect Effect)
{
    FDrop->Dropped(Folder, Effect);
}

const std::string& THostView::DropFolder() const
{
    return FDrop->DropFolder();
}

const std::vector<std::string>& THostView::DropList() const
{
    return FDrop->DropList();
}

void THostView::CutToClipboard()
{
    FDrop->CutToClipboard();
}

void THostView::CopyToClipboard()
{
    FDrop->CopyToClipboard();
}

void THostView::PasteFromClipboard()
{
    FDrop->PasteFromClipboard();
}

// ---- editing on the server ---------------------------------------------------

bool THostView::CreateFolder(const std::string& Path, bool)
{
    FEditing->CreateFolder(Path);
    return true;
}

std::shared_ptr<void> THostView::CreateFolderHeard(const std::string& Path, std::function<void(bool Made)> Done)
{
    return FEditing->CreateFolderHeard(Path, std::move(Done));
}

bool THostView::RenameItem(const std::string& OldName, const std::string& NewName)
{
    FEditing->RenameItem(OldName, NewName);
    return true;
}

void THostView::ListViewEdited(TPaneItem Item, const std::string& NewName)
{
    FEditing->RenameEdited(Item, NewName);
}

void THostView::ChangeAttributes(uint16_t Bits)
{
    FEditing->ChangeAttributes(TakeSelection(), Bits);
}

void THostView::ChangeAttributes(const TPaneSelection& Items, uint16_t Bits)
{
    FEditing->ChangeAttributes(Items, Bits);
}

bool THostView::DeleteSelected(bool)
{
    return FEditing->DeleteSelected();
}

void THostView::SetConnectionFolderAside(const std::string& ServerFolder)
{
    FBusy = false; // the reply is then taken for no folder change of the pane
    FConnection->SetCurrentFolder(ServerFolder);
}

} // namespace ui
