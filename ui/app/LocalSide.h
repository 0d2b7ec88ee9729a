#pragma once
// The local side of the main window: the local folders in tabs, the folder
// drop-down, the side's buttons, the local list's menu for its empty area and the
// state refresh of the local commands, all pointed at the current local pane.
#include <QObject>

#include <functional>
#include <string>

class QAbstractItemView;
class QComboBox;
class QMenu;
class QPoint;
class QTabWidget;
class QToolButton;
class QWidget;

namespace platform {
class UserRegistry;
}

namespace ui {

class TCommandActions;
class TCustomView;
class THostView;
struct TOptions;

class TLocalSide : public QObject {
public:
    // What the side asks of the rest of the window.
    struct TLinks {
        std::function<THostView*()> CurrentHost;               // the host side's current pane
        std::function<void(const std::string& Line)> LogError; // a line for the current host tab's log
        std::function<void()> SelectionChanged;                // the current list's selection changed
        std::function<QMenu*()> NewMaskMenu;                   // the menu under the File Mask button
    };
    TLocalSide(QWidget& Window, TOptions& Options, TCommandActions& Commands, TLinks Links);

    // Makes the pane of a local tab (the tab page is its owner). Tests may swap it.
    static std::function<TCustomView*(QWidget* Page)> PaneFactory;

    // The side's panel: its tool bar, the folder drop-down and the tabs.
    QWidget* Create();
    QWidget* Panel() const { return pnlLocal; }
    QTabWidget* Tabs() const { return pgctrlLocal; }

    TCustomView* CurrentView() const { return FCurrentView; }
    QAbstractItemView* CurrentList() const { return FCurrentList; }
    TCustomView* ViewOfTab(int Index) const;

    bool NewView();
    // Shows Path in the current tab (InCurrent) or in a tab of its own; false when
    // it was not there (told in the log) or a new tab was made for it.
    bool OpenFolder(const std::string& Path, bool InCurrent);
    void CloseTab();
    // Removes every tab at once (the window is going).
    void RemoveAllTabs();

    // A pane's report: the local commands follow the current pane's selection.
    void UpdateState(TCustomView* Sender, int State, int NumSelected);
    void RefreshCommands();
    void FolderChanged(TCustomView* Sender);
    // A double click on a file (folders open in the pane), by the double-click setting.
    void DoubleClick(TCustomView* Sender, int Item);

    // View styles (0 large icons .. 3 details): the current list's, and the button's position.
    int ViewStyle() const;
    void StepViewStyle();
    void SetViewStyle(int Style);
    // Every tab's list takes Style, and the button's position is Style.
    void SetAllViewStyles(int Style);
    // The view button (its menu is the window's) and the empty area's menu.
    void CreateViewControls(QMenu* ViewMenu, QObject* PressWatcher);
    QToolButton* ViewButton() const { return btnLocalView; }
    QToolButton* MaskButton() const { return btnLocalMask; }

    void SaveColumnWidths(platform::UserRegistry& Registry) const;

private:
    void BindCommands();
    void TabChanged();
    void FillTree();
    void EditWith();
    void ChooseFolder();
    void PopEmptyAreaMenu(const QPoint& GlobalPos);
    // A new tab's list: the side's current style, the empty area's menu and the column widths.
    void PrepareNewTabList(TCustomView* Pane);

    QWidget& FWindow;
    TOptions& FOptions;
    TCommandActions& FCommands;
    TLinks FLinks;
    TCustomView* FCurrentView = nullptr;
    QAbstractItemView* FCurrentList = nullptr;
    int FViewStyle = 0; // the view button's position
    QWidget* pnlLocal = nullptr;
    QTabWidget* pgctrlLocal = nullptr;
    QComboBox* cmboLocalTree = nullptr;
    QToolButton* btnLocalMask = nullptr;
    QToolButton* btnLocalView = nullptr;
    QMenu* PopLocal = nullptr;
};

} // namespace ui
