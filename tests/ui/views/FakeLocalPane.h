/*
 * Records the host pane's uploads and downloads as text lines in Transfers instead of running
 * them. ChangeFolder fills a list model from the Folders table, and the selection of the attached
 * list view supplies the names each line carries: CopyFrom reads the source pane's selection,
 * TransferTo its own, so rows must be selected before either is called. Items are plain files of
 * size and date zero, and the folder, rename, delete and property calls all return false.
 */
#pragma once
// A local pane for the host pane's drops: folders are a table of names, and the
// transfers it is asked for are recorded instead of run.
#include "ui/views/CustomView.h"

#include <QListView>
#include <QStandardItemModel>

#include <map>
#include <string>
#include <vector>

class TFakeLocalPane : public ui::TCustomView {
public:
    // Folder ("/x/") -> its names.
    std::map<std::string, std::vector<std::string>> Folders;
    // "upload <folder>: name,name" and "download into <folder>: name,name".
    std::vector<std::string> Transfers;

    explicit TFakeLocalPane(QWidget* Owner) : TCustomView(Owner)
    {
        // ExtendedSelection lets several rows be selected at once, which Names then joins into one
        // comma-separated line.
        auto* list = new QListView(Owner);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setModel(&FRows);
        AttachListView(list);
    }

    std::string GetMask() const override { return "*"; }
    bool CopyFrom(ui::TCustomView* Source) override
    {
        // The folder is this pane's, the names the source's, for example "download into
        // /home/u/x/: a.txt,b.doc".
        Transfers.push_back("download into " + FFolder + ": " + Names(*Source));
        return true;
    }
    bool TransferTo(ui::TCustomView* Dest) override
    {
        // For example "upload /home/u/x/: one.txt,two.txt to /pub/tree/", the line the upload test
        // expects.
        Transfers.push_back("upload " + FFolder + ": " + Names(*this) + " to " + Dest->GetFolder());
        return true;
    }
    bool OpenItem(ui::TPaneItem) override { return false; }
    std::string GetItemName(ui::TPaneItem Item) const override
    {
        // Item is a model row; a row with no item gives an empty name rather than failing.
        return FRows.item(Item) ? FRows.item(Item)->text().toStdString() : std::string();
    }
    std::string GetItemPath(ui::TPaneItem Item) const override { return FFolder + GetItemName(Item); }
    bool IsFolder(ui::TPaneItem) const override { return false; }
    bool IsLink(ui::TPaneItem) const override { return false; }
    int64_t GetItemSize(ui::TPaneItem) const override { return 0; }
    double GetItemDate(ui::TPaneItem) const override { return 0; }
    // An unknown path returns false and leaves the folder and rows as they were; a known one
    // replaces every row, in the table's order.
    bool ChangeFolder(const std::string& Path) override
    {
        if (!Folders.count(Path))
            return false;
        FFolder = Path;
        FRows.clear();
        for (const auto& name : Folders[Path])
            FRows.appendRow(new QStandardItem(QString::fromStdString(name)));
        return true;
    }
    bool ChangeFolderAndWait(const std::string& Path) override { return ChangeFolder(Path); }
    bool UpLevel() override { return false; }
    bool CreateFolder(const std::string&, bool) override { return false; }
    bool DeleteSelected(bool) override { return false; }
    bool ShowProperties() override { return false; }
    bool Refresh() override { return true; }
    bool RenameItem(const std::string&, const std::string&) override { return false; }
    void FileAdded(engine::TTransferItem*, const std::string&, const std::string&, int32_t, int64_t, double) override {}

private:
    static std::string Names(ui::TCustomView& View)
    {
        std::string names;
        // No comma before the first name; an empty selection gives an empty string.
        for (ui::TPaneItem r : View.SelectedItems())
            names += (names.empty() ? "" : ",") + View.GetItemName(r);
        return names;
    }
    QStandardItemModel FRows;
};
