#pragma once
// The main window's commands in one table: for each command the object name of
// its action, the object name of the button that shows it (on the toolbar or a
// pane's tool bar), its caption, icon, hint, the caption under a large toolbar
// icon, its keys and the rule that enables it. Menus, the toolbar, the panes'
// buttons and the pop-ups are built from these rows; the side that owns a command
// binds its handler to the row's id (TCommandActions::Bind).
#include "ui/commands/EnableRule.h"

#include <QKeySequence>
#include <QList>

#include <vector>

namespace ui {

enum class TCommandId {
    // File
    Connect,
    ConnectURL,
    Disconnect,
    Stop,
    DisconnectTransfer,
    Exit,
    // Edit
    CompareFolders,
    SelectAll,
    InvertSelect,
    StartDownload,
    StartUpload,
    // Local
    LocalEditNotePad,
    LocalRefresh,
    LocalNewFolder,
    LocalRename,
    LocalDelete,
    LocalMask,
    LocalCut,
    LocalCopy,
    LocalPaste,
    LocalProperties,
    // Host
    HostEditNotePad,
    HostRefresh,
    HostNewFolder,
    HostRename,
    HostDelete,
    HostMask,
    HostCut,
    HostCopy,
    HostPaste,
    HostProperties,
    // Options
    MaximizeHost,
    ShowTransferManager,
    ShowTransferInfo,
    LargeToolbar,
    Options,
    // Help
    HelpContents,
    HelpPointer,
    DebugMode,
    About,
    // The panes' own buttons
    LocalUp,
    LocalChDir,
    LocalNew,
    LocalClose,
    LocalViewStyle,
    HostUp,
    HostChDir,
    HostNew,
    HostClose,
    HostViewStyle,
    // The host list's pop-up menu
    PopHostOpen,
    PopHostView,
    PopHostDownload,
    PopHostDownloadNow,
    PopHostRename,
    PopHostDelete,
    PopHostSendToAnyHostFolder,
    PopHostSendToAnyLocalFolder,
    PopHostSendToClipboardAsName,
    PopHostCut,
    PopHostCopy,
    PopHostPaste,
    PopHostNewFolder,
    PopHostLinkPointsToFile,
    PopHostProperties,
    // The local list's menu for its empty area
    PopLocalPaste,
    PopLocalCreateFolder,
    PopLocalProperties,
    Count
};

// When a command's keys work: always, or only while the menu holding it is open
// (so Del, F2, F5, Ctrl+A and the rest reach the lists' own key handling otherwise).
enum class TKeyScope { None, Always, MenuOpen };

// What sets a command apart from most: a check mark, an icon shown on its button
// but not in its menu, an action that is off until its side turns it on.
enum TCommandFlag : unsigned {
    cfCheckable = 1u << 0,
    cfIconOnButtonOnly = 1u << 1,
    cfStartsDisabled = 1u << 2,
};

struct TCommandRow {
    TCommandId Id;
    const char* Name;     // the action's object name
    const char* Button;   // the object name of its button, or nullptr
    const char* Caption;  // the menu caption
    const char* Icon;     // a theme icon, or ""
    const char* Hint;     // the button's hint and accessible name ("": the caption without & and ...)
    const char* IconText; // the caption under a large toolbar icon ("": the caption without & and ...)
    TKeyScope Scope;
    QList<QKeySequence> Keys;
    TEnableRule Rule;
    unsigned Flags = 0; // TCommandFlag values

    bool Has(TCommandFlag Flag) const { return (Flags & Flag) != 0; }
};

// Every command, in TCommandId order.
const std::vector<TCommandRow>& CommandTable();
const TCommandRow& CommandRow(TCommandId Id);

} // namespace ui
