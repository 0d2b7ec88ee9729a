#pragma once
// Captions of the host tabs: tabs showing the same site (names compared without
// regard to case) are numbered "1:Home", "2:Home", ... in tab order.
#include <string>
#include <vector>

namespace ui {

struct TTabCaption {
    std::string Caption;
    int Tag = 0; // the number, 0 for a name that occurs once
};

std::vector<TTabCaption> NumberTabCaptions(const std::vector<std::string>& SiteNames);

} // namespace ui
