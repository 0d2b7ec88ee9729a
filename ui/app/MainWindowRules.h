#pragma once
// Rules of the main window that need no widget: which commands a pane's state
// enables, how a log text becomes list lines, the logged-in count behind the
// remote folder tree, which sound a state plays, which files preview.
#include "ui/commands/EnableRule.h"
#include "ui/model/PaneState.h" // the state codes the panes report

#include <cstddef>
#include <cstdint>
#include <optional>

#include <string>
#include <vector>

namespace ui {

// Commands of the remote side, enabled from: Connected, Animating, Busy (animating,
// or the connection runs the queue's transfers, or a command runs) and the
// number of selected rows.
struct THostCommands {
    bool Stop, Disconnect, Download, Delete, Rename, Edit, NewFolder, Refresh, ViewStyle, Mask, ChangeFolder,
        CompareFolders, Properties;
};
THostCommands EnableHostCommands(bool Connected, bool Animating, bool Busy, int NumSelected);

struct TLocalCommands {
    bool Delete, Rename, Edit, Upload, Properties;
};
TLocalCommands EnableLocalCommands(int NumSelected, bool HostConnected);

// What the host side's rules look at: the current host pane and the local pane beside it.
struct THostRuleState {
    bool Connected = false, Animating = false;
    bool Busy = false;      // animating, transfers on the pane's connection, or a command runs
    bool Fetching = false;  // an action download (Open, View, Download Now, Edit) owns the connection
    bool LoggingIn = false; // a log-in is under way, its refused attempts retried included
    int NumSelected = 0;
    bool FolderAboveRoot = false; // the pane's folder has a parent
    int HostTabs = 0;
    bool LocalPane = false;
    int LocalSelected = 0;
};
// The command a host rule enables in that state; std::nullopt for a rule the host side does not own.
std::optional<bool> HostRuleEnables(TEnableRule Rule, const THostRuleState& State);

// What the local side's rules look at: the current local pane (none when Present is false).
struct TLocalRuleState {
    bool Present = false;
    int NumSelected = 0;
    bool HostConnected = false; // the current host pane is connected and no action download owns it
};
std::optional<bool> LocalRuleEnables(TEnableRule Rule, const TLocalRuleState& State);

// A log text as list lines: split at CR, LF or CR LF; a text of two or more
// characters ending in LF adds one empty line after its lines.
std::vector<std::string> SplitLogText(const std::string& Text);

// The key of the sound a state plays ("" for none).
const char* StateSoundKey(int State);

// "Are you sure you want to quit?\r\nThere are still %d active connections.", then,
// when transfers are waiting or running, how many end with the program and which
// file (its local or server path) is left partly transferred.
std::string QuitQuestion(int ActiveConnections, int UnfinishedTransfers = 0, const std::string& PartialFile = {});

// What the user is told when a log-in fails: the host, and the server's reply or
// the error when one is known ("Could not connect to HOST." otherwise).
std::string LogInFailureMessage(const std::string& Host, const std::string& Reason);

// A transfer that a closed host tab left unfinished.
struct TUnfinishedTransfer {
    std::string Name; // the remote path of a download, the local path of an upload
    bool Download = true;
    std::string LocalPath;    // a download's local file
    std::int64_t Arrived = 0; // bytes of that file on disk (0: none)
    std::int64_t Size = 0;    // the whole file's size, as listed
};
// What the user is told when a host tab closed before its queue's transfers ended:
// the site and every item left unfinished, a download that left a part on disk with
// where it is (downloading it again offers to resume it). At most MaxNamedUnfinished items
// are named; the rest are counted.
std::string UnfinishedTransfersMessage(const std::string& SiteName, const std::vector<TUnfinishedTransfer>& Items);
constexpr std::size_t MaxNamedUnfinished = 20;

} // namespace ui
