#pragma once
// Commands on the two current panes together.
#include "ui/model/CompareRules.h"

#include <vector>

namespace ui {

class TCustomView;

// A pane's rows as Compare Folders reads them (dates in seconds, the same scale on
// both sides).
std::vector<TCompareRow> CompareRowsOf(const TCustomView& Pane);

// Selects exactly the rows marked true.
void SelectMarkedRows(TCustomView& Pane, const std::vector<bool>& Marked);

} // namespace ui
