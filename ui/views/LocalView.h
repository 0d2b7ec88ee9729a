#pragma once
// The pane that shows the local file system: one folder of a file-system model
// (listed in the background and watched for changes), mapped onto the pane
// operations. Files are deleted to the desktop's trash; cut, copy and paste go
// through the clipboard as the desktop's file managers do.
#include "ui/model/Pace.h"
#include "ui/views/CustomView.h"

#include <QPointer>
#include <QTimer>

#include <functional>

#include <string>

class QFileSystemModel;
class QMenu;
class QPoint;
class QTableView;

namespace platform {
class UserRegistry;
}

namespace ui {

class TFolderRowsModel;

class TLocalView : public TCustomView {
    Q_OBJECT
public:
    explicit TLocalView(QWidget* Owner);
    ~TLocalView() override;

    std::string GetMask() const override;
    void SetMask(const std::string& Value) override;
    bool CopyFrom(TCustomView* Source) override;
    bool OpenItem(TPaneItem Item) override;
    std::string GetItemName(TPaneItem Item) const override;
    std::string GetItemPath(TPaneItem Item) const override;
    bool IsFolder(TPaneItem Item) const override;
    bool IsLink(TPaneItem Item) const override;
    // On the disk, whatever the list shows.
    bool StillListed(const TPaneItemId& Id) const override;
    int64_t GetItemSize(TPaneItem Item) const override;
    double GetItemDate(TPaneItem Item) const override;
    bool ChangeFolder(const std::string& Path) override;
    bool ChangeFolderAndWait(const std::string& Path) override;
    bool UpLevel() override;
    bool CreateFolder(const std::string& Path, bool EditName) override;
    bool DeleteSelected(bool Confirm) override;
    bool ShowProperties() override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    bool IsEditing() const override;
    bool Refresh() override;
    bool RenameItem(const std::string& OldName, const std::string& NewName) override;
    void FileAdded(engine::TTransferItem* Sender, const std::string& Folder, const std::string& Name, int32_t Attr,
                   int64_t Size, double Date) override;
    void FileChanged(engine::TTransferItem* Sender, const std::string& Folder, const std::string& Name) override;

    // The folder the list shows (with "/"), whatever SetFolder stored since.
    std::string ListedFolder() const;
    // The row of Name in the shown folder, -1 when it is not listed (yet). Files
    // that arrived and wait for their batch are listed first.
    TPaneItem FindItem(const std::string& Name) const;
    // Lists the files that arrived and wait for their batch, now.
    void ShowArrivals() const;
    // The free space of the listed folder's disk, in the status bar, as it is now.
    void ShowFreeSpace() const;
    // Whether the shown folder has been read completely at least once.
    bool Loaded() const { return FLoaded; }
    QTableView* LocalList() const;
    // The pane's context menu (Open, Cut, Copy, Paste, Delete, Rename, Properties)
    // for the current selection; the caller owns it.
    QMenu* CreateItemMenu(QWidget* Parent);

    // A right click on no item asks for this menu (at a global position); without
    // it the item menu shows there too.
    std::function<void(const QPoint& GlobalPos)> OnEmptyAreaMenu;

    // The list's column widths, kept beside the host list's ("LocalCol%d").
    void LoadColumnWidths(const platform::UserRegistry& Registry);
    void SaveColumnWidths(platform::UserRegistry& Registry) const;

    // The free-space text of status panel 3 for Folder ("" when unknown).
    static std::string FreeSpaceText(const std::string& Folder);

signals:
    // The shown folder has been read (again); FillComplete has run.
    void FolderLoaded();

private:
    void CreateListView(QWidget* Parent);
    void NewFileModel();
    void ApplyMask();
    void FillComplete();
    void UpdateFolderStatus();
    void ListViewContextMenu(const QPoint& At);
    bool ListViewEdited(TPaneItem Item, const QString& NewName);
    QStringList SelectedPaths() const;
    void ClipboardFiles(bool Cut);
    // Copies or moves Paths into Folder, asking before replacing; true when all went.
    bool PasteInto(const QStringList& Paths, const QString& Folder, bool Move);

    QFileSystemModel* FFiles = nullptr;
    TFolderRowsModel* FRows = nullptr;
    std::string FFileFilter; // the mask as given; empty shows everything
    std::string FListed;     // the folder the model shows, with "/"
    bool FLoaded = false;
    // A shown folder read again after a change reports its totals once per this time.
    static constexpr int RelistBatchMs = 300;
    QTimer FRelisted;
    // Files a transfer writes into the shown folder: the quiet time after the last one
    // before the folder is read again, the folder they came into, and where the list
    // was scrolled to when it is read again (-1: nothing to restore).
    static constexpr int ArrivalsQuietMs = 1000;
    QTimer FArrivals;
    std::string FArrivalsFolder;
    // The last folder a transfer wrote into, the listed folder then, and whether
    // they were the same folder: files of one folder arrive one after another.
    std::string FWrittenFolder, FWrittenListed;
    bool FWrittenIsListed = false;
    // Files that arrived in the shown folder join the list together, once per this
    // time (and at once when their queue has nothing more waiting): one change of
    // the list and one repaint for many files, not one each.
    static constexpr int ArrivalsBatchMs = 250;
    mutable QTimer FArrivalsBatch;
    mutable QStringList FArrived; // names in the shown folder, in the order they came
    int FRestoreScroll = -1;
    void ArrivalsEnded();
    // The totals in the status bar follow the rows (a mask applied, files that came
    // or went, a size that changed), a few times a second at most.
    static constexpr int TotalsPaceMs = 250;
    TPace FTotalsPace;
    void RowsChanged();
    void ShowTotals();
};

} // namespace ui
