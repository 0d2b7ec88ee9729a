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

TLocalFilesModel::TLocalFilesModel(QObject* Parent)
    : QFileSystemModel(Parent),
      FSortPace(SortBatchMs, [this] { QFileSystemModel::sort(FSortColumn, FSortOrder); })
{
    setIconProvider(&ExtensionIcons());
}

void TLocalFilesModel::sort(int Column, Qt::SortOrder Order)
{
    const bool same = Column == FSortColumn && Order == FSortOrder;
    FSortColumn = Column;
    FSortOrder = Order;
    // The model's own re-sort for entries that arrived waits for the batch's time.
    if (same && !FSortPace.Due())
        return;
    if (!same)
        FSortPace.Happened();
    QFileSystemModel::sort(FSortColumn, FSortOrder);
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

} // namespace ui
