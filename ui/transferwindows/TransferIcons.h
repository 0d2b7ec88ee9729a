#pragma once
// The small pictures of the transfer lists, drawn rather than shipped: the kind
// of an item (file or folder, down or up) and its state.
#include <QIcon>

namespace ui {

// 0 file down, 1 file up, 2 folder down, 3 folder up.
QIcon TransferKindIcon(int StateImage);
// 0 pending, 1 busy, 2 done, 3 cancelled, 4 failed.
QIcon TransferStateIcon(int State);

} // namespace ui
