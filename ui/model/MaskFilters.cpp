/*
 * Splits and normalizes mask texts separated by ";". The host side gets plain lower-case strings;
 * the local side gets Qt name filters with "[" escaped.
 */
#include "ui/model/MaskFilters.h"

#include "engine/files/FTPUtils.h"

namespace ui {

std::string TrimBlanks(const std::string& Text)
{
    const size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Text made only of blanks returned empty above, so here both ends exist.
    return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> NameList(const std::string& Text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The "<=" also takes a last part without a trailing ";". Thus "a; ;b;" gives "a" and "b", and
    // "" gives nothing.
    while (start <= Text.size()) {
        size_t end = Text.find(';', start);
        if (end == std::string::npos)
            end = Text.size();
        std::string part = TrimBlanks(Text.substr(start, end - start));
        if (!part.empty())
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::vector<std::string> HostMaskList(const std::string& Text)
{
    std::vector<std::string> masks = NameList(Text);
    for (std::string& mask : masks)
        mask = AsciiLowerCase(mask);
    return masks;
}

QStringList LocalNameFilters(const std::string& Text)
{
    QStringList filters;
    for (const QString& part : QString::fromStdString(Text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        // One catch-all anywhere drops the masks gathered so far, too: "*.txt;*" gives an empty
        // list, every file.
        if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
            return {}; // everything
        // A "[" opens a set of characters in the model's wildcards; "[[]" is the
        // set of "[" alone. A "]" outside a set is already taken literally.
        mask.replace(QLatin1Char('['), QStringLiteral("[[]"));
        filters.push_back(mask);
    }
    return filters;
}

} // namespace ui
