#pragma once
// Texts of a pane's status bar panels.
#include <cstdint>
#include <string>

namespace ui {

// Panel 0: the mask in lower case, "*.*" for none.
std::string MaskPanelText(const std::string& Mask);
// Panel 1: "3 Entries, 1.5KB" / "1 Entry, 1 Byte".
std::string EntriesPanelText(int64_t Rows, int64_t TotalBytes, bool SizesInBytes);
// Panel 2: "2 Items Selected, 10 Bytes" / "1 Item Selected, ...".
std::string SelectedPanelText(int64_t Selected, int64_t SelectedBytes, bool SizesInBytes);
// Panel 3 of a host pane while data moves: "12,345 Bytes".
std::string TransferPanelText(int64_t Position);

// Folder ending in Seperator. An empty folder stays empty: it names no folder (a
// pane not yet shown anywhere), never the root.
std::string IncludeSeperator(const std::string& Folder, char Seperator = '/');

} // namespace ui
