#pragma once
// One folder of a file-system model as a flat list: the folder's entries are the
// top-level rows, so the pane's row numbers are plain rows of this model. The
// file-system model lists in the background and watches the folder; this proxy
// passes its inserts, removals, sorts and changes on, mapped to flat rows.
#include <QAbstractProxyModel>
#include <QPersistentModelIndex>

#include <functional>

class QFileSystemModel;

namespace ui {

class TFolderRowsModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit TFolderRowsModel(QObject* Parent = nullptr);

    void setSourceModel(QAbstractItemModel* Source) override;
    // The folder whose entries are shown (an index of the source model).
    void SetFolderIndex(const QModelIndex& Folder);
    QModelIndex FolderIndex() const { return FFolder; }

    // Size column text of a file (folders show none); empty: the source's text.
    std::function<QString(qint64 Size)> SizeText;
    // Called instead of the source's rename when a caption is edited; true when renamed.
    std::function<bool(int Row, const QString& NewName)> RenameRow;
    // Local files dropped on the list: onto a folder row, into that folder, else
    // into the shown folder. Move: the drop asked for a move. Empty: no drops.
    std::function<bool(const QStringList& Paths, const QString& Folder, bool Move)> DropFiles;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    bool hasChildren(const QModelIndex& Parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& Proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& Source) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    bool canFetchMore(const QModelIndex& Parent) const override;
    void fetchMore(const QModelIndex& Parent) override;
    QModelIndex sibling(int Row, int Column, const QModelIndex& Index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                         const QModelIndex& Parent) const override;
    bool dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                      const QModelIndex& Parent) override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    bool IsFolder(const QModelIndex& SourceParent) const { return FFolder.isValid() && SourceParent == FFolder; }
    QString DropFolder(const QModelIndex& Parent) const;
    void SourceLayoutAboutToBeChanged();
    void SourceLayoutChanged();

    QPersistentModelIndex FFolder;
    QModelIndexList FLayoutProxy;               // persistent rows before a sort
    QList<QPersistentModelIndex> FLayoutSource; // the same rows in the source
};

} // namespace ui
