/*
 * Serves a host pane's list view from a shared listing: FRows holds indexes into the
 * TRemoteListing, and texts, icons and types are derived on demand in data() through Entry,
 * ListingName, Caption and TypeText. SetRows and Clear reset the model, AddRows appends and
 * RowsChanged repaints. Sort builds one sort item per row with precomputed keys, reorders FRows
 * and remaps persistent indexes so selections follow their rows. File-scope helpers cache type
 * info and icons in function-level static hashes and format the size and date columns; edits in
 * place leave through OnEdited without changing the row.
 */
#include "ui/model/RemoteListModel.h"

#include "engine/files/FTPUtils.h"
#include "ui/model/RemoteSortOrder.h"
#include "ui/model/SortKeys.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ui {

namespace {

std::string ExtensionOf(const std::string& Name)
{
    // Text after the last dot, empty when there is none or the name ends in it: "a.tar.gz" gives
    // "gz", "notes." gives "", ".profile" gives "profile".
    auto dot = Name.rfind('.');
    if (dot == std::string::npos || dot + 1 == Name.size())
        return {};
    return Name.substr(dot + 1);
}

// The icon with the link arrow in its lower left corner, as links are shown.
const QIcon& CachedLinkIcon(const QString& name)
{
    // One linked icon per icon name, made on first request and kept for the process.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(name);
    if (it != icons.end())
        return *it;
    const QIcon base = FileTypeIcon(name);
    const QIcon arrow = QIcon::fromTheme(QStringLiteral("emblem-symbolic-link"));
    QIcon linked;
    // Each listed size the base icon renders at gets the arrow over it; sizes that give a null
    // pixmap are left out of the icon.
    for (int size : {16, 22, 32, 48}) {
        QPixmap pixmap = base.pixmap(size, size);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        const int e = size / 2;
        // The arrow is e by e pixels with its top at size - e: for 32 it covers x 0 to 15 and y 16
        // to 31.
        painter.drawPixmap(0, size - e, arrow.pixmap(e, e));
        painter.end();
        linked.addPixmap(pixmap);
    }
    return *icons.insert(name, linked);
}

} // namespace

const QIcon& FileTypeIcon(const QString& IconName)
{
    // The result, fallback included, is cached per name, so each name is looked up in the theme at
    // most once; a name the theme lacks gets the plain-text icon.
    static QHash<QString, QIcon> icons;
    auto it = icons.find(IconName);
    if (it == icons.end())
        it = icons.insert(IconName, QIcon::fromTheme(IconName, QIcon::fromTheme(QStringLiteral("text-x-generic"))));
    return *it;
}

const TFileTypeInfo& FileTypeByExtension(const std::string& Name)
{
    static QHash<QString, TFileTypeInfo> cache;
    // The lower-cased extension is the cache key, so "A.TXT" and "b.txt" share one entry and all
    // names without an extension share the empty key.
    const QString ext = QString::fromStdString(ExtensionOf(Name)).toLower();
    auto it = cache.find(ext);
    if (it != cache.end())
        return *it;
    TFileTypeInfo info;
    if (ext.isEmpty()) {
        info = {QStringLiteral("File"), QStringLiteral("text-x-generic")};
    } else {
        static QMimeDatabase db;
        // A made-up file name carrying only the extension lets the database match by extension
        // alone, without reading any file.
        const QMimeType mime = db.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
        // No match (the database's default type) gives "<ext> File" with the generic icon, as "xyz
        // File" for "a.xyz"; a match uses its comment and its own icon when the theme has it, else
        // its generic icon name.
        if (!mime.isValid() || mime.isDefault())
            info = {ext + QStringLiteral(" File"), QStringLiteral("text-x-generic")};
        else
            info = {mime.comment(), QIcon::hasThemeIcon(mime.iconName()) ? mime.iconName() : mime.genericIconName()};
    }
    return *cache.insert(ext, info);
}

void ResolveLinkKind(const std::string& Name, TRemoteEntry& Entry)
{
    // Only links whose kind is not fixed are touched, and the folder bit is only ever set here,
    // never cleared.
    if (!(Entry.Attr & engine::RemoteAttrLink) || (Entry.Attr & engine::RemoteAttrLinkKindFixed))
        return;
    const std::string target = LinkTarget(Name);
    // "." and ".." are folders whatever their dots say.
    const size_t slash = target.find_last_of('/');
    const std::string last = slash == std::string::npos ? target : target.substr(slash + 1);
    auto p = target.find_last_of("./");
    // "pub/", "a/b" and "pub" (no dot or slash) are folders, as are "a/." and "a/.."; "a/b.txt"
    // stays a file because its last "." comes after its last "/".
    if (p == std::string::npos || target[p] == '/' || last == "." || last == "..")
        Entry.Attr |= engine::RemoteAttrFolder;
}

std::string HostSizeText(int64_t Size, bool ShowSizeInBytes)
{
    if (Size < 0)
        Size = 0;
    if (ShowSizeInBytes)
        return FormatThousands(std::to_string(Size));
    // Kilobytes are rounded up: 1 and 1024 bytes give "1KB", 1025 gives "2KB", 0 gives "0KB";
    // thousands separators apply in both forms.
    return FormatThousands(std::to_string(Size / 1024 + (Size % 1024 != 0))) + "KB";
}

QDate DateFromDays(double Date)
{
    // Floor drops the time of day and keeps a negative value on the earlier day: -0.25 is
    // 1899-12-29.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(Date)));
}

// The date and the time of day to the minute, as far as listings give it: the
// locale's short form without its seconds (the C locale's has them).
QString HostDateText(double Date, bool DateOnly)
{
    const double day = std::floor(Date);
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(day));
    QLocale locale;
    const QString date = locale.toString(d, QLocale::ShortFormat);
    if (DateOnly)
        return date;
    const QTime t =
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::lround((Date - day) * 86400000.0)) % 86400000);
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    // Removing ":ss", ".ss" or ":s" from the short time format leaves hours and minutes:
    // "HH:mm:ss" becomes "HH:mm".
    const QString minutes = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return date + QLatin1Char(' ') + locale.toString(t, minutes);
}

TRemoteListModel::TRemoteListModel(QObject* Parent) : QAbstractTableModel(Parent)
{}

void TRemoteListModel::SetRows(std::shared_ptr<TRemoteListing> Listing, std::vector<int> Rows)
{
    // A reset, not row signals: the view drops all its indexes and its selection, as a new listing
    // or order requires.
    beginResetModel();
    FListing = std::move(Listing);
    FRows = std::move(Rows);
    endResetModel();
}

void TRemoteListModel::Clear()
{
    // Afterwards Count is 0, so data() returns nothing for every index while the listing is null.
    SetRows(nullptr, {});
}

void TRemoteListModel::AddRows(const std::vector<int>& Rows)
{
    if (Rows.empty())
        return;
    // The new rows follow the last one: with 10 shown and 3 added the view is told of rows 10 to
    // 12; FListing is not replaced, so the indexes must belong to the listing shown.
    beginInsertRows({}, Count(), Count() + int(Rows.size()) - 1);
    FRows.insert(FRows.end(), Rows.begin(), Rows.end());
    endInsertRows();
}

void TRemoteListModel::RowsChanged()
{
    // One dataChanged over every cell repaints all shown rows; an empty list sends nothing.
    if (!FRows.empty())
        emit dataChanged(index(0, 0), index(Count() - 1, ColumnCount - 1));
}

TRemoteEntry* TRemoteListModel::Entry(int Row) const
{
    // FRows.at throws std::out_of_range for a row outside the list; whenever rows are shown the
    // listing must be set.
    return FListing->Objects(FRows.at(Row));
}

const std::string& TRemoteListModel::ListingName(int Row) const
{
    return FListing->Strings(FRows.at(Row));
}

std::string TRemoteListModel::Caption(int Row) const
{
    const TRemoteEntry* e = Entry(Row);
    // A link shows the name LinkName takes from the listed text; a null entry counts as a plain
    // file.
    return e && (e->Attr & engine::RemoteAttrLink) ? LinkName(ListingName(Row)) : ListingName(Row);
}

QString TRemoteListModel::TypeText(int Row) const
{
    const TRemoteEntry* e = Entry(Row);
    // The link test comes first, so a link to a folder reads "Shortcut to <target>", not "File
    // Folder".
    if (e && (e->Attr & engine::RemoteAttrLink))
        return QStringLiteral("Shortcut to ") + QString::fromStdString(LinkTarget(ListingName(Row)));
    if (e && (e->Attr & engine::RemoteAttrFolder))
        return QStringLiteral("File Folder");
    return FileTypeByExtension(ListingName(Row)).Text;
}

void TRemoteListModel::Sort(int Column)
{
    // With fewer than two rows nothing moves and no layout signals are sent.
    if (FRows.size() < 2)
        return;
    const int n = Count();
    // The sign, the direction, goes on to SortRemoteItems unchanged; c picks the column, 1 name, 2
    // size, 3 type, 4 modified.
    const int c = std::abs(Column);
    // Each row becomes one sort item; its key is made once, before the sort.
    TSortItems items(n);
    for (int r = 0; r < n; ++r) {
        const TRemoteEntry* e = Entry(r);
        items[r].Row = static_cast<uint32_t>(r);
        items[r].Folder = e && (e->Attr & engine::RemoteAttrFolder);
    }
    // Collation keys are made only for the rows that compare by name: all rows for
    // the name column, the folders for size and type.
    TSortKeys names;
    if (c <= 3) {
        // The rows that get a key: all of them for the name column, else the folders.
        std::vector<int> folders;
        if (c != 1)
            for (int r = 0; r < n; ++r)
                if (items[r].Folder)
                    folders.push_back(r);
        // With c = 2 and folders at rows 3 and 7, keyed is 2 and rowOf maps key 0 to row 3 and key
        // 1 to row 7.
        const int keyed = c == 1 ? n : static_cast<int>(folders.size());
        auto rowOf = [&](int i) { return c == 1 ? i : folders[i]; };
        // Buffers of about the right size: the first keys tell the mean length.
        int mean = 0;
        // Only above 1000 keyed rows: the first 64 captions are keyed into a throwaway set, and
        // the byte span from the first key's start to the last key's end, divided by 64, is the
        // mean key length.
        if (keyed > 1000) {
            TSortKeys sample;
            const int probe = 64;
            for (int i = 0; i < probe; ++i)
                sample.Add(QString::fromStdString(Caption(rowOf(i))));
            mean = static_cast<int>(sample.Key(probe - 1).data() + sample.Key(probe - 1).size() - sample.Key(0).data())
                   / probe;
        }
        // Read on several threads at once: nothing here changes the listing.
        const int first = names.AddNames(
            keyed,
            [&](int i, std::string& scratch) -> std::string_view {
                // A plain name is returned as a view of the listed string with no copy; a link's
                // name is built in the caller's scratch string, which the view then points into.
                const int r = rowOf(i);
                const TRemoteEntry* e = Entry(r);
                if (!e || !(e->Attr & engine::RemoteAttrLink))
                    return ListingName(r);
                scratch = LinkName(ListingName(r));
                return scratch;
            },
            mean + mean / 8 + 2);
        // AddNames returns the index of its first key and the keys follow in i order, so row
        // rowOf(i) gets key first + i.
        for (int i = 0; i < keyed; ++i)
            items[rowOf(i)].Key = static_cast<uint32_t>(first + i);
    }
    // The files' number for the other columns: size, type (the rank of its text's
    // key among the distinct type texts) or day; folders sort by day on the date.
    std::vector<int> typeRank;
    std::vector<int> typeOf;
    // Types sort by rank: each distinct file type text is keyed once, typeOf holds its key index
    // per row, and SortKeyRanks turns key indexes into collation order, so 5,000 files of 3 types
    // need 3 keys; folders are skipped and sort by their name key.
    if (c == 3) {
        TSortKeys types; // one key per distinct type text
        QHash<QString, int> typeIndex;
        typeOf.resize(n);
        for (int r = 0; r < n; ++r) {
            if (items[r].Folder)
                continue;
            const QString t = TypeText(r);
            auto it = typeIndex.find(t);
            if (it == typeIndex.end())
                it = typeIndex.insert(t, types.Add(t));
            typeOf[r] = *it;
        }
        typeRank = SortKeyRanks(types);
    }
    for (int r = 0; r < n; ++r) {
        const TRemoteEntry* e = Entry(r);
        // Head[0] is the number a row sorts by first: the day for every row on the modified
        // column, the size or type rank for files on columns 2 and 3; folders there have only
        // their name key, and a null entry counts as 0.
        if (c >= 4 && (c == 4 || items[r].Folder))
            items[r].Head[0] = SortNumberHead(e ? DayKey(e->Date) : 0);
        else if (c == 2 && !items[r].Folder)
            items[r].Head[0] = SortNumberHead(e ? e->Size : 0);
        else if (c == 3 && !items[r].Folder)
            items[r].Head[0] = SortNumberHead(typeRank[typeOf[r]]);
    }
    // Freed before the sort; items is likewise freed once the order is copied out.
    typeOf = {};
    SortRemoteItems(items, names, Column);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = static_cast<int>(items[i].Row);
    items = {};

    // The new order is stored between the two layout signals; persistentIndexList still holds old
    // rows, and newRowOf maps each old row to its new place, so a selection on old row 5 that
    // sorts first moves to row 0 in the same column.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(n);
    std::vector<int> rows(n);
    for (int i = 0; i < n; ++i) {
        rows[i] = FRows[order[i]];
        newRowOf[order[i]] = i;
    }
    FRows.swap(rows);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from)
        to.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TRemoteListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : Count();
}

int TRemoteListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TRemoteListModel::data(const QModelIndex& index, int role) const
{
    // Rows at or past Count give no data, which also covers an index kept from before a reset.
    if (!index.isValid() || index.row() >= Count())
        return {};
    const TRemoteEntry* e = Entry(index.row());
    const bool folder = e && (e->Attr & engine::RemoteAttrFolder);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case ColName:
            return QString::fromStdString(Caption(index.row()));
        case ColSize:
            if (folder || !e)
                return QString();
            // Bytes only when the callback is set and returns true; folders and null entries leave
            // the size cell empty.
            return QString::fromStdString(HostSizeText(e->Size, ShowSizeInBytes && ShowSizeInBytes()));
        case ColType:
            return TypeText(index.row());
        case ColModified:
            return e ? HostDateText(e->Date, e->Attr & engine::RemoteAttrDateOnly) : QString();
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == ColName) {
            const QString name =
                folder ? QStringLiteral("folder") : FileTypeByExtension(ListingName(index.row())).IconName;
            return e && (e->Attr & engine::RemoteAttrLink) ? CachedLinkIcon(name) : FileTypeIcon(name);
        }
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == ColSize)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant TRemoteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        static const char* titles[] = {"Name", "Size", "Type", "Modified"};
        // Titles follow the Column enum order; any other section gets an empty title.
        return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == ColSize ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TRemoteListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only the name column is editable in place and can start a drag.
    if (index.isValid() && index.column() == ColName)
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

bool TRemoteListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColName)
        return false;
    // The edit reaches the owner only through OnEdited; without it the edit is dropped.
    if (OnEdited)
        OnEdited(index.row(), value.toString());
    return false; // the caption stays until the server confirms the rename
}

} // namespace ui
