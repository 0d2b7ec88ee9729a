#pragma once
// A list header's column widths in the per-user registry, under the host or the
// local lists' value names.
#include "platform/config/UserRegistry.h"

class QHeaderView;

namespace ui {

// A width that is missing from the registry leaves the column as it is.
void LoadHeaderColumnWidths(QHeaderView* Header, const platform::UserRegistry& Registry, bool Host);
void SaveHeaderColumnWidths(const QHeaderView* Header, platform::UserRegistry& Registry, bool Host);

} // namespace ui
