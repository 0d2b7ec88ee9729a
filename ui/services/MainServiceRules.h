#pragma once
// Rules of the main window's services that need no pane: debug mode, when a
// finished queue refreshes the commands, the names copied to the clipboard, the move to another host folder, the host-file chooser's Enter,
// the Ctrl keys, the link-kind switch, the menus' captions and shortcuts, and the
// chooser's file-name text.
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// "&Debug Mode": switches the diagnostic log and gives the item's new check.
bool ToggleDebugMode();

// What a finished queue's message leads to.
enum class TTransfersDoneAction {
    Ignore,     // the application is ending
    CheckLater, // the queue still runs an item and none waits: look again later
    Refresh,    // refresh the host commands now
};
// The queue's counts matter only while it is still one of the live queues.
TTransfersDoneAction TransfersDoneAction(bool Terminating, bool QueueLive, int BusyItems, int PendingItems);
// How long to wait before looking again: long enough that a running item does not
// keep the window busy, short enough to be unnoticed.
constexpr int TransfersDoneRecheckMs = 100;

// "Clipboard as Name": the paths, one a line (CR LF), without a line end at the end.
QString ClipboardNamesText(const QStringList& Paths);

// "Move to Another Folder": the folder the items go to, or none when the answer is
// empty or names the folder they are in. The answer gets the separator at its end.
std::optional<QString> MoveDestination(const QString& Folder, const QString& Answer, QChar Separator);

// Enter in the chooser's file-name field: a text with "*" or "?" becomes the mask;
// otherwise the first item whose caption equals it (letter case aside) is chosen.
struct TChooserEnter {
    std::optional<QString> Mask;
    int Item = -1; // index of the chosen item, -1 for none
};
TChooserEnter ChooserFileNameEnter(const QString& Text, const QStringList& Captions);
// What the chooser's file-name field shows for the files it offers: each name in
// double quotes followed by a blank, trimmed; a single name (Count 1) without its quotes.
QString ChooserFileNameText(const QStringList& Names, int Count);

// Ctrl keys of the main window: E "Edit with...", N "Create New Folder", K "File
// Mask", on the side whose list has the focus.
enum class TPaneSide { None, Local, Host };
enum class TCtrlCommand { None, EditWith, NewFolder, Mask };
struct TCtrlRoute {
    TPaneSide Side = TPaneSide::None;
    TCtrlCommand Command = TCtrlCommand::None;
};
TCtrlRoute RouteCtrlKey(int Key, bool LocalListFocused, bool HostListFocused);

// "&Link Points to a File": the entry's folder bit flipped and the chosen-kind bit set.
constexpr int LinkKindChosen = 2048;
constexpr int ToggleLinkKind(int Attr)
{
    return (Attr ^ 1) | LinkKindChosen;
}

// What a host tab shows. Tabs of a site that several tabs show are captioned
// "n:site" with n as their Number (above 0): such a tab shows the site name and
// the number as a badge " n " (white on black) at its right; "Disconnected"
// without a number is drawn embossed.
struct THostTabLabel {
    QString Text;
    QString Badge; // empty: none
    bool Embossed = false;
};
THostTabLabel HostTabLabel(const QString& Caption, int Number);

} // namespace ui
