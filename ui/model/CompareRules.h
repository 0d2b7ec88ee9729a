#pragma once
// Compare Folders: which items of two folder listings differ. An item is marked when
// the other side has no item of the same name (letter case ignored), or when it is
// bigger or newer than its partner (unless sizes or dates are ignored).
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct TCompareRow {
    std::string Name; // full name
    std::int64_t Size = 0;
    std::int64_t Date = 0; // seconds since the epoch
    bool IsFolder = false; // folders take part like files
    std::string Caption;   // as the list shows it (may lack the extension); empty: Name
    const std::string& Shown() const { return Caption.empty() ? Name : Caption; }
};

struct TCompareOptions {
    bool IgnoreSize = false;
    bool IgnoreDate = true;
};

// For every row of Source, whether it is to be selected.
std::vector<bool> MarkDifferentItems(const std::vector<TCompareRow>& Source, const std::vector<TCompareRow>& Other,
                                     const TCompareOptions& options);

struct TCompareResult {
    std::vector<bool> Local;
    std::vector<bool> Host;
};
TCompareResult CompareFolders(const std::vector<TCompareRow>& Local, const std::vector<TCompareRow>& Host,
                              const TCompareOptions& options);

} // namespace ui
