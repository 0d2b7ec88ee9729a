#include "ui/views/HeaderColumnWidths.h"

#include "ui/model/ColumnWidths.h"

#include <QHeaderView>

#include <vector>

namespace ui {
namespace {

std::vector<int> SectionSizes(const QHeaderView* Header)
{
    std::vector<int> widths;
    for (int c = 0; c < Header->count(); ++c)
        widths.push_back(Header->sectionSize(c));
    return widths;
}

} // namespace

void LoadHeaderColumnWidths(QHeaderView* Header, const platform::UserRegistry& Registry, bool Host)
{
    std::vector<int> widths = SectionSizes(Header);
    LoadListColumnWidths(widths, Registry, ColumnWidthsSection, ColumnNameFormat(Host));
    for (int c = 0; c < Header->count(); ++c)
        Header->resizeSection(c, widths[c]);
}

void SaveHeaderColumnWidths(const QHeaderView* Header, platform::UserRegistry& Registry, bool Host)
{
    SaveListColumnWidths(SectionSizes(Header), Registry, ColumnWidthsSection, ColumnNameFormat(Host));
}

} // namespace ui
