/*
 * Copies a list header's section widths to and from the per-user registry through the list
 * column-width helpers, and sets a list's starting widths.
 */
#include "ui/views/HeaderColumnWidths.h"

#include "ui/model/ColumnWidths.h"
#include "ui/model/RemoteListModel.h"

#include <QDate>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>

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
    // The current widths are the starting values, so a column with no stored width keeps its size.
    std::vector<int> widths = SectionSizes(Header);
    LoadListColumnWidths(widths, Registry, ColumnWidthsSection, ColumnNameFormat(Host));
    for (int c = 0; c < Header->count(); ++c)
        Header->resizeSection(c, widths[c]);
}

void SaveHeaderColumnWidths(const QHeaderView* Header, platform::UserRegistry& Registry, bool Host)
{
    SaveListColumnWidths(SectionSizes(Header), Registry, ColumnWidthsSection, ColumnNameFormat(Host));
}

void SetListColumnWidths(QHeaderView& Header, const QWidget& List)
{
    // Never narrower than it always was.
    const double widest = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 28)) + (23 * 60 + 58) / 1440.0;
    const int textMargin = List.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &List) + 1;
    // The date column is the measured text plus a focus margin on each side and 12 more pixels,
    // never under 130. Example: text 100 wide with margin 3 gives 118, so 130 is used.
    const int modified =
        std::max(130, List.fontMetrics().horizontalAdvance(HostDateText(widest)) + 2 * textMargin + 12);
    Header.resizeSection(TRemoteListModel::ColName, 220);
    Header.resizeSection(TRemoteListModel::ColSize, 110);
    Header.resizeSection(TRemoteListModel::ColType, 140);
    Header.resizeSection(TRemoteListModel::ColModified, modified);
}

} // namespace ui
