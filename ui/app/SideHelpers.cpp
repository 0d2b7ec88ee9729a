/*
 * Stateless functions that the window and both sides call on their lists and view menus. Their
 * shared rule is the style order 0 to 3: the menu items, the items' data and the check array all
 * follow it, so an index means the same style everywhere.
 */
#include "ui/app/SideHelpers.h"

#include "ui/app/ViewStyleRules.h"
#include "ui/views/DnDListView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

QWidget* NewTabPage(const char* Name)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(Name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return page;
}

int SelectedCount(QAbstractItemView* List)
{
    // Counted from the selection's ranges, so the report that follows every
    // transferred file costs no walk over the list's rows.
    QItemSelectionModel* selection = List ? List->selectionModel() : nullptr;
    if (!selection || !selection->hasSelection() || !selection->model())
        return 0;
    const QModelIndex root = List->rootIndex();
    const int lastColumn = selection->model()->columnCount(root) - 1;
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : selection->selection()) {
        // A range counts only if it lies under the list's root and spans every column. Any other
        // shape falls back to selectedRows, which counts only rows selected in every column.
        if (range.parent() != root || range.left() != 0 || range.right() != lastColumn)
            return int(selection->selectedRows().size()); // rows picked in part: the full count
        spans.emplace_back(range.top(), range.bottom());
    }
    // Ranges can overlap, so they are sorted and each one starts past the furthest row already
    // counted. Spans 2..5 and 4..7 give 4 rows, then 6..7 adds 2, making 6.
    std::sort(spans.begin(), spans.end());
    int count = 0;
    int end = -1;
    for (auto [top, bottom] : spans) {
        top = std::max(top, end + 1);
        if (bottom >= top)
            count += bottom - top + 1;
        end = std::max(end, bottom);
    }
    return count;
}

int ListViewStyle(QAbstractItemView* List, int Fallback)
{
    auto* list = qobject_cast<TDnDListView*>(List);
    return list ? list->ViewStyle() : Fallback;
}

void ApplyViewStyle(QAbstractItemView* List, int Style)
{
    if (auto* list = qobject_cast<TDnDListView*>(List))
        list->SetViewStyle(TViewStyle(Style));
}

namespace {
const char* const ViewItemNames[4] = {"LargeIcons", "SmallIcons", "List", "Details"};
} // namespace

std::array<QAction*, 4> AddViewStyleItems(QMenu* Menu, const QString& Prefix)
{
    auto* group = new QActionGroup(Menu);
    group->setExclusive(true);
    std::array<QAction*, 4> items{};
    for (int style = 0; style < 4; ++style) {
        QAction* item = Menu->addAction(QLatin1String(ViewStyleCaptions[style]));
        item->setObjectName(Prefix + QLatin1String(ViewItemNames[style]));
        item->setCheckable(true);
        item->setData(style);
        group->addAction(item);
        items[style] = item;
    }
    return items;
}

void CheckViewStyleItems(QMenu* Menu, int Style)
{
    const std::array<bool, 4> checks = ViewStyleChecks(Style);
    int style = 0;
    // The Nth checkable action gets the Nth check. Actions that are not checkable are skipped, and
    // any checkable action past the fourth is left alone, so the radio items must be the menu's
    // first four checkable actions, in style order.
    for (QAction* item : Menu->actions())
        if (item->isCheckable() && style < 4)
            item->setChecked(checks[style++]);
}

} // namespace ui
