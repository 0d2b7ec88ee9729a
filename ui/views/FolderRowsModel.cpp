/*
 * Shows the entries of one folder of a source model as a flat top-level list whose rows and
 * columns are the source's own under that folder. setSourceModel routes the source's row, layout,
 * data and reset signals through IsFolder, so only changes under the shown folder reach views.
 * SetFolderIndex resets the list for a new folder; changing the source clears the folder, so it
 * must be set again afterwards. Sizes, renames and local drops go to the SizeText, RenameRow and
 * DropFiles callbacks instead of the source. Remote items dragged from this program's own host
 * list are handed back to the pane that started the drag.
 */
#include "ui/views/FolderRowsModel.h"

#include "ui/dnd/DataObject.h"
#include "ui/dnd/DnDFormats.h"

#include "ui/views/LocalFileOps.h"

#include <QFileSystemModel>
#include <QMimeData>

namespace ui {

TFolderRowsModel::TFolderRowsModel(QObject* Parent) : QAbstractProxyModel(Parent)
{}

void TFolderRowsModel::setSourceModel(QAbstractItemModel* Source)
{
    // The whole model resets around the swap. The old folder index belongs to the old source, so
    // it is cleared, and every connection from the old source to this proxy is cut first.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    FFolder = QPersistentModelIndex();
    QAbstractProxyModel::setSourceModel(Source);
    if (Source) {
        connect(Source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex& p, int first, int last) {
                    // Rows under the shown folder keep their source numbers, so a source insert of
                    // rows 3 to 5 under it becomes an insert of flat rows 3 to 5. Inserts anywhere
                    // else are not seen.
                    if (IsFolder(p))
                        beginInsertRows({}, first, last);
                });
        connect(Source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& p, int, int) {
            // The check is repeated rather than remembered; the parent matches the one in the
            // about-to signal, so each begin gets its end.
            if (IsFolder(p))
                endInsertRows();
        });
        connect(Source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex& p, int first, int last) {
                    if (IsFolder(p))
                        beginRemoveRows({}, first, last);
                });
        connect(Source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex& p, int, int) {
            if (IsFolder(p))
                endRemoveRows();
        });
        // The file-system model does not move rows; a move is taken as a new layout.
        connect(Source, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { SourceLayoutAboutToBeChanged(); });
        connect(Source, &QAbstractItemModel::rowsMoved, this, [this] { SourceLayoutChanged(); });
        connect(Source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { SourceLayoutAboutToBeChanged(); });
        connect(Source, &QAbstractItemModel::layoutChanged, this, [this] { SourceLayoutChanged(); });
        connect(Source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                    // Ranges under other parents are dropped; inside the folder the corners keep
                    // their row and column.
                    if (!IsFolder(tl.parent()))
                        return;
                    emit dataChanged(index(tl.row(), tl.column()), index(br.row(), br.column()), roles);
                });
        connect(Source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        // FFolder is persistent and may come out of a source reset invalid, which leaves the list
        // empty.
        connect(Source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(Source, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
    }
    endResetModel();
}

void TFolderRowsModel::SetFolderIndex(const QModelIndex& Folder)
{
    // Every row changes meaning, so this is a reset rather than row signals; an invalid index
    // gives an empty list.
    beginResetModel();
    FFolder = Folder;
    endResetModel();
}

void TFolderRowsModel::SourceLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged();
    // Each persistent proxy index is paired with a persistent source index, which the source
    // updates while it reorders.
    FLayoutProxy = persistentIndexList();
    FLayoutSource.clear();
    for (const QModelIndex& i : FLayoutProxy)
        FLayoutSource.push_back(QPersistentModelIndex(mapToSource(i)));
}

void TFolderRowsModel::SourceLayoutChanged()
{
    // Example: a row saved at flat 2 that the source sorts to row 7 under the folder becomes flat
    // 7. An entry that left the folder maps to invalid, and so does its persistent index.
    QModelIndexList now;
    for (const QPersistentModelIndex& s : FLayoutSource)
        now.push_back(mapFromSource(s));
    changePersistentIndexList(FLayoutProxy, now);
    FLayoutProxy.clear();
    FLayoutSource.clear();
    emit layoutChanged();
}

QModelIndex TFolderRowsModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    // Only the root has rows, and both coordinates are checked against the folder's counts, so an
    // index past the end is invalid.
    if (Parent.isValid() || Row < 0 || Column < 0 || Row >= rowCount() || Column >= columnCount())
        return {};
    return createIndex(Row, Column);
}

QModelIndex TFolderRowsModel::parent(const QModelIndex&) const
{
    return {};
}

QModelIndex TFolderRowsModel::sibling(int Row, int Column, const QModelIndex&) const
{
    return index(Row, Column);
}

QVariant TFolderRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Straight through: the base maps the section through row 0, which an empty folder lacks.
    return sourceModel() ? sourceModel()->headerData(Section, Orientation, Role) : QVariant();
}

int TFolderRowsModel::rowCount(const QModelIndex& Parent) const
{
    // No source or no folder gives an empty list, never the source's root entries.
    if (Parent.isValid() || !sourceModel() || !FFolder.isValid())
        return 0;
    return sourceModel()->rowCount(FFolder);
}

int TFolderRowsModel::columnCount(const QModelIndex& Parent) const
{
    if (Parent.isValid() || !sourceModel())
        return 0;
    // Asked even when FFolder is invalid, so the header keeps the source's top-level columns while
    // no folder is shown.
    return sourceModel()->columnCount(FFolder);
}

bool TFolderRowsModel::hasChildren(const QModelIndex& Parent) const
{
    // Rows never have children, so views draw no expanders.
    return !Parent.isValid() && rowCount() > 0;
}

QModelIndex TFolderRowsModel::mapToSource(const QModelIndex& Proxy) const
{
    if (!Proxy.isValid() || !sourceModel() || !FFolder.isValid())
        return {};
    return sourceModel()->index(Proxy.row(), Proxy.column(), FFolder);
}

QModelIndex TFolderRowsModel::mapFromSource(const QModelIndex& Source) const
{
    // Only direct children of the shown folder have a flat row; the folder itself and deeper
    // entries map to invalid.
    if (!Source.isValid() || !IsFolder(Source.parent()))
        return {};
    return index(Source.row(), Source.column());
}

QVariant TFolderRowsModel::data(const QModelIndex& Index, int Role) const
{
    // With SizeText set and a QFileSystemModel source, folders show an empty string and files the
    // callback's text for their byte size; any other case falls back to the source's text.
    if (Role == Qt::DisplayRole && Index.column() == 1 && SizeText) {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(Index);
        if (files && source.isValid())
            return files->isDir(source) ? QString() : SizeText(files->size(source));
    }
    return QAbstractProxyModel::data(Index, Role);
}

bool TFolderRowsModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    // Edits never reach the source: a column 0 edit returns RenameRow's result, and everything
    // else is refused.
    if (Role == Qt::EditRole && Index.column() == 0 && RenameRow)
        return RenameRow(Index.row(), Value.toString());
    return false;
}

Qt::ItemFlags TFolderRowsModel::flags(const QModelIndex& Index) const
{
    // The source's drop flag is cleared so only this rule decides: the empty area and folder rows
    // take drops, file rows do not, and nothing does without DropFiles.
    Qt::ItemFlags f = QAbstractProxyModel::flags(Index) & ~Qt::ItemIsDropEnabled;
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (DropFiles && (!Index.isValid() || (files && files->isDir(mapToSource(Index)))))
        f |= Qt::ItemIsDropEnabled;
    // Editable is likewise forced on or off by RenameRow alone, whatever the source allows.
    if (Index.isValid() && Index.column() == 0 && RenameRow)
        f |= Qt::ItemIsEditable;
    else
        f &= ~Qt::ItemIsEditable;
    return f;
}

// Local files, and remote items of this program's own lists (a virtual file the
// host pane downloads into the folder it is dropped on).
QStringList TFolderRowsModel::mimeTypes() const
{
    return {MimeUriList, MimeVirtualFile};
}

namespace {

// Remote items dragged out of this program's own host list, or null.
TDataObject* RemoteItemsOf(const QMimeData* Data)
{
    TDataObject* own = TDataObject::Own(Data);
    // A drag of this program counts as remote items only when it carries a drop window and the
    // virtual-file format.
    return own && own->HasDropWindow() && own->hasFormat(MimeVirtualFile) ? own : nullptr;
}

} // namespace

Qt::DropActions TFolderRowsModel::supportedDropActions() const
{
    return DropFiles ? Qt::CopyAction | Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropActions TFolderRowsModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QString TFolderRowsModel::DropFolder(const QModelIndex& Parent) const
{
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    // Without a QFileSystemModel there is no path, and the empty result makes canDropMimeData
    // refuse.
    if (!files)
        return {};
    // Onto a folder row: into it; anywhere else: into the shown folder.
    const QModelIndex target = Parent.isValid() ? mapToSource(index(Parent.row(), 0)) : QModelIndex(FFolder);
    // A file row, or a row that maps to nothing, falls back to the shown folder's path.
    return target.isValid() && files->isDir(target) ? files->filePath(target) : files->filePath(FFolder);
}

bool TFolderRowsModel::canDropMimeData(const QMimeData* Data, Qt::DropAction Action, int, int,
                                       const QModelIndex& Parent) const
{
    if (Action != Qt::CopyAction && Action != Qt::MoveAction)
        return false;
    // Remote items need only a target folder; local drops also need DropFiles and at least one
    // path read from the data.
    if (RemoteItemsOf(Data))
        return !DropFolder(Parent).isEmpty();
    return DropFiles && !ReadClipboardFiles(Data).Paths.isEmpty() && !DropFolder(Parent).isEmpty();
}

bool TFolderRowsModel::dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                                    const QModelIndex& Parent)
{
    if (!canDropMimeData(Data, Action, Row, Column, Parent))
        return false;
    // Dropped between rows means the shown folder, not the row's.
    const QModelIndex onto = Row < 0 ? Parent : QModelIndex();
    if (TDataObject* remote = RemoteItemsOf(Data)) {
        // The host pane that started the drag downloads its items into this folder.
        remote->DroppedInto(DropFolder(onto), Action == Qt::MoveAction ? OleEffectMove : OleEffectCopy);
        return false;
    }
    // The callback's result is not used; paths and target are read again here rather than carried
    // over from canDropMimeData.
    DropFiles(ReadClipboardFiles(Data).Paths, DropFolder(onto), Action == Qt::MoveAction);
    // The files moved themselves: the view must not remove any row.
    return false;
}

bool TFolderRowsModel::canFetchMore(const QModelIndex& Parent) const
{
    // The source loads the folder's entries on demand; the flat root stands for the folder.
    return !Parent.isValid() && sourceModel() && FFolder.isValid() && sourceModel()->canFetchMore(FFolder);
}

void TFolderRowsModel::fetchMore(const QModelIndex& Parent)
{
    if (!Parent.isValid() && sourceModel() && FFolder.isValid())
        sourceModel()->fetchMore(FFolder);
}

} // namespace ui
