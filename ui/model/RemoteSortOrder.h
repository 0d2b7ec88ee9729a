#pragma once
// The order of a host list's rows. Column 1 name, 2 size, 3 type, 4 modified; a
// negative column sorts descending (files then come before folders). Folders come
// first and sort by name (by date when sorting on the date). Dates compare as whole
// days, so two files of the same day are equal and keep their previous order under
// a stable sort. Names and types compare with the user's locale, ignoring case.
#include "ui/model/WholePages.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ui {

class TSortKeys;

struct TSortRow {
    bool Folder = false;
    int64_t Size = 0;
    int64_t Day = 0;       // whole days of the entry's date
    std::string_view Name; // collation keys (TSortKeys); empty when not needed
    std::string_view Type;
};

// A strict weak ordering for every column.
bool RemoteRowLess(const TSortRow& A, const TSortRow& B, int Column);

// The day key of a date-time (days since 1899-12-30 with a fraction).
int64_t DayKey(double Date);

// One row as a sort of many rows sees it: what it compares by is read once, so a
// comparison mostly looks at these 24 bytes and nothing else.
struct TSortItem {
    static constexpr uint32_t NoKey = UINT32_MAX;
    // A number (SortNumberHead), or the first 16 bytes of the row's collation key
    // past what every key of its group (folders, files) begins with.
    uint64_t Head[2] = {0, 0};
    uint32_t Key = NoKey;  // the row's collation key, compared on when the heads are equal
    uint32_t Row : 31 = 0; // the row's place before the sort: equal rows keep their order
    uint32_t Folder : 1 = 0;
};

// A signed number as a head that compares as the number does.
uint64_t SortNumberHead(int64_t Value);

// Sorts the items into the order RemoteRowLess gives Column under a stable sort:
// folders first (last when descending), then by Head and the rest of the Key in
// Keys, equal items in the order of Row. Fills the heads of the items with a key.
using TSortItems = std::vector<TSortItem, TWholePages<TSortItem>>;
void SortRemoteItems(TSortItems& Items, const TSortKeys& Keys, int Column);

// For each key of Keys, its place among the distinct keys in their order (keys that
// compare equal share one).
std::vector<int> SortKeyRanks(const TSortKeys& Keys);

} // namespace ui
