/*
 * Numbers the tabs whose site names match after case folding, counting in tab order within each
 * name.
 */
#include "ui/model/TabCaptions.h"

#include <QString>

#include <map>

namespace ui {

std::vector<TTabCaption> NumberTabCaptions(const std::vector<std::string>& SiteNames)
{
    auto key = [](const std::string& name) { return QString::fromStdString(name).toCaseFolded(); };
    std::map<QString, int> totals;
    for (const auto& name : SiteNames)
        ++totals[key(name)];
    std::map<QString, int> next = totals; // numbers are handed out from the last tab back
    std::vector<TTabCaption> out(SiteNames.size());
    // Walking back from the last tab hands out each name's highest number first, so "Home",
    // "home", "Mail" give "1:Home", "2:home" and "Mail".
    for (size_t i = SiteNames.size(); i-- > 0;) {
        const QString k = key(SiteNames[i]);
        if (totals[k] >= 2) {
            int n = next[k]--;
            out[i] = {std::to_string(n) + ":" + SiteNames[i], n};
        } else {
            out[i] = {SiteNames[i], 0};
        }
    }
    return out;
}

} // namespace ui
