// The local list's column widths in the per-user registry, as the host list keeps its own.
#include "ui/model/ColumnWidths.h"
#include "ui/views/HostListView.h"
#include "ui/views/LocalView.h"

namespace ui {

void TLocalView::LoadColumnWidths(const platform::UserRegistry& Registry)
{
    QHeaderView* header = LocalList()->horizontalHeader();
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c)
        widths.push_back(header->sectionSize(c));
    LoadListColumnWidths(widths, Registry, ColumnWidthsSection, ColumnNameFormat(false));
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, widths[c]);
}

void TLocalView::SaveColumnWidths(platform::UserRegistry& Registry) const
{
    QHeaderView* header = LocalList()->horizontalHeader();
    std::vector<int> widths;
    for (int c = 0; c < header->count(); ++c)
        widths.push_back(header->sectionSize(c));
    SaveListColumnWidths(widths, Registry, ColumnWidthsSection, ColumnNameFormat(false));
}

} // namespace ui
