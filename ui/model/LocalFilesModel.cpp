#include "ui/model/LocalFilesModel.h"

#include "ui/model/RemoteListModel.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>

namespace ui {

namespace {

// Icons and types by extension, as the host list shows them.
class TExtensionIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType Type) const override { return QAbstractFileIconProvider::icon(Type); }
    QIcon icon(const QFileInfo& Info) const override
    {
        if (Info.isDir())
            return FileTypeIcon(QStringLiteral("folder"));
        return FileTypeIcon(FileTypeByExtension(Info.fileName().toStdString()).IconName);
    }
    QString type(const QFileInfo& Info) const override
    {
        if (Info.isDir())
            return QStringLiteral("Folder");
        return FileTypeByExtension(Info.fileName().toStdString()).Text;
    }
};

// One for every model: it holds no state of its own, and outlives them all.
TExtensionIconProvider& ExtensionIcons()
{
    static TExtensionIconProvider provider;
    return provider;
}

} // namespace

TLocalFilesModel::TLocalFilesModel(QObject* Parent) : QFileSystemModel(Parent)
{
    setIconProvider(&ExtensionIcons());
    FSortBatch.setSingleShot(true);
    QObject::connect(&FSortBatch, &QTimer::timeout, this, [this] { SortNow(); });
}

void TLocalFilesModel::sort(int Column, Qt::SortOrder Order)
{
    const bool same = Column == FSortColumn && Order == FSortOrder;
    FSortColumn = Column;
    FSortOrder = Order;
    if (same && FLastSort.isValid() && FLastSort.elapsed() < SortBatchMs) {
        // The model's own re-sort for entries that arrived: once the batch's time is up.
        if (!FSortBatch.isActive())
            FSortBatch.start(int(SortBatchMs - FLastSort.elapsed()));
        return;
    }
    SortNow();
}

void TLocalFilesModel::SortNow()
{
    FSortBatch.stop();
    FLastSort.start();
    QFileSystemModel::sort(FSortColumn, FSortOrder);
}

} // namespace ui
