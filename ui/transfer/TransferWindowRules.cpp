/*
 * Derives what the transfer windows show from a plain queue-item record: the row's columns and
 * images, its status text, the item's local path, and small list and tab rules. TransferRow builds
 * on TransferStatusText; the other functions stand alone.
 */
#include "ui/transfer/TransferWindowRules.h"

#include "platform/format/Format.h"
#include "ui/transfer/ProgressFigures.h"

#include <algorithm>

namespace ui {

std::string TransferStatusText(const TTransferRowInput& Item)
{
    switch (Item.State) {
    case 0:
        // Only Direction 1 counts as an upload; any other value reads as a download.
        return Item.Direction == 1 ? "Upload Pending" : "Download Pending";
    case 1:
        return RowProgressText(Item.BytesCopied, Item.Size);
    case 2:
        return "Done";
    case 3:
        return "Cancelled";
    // Any state outside 0 to 3 reads as failed.
    default:
        return "Aborted due to Error";
    }
}

TTransferRow TransferRow(const TTransferRowInput& Item)
{
    TTransferRow row;
    const bool upload = Item.Direction == 1;
    row.Caption = Item.SourceName;
    row.SizeText = Format("%.0n", static_cast<double>(Item.Size));
    row.LocalFolder = upload ? Item.SourceFolder : Item.DestFolder;
    row.HostFolder = upload ? Item.DestFolder : Item.SourceFolder;
    row.Status = TransferStatusText(Item);
    // E.g. an uploaded folder gives 2 + 1 = 3 and a downloaded file gives 0, following the image
    // order file down, file up, folder down, folder up.
    row.StateImage = (Item.IsFolder ? 2 : 0) + (upload ? 1 : 0);
    row.Image = Item.State;
    // Pending and busy rows stay in the pending list; done, cancelled and failed rows go to the
    // transferred list.
    row.InPendingList = Item.State == 0 || Item.State == 1;
    return row;
}

std::string ItemLocalPath(const TTransferRowInput& Item)
{
    if (Item.Direction == 1)
        return Item.SourceFolder + Item.SourceName;
    return Item.DestFolder + (Item.DestName.empty() ? Item.SourceName : Item.DestName);
}

int DropInsertIndex(int DraggedRow, int TargetRow)
{
    // The index is taken before removal: dragging row 2 onto row 5 inserts at 6, which becomes 5
    // once row 2 is gone, while dragging row 5 onto row 2 inserts at 2.
    return DraggedRow < TargetRow ? TargetRow + 1 : TargetRow;
}

int ClampTabIndex(int Index, int Count)
{
    if (Count <= 0)
        return -1;
    return std::clamp(Index, 0, Count - 1);
}

bool HideWhenQueueFinishes(bool Pinned, bool AutoTransfer, bool AnyQueueHasWork)
{
    return !Pinned && (!AutoTransfer || !AnyQueueHasWork);
}

std::vector<std::string> DistinctTabTexts(const std::vector<std::string>& Captions)
{
    std::vector<std::string> texts;
    texts.reserve(Captions.size());
    for (std::size_t i = 0; i < Captions.size(); ++i) {
        // Counts equal captions among the earlier ones; captions A, B, A, A give A, B, A (2), A
        // (3).
        const auto same = std::count(Captions.begin(), Captions.begin() + std::ptrdiff_t(i), Captions[i]);
        texts.push_back(same == 0 ? Captions[i] : Captions[i] + " (" + std::to_string(same + 1) + ")");
    }
    return texts;
}

} // namespace ui
