#include "ui/model/LocalFilesModel.h"

#include "ui/model/RemoteListModel.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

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

namespace {

using TFoundEntries = QList<QPair<QString, QFileInfo>>;

// The model's handler of its background reader's findings, when this Qt has it.
int FoundEntriesSlot()
{
    static const int slot = QFileSystemModel::staticMetaObject.indexOfMethod(
        QMetaObject::normalizedSignature("_q_fileSystemChanged(QString,QList<QPair<QString,QFileInfo>>)").constData());
    return slot;
}

} // namespace

void TLocalFilesModel::AddEntries(const QString& Folder, const QStringList& Names)
{
    const QString folder = Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
    if (const int slot = FoundEntriesSlot(); slot >= 0) {
        QString path = QDir::cleanPath(folder);
        TFoundEntries found;
        found.reserve(Names.size());
        for (const QString& name : Names)
            found.push_back({name, QFileInfo(folder + name)});
        void* args[] = {nullptr, &path, &found};
        qt_metacall(QMetaObject::InvokeMetaMethod, slot, args);
        return;
    }
    // One by one; a row added by its path shows whatever the filters say.
    const QStringList filters = nameFilters();
    std::vector<QRegularExpression> masks;
    for (const QString& m : filters)
        masks.push_back(QRegularExpression::fromWildcard(m, Qt::CaseInsensitive));
    for (const QString& name : Names) {
        const bool shown = masks.empty() || std::any_of(masks.begin(), masks.end(), [&](const QRegularExpression& m) {
                               return m.match(name).hasMatch();
                           });
        if (shown)
            index(folder + name);
    }
}

void TLocalFilesModel::SortNow()
{
    FSortBatch.stop();
    FLastSort.start();
    QFileSystemModel::sort(FSortColumn, FSortOrder);
}

} // namespace ui
