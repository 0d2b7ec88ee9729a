/*
 * Converts a site's note lines to and from one comma-text value. EncodeCommaText writes a comma
 * before every line, so the value starts with an empty item. DecodeCommaText splits on commas
 * outside quotes and drops that empty first item.
 */
#include "ui/model/SiteCommaText.h"

namespace ui {

namespace {

bool NeedsQuotes(std::string_view item)
{
    for (char c : item) {
        const auto b = static_cast<unsigned char>(c);
        // Quoting is needed for bytes at or below the space (blanks and control characters), DEL,
        // double quotes and commas; bytes above 127 pass unquoted.
        if (b <= ' ' || b == 127 || c == '"' || c == ',')
            return true;
    }
    return false;
}

std::string Quoted(std::string_view item)
{
    std::string out = "\"";
    for (char c : item) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

} // namespace

std::string EncodeCommaText(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return "\"\"";
    std::string out; // the leading empty item writes nothing before its comma
    for (const std::string& line : lines) {
        // For example, ["a", "b c"] becomes ,a,"b c".
        out += ',';
        out += NeedsQuotes(line) ? Quoted(line) : line;
    }
    return out;
}

std::vector<std::string> DecodeCommaText(std::string_view value)
{
    std::vector<std::string> items;
    if (value.empty())
        return items;
    std::string item;
    bool inQuotes = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (inQuotes) {
            if (c != '"')
                item += c;
            else if (i + 1 < value.size() && value[i + 1] == '"')
                item += value[++i]; // a doubled quote stands for one
            else
                inQuotes = false;
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            items.push_back(std::move(item));
            item.clear();
        } else {
            item += c;
        }
    }
    items.push_back(std::move(item));
    // Only one empty item is dropped: ",,x" decodes to ["", "x"], so an empty first line survives.
    if (!items.empty() && items.front().empty())
        items.erase(items.begin());
    return items;
}

} // namespace ui
