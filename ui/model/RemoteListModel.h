#pragma once
// The rows of a host pane's list: one row per shown entry of the cached listing.
// A row is only an index into the listing the folder cache holds; texts, icons and
// types are made when the view asks for them, so a folder of 100,000 entries costs
// one model reset and a vector of indexes.
#include "engine/core/FTPEvents.h"
#include "engine/parsers/RemoteEntry.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QIcon>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

using engine::TRemoteEntry;
using engine::TRemoteListing;

// The shell-like type of a name, by its extension alone.
struct TFileTypeInfo {
    QString Text; // "plain text document", or "xyz File", or "File"
    QString IconName;
};
const TFileTypeInfo& FileTypeByExtension(const std::string& Name);
// The theme's icon of that name (a plain file's when the theme lacks it), made once.
const QIcon& FileTypeIcon(const QString& IconName);

// Fixes a link's kind from its target unless the user fixed it: a target whose last
// "." or "/" is a "/" (or that has neither) is a folder. Writes the folder bit into
// the entry, as the cache keeps it for every later display.
void ResolveLinkKind(const std::string& Name, TRemoteEntry& Entry);

// Size column text: "2KB" (rounded up) or, with ShowSizeInBytes, "1,234,567".
std::string HostSizeText(int64_t Size, bool ShowSizeInBytes);
// Modified column text: the locale's short date and short time, or the short date
// alone for an entry whose listing gave no time (DateOnly).
QString HostDateText(double Date, bool DateOnly = false);
// The calendar date of a date-time (days since 1899-12-30).
QDate DateFromDays(double Date);

class TRemoteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName, ColSize, ColType, ColModified, ColumnCount };

    explicit TRemoteListModel(QObject* Parent = nullptr);

    // Shows the given entries of Listing (indexes into it) in this order: one reset.
    void SetRows(std::shared_ptr<TRemoteListing> Listing, std::vector<int> Rows);
    void Clear();
    // Shows more entries of the listing shown, after the rows there are: the rows
    // shown keep their places (and the selection stays on them).
    void AddRows(const std::vector<int>& Rows);
    // Entries shown changed in place (size, date, the name's case).
    void RowsChanged();

    int Count() const { return static_cast<int>(FRows.size()); }
    int ListingIndex(int Row) const { return FRows.at(Row); }
    TRemoteEntry* Entry(int Row) const;
    const std::string& ListingName(int Row) const; // as listed ("a -> b" for a link)
    std::string Caption(int Row) const;            // the link name for a link
    QString TypeText(int Row) const;
    const std::shared_ptr<TRemoteListing>& Listing() const { return FListing; }

    // Sorts by column (1 name ... 4 modified, negative descending); selections and
    // other persistent indexes follow their rows.
    void Sort(int Column);

    // Whether the Size column shows bytes (asked at every paint, so a changed
    // setting shows without a new listing); kilobytes when unset.
    std::function<bool()> ShowSizeInBytes;
    // A caption edited in place; the row keeps its old caption (the rename is the
    // caller's, and the row changes only when the server confirmed it).
    std::function<void(int Row, const QString& NewName)> OnEdited;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::shared_ptr<TRemoteListing> FListing;
    std::vector<int> FRows;
};

} // namespace ui
