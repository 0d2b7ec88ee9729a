#include "ui/model/RemoteSortOrder.h"

#include "ui/model/SortKeys.h"

#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

int KeyCompare(std::string_view a, std::string_view b)
{
    return Sign(CompareSortKeys(a, b));
}

// -1, 0 or +1 in ascending order of column c (c > 0).
int Compare(const TSortRow& A, const TSortRow& B, int c)
{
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
    default:
        return 0;
    }
}

} // namespace

bool RemoteRowLess(const TSortRow& A, const TSortRow& B, int Column)
{
    const int c = std::abs(Column);
    return Column < 0 ? Compare(B, A, c) < 0 : Compare(A, B, c) < 0;
}

int64_t DayKey(double Date)
{
    return static_cast<int64_t>(std::floor(Date));
}

} // namespace ui
