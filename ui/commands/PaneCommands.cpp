/*
 * Turns pane rows into plain item lists: every row, compare rows with dates in Unix seconds, and a
 * subset picked by flags.
 */
#include "ui/commands/PaneCommands.h"

#include "ui/views/CustomView.h"

#include <QItemSelectionModel>

#include <cmath>

namespace ui {

TPaneSelection AllItemsOf(const TCustomView& Pane)
{
    TPaneSelection items;
    for (int r = 0; r < Pane.RowCount(); ++r)
        items.push_back(Pane.ItemId(r));
    return items;
}

std::vector<TCompareRow> CompareRowsOf(const TPaneSelection& Items)
{
    constexpr double UnixEpochDays = 25569.0; // 1970-01-01 in days since 1899-12-30
    std::vector<TCompareRow> rows;
    for (const TPaneItemId& item : Items) {
        TCompareRow row;
        row.Name = item.Name;
        row.Size = item.Size;
        // Dates are days since 1899-12-30 with a fractional part. Example: 25570.5 gives (25570.5
        // − 25569) × 86400 = 129600, which is noon of 1970-01-02, rounded to the nearest second.
        row.Date = std::llround((item.Date - UnixEpochDays) * 86400.0);
        row.IsFolder = item.IsFolder;
        rows.push_back(std::move(row));
    }
    return rows;
}

TPaneSelection MarkedItems(const TPaneSelection& Items, const std::vector<bool>& Marked)
{
    TPaneSelection marked;
    // Stops at the shorter of the two lists, so surplus items or surplus flags are ignored.
    for (size_t i = 0; i < Items.size() && i < Marked.size(); ++i)
        if (Marked[i])
            marked.push_back(Items[i]);
    return marked;
}

} // namespace ui
