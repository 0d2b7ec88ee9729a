#pragma once
// Small helpers the main window and its two sides share.
#include <array>
#include <QString>

class QAbstractItemView;
class QAction;
class QMenu;
class QWidget;

namespace ui {

// The page a pane lives on: the list, the pane's status bar and, while the pane
// is busy, the shared busy panel.
QWidget* NewTabPage(const char* Name);

// Rows of List selected whole.
int SelectedCount(QAbstractItemView* List);

// A list's view style (0 large icons .. 3 details); Fallback for a list that has none.
int ListViewStyle(QAbstractItemView* List, int Fallback);
void ApplyViewStyle(QAbstractItemView* List, int Style);
// Four radio items in style order, named Prefix + the style's name.
std::array<QAction*, 4> AddViewStyleItems(QMenu* Menu, const QString& Prefix);
void CheckViewStyleItems(QMenu* Menu, int Style);

} // namespace ui
