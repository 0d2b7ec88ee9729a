// Files a transfer adds to the shown folder: how each goes into the cached listing,
// and how their rows wait for the batch's time and join the list together.
#include "ui/model/ArrivalBatch.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace ui;
using engine::RemoteAttrFolder;
using engine::TRemoteEntry;
using engine::TRemoteListing;

namespace {

void Add(TRemoteListing& Listing, const std::string& Name, uint16_t Attr, int64_t Size)
{
    auto entry = std::make_shared<TRemoteEntry>();
    entry->Attr = Attr;
    entry->Size = Size;
    Listing.Add(Name, entry);
}

TEST(ArrivalBatch, AnArrivedEntryReplacesItsNamesakeInPlaceOrJoinsTheEnd)
{
    const std::vector<std::string> txtOnly{"*.txt"};
    struct Case {
        const char* what;
        std::string name;
        int32_t attr;
        const std::vector<std::string>* masks;
        bool caseSensitive;
        int at;
        bool showed, shows;
        int count; // entries of the listing afterwards
    } cases[] = {
        {"a new name the masks show", "c.txt", 0, &txtOnly, true, -1, false, true, 4},
        {"a new name the masks hide", "c.log", 0, &txtOnly, true, -1, false, false, 4},
        {"a new folder, whatever the masks", "new", RemoteAttrFolder, &txtOnly, true, -1, false, true, 4},
        {"no masks show every name", "c.log", 0, nullptr, true, -1, false, true, 4},
        {"a file written again", "a.txt", 0, &txtOnly, true, 0, true, true, 3},
        {"the same name in other case, on a server that ignores case", "A.TXT", 0, &txtOnly, false, 0, true, true, 3},
        {"the same name in other case, on a server that keeps case", "A.TXT", 0, &txtOnly, true, -1, false, true, 4},
        {"a hidden file that becomes a folder: a row comes", "b.log", RemoteAttrFolder, &txtOnly, true, 2, false, true,
         3},
        {"a folder that becomes a hidden file: a row goes", "Docs", 0, &txtOnly, true, 1, true, false, 3},
    };
    for (const Case& c : cases) {
        TRemoteListing listing;
        Add(listing, "a.txt", 0, 1);
        Add(listing, "Docs", RemoteAttrFolder, 0);
        Add(listing, "b.log", 0, 2);
        const TRemoteEntry* before = c.at >= 0 ? listing.Objects(c.at) : nullptr;
        const TArrivedEntry arrived = PutArrivedEntry(listing, c.name, c.attr, 77, 45000.5, c.masks, c.caseSensitive);
        EXPECT_EQ(arrived.At, c.at) << c.what;
        EXPECT_EQ(arrived.Showed, c.showed) << c.what;
        EXPECT_EQ(arrived.Shows, c.shows) << c.what;
        EXPECT_EQ(arrived.Folder, c.attr == RemoteAttrFolder) << c.what;
        ASSERT_EQ(listing.Count(), c.count) << c.what;
        const int index = c.at >= 0 ? c.at : listing.Count() - 1;
        EXPECT_EQ(listing.Strings(index), c.name) << c.what;
        const TRemoteEntry* entry = listing.Objects(index);
        EXPECT_EQ(entry->Attr, c.attr) << c.what;
        EXPECT_EQ(entry->Size, 77) << c.what;
        EXPECT_EQ(entry->Date, 45000.5) << c.what;
        // Rows shown hold the entry: it is changed where it is, not swapped.
        if (before) {
            EXPECT_EQ(entry, before) << c.what;
        }
    }
}

TEST(ArrivalBatch, RowsWaitForTheBatchesTimeAndJoinTogether)
{
    std::vector<std::pair<std::vector<int>, bool>> shown;
    TArrivalBatch batch(250, [&](std::vector<int> Rows, bool Changed) { shown.push_back({std::move(Rows), Changed}); });
    qint64 elapsed = -1; // nothing was shown yet
    batch.Pace().Clock = [&] { return elapsed; };

    // The first file shows at once.
    batch.AddRow(5);
    batch.Offer(false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::pair<std::vector<int>, bool>{{5}, false}));

    // Within the interval the next ones wait, and the last of a run brings them all.
    elapsed = 10;
    batch.AddRow(6);
    batch.Offer(false);
    batch.AddRow(7);
    batch.AddChange();
    batch.Offer(false);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(batch.Pace().Waiting());
    batch.Offer(true);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::pair<std::vector<int>, bool>{{6, 7}, true}));
    EXPECT_FALSE(batch.Pace().Waiting()) << "nothing is left to show later";

    // One that waits shows once the interval is up.
    batch.AddRow(8);
    batch.Offer(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 3; }, 10000));
    EXPECT_EQ(shown[2], (std::pair<std::vector<int>, bool>{{8}, false}));

    // Rows set anew from the listing hold what waited: it is dropped, and shows no more.
    batch.AddRow(9);
    batch.Offer(false);
    batch.Drop();
    EXPECT_FALSE(batch.Waiting());
    EXPECT_FALSE(batch.Pace().Waiting());
    batch.Show();
    EXPECT_EQ(shown.size(), 3u);
}

} // namespace
