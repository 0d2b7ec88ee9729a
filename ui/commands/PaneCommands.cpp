#include "ui/commands/PaneCommands.h"

#include "ui/views/CustomView.h"

#include <QItemSelectionModel>

#include <cmath>

namespace ui {

std::vector<TCompareRow> CompareRowsOf(const TCustomView& Pane)
{
    constexpr double UnixEpochDays = 25569.0; // 1970-01-01 in days since 1899-12-30
    std::vector<TCompareRow> rows;
    for (int r = 0; r < Pane.RowCount(); ++r) {
        TCompareRow row;
        row.Name = Pane.GetItemName(r);
        row.Size = Pane.GetItemSize(r);
        row.Date = std::llround((Pane.GetItemDate(r) - UnixEpochDays) * 86400.0);
        row.IsFolder = Pane.IsFolder(r);
        rows.push_back(std::move(row));
    }
    return rows;
}

void SelectMarkedRows(TCustomView& Pane, const std::vector<bool>& Marked)
{
    if (Pane.ListView() && Pane.ListView()->selectionModel())
        Pane.ListView()->selectionModel()->clearSelection();
    for (int r = 0; r < int(Marked.size()); ++r)
        if (Marked[r])
            Pane.SelectItem(r, true);
}

} // namespace ui
