/*
 * Holds every main-window command as one static list of rows and looks rows up by id. CommandTable
 * builds the list once and returns the same vector on every call. CommandRow turns an id straight
 * into an index into that vector, so the rows must stay in exactly the order of TCommandId's
 * enumerators. Each row carries the action's object name, an optional button name, a caption, a
 * theme icon name, a hint, the large-icon text, a key scope with its key list, an enable rule and
 * optional flags. The builders of the menus, the toolbar, the pane buttons and the pop-ups read
 * these rows rather than holding the data themselves.
 */
#include "ui/commands/CommandTable.h"

#include <cassert>

namespace ui {

namespace {

using Id = TCommandId;
using R = TEnableRule;
// Short names for the three key scopes, so each row fits on one or two lines; rows with NoKeys
// also pass an empty key list ({}). Several MenuOpen pairs share a key: Ctrl+E on both Edit
// with... rows, F5 on both Refresh rows and Ctrl+X on both Cut rows. Under the header's rule, such
// a key reaches a command only while that command's own menu is open.
constexpr TKeyScope NoKeys = TKeyScope::None, Always = TKeyScope::Always, MenuOpen = TKeyScope::MenuOpen;

// Wraps one key combination in the one-element list that a row's Keys field takes. A row with two
// shortcuts, like Exit with Alt+F4 and Ctrl+Q, builds its list directly instead. Example:
// Keys(Qt::CTRL | Qt::Key_F) gives a list holding just Ctrl+F.
QList<QKeySequence> Keys(QKeyCombination Key)
{
    // Builds the sequence from the QKeyCombination that an expression like Qt::SHIFT | Qt::CTRL |
    // Qt::Key_C yields, so the sequence holds that single chord.
    return {QKeySequence(Key)};
}

} // namespace

// The vector is a function-local static. It is built on the first call only, its initialization is
// thread-safe under C++11 rules, and every caller gets a reference to the same object for the rest
// of the program's life. A row that omits the last field gets Flags 0 from the member's default:
// no check mark, an icon not limited to the button, and enabled at start. A nullptr button means
// the command has no button. An empty icon name makes ThemeIcon return a null icon. An empty hint
// or icon text falls back to the caption without & and the dots.
const std::vector<TCommandRow>& CommandTable()
{
    // clang-format off
    static const std::vector<TCommandRow> table{
        // File
        {Id::Connect, "mnuConnect", "btnConnect", "&Connect", "network-transmit-receive", "Connect", "Connect",
         Always, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_C), R::Always},
        {Id::ConnectURL, "mnuConnectURL", "btnConnectURL", "Connect to &URL", "go-jump", "Connect to URL", "URL",
         Always, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_U), R::Always},
        {Id::Disconnect, "mnuDisconnect", "btnDisconnect", "&Disconnect", "network-offline", "Disconnect", "",
         Always, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_D), R::HostDisconnect},
        {Id::Stop, "mnuStop", "btnStop", "&Stop", "process-stop", "Stop", "",
         Always, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_S), R::HostStop},
        {Id::DisconnectTransfer, "mnuDisconnectTransfer", nullptr, "Disconnect &Transfer Connection", "", "", "",
         Always, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_X), R::Owner, cfStartsDisabled},
        // Alt+F4 is mostly the window manager's; Ctrl+Q is what Linux programs quit with.
        {Id::Exit, "mnuExit", nullptr, "&Exit", "application-exit", "", "",
         Always, {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)}, R::Always},
        // Edit
        {Id::CompareFolders, "mnuCompareFolders", nullptr, "&Compare Folders", "edit-find", "", "",
         Always, Keys(Qt::CTRL | Qt::Key_F), R::HostCompareFolders},
        {Id::SelectAll, "mnuSelectAll", nullptr, "Select &All", "", "", "",
         MenuOpen, Keys(Qt::CTRL | Qt::Key_A), R::Always},
        {Id::InvertSelect, "mnuInvertSelect", nullptr, "&Invert Selection", "", "", "",
         MenuOpen, Keys(Qt::SHIFT | Qt::CTRL | Qt::Key_A), R::Always},
        {Id::StartDownload, "mnuStartDownload", "btnDownload", "&Download files", "go-previous", "Download", "",
         Always, Keys(Qt::CTRL | Qt::Key_D), R::HostDownload, cfStartsDisabled},
        {Id::StartUpload, "mnuStartUpload", "btnUpload", "&Upload files", "go-next", "Upload", "",
         Always, Keys(Qt::CTRL | Qt::Key_U), R::Upload, cfIconOnButtonOnly | cfStartsDisabled},
        // Local
        {Id::LocalEditNotePad, "mnuLocalEditNotePad", "btnLocalEdit", "&Edit with...", "text-editor", "Edit with...",
         "", MenuOpen, Keys(Qt::CTRL | Qt::Key_E), R::LocalEdit},
        {Id::LocalRefresh, "mnuLocalRefresh", "btnLocalRefresh", "Re&fresh", "view-refresh", "Refresh", "",
         MenuOpen, Keys(Qt::Key_F5), R::LocalPresent},
        {Id::LocalNewFolder, "mnuLocalNewFolder", "btnLocalNewFolder", "Create &New Folder", "folder-new",
         "New Folder", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_N), R::LocalPresent, cfIconOnButtonOnly},
        {Id::LocalRename, "mnuLocalRename", "btnLocalRename", "Rena&me", "document-edit", "Rename", "",
         MenuOpen, Keys(Qt::Key_F2), R::LocalRename},
        {Id::LocalDelete, "mnuLocalDelete", "btnLocalDelete", "&Delete", "edit-delete", "Delete", "",
         MenuOpen, Keys(Qt::Key_Delete), R::LocalDelete},
        {Id::LocalMask, "mnuLocalMask", "btnLocalMask", "File Mas&k", "edit-find", "File Mask", "",
         MenuOpen, Keys(Qt::CTRL | Qt::Key_K), R::Always},
        {Id::LocalCut, "mnuLocalCut", nullptr, "Cu&t", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_X), R::Always},
        {Id::LocalCopy, "mnuLocalCopy", nullptr, "&Copy", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_C), R::Always},
        {Id::LocalPaste, "mnuLocalPaste", nullptr, "&Paste", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_V),
         R::Always},
        {Id::LocalProperties, "mnuLocalProperties", nullptr, "P&roperties", "document-properties", "", "",
         MenuOpen, Keys(Qt::ALT | Qt::Key_Return), R::LocalProperties, cfStartsDisabled},
        // Host
        {Id::HostEditNotePad, "mnuHostEditNotePad", "btnHostEdit", "&Edit with...", "text-editor", "Edit with...", "",
         MenuOpen, Keys(Qt::CTRL | Qt::Key_E), R::HostEdit},
        {Id::HostRefresh, "mnuHostRefresh", "btnHostRefresh", "Re&fresh", "view-refresh", "Refresh", "",
         MenuOpen, Keys(Qt::Key_F5), R::HostRefresh},
        {Id::HostNewFolder, "mnuHostNewFolder", "btnHostNewFolder", "Create &New Folder", "folder-new", "New Folder",
         "", MenuOpen, Keys(Qt::CTRL | Qt::Key_N), R::HostNewFolder},
        {Id::HostRename, "mnuHostRename", "btnHostRename", "Rena&me", "document-edit", "Rename", "",
         MenuOpen, Keys(Qt::Key_F2), R::HostRename},
        {Id::HostDelete, "mnuHostDelete", "btnHostDelete", "&Delete", "edit-delete", "Delete", "",
         MenuOpen, Keys(Qt::Key_Delete), R::HostDelete},
        {Id::HostMask, "mnuHostMask", "btnHostMask", "File Mas&k", "edit-find", "File Mask", "",
         MenuOpen, Keys(Qt::CTRL | Qt::Key_K), R::HostMask},
        // The Host menu's clipboard items take the states of their pop-up twins as the menu opens.
        {Id::HostCut, "mnuHostCut", nullptr, "Cu&t", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_X), R::Owner},
        {Id::HostCopy, "mnuHostCopy", nullptr, "&Copy", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_C), R::Owner},
        {Id::HostPaste, "mnuHostPaste", nullptr, "&Paste", "", "", "", MenuOpen, Keys(Qt::CTRL | Qt::Key_V),
         R::Owner},
        {Id::HostProperties, "mnuHostProperties", nullptr, "P&roperties", "document-properties", "", "",
         MenuOpen, Keys(Qt::ALT | Qt::Key_Return), R::HostProperties},
        // Options
        {Id::MaximizeHost, "mnuMaximizeHost", "btnMaximizeHost", "&Maximize Host View", "view-fullscreen",
         "Maximize Host View", "Maximize", Always, Keys(Qt::CTRL | Qt::Key_M), R::Always, cfCheckable},
        {Id::ShowTransferManager, "mnuShowTransferManager", "btnTransferMng", "Show M&anager", "view-list-details",
         "Show Manager", "Manager", Always, Keys(Qt::CTRL | Qt::Key_G), R::Always, cfCheckable},
        {Id::ShowTransferInfo, "mnuShowTransferInfo", nullptr, "Show &Transfer Window", "", "", "",
         Always, Keys(Qt::Key_F12), R::Owner, cfCheckable | cfStartsDisabled},
        {Id::LargeToolbar, "mnuLargeToolbar", nullptr, "&Large Toolbar Buttons", "", "", "",
         NoKeys, {}, R::Always, cfCheckable},
        {Id::Options, "mnuOptions", "btnPreferences", "General &Preferences", "preferences-system",
         "General Preferences", "Preferences", Always, Keys(Qt::CTRL | Qt::Key_O), R::Always},
        // Help
        {Id::HelpContents, "mnuHelpContents", nullptr, "&Help Contents", "", "", "",
         Always, Keys(Qt::Key_F1), R::Always},
        {Id::HelpPointer, "MnuHelpPointer", nullptr, "&What's This?", "", "", "", NoKeys, {}, R::Always},
        {Id::DebugMode, "mnuDebugMode", nullptr, "&Debug Mode", "", "", "", NoKeys, {}, R::Always, cfCheckable},
        {Id::About, "mnuAbout", nullptr, "&About...", "", "", "", NoKeys, {}, R::Always},
        // The panes' own buttons
        {Id::LocalUp, "cmdLocalUp", "btnLocalUp", "Up One Level", "go-up", "Up One Level", "",
         NoKeys, {}, R::LocalPresent},
        {Id::LocalChDir, "cmdLocalChDir", "btnLocalChDir", "Change Folder", "folder-open", "Change Folder", "",
         NoKeys, {}, R::Always},
        {Id::LocalNew, "cmdLocalNew", "btnLocalNew", "New View", "tab-new", "New View", "", NoKeys, {}, R::Always},
        {Id::LocalClose, "cmdLocalClose", "btnLocalClose", "Close View", "window-close", "Close View", "",
         NoKeys, {}, R::Owner},
        {Id::LocalViewStyle, "cmdLocalViewStyle", "btnLocalView", "Views", "", "Views", "", NoKeys, {}, R::Always},
        {Id::HostUp, "cmdHostUp", "btnHostUp", "Up One Level", "go-up", "Up One Level", "", NoKeys, {}, R::HostUp},
        // Until a connection.
        {Id::HostChDir, "cmdHostChDir", "btnHostChDir", "Change Folder", "folder-open", "Change Folder", "",
         NoKeys, {}, R::HostChangeFolder, cfStartsDisabled},
        {Id::HostNew, "cmdHostNew", "btnHostNew", "New View", "tab-new", "New View", "", NoKeys, {}, R::Always},
        {Id::HostClose, "cmdHostClose", "btnHostClose", "Close View", "window-close", "Close View", "",
         NoKeys, {}, R::HostClose},
        {Id::HostViewStyle, "cmdHostViewStyle", "btnHostView", "Views", "", "Views", "", NoKeys, {},
         R::HostViewStyle},
        // The host list's pop-up menu: enabled as it opens.
        {Id::PopHostOpen, "popHostOpen", nullptr, "&Open", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostView, "popHostView", nullptr, "&View", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostDownload, "popHostDownload", nullptr, "&Download", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostDownloadNow, "popHostDownloadNow", nullptr, "Download &Now", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostRename, "popHostRename", nullptr, "Rena&me", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostDelete, "popHostDelete", nullptr, "&Delete", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostSendToAnyHostFolder, "popHostSendToAnyHostFolder", nullptr, "Any &Host Folder... (Move on Host)",
         "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostSendToAnyLocalFolder, "popHostSendToAnyLocalFolder", nullptr, "Any &Local Folder... (Download)",
         "", "", "", NoKeys, {}, R::Always},
        {Id::PopHostSendToClipboardAsName, "popHostSendToClipboardAsName", nullptr, "Clipboard as &Name", "", "", "",
         NoKeys, {}, R::Always},
        {Id::PopHostCut, "popHostCut", nullptr, "Cu&t", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostCopy, "popHostCopy", nullptr, "&Copy", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostPaste, "popHostPaste", nullptr, "&Paste", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostNewFolder, "popHostNewFolder", nullptr, "&Folder", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopHostLinkPointsToFile, "popHostLinkPointsToFile", nullptr, "&Link Points to a File", "", "", "",
         NoKeys, {}, R::Owner, cfCheckable},
        {Id::PopHostProperties, "popHostProperties", nullptr, "P&roperties", "", "", "", NoKeys, {}, R::Owner},
        // The local list's menu for its empty area
        {Id::PopLocalPaste, "PopLocalPaste", nullptr, "&Paste", "", "", "", NoKeys, {}, R::Owner},
        {Id::PopLocalCreateFolder, "PopLocalCreateFolder", nullptr, "&Folder", "", "", "", NoKeys, {}, R::Always},
        {Id::PopLocalProperties, "PopLocalProperties", nullptr, "P&roperties", "", "", "", NoKeys, {}, R::Always},
    };
    // clang-format on
    return table;
}

// Finds a command's row in constant time by using the enumerator's value as the index. Id must
// name a command: Count is only the number of rows, and the table has no row at that index.
const TCommandRow& CommandRow(TCommandId Id)
{
    // Example: Connect is 0, ConnectURL 1, Disconnect 2, Stop 3 and DisconnectTransfer 4, so
    // Id::Exit is 5 and reads the sixth row, the one named mnuExit. Adding an enumerator without
    // adding its row at the same place shifts every later lookup.
    const TCommandRow& row = CommandTable()[static_cast<std::size_t>(Id)];
    // Catches a table whose order has drifted from the enum, but only in builds without NDEBUG;
    // with NDEBUG the check is gone and a misplaced row comes back without warning.
    assert(row.Id == Id);
    return row;
}

} // namespace ui
