#pragma once
// Commands on the two current panes together.
#include "ui/model/CompareRules.h"
#include "ui/model/PaneSelection.h"

#include <vector>

namespace ui {

class TCustomView;

// Every row of a pane as item identities.
TPaneSelection AllItemsOf(const TCustomView& Pane);

// Items as Compare Folders reads them (dates in seconds, the same scale on both sides).
std::vector<TCompareRow> CompareRowsOf(const TPaneSelection& Items);

// The items marked true (Marked runs parallel to Items).
TPaneSelection MarkedItems(const TPaneSelection& Items, const std::vector<bool>& Marked);

} // namespace ui
