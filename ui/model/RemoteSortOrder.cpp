/*
 * Orders host-list rows for sorting in two ways. RemoteRowLess compares whole TSortRow records
 * column by column. SortRemoteItems sorts compact TSortItem records by two precomputed 64-bit
 * heads, then by the rest of each collation key, with Row breaking ties. FillHeads runs once per
 * group (files, folders) before the sort, and the offsets it returns tell the comparison where the
 * unread key bytes start. SortKeyRanks maps each key index of a TSortKeys to a dense rank among
 * its distinct keys.
 */
#include "ui/model/RemoteSortOrder.h"

#include "ui/model/SortKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace ui {

namespace {

int Sign(int64_t v)
{
    // Reduces any difference or comparison result to -1, 0 or +1, so callers can compare results
    // directly.
    return (v > 0) - (v < 0);
}

int KeyCompare(std::string_view a, std::string_view b)
{
    return Sign(CompareSortKeys(a, b));
}

// -1, 0 or +1 in ascending order of column c (c > 0).
int Compare(const TSortRow& A, const TSortRow& B, int c)
{
    // Folders precede files whatever the column; for a descending column RemoteRowLess swaps the
    // arguments, so files then come first.
    if (A.Folder != B.Folder)
        return A.Folder ? -1 : 1;
    if (A.Folder)
        return c >= 4 ? Sign(A.Day - B.Day) : KeyCompare(A.Name, B.Name);
    switch (c) {
    case 1:
        return KeyCompare(A.Name, B.Name);
    case 2:
        return Sign(A.Size - B.Size);
    case 3:
        return KeyCompare(A.Type, B.Type);
    case 4:
        return Sign(A.Day - B.Day);
    // An unknown column makes all files equal, so a stable sort leaves them in their previous
    // order.
    default:
        return 0;
    }
}

} // namespace

bool RemoteRowLess(const TSortRow& A, const TSortRow& B, int Column)
{
    const int c = std::abs(Column);
    // Descending swaps the arguments rather than negating the result, so equal rows still give
    // false both ways and the ordering stays strict weak.
    return Column < 0 ? Compare(B, A, c) < 0 : Compare(A, B, c) < 0;
}

int64_t DayKey(double Date)
{
    // Uses floor, not truncation, so a negative date still falls in the day before: 45000.75 gives
    // 45000, and -0.5 gives -1 rather than 0.
    return static_cast<int64_t>(std::floor(Date));
}

uint64_t SortNumberHead(int64_t Value)
{
    // Flipping the sign bit maps signed order onto unsigned order: INT64_MIN gives 0, -1 gives
    // 0x7FFF...FFFF, and 0 gives 0x8000...0000.
    return static_cast<uint64_t>(Value) ^ (uint64_t(1) << 63);
}

namespace {

constexpr size_t HeadBytes = sizeof(TSortItem::Head);

// The bytes of Key from Offset on (none past its end).
std::string_view From(std::string_view Key, size_t Offset)
{
    // An offset at or past the end gives an empty view instead of letting substr throw.
    return Offset < Key.size() ? Key.substr(Offset) : std::string_view();
}

// The heads of the keyed items of one group: the 16 bytes of each key after the
// prefix all of them share, big-endian, so that comparing heads as numbers compares
// those bytes. Returns the length of that prefix.
size_t FillHeads(TSortItems& Items, const TSortKeys& Keys, bool Folders)
{
    std::string_view first;
    bool any = false;
    size_t common = 0;
    for (const TSortItem& item : Items) {
        // Items with no key, or of the other group, are skipped, and their heads are left as they
        // were.
        if (item.Key == TSortItem::NoKey || bool(item.Folder) != Folders)
            continue;
        const std::string_view key = Keys.Key(static_cast<int>(item.Key));
        if (!any) {
            first = key;
            common = key.size();
            any = true;
            continue;
        }
        common = std::min(common, key.size());
        // Shrinks the shared prefix to where this key first differs from the first key; for
        // example, "abcx" and "abdy" leave common at 2.
        common =
            static_cast<size_t>(std::mismatch(key.begin(), key.begin() + common, first.begin()).first - key.begin());
    }
    for (TSortItem& item : Items) {
        if (item.Key == TSortItem::NoKey || bool(item.Folder) != Folders)
            continue;
        const std::string_view rest = From(Keys.Key(static_cast<int>(item.Key)), common);
        // Zero-initialised, so a remainder shorter than 16 bytes is padded with zero bytes.
        unsigned char bytes[HeadBytes] = {};
        std::copy_n(rest.begin(), std::min(rest.size(), HeadBytes), bytes);
        for (size_t h = 0; h < 2; ++h) {
            uint64_t v = 0;
            for (size_t b = 0; b < 8; ++b)
                v = v << 8 | bytes[h * 8 + b];
            item.Head[h] = v;
        }
    }
    return common;
}

} // namespace

void SortRemoteItems(TSortItems& Items, const TSortKeys& Keys, int Column)
{
    // The offset per group is its shared prefix plus the 16 head bytes, indexed by Folder (0
    // files, 1 folders); a group with no keyed items gets 16.
    const size_t skip[2] = {FillHeads(Items, Keys, false) + HeadBytes, FillHeads(Items, Keys, true) + HeadBytes};
    // -1, 0 or +1 in ascending order; ties of equal keys are left to Row.
    auto compare = [&](const TSortItem& A, const TSortItem& B) {
        // Ascending puts folders first; because descending inverts every nonzero result, folders
        // then come last.
        if (A.Folder != B.Folder)
            return A.Folder ? -1 : 1;
        // Most comparisons are settled here, without reading the key bytes.
        for (size_t h = 0; h < 2; ++h)
            if (A.Head[h] != B.Head[h])
                return A.Head[h] < B.Head[h] ? -1 : 1;
        // An item without a key (such as one whose head is a SortNumberHead number) is ordered by
        // its heads alone.
        if (A.Key == TSortItem::NoKey || B.Key == TSortItem::NoKey)
            return 0;
        // Both items are in the same group at this point, so one offset fits both keys.
        const size_t offset = skip[A.Folder];
        return Sign(CompareSortKeys(From(Keys.Key(static_cast<int>(A.Key)), offset),
                                    From(Keys.Key(static_cast<int>(B.Key)), offset)));
    };
    const bool descending = Column < 0;
    std::sort(Items.begin(), Items.end(), [&](const TSortItem& A, const TSortItem& B) {
        const int c = compare(A, B);
        // Only nonzero results are inverted for descending; ties fall back to Row ascending in
        // both directions, so the unstable std::sort gives the order a stable sort would.
        if (c != 0)
            return descending ? c > 0 : c < 0;
        return A.Row < B.Row;
    });
}

std::vector<int> SortKeyRanks(const TSortKeys& Keys)
{
    const int n = Keys.Count();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return CompareSortKeys(Keys.Key(a), Keys.Key(b)) < 0; });
    std::vector<int> rank(n);
    // The rank rises only where neighbouring sorted keys differ; for keys "b", "a", "b" the order
    // is [1,0,2] and the ranks are [1,0,1].
    for (int i = 0, r = 0; i < n; ++i) {
        if (i > 0 && CompareSortKeys(Keys.Key(order[i - 1]), Keys.Key(order[i])) != 0)
            ++r;
        rank[order[i]] = r;
    }
    return rank;
}

} // namespace ui
