/*
 * Marks which rows of two folder listings differ from the other side, for a folder comparison.
 * CompareFolders runs MarkDifferentItems in both directions. Each side gets its own flag vector,
 * one entry per row in that side's order.
 */
#include "ui/model/CompareRules.h"

#include <algorithm>
#include <cctype>

#include "platform/config/IniFile.h"

namespace ui {

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    // Only the first prefix.size() characters are compared, through platform::SameName; text
    // shorter than the prefix never matches.
    return text.size() >= prefix.size() && platform::SameName(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The caption without its extension: a partner is searched by it, so a list that
// hides extensions still finds its partner; the full names decide the match.
std::string KeyOf(const std::string& caption)
{
    // The cut is at the last dot: "a.tar.gz" gives "a.tar", and a name without a dot is its own
    // key.
    const std::size_t dot = caption.rfind('.');
    return dot == std::string::npos ? caption : caption.substr(0, dot);
}

} // namespace

std::vector<bool> MarkDifferentItems(const std::vector<TCompareRow>& Source, const std::vector<TCompareRow>& Other,
                                     const TCompareOptions& options)
{
    std::vector<bool> marked(Source.size(), false);
    for (std::size_t i = 0; i < Source.size(); ++i) {
        const TCompareRow& s = Source[i];
        const std::string key = KeyOf(s.Shown());
        const TCompareRow* match = nullptr;
        // The first Other row whose shown caption starts with the key and whose full Name matches
        // is taken; later candidates are not looked at.
        for (const TCompareRow& h : Other)
            if (StartsWithIgnoringCase(h.Shown(), key) && platform::SameName(h.Name, s.Name)) {
                match = &h;
                break;
            }
        // A row without a partner is always marked. With a partner, only the larger or newer side
        // is marked, unless that check is ignored: sizes 10 against 8 mark the 10 side only.
        if (!match)
            marked[i] = true;
        else
            marked[i] = (!options.IgnoreSize && s.Size > match->Size) || (!options.IgnoreDate && s.Date > match->Date);
    }
    return marked;
}

TCompareResult CompareFolders(const std::vector<TCompareRow>& Local, const std::vector<TCompareRow>& Host,
                              const TCompareOptions& options)
{
    return {MarkDifferentItems(Local, Host, options), MarkDifferentItems(Host, Local, options)};
}

} // namespace ui
