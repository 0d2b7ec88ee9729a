#pragma once
// The common base of the panes a main-window tab shows. It keeps the folder, the
// byte totals of the folder and of the selection, the status bar, and turns the
// keys and double clicks of the list into pane operations. Rows are given as row
// numbers of the list's model (-1: none).
#include "engine/transfer/TransferLinks.h"
#include "ui/model/Options.h"
#include "ui/model/PaneSelection.h"
#include "ui/transfer/TransferJobPanes.h"
#include "ui/views/PaneStatusBar.h"

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

class QItemSelection;
class QWidget;

namespace ui {

class TPaneStatusBar;
class TCustomView;

using TPaneItem = int;

using TFileChangingEvent = std::function<void(TCustomView* Sender, const std::string& Location)>;
using TPaneNotifyEvent = std::function<void(TCustomView* Sender)>;
using TPerformDoubleClickEvent = std::function<void(TCustomView* Sender, TPaneItem Item)>;
using TUpdateStateEvent = std::function<void(TCustomView* Sender, int State, int NumSelected)>;
using TTransferEvent = std::function<void(TCustomView* Sender, TCustomView*& Destination)>;

class TCustomView : public QObject, public engine::TTransferDestView, public ITransferJobPane {
    Q_OBJECT
public:
    // Owner: the tab page; the status bar is placed on it.
    explicit TCustomView(QWidget* Owner);
    ~TCustomView() override;

    TFileChangingEvent OnFileChanging;
    TPaneNotifyEvent OnFolderChanged;
    TPerformDoubleClickEvent OnPerformDoubleClick;
    TUpdateStateEvent OnUpdateState;
    TTransferEvent OnTransfer;
    bool DoUpdates = true;

    QAbstractItemView* ListView() const { return FListView; }
    TPaneStatusBar* StatusBar() const { return FStatusBar; }
    QWidget* Owner() const { return FOwner; }
    char Seperator() const override { return FSeperator; }

    // The settings the pane reads (sizes in bytes, dot files...); the main
    // window's record, else the defaults.
    void SetOptions(const TOptions* Options) { FOptions = Options; }
    const TOptions& Options() const override;

    std::string GetFolder() override;
    virtual void SetFolder(const std::string& Value);
    virtual std::string GetMask() const = 0;
    virtual void SetMask(const std::string& Value);

    virtual bool CopyFrom(TCustomView* Source) = 0;
    virtual bool OpenItem(TPaneItem Item) = 0;
    void PerformDoubleClick(TPaneItem Item);

    std::string GetItemName(TPaneItem Item) const override = 0;
    virtual std::string GetItemPath(TPaneItem Item) const = 0;
    bool IsFolder(TPaneItem Item) const override = 0;
    virtual bool IsLink(TPaneItem Item) const = 0;
    int64_t GetItemSize(TPaneItem Item) const override = 0;
    double GetItemDate(TPaneItem Item) const override = 0;
    bool ChangeFolder(const std::string& Path) override = 0;
    bool ChangeFolderAndWait(const std::string& Path) override = 0;
    virtual bool UpLevel() = 0;
    virtual bool CreateFolder(const std::string& Path, bool EditName) = 0;
    virtual bool DeleteSelected(bool Confirm) = 0;
    virtual bool ShowProperties() = 0;
    virtual void CutToClipboard() {}
    virtual void CopyToClipboard() {}
    virtual void PasteFromClipboard() {}
    bool RenameSelected();
    // A caption is being edited in place.
    virtual bool IsEditing() const { return false; }
    void SelectAll() override;
    void InvertSelection();
    virtual bool Refresh() = 0;
    virtual bool RenameItem(const std::string& OldName, const std::string& NewName) = 0;
    virtual bool TransferTo(TCustomView* Dest);

    // Rows of the list, selected rows in list order, the focused row (-1: none).
    int RowCount() const override;
    std::vector<TPaneItem> SelectedItems() const;
    TPaneItem FocusedItem() const;
    void SelectItem(TPaneItem Item, bool Selected = true);
    // Adds the rows (ascending) to the selection at once: one change of the
    // selection, its runs of neighbouring rows as single ranges.
    void SelectItems(const std::vector<TPaneItem>& Items);

    // The selection as item identities, in list order: what a command takes before
    // its first prompt or wait, and works from afterwards (ui/model/PaneSelection.h).
    TPaneItemId ItemId(TPaneItem Item) const;
    TPaneSelection TakeSelection() const override;
    // The row now showing Id; -1 when the pane shows another folder or no such row.
    TPaneItem FindItem(const TPaneItemId& Id) const;
    // Whether the item is still there: by default, in the shown rows when the pane
    // still shows its folder (true when it cannot tell).
    bool StillListed(const TPaneItemId& Id) const override;
    // Selects exactly the rows of Items that are still shown.
    void SelectOnly(const TPaneSelection& Items);

    // A transfer job's view of the pane.
    QObject* JobObject() override { return this; }
    engine::TTransferDestView* JobDestView() override { return this; }

    void UpdateStatus();
    int64_t TotalBytes() const { return FTotalBytes; }
    int64_t SelectedBytes() const { return FSelectedBytes; }

protected:
    // The descendant makes its list and hands it over here (with a model set).
    void AttachListView(QAbstractItemView* List);
    void ListViewDblClick();
    void ListViewEnter();
    void ListViewExit();
    void ListViewSelectItem(const QItemSelection& Selected, const QItemSelection& Deselected);
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    QWidget* FOwner;
    QPointer<QAbstractItemView> FListView;
    QPointer<TPaneStatusBar> FStatusBar;
    std::string FFolder;
    char FSeperator = '/';
    // Where FindItem starts its next search: after the row it found last.
    mutable int FNextFindRow = 0;
    int64_t FSelectedBytes = 0;
    int64_t FTotalBytes = -1; // -1: the next UpdateStatus adds up both totals
    const TOptions* FOptions = nullptr;
};

} // namespace ui
