/*
 * Carries automation calls to the window's current host pane and turns the window's reports into
 * the service's events. Each call looks up the pane again through Pane(), which throws
 * std::runtime_error when there is none. Item calls check their index with CheckedIndex, which
 * throws std::out_of_range outside 0..RowCount()-1. Events reach FService only while it is set.
 */
#include "ui/app/MainAutomationTarget.h"

#include "ui/app/MainWindow.h"
#include "ui/app/MainWindowRules.h"
#include "ui/automation/AutomationService.h"
#include "ui/views/HostView.h"

#include <algorithm>
#include <stdexcept>

namespace ui {

TMainAutomationTarget::TMainAutomationTarget(TfrmMain& Window) : QObject(&Window), FWindow(Window)
{
    // Only four states become events, and only when the current host pane reports them. Busy,
    // idle, file-done and all other states are dropped.
    connect(&Window, &TfrmMain::hostStateReported, this, [this](QObject* Sender, int State, int) {
        if (!FService || Sender != FWindow.FCurrentHostView)
            return;
        switch (State) {
        case usTcpConnected:
            FService->FireOnConnected();
            break;
        case usLoggedIn:
            FService->FireOnLoggedIn();
            break;
        case usDisconnected:
            FService->FireOnDisconnected();
            break;
        case usCantLogin:
            FService->FireOnCantLogin();
            break;
        default:
            break;
        }
    });
    // The window calls this, for example, when its chooser is closed while in automation mode.
    Window.OnAutomationCancel = [this] {
        if (FService)
            FService->FireOnCancel();
    };
    connect(&Window, &TfrmMain::logLineAdded, this, [this](const QString& Line, int) {
        if (FService)
            FService->FireOnLog(Line.toStdString());
    });
}

THostView& TMainAutomationTarget::Pane() const
{
    if (!FWindow.FCurrentHostView)
        throw std::runtime_error("No host view");
    return *FWindow.FCurrentHostView;
}

int32_t TMainAutomationTarget::CheckedIndex(int32_t Index) const
{
    // With five rows, index 5 throws "List index out of bounds (5)", and so does -1.
    if (Index < 0 || Index >= Pane().RowCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return Index;
}

void TMainAutomationTarget::ConnectTo(const std::string& Host, int32_t Port, const std::string& UserName,
                                      const std::string& Password, const std::string& Account,
                                      const std::string& Folder)
{
    // A pane that is connected or busy is left alone. The calls below use Pane() again, so they
    // act on the window's current host pane after NewHostView.
    if (Pane().Connected() || Pane().Connection().Busy())
        FWindow.NewHostView();
    Pane().SetSiteName(Host);
    // The host doubles as the site name, and no files are given for selection.
    Pane().Connect(Host, Port, UserName, Password, Account, Folder, "");
}

void TMainAutomationTarget::Disconnect() { Pane().Disconnect(); }
void TMainAutomationTarget::Abort() { Pane().Stop(); }
void TMainAutomationTarget::RefreshFolder() { Pane().Refresh(); }
void TMainAutomationTarget::CreateFolder(const std::string& FolderName) { Pane().CreateFolder(FolderName, false); }
void TMainAutomationTarget::SelectItem(int32_t Index, bool Selected) { Pane().SelectItem(CheckedIndex(Index), Selected); }

bool TMainAutomationTarget::ItemIsSelected(int32_t Index)
{
    const std::vector<TPaneItem> selected = Pane().SelectedItems();
    // The whole selection is read before the index is checked; an index out of range throws before
    // the search.
    return std::find(selected.begin(), selected.end(), CheckedIndex(Index)) != selected.end();
}

bool TMainAutomationTarget::ItemIsFolder(int32_t Index) { return Pane().IsFolder(CheckedIndex(Index)); }
std::string TMainAutomationTarget::ItemName(int32_t Index) { return Pane().GetItemName(CheckedIndex(Index)); }
int64_t TMainAutomationTarget::ItemSize(int32_t Index) { return Pane().GetItemSize(CheckedIndex(Index)); }
double TMainAutomationTarget::ItemDate(int32_t Index) { return Pane().GetItemDate(CheckedIndex(Index)); }
void TMainAutomationTarget::DeleteSelectedItems(bool Confirm) { Pane().DeleteSelected(Confirm); }

void TMainAutomationTarget::RenameItem(int32_t Index, const std::string& NewName)
{
    // The rename goes by name, so the name at Index is read first.
    Pane().RenameItem(Pane().GetItemName(CheckedIndex(Index)), NewName);
}

std::string TMainAutomationTarget::GetMask() { return Pane().GetMask(); }
void TMainAutomationTarget::SetMask(const std::string& Value) { Pane().SetMask(Value); }
std::string TMainAutomationTarget::GetCurrentFolder() { return Pane().GetFolder(); }
// Unlike RefreshFolder, this waits on the pane's folder change.
void TMainAutomationTarget::SetCurrentFolder(const std::string& Value) { Pane().ChangeFolderAndWait(Value); }
int32_t TMainAutomationTarget::ItemCount() { return Pane().RowCount(); }

void TMainAutomationTarget::Upload(const std::string&, const std::string&)
{
    // These calls report that they are unavailable by throwing, as a missing pane does.
    throw std::runtime_error("Upload is not available in this version");
}

void TMainAutomationTarget::Download(const std::string&)
{
    throw std::runtime_error("Download is not available in this version");
}

void TMainAutomationTarget::ConnectToURL(const std::string&)
{
    throw std::runtime_error("ConnectToURL is not available in this version");
}

void TMainAutomationTarget::Show()
{
    // show alone would leave a hidden window behind others; raise and activate bring it to the
    // front with focus.
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}

void TMainAutomationTarget::Hide() { FWindow.hide(); }

} // namespace ui
