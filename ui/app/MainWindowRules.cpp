/*
 * Pure functions that turn pane state into command enables and build the texts the main window
 * shows. HostRuleEnables and LocalRuleEnables first compute a side's whole command set with
 * EnableHostCommands or EnableLocalCommands, then pick the rule asked for and add conditions from
 * the panes around it. A rule the side does not own gives std::nullopt, so the caller can ask the
 * other side. The remaining functions only format: log lines, sound keys and the quit, log-in and
 * closed-tab messages.
 */
#include "ui/app/MainWindowRules.h"

#include <algorithm>
#include <cctype>

namespace ui {

// Busy turns off the commands that need the connection to themselves, and Animating turns off
// those that start a listing or a download. For example, C=true, A=false, B=true and n=2 enable
// Stop, Disconnect, Download, Mask, ChangeFolder, CompareFolders and Properties, but not Delete,
// Rename, Edit, NewFolder, Refresh or ViewStyle.
THostCommands EnableHostCommands(bool C, bool A, bool B, int n)
{
    THostCommands e{};
    e.Stop = C || B;
    e.Disconnect = C;
    e.Download = C && n >= 1 && !A;
    e.Delete = C && n >= 1 && !B;
    e.Rename = C && n == 1 && !B;
    e.Edit = e.Rename;
    e.NewFolder = C && !B;
    e.Refresh = C && !B;
    e.ViewStyle = C && !B;
    e.Mask = C;
    e.ChangeFolder = C && !A;
    e.CompareFolders = C && !A;
    e.Properties = n >= 1 && !A;
    return e;
}

TLocalCommands EnableLocalCommands(int n, bool HostConnected)
{
    // The values follow the field order of TLocalCommands (Delete, Rename, Edit, Upload,
    // Properties). Rename and Edit need exactly one row, and Upload also needs a connected host.
    return {n > 0, n == 1, n > 0, HostConnected && n > 0, n > 0};
}

std::optional<bool> HostRuleEnables(TEnableRule Rule, const THostRuleState& S)
{
    // The full set is computed once; each case then adds what only the surroundings decide, such
    // as a local pane to download into or an action download that holds the connection.
    const THostCommands c = EnableHostCommands(S.Connected, S.Animating, S.Busy, S.NumSelected);
    switch (Rule) {
    // Stop and Disconnect end a log-in that is still trying to connect.
    case TEnableRule::HostStop:
        return c.Stop || S.LoggingIn;
    case TEnableRule::HostDisconnect:
        return c.Disconnect || S.LoggingIn;
    case TEnableRule::HostDownload:
        return c.Download && S.LocalPane && !S.Fetching;
    case TEnableRule::HostDelete:
        return c.Delete;
    case TEnableRule::HostRename:
        return c.Rename;
    case TEnableRule::HostEdit:
        return c.Edit;
    case TEnableRule::HostNewFolder:
        return c.NewFolder;
    case TEnableRule::HostRefresh:
        return c.Refresh;
    case TEnableRule::HostProperties:
        return c.Properties;
    case TEnableRule::HostCompareFolders:
        return c.CompareFolders && S.LocalPane;
    case TEnableRule::HostMask:
        return c.Mask;
    case TEnableRule::HostViewStyle:
        return c.ViewStyle;
    case TEnableRule::HostChangeFolder:
        return c.ChangeFolder;
    case TEnableRule::HostUp:
        return S.Connected && !S.Busy && S.FolderAboveRoot;
    case TEnableRule::HostClose:
        // Close needs at least two host tabs, so the last tab cannot be closed.
        return S.HostTabs >= 2;
    case TEnableRule::Upload:
        // Upload is answered here from the local selection count, and LocalRuleEnables answers it
        // from its own state as well.
        return S.LocalPane && S.Connected && !S.Fetching && S.LocalSelected > 0;
    default:
        return std::nullopt;
    }
}

std::optional<bool> LocalRuleEnables(TEnableRule Rule, const TLocalRuleState& S)
{
    // With no local pane the count is taken as zero, which turns off every command
    // EnableLocalCommands gives.
    const TLocalCommands c = EnableLocalCommands(S.Present ? S.NumSelected : 0, S.HostConnected);
    switch (Rule) {
    case TEnableRule::LocalPresent:
        return S.Present;
    case TEnableRule::LocalDelete:
        return S.Present && c.Delete;
    case TEnableRule::LocalRename:
        return S.Present && c.Rename;
    case TEnableRule::LocalEdit:
        return S.Present && c.Edit;
    case TEnableRule::LocalProperties:
        return S.Present && S.NumSelected > 0;
    case TEnableRule::Upload:
        return S.Present && c.Upload;
    default:
        return std::nullopt;
    }
}

// Each CR, LF or CR LF ends a line, and empty lines are kept, so "a\r\n\r\nb" gives "a", "", "b".
// The pending flag tells whether characters follow the last break, so a text without a final break
// still yields its last line.
std::vector<std::string> SplitLogText(const std::string& Text)
{
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(line);
    // "a\n" gives "a" and ""; a lone "\n" gives only one empty line, because it is shorter than
    // two characters.
    if (Text.size() >= 2 && Text.back() == '\n')
        lines.emplace_back();
    return lines;
}

const char* StateSoundKey(int State)
{
    switch (State) {
    case usError:
        return "Error";
    case usLoggedIn:
        return "ConnectSuccess";
    case usDisconnected:
        return "Disconnect";
    case usCantLogin:
        return "ConnectFailure";
    case usFileDone:
        return "EndOfFile";
    case usAllTransfersDone:
        return "EndOfTotal";
    case usAborted:
        return "Error";
    default:
        return "";
    }
}

std::string QuitQuestion(int ActiveConnections, int UnfinishedTransfers, const std::string& PartialFile)
{
    std::string text = "Are you sure you want to quit?\r\nThere are still " + std::to_string(ActiveConnections)
                       + " active connections.";
    if (UnfinishedTransfers > 0)
        text += "\r\n" + std::to_string(UnfinishedTransfers)
                + (UnfinishedTransfers == 1 ? " transfer has" : " transfers have")
                + " not finished and will be cancelled.";
    if (!PartialFile.empty())
        text += "\r\n\"" + PartialFile + "\" is being transferred: it is cut short and left partly written.";
    return text;
}

// Whitespace is trimmed from both ends of Reason. A reason made only of whitespace gives "Could
// not connect to HOST.", and any other reason follows after a blank line.
std::string LogInFailureMessage(const std::string& Host, const std::string& Reason)
{
    std::string reason = Reason;
    while (!reason.empty() && std::isspace(static_cast<unsigned char>(reason.back())))
        reason.pop_back();
    std::size_t first = 0;
    while (first < reason.size() && std::isspace(static_cast<unsigned char>(reason[first])))
        ++first;
    reason.erase(0, first);
    const std::string head = "Could not connect to " + Host;
    return reason.empty() ? head + "." : head + ":\n\n" + reason;
}

std::string UnfinishedTransfersMessage(const std::string& SiteName, const std::vector<TUnfinishedTransfer>& Items)
{
    const std::size_t count = Items.size();
    std::string text = "The tab of " + SiteName + " was closed before its transfers ended. " + std::to_string(count)
                       + (count == 1 ? " transfer was" : " transfers were") + " not finished:";
    // With 23 items, the first 20 are named and then "and 3 more." is added.
    for (std::size_t i = 0; i < count && i < MaxNamedUnfinished; ++i) {
        const TUnfinishedTransfer& item = Items[i];
        text += "\n\"" + item.Name + "\"";
        if (item.Download && item.Arrived > 0)
            text += ": " + std::to_string(item.Arrived) + " of " + std::to_string(item.Size) + " bytes are in \""
                    + item.LocalPath + "\"; downloading the file again offers to resume it";
    }
    if (count > MaxNamedUnfinished)
        text += "\nand " + std::to_string(count - MaxNamedUnfinished) + " more.";
    return text;
}

} // namespace ui
