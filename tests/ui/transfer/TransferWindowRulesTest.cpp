/*
 * Checks the rules behind the transfer windows with no widgets involved. It covers how a queued
 * item becomes a list row (status text, images, which list it goes in, size text and which folder
 * is local), an item's local path, drop positions, clamping of tab indexes, numbering of tab texts
 * and when the window hides after the queue ends. Item builds one input with fixed sizes so only
 * direction, folder flag and state vary between cases.
 */
#include "ui/transfer/TransferWindowRules.h"

#include "platform/format/Format.h"

#include <gtest/gtest.h>

namespace {

using ui::TTransferRowInput;

TTransferRowInput Item(int direction, bool folder, int state)
{
    TTransferRowInput i;
    i.SourceName = "a.bin";
    // Direction 1 is an upload from /home/u/ to /pub/; any other value is a download the other
    // way.
    i.SourceFolder = direction == 1 ? "/home/u/" : "/pub/";
    i.DestFolder = direction == 1 ? "/pub/" : "/home/u/";
    // 5,000,000,000 does not fit in 32 bits; 1,250,000,000 is 25% of it, the figure shown in the
    // in-progress status.
    i.Size = 5'000'000'000;
    i.BytesCopied = 1'250'000'000;
    i.Direction = direction;
    i.IsFolder = folder;
    i.State = state;
    return i;
}

TEST(TransferWindowRules, RowsOfTheManagerLists)
{
    // Sets "," as the thousands separator so SizeText and the byte count format as below.
    platform::SetFormatSeparators(",", ".");
    struct Case {
        int direction;
        bool folder;
        int state;
        const char* status;
        int stateImage;
        bool pending;
    } cases[] = {
        {0, false, 0, "Download Pending", 0, true},
        {1, false, 0, "Upload Pending", 1, true},
        {0, true, 0, "Download Pending", 2, true},
        {1, true, 0, "Upload Pending", 3, true},
        {0, false, 1, "1,250,000,000 bytes copied, 25% done", 0, true},
        {0, false, 2, "Done", 0, false},
        {1, false, 3, "Cancelled", 1, false},
        {1, false, 4, "Aborted due to Error", 1, false},
    };
    for (const Case& c : cases) {
        // StateImage follows direction plus 2 for folders (0 to 3), Image equals the state, and
        // only states 0 and 1 stay in the pending list.
        const ui::TTransferRow row = ui::TransferRow(Item(c.direction, c.folder, c.state));
        EXPECT_EQ(row.Status, c.status);
        EXPECT_EQ(row.StateImage, c.stateImage) << c.status;
        EXPECT_EQ(row.Image, c.state) << c.status;
        EXPECT_EQ(row.InPendingList, c.pending) << c.status;
        EXPECT_EQ(row.Caption, "a.bin");
        EXPECT_EQ(row.SizeText, "5,000,000,000");
        // LocalFolder and HostFolder swap sources with direction, so both stay the same for
        // uploads and downloads.
        EXPECT_EQ(row.LocalFolder, "/home/u/") << c.status;
        EXPECT_EQ(row.HostFolder, "/pub/") << c.status;
    }
    TTransferRowInput empty = Item(0, false, 1);
    empty.Size = 0;
    empty.BytesCopied = 0;
    // A zero size reports 0% rather than dividing by zero.
    EXPECT_EQ(ui::TransferStatusText(empty), "0 bytes copied, 0% done");
}

TEST(TransferWindowRules, LocalPathOfAnItem)
{
    TTransferRowInput down = Item(0, false, 2);
    EXPECT_EQ(ui::ItemLocalPath(down), "/home/u/a.bin");
    // For a download DestName, when set, replaces the source name in the local path.
    down.DestName = "A.BIN"; // a converted name is the file on disk
    EXPECT_EQ(ui::ItemLocalPath(down), "/home/u/A.BIN");
    // For an upload the local path is the source folder plus the source name.
    EXPECT_EQ(ui::ItemLocalPath(Item(1, false, 2)), "/home/u/a.bin");
}

TEST(TransferWindowRules, DragsTabsAndHiding)
{
    EXPECT_EQ(ui::DropInsertIndex(1, 3), 4); // downwards: after the target
    EXPECT_EQ(ui::DropInsertIndex(3, 1), 1); // upwards: before it
    // Indexes are clamped into 0 to count minus 1; with no tabs the result is -1.
    EXPECT_EQ(ui::ClampTabIndex(-1, 3), 0);
    EXPECT_EQ(ui::ClampTabIndex(3, 3), 2);
    EXPECT_EQ(ui::ClampTabIndex(0, 0), -1);
    struct Case {
        bool pinned, autoTransfer, work, hide;
    } cases[] = {
        {false, true, true, false},  {false, true, false, true}, {false, false, true, true},
        {true, false, false, false}, {true, true, false, false},
    };
    // By these cases a pinned window never hides, and an unpinned one hides unless auto-transfer
    // is on and work is left.
    for (const Case& c : cases)
        EXPECT_EQ(ui::HideWhenQueueFinishes(c.pinned, c.autoTransfer, c.work), c.hide)
            << c.pinned << c.autoTransfer << c.work;
}

} // namespace

TEST(TransferWindowRules, TabsOfOneSiteAreNumbered)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(ui::DistinctTabTexts(V{}), V{});
    EXPECT_EQ(ui::DistinctTabTexts(V{"Slow server", "Home"}), (V{"Slow server", "Home"}));
    // The first tab keeps its text, and later duplicates are numbered from (2) in order.
    EXPECT_EQ(ui::DistinctTabTexts(V{"Slow server", "Home", "Slow server", "Slow server"}),
              (V{"Slow server", "Home", "Slow server (2)", "Slow server (3)"}));
}
