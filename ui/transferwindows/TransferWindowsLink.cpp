/*
 * Implements the main window's side of the transfer windows interface by passing each queue event
 * on to whichever of the progress window, the transfer manager and the host's or its own callbacks
 * are present. When one of them is missing, the call does nothing or returns a default. The
 * progress window is made on the first AttachList or EnsureProgressWindow, and is then tied to the
 * manager's lists and to its auto-transfer setting.
 */
#include "ui/transferwindows/TransferWindowsLink.h"

#include "platform/dialogs/MessageDialogs.h"
#include "engine/transfer/TransferItem.h"
#include "ui/session/Connections.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"

namespace ui {

TTransferWindowsLink::TTransferWindowsLink(TTransferWindowsHost& Host, TfrmTransferMngr* Manager)
    : Host_(Host),
      Manager_(Manager)
{}

TTransferWindowsLink::~TTransferWindowsLink() = default;

engine::TTransferOptions TTransferWindowsLink::Options() const
{
    // Without a source, the queues get a default-constructed options record.
    return OptionsSource ? OptionsSource() : engine::TTransferOptions{};
}

engine::TFTPComponent* TTransferWindowsLink::NewConnection()
{
    // NewTransferConnection is the fallback while no ConnectionSource is set.
    return ConnectionSource ? ConnectionSource() : NewTransferConnection();
}

void TTransferWindowsLink::EnsureProgressWindow()
{
    // Only one progress window is ever made; later calls keep it as it is and do not link it to
    // the manager again.
    if (Progress_)
        return;
    Progress_ = std::make_unique<TfrmTransfer>(Host_);
    if (Manager_) {
        Progress_->SetLists(&Manager_->Lists());
        // The manager pointer is copied into the lambda, so the progress window asks the manager
        // directly rather than going through this link.
        TfrmTransferMngr* manager = Manager_;
        Progress_->AutoTransfer = [manager] { return manager->AutoTransfer(); };
    }
}

void TTransferWindowsLink::AttachList(engine::TTransferItems* Queue)
{
    // Attaching a queue is what makes the progress window exist; after that the manager is told
    // the queue has work.
    EnsureProgressWindow();
    Progress_->AttachList(Queue);
    if (Manager_)
        Manager_->QueueHasWork(Queue);
}

void TTransferWindowsLink::DetachList(engine::TTransferItems* Queue)
{
    // Detaching before any progress window was made does nothing, and so does finishing.
    if (Progress_)
        Progress_->DetachList(Queue);
}

void TTransferWindowsLink::ListFinished(engine::TTransferItems* Queue)
{
    if (Progress_)
        Progress_->ListFinished(Queue);
}

bool TTransferWindowsLink::AutoTransfer() const
{
    // With no manager, queues transfer automatically.
    return Manager_ ? Manager_->AutoTransfer() : true;
}

void TTransferWindowsLink::QueueCreated(engine::TTransferItems* Queue)
{
    if (Manager_)
        Manager_->QueueCreated(Queue);
}

void TTransferWindowsLink::QueueDestroyed(engine::TTransferItems* Queue)
{
    // QueueGoing runs first, while the queue's items can still be read; only then do the windows
    // drop their references to the queue.
    if (QueueGoing)
        QueueGoing(Queue);
    if (Progress_)
        Progress_->DetachList(Queue);
    if (Manager_)
        Manager_->QueueDestroyed(Queue);
}

void TTransferWindowsLink::QueueCaptionChanged(engine::TTransferItems* Queue)
{
    if (Progress_)
        Progress_->QueueCaptionChanged(Queue);
    if (Manager_)
        Manager_->QueueCaptionChanged(Queue);
}

void TTransferWindowsLink::SetApplicationTitle(const std::string& Title)
{
    if (Host_.SetApplicationTitle)
        Host_.SetApplicationTitle(Title);
}

void TTransferWindowsLink::ShowStatus(const std::string& Text)
{
    if (Host_.ShowStatus)
        Host_.ShowStatus(Text);
}

void TTransferWindowsLink::ShowMessage(const std::string& Text)
{
    // When MessageSink is set, it replaces the platform message box.
    if (MessageSink)
        MessageSink(Text);
    else
        platform::ShowMessage(Text);
}

std::function<bool()> TTransferWindowsLink::KeepDateWhenFlushed(engine::TTransferItem& Item)
{
    // An empty function is returned when the host gives no time-stamp setting, or when
    // ShouldPreserveDate says this item's date is not kept.
    if (!Host_.PreserveTimeStamp
        || !ShouldPreserveDate(Host_.PreserveTimeStamp(), Item.Direction == engine::tdDownload, Item.IsFolder, true,
                               Item.Date))
        return {};
    // The path and date are copied into the lambda, so it does not depend on Item later. The path
    // is the destination folder joined directly to the destination name, with no separator added
    // here.
    return [path = Item.DestFolder + Item.GetDestName(), date = Item.Date] { return SetFileDate(path, date); };
}

} // namespace ui
