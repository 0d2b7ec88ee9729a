/*
 * Numbers the site names of all given tabs together, then writes each caption onto its page's
 * properties and, when the page sits in a tab widget, onto its tab.
 */
#include "ui/views/HostTabCaptions.h"

#include "ui/model/TabCaptions.h"

#include <QTabWidget>
#include <QWidget>

namespace ui {

namespace {

// The tab that shows a pane: its owner's page in a tab widget.
QTabWidget* TabWidgetOf(QWidget* page)
{
    // The search starts at the page's parent, so the page itself is never returned; the nearest
    // tab widget above it wins.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

} // namespace

void CaptionHostTabs(const std::vector<THostTabSite>& Tabs)
{
    std::vector<std::string> names;
    for (const THostTabSite& t : Tabs)
        names.push_back(t.SiteName);
    // Captions come back in the order of names, so captions[i] belongs to Tabs[i]; a tab without a
    // page still counts in the numbering.
    const std::vector<TTabCaption> captions = NumberTabCaptions(names);
    for (size_t i = 0; i < Tabs.size(); ++i) {
        QWidget* page = Tabs[i].Page;
        if (!page)
            continue;
        page->setProperty("Tag", captions[i].Tag);
        page->setProperty("Caption", QString::fromStdString(captions[i].Caption));
        if (QTabWidget* tabs = TabWidgetOf(page)) {
            const int index = tabs->indexOf(page);
            // indexOf gives -1 when the page is nested deeper than the tab widget's own pages;
            // that tab's text is then left alone.
            if (index >= 0)
                tabs->setTabText(index, QString::fromStdString(captions[i].Caption));
        }
    }
}

} // namespace ui
