#pragma once
// The host pane's commands that change things on the server: new folders, renames
// (by command and in place), permissions and the recursive delete. The pane owns
// it; it works through the pane's public operations and its connection. Every
// command takes the items it works on as identities before its first question or
// wait, and does nothing more once the pane has gone.
#include "ui/model/PaneSelection.h"
#include "ui/views/CustomView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
struct TCommandListener;
}

namespace ui {

class THostView;

class THostEditing {
public:
    explicit THostEditing(THostView& Pane) : FPane(Pane) {}
    THostEditing(const THostEditing&) = delete;
    THostEditing& operator=(const THostEditing&) = delete;

    // Path in pane form; the folder is listed again.
    void CreateFolder(const std::string& Path);
    // The same, and Done hears once whether the server made the folder, when its
    // command ends, as long as the caller holds what is returned.
    [[nodiscard]] std::shared_ptr<void> CreateFolderHeard(const std::string& Path, std::function<void(bool Made)> Done);
    // Server paths; the folder is listed again.
    void RenameItem(const std::string& OldName, const std::string& NewName);
    // A caption edited in place: the server is asked to rename the item (the row
    // keeps its caption until the server confirms).
    void RenameEdited(TPaneItem Item, const std::string& NewName);
    // The same permission bits for every item still listed, then the folder is listed again.
    void ChangeAttributes(const TPaneSelection& Items, uint16_t Bits);
    // Asks, then deletes the selection (folders with all they hold); false when nothing is selected.
    bool DeleteSelected();
    // The properties of the selected rows; the permissions change when CanChange and
    // the user changed them. False when nothing is selected or the dialog was cancelled.
    bool ShowProperties(bool CanChange);

private:
    void CreateFolderOn(const std::string& Path, std::shared_ptr<engine::TCommandListener> Listener);
    void DeleteItemsTree(const TPaneSelection& Items);
    void Pump();

    THostView& FPane;
};

} // namespace ui
