#pragma once
// The notes of a stored site are kept in one INI value as comma-text: the lines,
// after one leading empty item, joined by ","; an item holding a blank, a control
// character, a double quote or a comma is put in double quotes with its inner
// quotes doubled. Empty notes are stored as two double quotes.
#include <string>
#include <string_view>
#include <vector>

namespace ui {

std::string EncodeCommaText(const std::vector<std::string>& lines);

// Splits at the commas outside double quotes and unquotes; a first item that is
// empty (the leading marker) is dropped, so values written without it keep their
// first line. An empty value, or one of only two double quotes, gives no lines.
std::vector<std::string> DecodeCommaText(std::string_view value);

} // namespace ui
