// The local list's column widths in the per-user registry, as the host list keeps its own.
#include "ui/views/HeaderColumnWidths.h"
#include "ui/views/HostListView.h"
#include "ui/views/LocalView.h"

#include <QHeaderView>

namespace ui {

void TLocalView::LoadColumnWidths(const platform::UserRegistry& Registry)
{
    LoadHeaderColumnWidths(LocalList()->horizontalHeader(), Registry, false);
}

void TLocalView::SaveColumnWidths(platform::UserRegistry& Registry) const
{
    SaveHeaderColumnWidths(LocalList()->horizontalHeader(), Registry, false);
}

} // namespace ui
