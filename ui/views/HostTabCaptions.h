#pragma once
// The captions of the tabs that show host panes: the site's name, numbered when
// two tabs show sites of the same name.
#include <string>
#include <vector>

class QWidget;

namespace ui {

struct THostTabSite {
    QWidget* Page = nullptr; // the pane's tab page; null for a pane without one
    std::string SiteName;
};

// Sets each page's "Tag" and "Caption" properties and the text of the tab that shows it.
void CaptionHostTabs(const std::vector<THostTabSite>& Tabs);

} // namespace ui
