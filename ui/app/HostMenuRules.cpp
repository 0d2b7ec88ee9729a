/*
 * Works out the host pop-up's enabled items and default item from a plain state, so the menu code
 * only copies the results onto its actions.
 */
#include "ui/app/HostMenuRules.h"

namespace ui {

THostPopupItems EnableHostPopup(const THostPopupState& S)
{
    THostPopupItems items{};
    const bool someFile = S.NumSelected > 0 && !S.FirstSelectedIsFolder;
    // Open and View follow the Delete button rather than Download, and need a file, not a folder,
    // first in the selection.
    items.Open = items.View = S.DeleteEnabled && someFile;
    items.Download = S.DownloadEnabled;
    // Download Now also needs an idle connection, since it fetches on the pane's own connection.
    items.DownloadNow = S.DownloadEnabled && someFile && !S.ConnectionBusy;
    items.Rename = S.RenameEnabled;
    items.Delete = items.AnyHostFolder = S.DeleteEnabled;
    items.SendTo = S.ListEnabled;
    items.Cut = S.NumSelected > 0 && S.CanCut;
    items.Copy = S.NumSelected > 0 && S.CanCopy;
    items.Paste = S.ListEnabled && S.CanPaste;
    items.New = S.NewFolderEnabled;
    items.Properties = S.NumSelected > 0;
    items.LinkVisible = S.NumSelected == 1 && S.FocusedIsLink;
    items.LinkChecked = items.LinkVisible && !S.FocusedIsFolder;
    return items;
}

THostPopupDefault HostPopupDefault(int HostDblClk)
{
    switch (HostDblClk) {
    case 1:
        return THostPopupDefault::View;
    case 2:
        return THostPopupDefault::Download;
    case 3:
        return THostPopupDefault::Open;
    default:
        return THostPopupDefault::Properties;
    }
}

} // namespace ui
