#pragma once
// What the host-pane tests against a server share: engine settings that keep a
// failing connection from holding a test up, and waits, each on the state it needs.
#include <QTest>

#include "engine/core/EngineSettings.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"

namespace testsupport {

// One connection attempt, no pause before it; ten seconds without progress end a call.
inline void ShortEngineWaits()
{
    engine::ConnectRetryCount = 1;
    engine::ConnectRetryDelay = 0;
    engine::SocketTimeOut = 10000;
}

// The end of a listing's data transfer reports idle before the listing arrives:
// true once the pane is idle and shows the listing of its folder.
inline bool WaitListingShown(ui::THostView& Pane)
{
    return QTest::qWaitFor(
        [&] { return !Pane.Busy() && Pane.FolderCache().HasListing(Pane.GetFolder()) && !Pane.BuildingList; }, 20000);
}

// True once the pane's queue has nothing waiting or running.
inline bool WaitQueueDone(ui::THostView& Pane, int Milliseconds = 60000)
{
    engine::TTransferItems* queue = ui::EngineQueueOf(Pane.GetTransferItems());
    return QTest::qWaitFor(
        [&] {
            return !queue
                   || (queue->GetStateCount(engine::isPending) == 0 && queue->GetStateCount(engine::isBusy) == 0);
        },
        Milliseconds);
}

} // namespace testsupport
