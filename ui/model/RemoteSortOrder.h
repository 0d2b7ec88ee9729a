#pragma once
// The order of a host list's rows. Column 1 name, 2 size, 3 type, 4 modified; a
// negative column sorts descending (files then come before folders). Folders come
// first and sort by name (by date when sorting on the date). Dates compare as whole
// days, so two files of the same day are equal and keep their previous order under
// a stable sort. Names and types compare with the user's locale, ignoring case.
#include <cstdint>
#include <string_view>

namespace ui {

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

} // namespace ui
