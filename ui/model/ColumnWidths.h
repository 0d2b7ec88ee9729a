#pragma once
// List column widths kept in the per-user registry, one integer per column named
// by a format such as "HostCol%d" in a section such as "Windows\Main\Column Widths".
#include "platform/config/UserRegistry.h"

#include <string>
#include <vector>

namespace ui {

// A width that is missing (or not a number) leaves the current one.
void LoadListColumnWidths(std::vector<int>& Widths, const platform::UserRegistry& Registry, const std::string& Section,
                          const std::string& NameFormat);
void SaveListColumnWidths(const std::vector<int>& Widths, platform::UserRegistry& Registry, const std::string& Section,
                          const std::string& NameFormat);

std::string ColumnValueName(const std::string& NameFormat, int Column);

// Where the main window's lists keep their widths: one section, value names
// "HostCol%d" for the host lists and "LocalCol%d" for the local ones.
inline const std::string ColumnWidthsSection = "Windows\\Main\\Column Widths";
std::string ColumnNameFormat(bool Host);

} // namespace ui
