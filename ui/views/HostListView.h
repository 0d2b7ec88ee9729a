#pragma once
// The host pane's list: a report view whose rows all have one height (which
// keeps 100,000 rows smooth) and that tells whether a caption is being edited.
#include <QTreeView>

namespace ui {

class THostListView : public QTreeView {
public:
    using QTreeView::QTreeView;
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
};

} // namespace ui
