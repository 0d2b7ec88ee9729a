#pragma once
// The host side of the main window: the remote hosts in tabs, the remote folder
// tree, the side's buttons, the busy panel, the host list's pop-up menu and the
// host commands behind them, and the state refresh of the host commands, all
// pointed at the current host pane.
#include "ui/model/PaneSelection.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace controls {
class TAnimate;
class TTreeCombo;
} // namespace controls

namespace ui {

class TCommandActions;
class TCustomView;
class THostView;
struct TOptions;

class THostSide : public QObject {
public:
    // What the side asks of the rest of the window.
    struct TLinks {
        std::function<TCustomView*()> CurrentLocal;     // the local side's current pane
        std::function<void(THostView& Pane)> PaneMade;  // the window's notifications go on it
        std::function<void(THostView& Pane)> PaneShown; // a tab became current: its caption and log
        std::function<void(THostView* Pane, int State, int NumSelected)> UpdateState; // a state to handle
        std::function<void(THostView& Pane)> TabClosing; // its log goes to the log file, its queue ends
        std::function<void(const std::string& SiteName)> SetCaption;
        std::function<void()> SelectionChanged; // the current list's selection changed
        std::function<QMenu*()> NewMaskMenu;    // the menu under the File Mask button
        std::function<bool()> ChooserAccept;    // true: a chooser took the double click
    };
    THostSide(QWidget& Window, TOptions& Options, TCommandActions& Commands, TLinks Links);

    // The side's panel: its tool bar, the folder tree and the tabs.
    QWidget* Create();
    QWidget* Panel() const { return pnlHost; }
    QTabWidget* Tabs() const { return pgctrlHost; }
    controls::TTreeCombo* TreeCombo() const { return cmboHostTree; }

    THostView* CurrentView() const { return FCurrentView; }
    QAbstractItemView* CurrentList() const { return FCurrentList; }
    THostView* ViewOfTab(int Index) const;

    bool NewView();
    void CloseTab();
    void RemoveTab(int Index);
    // Removes every tab at once (the window is going).
    void RemoveAllTabs();
    // Enabled while any host pane of a tab is logged in.
    void UpdateTreeEnabled();

    // The host commands brought up to date with Pane's state (the current pane's).
    void RefreshCommands(THostView& Pane, int NumSelected);
    // The current host list shows the busy cursor while its pane waits or transfers.
    void ListMouseMove();
    // A double click on a file (folders open in the pane), by the double-click setting.
    void DoubleClick(TCustomView* Sender, int Item);
    // A host pane's action download ended: open or view what arrived.
    void Transferred(THostView* Sender, const std::vector<std::string>& FileNames, int Reason);

    // The list's pop-up menu: its items enabled by the pane's state as it opens.
    QMenu* PopupMenu() const { return popHost; }
    void PopupShowing();
    void CreatePopupMenu();

    // View styles (0 large icons .. 3 details): the current list's, and the button's position.
    int ViewStyle() const;
    void StepViewStyle();
    void SetViewStyle(int Style);
    void SetAllViewStyles(int Style);
    QToolButton* ViewButton() const { return btnHostView; }
    QToolButton* MaskButton() const { return btnHostMask; }
    QToolButton* NewButton() const { return btnHostNew; }
    QToolButton* CloseButton() const { return btnHostClose; }

    // The host commands of the pop-up, the buttons and the Host menu.
    void Open();
    void View();
    void DownloadNow();
    void EditWith();
    void Rename();
    void Delete();
    void NewFolder();
    void ChangeFolder();
    void SendToAnyHostFolder();
    void SendToAnyLocalFolder();
    void SendToClipboardAsName();
    void LinkPointsToFile();

private:
    void BindCommands();
    void TabChanged();
    void MoveBusyPanel();
    QAction* PopupItem(const char* Name) const;

    QWidget& FWindow;
    TOptions& FOptions;
    TCommandActions& FCommands;
    TLinks FLinks;
    THostView* FCurrentView = nullptr;
    QAbstractItemView* FCurrentList = nullptr;
    int FViewStyle = 0; // the view button's position
    // The host list that had the keyboard focus when the busy panel took its place.
    QPointer<QAbstractItemView> FListFocusBeforeBusy;
    QWidget* pnlHost = nullptr;
    QTabWidget* pgctrlHost = nullptr;
    controls::TTreeCombo* cmboHostTree = nullptr;
    QWidget* pnlAVI = nullptr;
    controls::TAnimate* aviHost = nullptr;
    QToolButton *btnHostNew = nullptr, *btnHostClose = nullptr, *btnHostMask = nullptr, *btnHostView = nullptr;
    QMenu* popHost = nullptr;
};

} // namespace ui
