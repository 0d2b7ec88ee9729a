#pragma once

namespace ui {

// What enables a command. The Host rules follow the current host pane's state, the
// Local rules the current local pane's; Upload follows whichever reported last.
// Owner: the code that owns the command's state enables it (the transfer windows,
// the tab count, a pop-up as it opens); Always: never disabled.
enum class TEnableRule {
    Always,
    Owner,
    HostStop,
    HostDisconnect,
    HostDownload,
    HostDelete,
    HostRename,
    HostEdit,
    HostNewFolder,
    HostRefresh,
    HostProperties,
    HostCompareFolders,
    HostMask,
    HostViewStyle,
    HostChangeFolder,
    HostUp,
    HostClose,
    Upload,
    LocalPresent,
    LocalDelete,
    LocalRename,
    LocalEdit,
    LocalProperties,
};

} // namespace ui
