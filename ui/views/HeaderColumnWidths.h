#pragma once
// A list header's column widths in the per-user registry, under the host or the
// local lists' value names.
#include "platform/config/UserRegistry.h"

class QHeaderView;
class QWidget;

namespace ui {

// A width that is missing from the registry leaves the column as it is.
void LoadHeaderColumnWidths(QHeaderView* Header, const platform::UserRegistry& Registry, bool Host);
void SaveHeaderColumnWidths(const QHeaderView* Header, platform::UserRegistry& Registry, bool Host);
// A list's first widths (the host's and the local one's have the same columns); the
// date column is wide enough for a date and time in the locale's short form with
// the widest digits (List's font and style decide).
void SetListColumnWidths(QHeaderView& Header, const QWidget& List);

} // namespace ui
