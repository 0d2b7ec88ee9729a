// Looking items up again by identity after the list may have changed.
#include "ui/model/PaneSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

struct TRow {
    std::string Name;
    bool Folder;
};

TPaneItemId Id(const std::string& Name, bool Folder = false, const std::string& In = "/pub/")
{
    TPaneItemId id;
    id.Folder = In;
    id.Name = Name;
    id.IsFolder = Folder;
    return id;
}

} // namespace

TEST(PaneSelection, AnItemIsFoundByFolderNameAndKindWhereverTheSearchBegins)
{
    const std::vector<TRow> rows = {{"docs", true}, {"a.txt", false}, {"docs", false}, {"b.txt", false}};
    struct Case {
        TPaneItemId Item;
        int From;
        int Row;
    };
    const Case cases[] = {
        {Id("a.txt"), 0, 1},
        {Id("a.txt"), 3, 1},      // before the start: the search wraps around
        {Id("docs", true), 2, 0}, // the folder, not the file of the same name
        {Id("docs", false), 0, 2},
        {Id("b.txt"), 99, 3}, // a start past the end begins at the top
        {Id("b.txt"), -5, 3},
        {Id("c.txt"), 2, -1},
        {Id("a.txt", false, "/other/"), 0, -1}, // the pane shows another folder
    };
    for (const Case& c : cases) {
        const int row = FindItemRow(
            c.Item, "/pub/", static_cast<int>(rows.size()), [&](int r) { return rows[r].Name; },
            [&](int r) { return rows[r].Folder; }, c.From);
        EXPECT_EQ(row, c.Row) << c.Item.Folder << c.Item.Name << " from " << c.From;
    }
    EXPECT_EQ(FindItemRow(
                  Id("a.txt"), "/pub/", 0, [](int) { return std::string(); }, [](int) { return false; }),
              -1);
}

// A walk looks every file of a folder up in list order: started after the row found
// last, each lookup reads one row, so a folder of many files is walked in linear time.
TEST(PaneSelection, LookingUpAFolderInListOrderReadsEachRowOnce)
{
    constexpr int Count = 5000;
    std::vector<TRow> rows;
    for (int i = 0; i < Count; ++i)
        rows.push_back({"file" + std::to_string(i), false});
    long reads = 0;
    int next = 0;
    for (int i = 0; i < Count; ++i) {
        const int row = FindItemRow(
            Id(rows[i].Name), "/pub/", Count,
            [&](int r) {
                ++reads;
                return rows[r].Name;
            },
            [&](int r) { return rows[r].Folder; }, next);
        ASSERT_EQ(row, i);
        next = row + 1;
    }
    EXPECT_EQ(reads, Count);
}
