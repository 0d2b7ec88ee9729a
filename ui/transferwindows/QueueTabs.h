#pragma once
// The tab bars of the progress window and the manager: one tab per queue, the queue
// kept in the tab's data, its text the queue's caption made distinct from the others.
#include "engine/transfer/TransferQueue.h"

class QTabBar;

namespace ui {

// The queue of tab Tab (null for none).
engine::TTransferItems* QueueOfTab(const QTabBar& Tabs, int Tab);
// Sets every tab's text to its queue's caption; two queues of one caption are told
// apart ("Site", "Site (2)").
void ShowQueueTabTexts(QTabBar& Tabs);

} // namespace ui
