#pragma once
// What a screen reader finds in a pane's file list: a list that takes the
// keyboard focus, whose rows are items named by their first column and described
// by the others, that can be selected (toggle) and opened (press, as Enter or a
// double click does). Every TDnDListView gets it; the list reports its current
// row to readers as the focused item.
class QAbstractItemView;

namespace ui {

// Installs the readers' interface for the file lists (once; later calls do nothing).
void InstallListAccessibility();
// Tells readers that Row of List is the focused item (nothing while no reader listens).
void NotifyListFocus(QAbstractItemView* List, int Row);

} // namespace ui
