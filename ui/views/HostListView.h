#pragma once
// The host pane's list: a report view of whole rows, all of one height. A table
// view keeps nothing per row (a tree view keeps an item for every row it has laid
// out), so 100,000 rows cost no more than a few.
#include <QFontMetrics>
#include <QHeaderView>
#include "ui/views/DnDListView.h"

namespace ui {

class THostListView : public TDnDListView {
public:
    explicit THostListView(QWidget* Parent = nullptr) : TDnDListView(Parent)
    {
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QHeaderView* header() const { return horizontalHeader(); }
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
};

} // namespace ui
