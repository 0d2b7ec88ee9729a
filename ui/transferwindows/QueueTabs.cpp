/*
 * Reads the queue pointer that each tab keeps in its data and sets every tab's text from the
 * queues' captions, made distinct across the whole bar.
 */
#include "ui/transferwindows/QueueTabs.h"

#include "ui/transfer/TransferWindowRules.h"

#include <QTabBar>

namespace ui {

engine::TTransferItems* QueueOfTab(const QTabBar& Tabs, int Tab)
{
    return static_cast<engine::TTransferItems*>(Tabs.tabData(Tab).value<void*>());
}

void ShowQueueTabTexts(QTabBar& Tabs)
{
    std::vector<std::string> captions;
    for (int i = 0; i < Tabs.count(); ++i)
        captions.push_back(QueueOfTab(Tabs, i) ? QueueOfTab(Tabs, i)->Caption() : std::string());
    const std::vector<std::string> texts = DistinctTabTexts(captions);
    for (int i = 0; i < Tabs.count(); ++i)
        if (Tabs.tabText(i).toStdString() != texts[i])
            Tabs.setTabText(i, QString::fromStdString(texts[i]));
}

} // namespace ui
