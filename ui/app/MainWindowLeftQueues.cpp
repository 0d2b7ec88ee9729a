// A host tab takes its queue with it: when the tab closes, what waits is cancelled
// and the running item cut, so no transfer of that queue runs afterwards. The queue
// still has to hear how its running item ended (a file may have arrived whole just
// before the cut, or still be flushing), so it is watched until it frees itself;
// then the user is told which of its transfers were left unfinished, with the
// part of a file that stays on disk.
#include "ui/app/MainWindow.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/app/MainWindowRules.h"
#include "ui/views/HostView.h"

#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace ui {

void TfrmMain::EndQueueOfClosingTab(THostView& Pane)
{
    FLeftQueues.erase(std::remove_if(FLeftQueues.begin(), FLeftQueues.end(),
                                     [](const TLeftQueue& Left) { return Left.Queue.isNull(); }),
                      FLeftQueues.end());
    if (engine::TTransferItems* queue = Pane.EngineQueue()) {
        TLeftQueue left{queue, Pane.SiteName(), {}};
        for (int i = 0; i < queue->GetCount(); ++i) {
            const engine::TTransferItem* item = queue->GetItem(i);
            if (item && (item->State() == engine::isPending || item->State() == engine::isBusy))
                left.Items.push_back(item);
        }
        if (!left.Items.empty())
            FLeftQueues.push_back(std::move(left));
    }
    Pane.EndQueueForClose();
}

void TfrmMain::LeftQueueGoing(engine::TTransferItems* Queue)
{
    const auto it = std::find_if(FLeftQueues.begin(), FLeftQueues.end(),
                                 [Queue](const TLeftQueue& Left) { return Left.Queue.data() == Queue; });
    if (it == FLeftQueues.end())
        return;
    const TLeftQueue left = std::move(*it);
    FLeftQueues.erase(it);
    // Only the items the closing cut short: what had ended before was told then.
    std::vector<TUnfinishedTransfer> unfinished;
    for (int i = 0; i < Queue->GetCount(); ++i) {
        engine::TTransferItem* item = Queue->GetItem(i);
        if (!item || item->State() == engine::isDone
            || std::find(left.Items.begin(), left.Items.end(), item) == left.Items.end())
            continue;
        TUnfinishedTransfer transfer;
        transfer.Name = item->IsHTTP ? item->URL : item->SourceFolder + item->SourceName;
        transfer.Download = item->Direction == engine::tdDownload;
        transfer.Size = item->Size;
        if (transfer.Download && !item->IsFolder) {
            // What the disk holds, not what the item counted.
            transfer.LocalPath = item->DestFolder + item->GetDestName();
            std::error_code ec;
            const std::uintmax_t size = std::filesystem::file_size(transfer.LocalPath, ec);
            transfer.Arrived = ec ? 0 : static_cast<std::int64_t>(size);
        }
        unfinished.push_back(std::move(transfer));
    }
    if (unfinished.empty())
        return;
    // The queue is being freed: told from the event loop.
    const std::string text = UnfinishedTransfersMessage(left.SiteName, unfinished);
    QTimer::singleShot(0, this, [this, text] { TellUser(text); });
}

void TfrmMain::TellUser(const std::string& Text)
{
    if (!ExitWhenDone() && !AutomationMode) {
        platform::MessageDlg(Text, platform::TMsgDlgType::mtWarning, platform::mbOK, "Wendrow");
        return;
    }
    const auto report = UnattendedReporter();
    for (const std::string& line : SplitLogText(Text))
        if (!line.empty())
            report(line);
}

} // namespace ui
