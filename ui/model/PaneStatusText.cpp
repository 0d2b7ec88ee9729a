/*
 * Formats a pane's status bar panel texts and makes sure a folder ends in its separator; each
 * function depends only on its arguments.
 */
#include "ui/model/PaneStatusText.h"

#include "engine/files/FTPUtils.h"
#include "platform/format/Format.h"

namespace ui {

std::string MaskPanelText(const std::string& Mask)
{
    if (Mask.empty())
        return "*.*";
    return AsciiLowerCase(Mask);
}

std::string EntriesPanelText(int64_t Rows, int64_t TotalBytes, bool SizesInBytes)
{
    return std::to_string(Rows) + (Rows == 1 ? " Entry, " : " Entries, ") + FormatByteSize(TotalBytes, SizesInBytes);
}

std::string SelectedPanelText(int64_t Selected, int64_t SelectedBytes, bool SizesInBytes)
{
    return std::to_string(Selected) + (Selected == 1 ? " Item" : " Items") + " Selected, "
           + FormatByteSize(SelectedBytes, SizesInBytes);
}

std::string TransferPanelText(int64_t Position)
{
    // A negative position shows as "0 Bytes".
    return FormatThousands(std::to_string(Position < 0 ? 0 : Position)) + " Bytes";
}

std::string IncludeSeperator(const std::string& Folder, char Seperator)
{
    // A folder that already ends in the separator is returned as is, so "/pub/" stays "/pub/" and
    // "/pub" becomes "/pub/".
    if (Folder.empty() || Folder.back() == Seperator)
        return Folder;
    return Folder + Seperator;
}

} // namespace ui
