#pragma once
// Rules of the host list's pop-up menu that need no widget: which items a state
// enables, and which item is the default (the one a double click on a file runs).

#include "ui/model/ServerText.h" // HoldsLineBreak, LineBreakRefused

#include <string>

namespace ui {

// What the menu looks at when it pops up.
struct THostPopupState {
    bool DeleteEnabled = false;    // the Delete button
    bool DownloadEnabled = false;  // the Download button
    bool RenameEnabled = false;    // the Rename button
    bool NewFolderEnabled = false; // the New Folder button
    bool ListEnabled = false;      // the host list
    int NumSelected = 0;
    bool FirstSelectedIsFolder = false;
    bool ConnectionBusy = false;                            // the pane's connection runs a command
    bool CanCut = false, CanCopy = false, CanPaste = false; // the list's clipboard
    bool FocusedIsLink = false;
    bool FocusedIsFolder = false;
};

struct THostPopupItems {
    bool Open, View, Download, DownloadNow, Rename, Delete, SendTo, AnyHostFolder, Cut, Copy, Paste, New, Properties;
    bool LinkVisible, LinkChecked; // "Link Points to a File": one selected link; checked when taken as a file
};
THostPopupItems EnableHostPopup(const THostPopupState& State);

// The menu's default item, by the host double-click setting (1 View, 2 Download,
// 3 Open, anything else Properties).
enum class THostPopupDefault { Properties, View, Download, Open };
THostPopupDefault HostPopupDefault(int HostDblClk);

} // namespace ui
