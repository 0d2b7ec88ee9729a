#pragma once
// Rules of the transfer progress window and the transfer manager that need no
// widget: what a queue item's row shows, where a dragged row lands, when the
// progress window hides, and which path stands for an item.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// A queue item as the windows see it.
struct TTransferRowInput {
    std::string SourceName;
    std::string SourceFolder; // an upload's local folder, a download's host folder
    std::string DestFolder;   // an upload's host folder, a download's local folder
    std::string DestName;     // "" means SourceName
    std::int64_t Size = 0;
    std::int64_t BytesCopied = 0;
    int Direction = 0; // 0 download, 1 upload
    bool IsFolder = false;
    int State = 0; // 0 pending, 1 busy, 2 done, 3 cancelled, 4 failed
};

// One row of the manager's lists: columns "File", "Size", "Local Folder", "Host
// Folder", "Status", the state image (file down, file up, folder down, folder up)
// and the image (the state).
struct TTransferRow {
    std::string Caption;
    std::string SizeText;
    std::string LocalFolder;
    std::string HostFolder;
    std::string Status;
    int StateImage = 0;
    int Image = 0;
    bool InPendingList = true; // pending and busy items; the rest are in the transferred list
};

TTransferRow TransferRow(const TTransferRowInput& Item);

// The status text of a state: "Download Pending"/"Upload Pending", the progress
// text while busy, "Done", "Cancelled", "Aborted due to Error".
std::string TransferStatusText(const TTransferRowInput& Item);

// The local file of an item (what the automation events report): a download's
// DestFolder + DestName, an upload's SourceFolder + SourceName.
std::string ItemLocalPath(const TTransferRowInput& Item);

// Where a row dragged from DraggedRow onto TargetRow is inserted in the list
// before the dragged row is removed: after the target when dragged downwards,
// before it otherwise.
int DropInsertIndex(int DraggedRow, int TargetRow);

// A tab index kept inside 0..Count-1 (-1 without tabs).
int ClampTabIndex(int Index, int Count);

// Whether the progress window hides when a queue finishes: never while pinned;
// otherwise when automatic transfer is off or no queue has work left.
bool HideWhenQueueFinishes(bool Pinned, bool AutoTransfer, bool AnyQueueHasWork);

// The host tabs' texts for the queues' captions, in tab order: a caption that an
// earlier tab shows already gets its number among them ("Slow server (2)"), so two
// queues of one site (a reconnect) can be told apart.
std::vector<std::string> DistinctTabTexts(const std::vector<std::string>& Captions);

} // namespace ui
