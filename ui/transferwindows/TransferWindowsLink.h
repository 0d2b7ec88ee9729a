#pragma once
// The main window's side of the queues' TTransferWindows: it forwards the calls to
// the progress window (made on first need) and the manager, and the rest to the
// main window's callbacks. The main window makes one, after the manager, and
// hands it to engine::SetTransferWindows.
#include "engine/transfer/TransferLinks.h"
#include "ui/transferwindows/TransferWindowsHost.h"

#include <functional>
#include <memory>

namespace ui {

class TfrmTransfer;
class TfrmTransferMngr;

class TTransferWindowsLink : public engine::TTransferWindows {
public:
    TTransferWindowsLink(TTransferWindowsHost& Host, TfrmTransferMngr* Manager);
    ~TTransferWindowsLink() override;

    // Settings and connections for the queues (a default record and plain ownerless
    // connections while unset), and the message box.
    std::function<engine::TTransferOptions()> OptionsSource;
    std::function<engine::TFTPComponent*()> ConnectionSource;
    std::function<void(const std::string& Text)> MessageSink;
    // A queue is about to be freed; its items are still there to look at.
    std::function<void(engine::TTransferItems* Queue)> QueueGoing;

    TfrmTransfer* ProgressWindow() const { return Progress_.get(); }
    TfrmTransferMngr* Manager() const { return Manager_; }

    engine::TTransferOptions Options() const override;
    engine::TFTPComponent* NewConnection() override;
    void EnsureProgressWindow() override;
    void AttachList(engine::TTransferItems* Queue) override;
    void DetachList(engine::TTransferItems* Queue) override;
    void ListFinished(engine::TTransferItems* Queue) override;
    bool AutoTransfer() const override;
    void QueueCreated(engine::TTransferItems* Queue) override;
    void QueueDestroyed(engine::TTransferItems* Queue) override;
    void QueueCaptionChanged(engine::TTransferItems* Queue) override;
    void SetApplicationTitle(const std::string& Title) override;
    void ShowStatus(const std::string& Text) override;
    void ShowMessage(const std::string& Text) override;
    std::function<bool()> KeepDateWhenFlushed(engine::TTransferItem& Item) override;

private:
    TTransferWindowsHost& Host_;
    TfrmTransferMngr* Manager_;
    std::unique_ptr<TfrmTransfer> Progress_;
};

} // namespace ui
