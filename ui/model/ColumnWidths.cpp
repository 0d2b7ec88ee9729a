/*
 * Reads and writes list column widths in the user registry, one integer per column index. Each
 * value name is made by putting the index into a format.
 */
#include "ui/model/ColumnWidths.h"

namespace ui {

std::string ColumnValueName(const std::string& NameFormat, int Column)
{
    std::string name = NameFormat;
    // Only the first "%d" is replaced: "HostCol%d" with column 3 gives "HostCol3". A format
    // without "%d" gives the same name for every column.
    if (auto p = name.find("%d"); p != std::string::npos)
        name.replace(p, 2, std::to_string(Column));
    return name;
}

std::string ColumnNameFormat(bool Host)
{
    return Host ? "HostCol%d" : "LocalCol%d";
}

void LoadListColumnWidths(std::vector<int>& Widths, const platform::UserRegistry& Registry, const std::string& Section,
                          const std::string& NameFormat)
{
    for (size_t i = 0; i < Widths.size(); ++i)
        Widths[i] = Registry.ReadInteger(Section, ColumnValueName(NameFormat, static_cast<int>(i)), Widths[i]);
}

void SaveListColumnWidths(const std::vector<int>& Widths, platform::UserRegistry& Registry, const std::string& Section,
                          const std::string& NameFormat)
{
    for (size_t i = 0; i < Widths.size(); ++i)
        Registry.WriteInteger(Section, ColumnValueName(NameFormat, static_cast<int>(i)), Widths[i]);
}

} // namespace ui
