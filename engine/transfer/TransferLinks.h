#pragma once
// What the transfer queues need from the program around them. The queues live in
// the engine library and know no window: the pane told about a finished file and
// the windows a queue reports to are reached through these small interfaces (the
// host pane a queue serves, only through its lease, ConnectionLease.h). The main
// window installs its TTransferWindows with SetTransferWindows (TransferQueue.h);
// until then a stand-in with no windows answers.
#include "engine/core/LoginRecord.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class TFTPComponent;
class TTransferItems;
class TTransferItem;

// The settings a queue and its items read when they run.
struct TTransferOptions {
    int32_t TransferMode = 0;           // 0 automatic by extension, 1..4 that type
    std::vector<std::string> FileTypes; // extensions with their dot, sent as ASCII in automatic mode
    bool UsePASVMode = true;            // passive flag of connections a queue makes
    bool FirewallEnabled = false;
    int32_t FirewallType = 0;
    std::string FirewallHost;
    int32_t FirewallPort = 21;
    std::string FirewallUser;
    std::string FirewallPassword;
};

// The firewall Options name (turned on or not).
TFirewallSettings FirewallOf(const TTransferOptions& Options);

// A pane that is told about a file a transfer has made (a new row, without a re-list),
// or has left unfinished.
class TTransferDestView {
public:
    virtual ~TTransferDestView() = default;
    // Attr: 1 for a folder, 0 for a file. Date: days since 1899-12-30 (local time).
    virtual void FileAdded(TTransferItem* Sender, const std::string& Folder, const std::string& Name, int32_t Attr,
                           int64_t Size, double Date) = 0;
    // A transfer into Folder ended without making its file whole: what it wrote of
    // the file (a part, or nothing) is what is there now.
    virtual void FileChanged(TTransferItem* /*Sender*/, const std::string& /*Folder*/, const std::string& /*Name*/) {}
};

// The windows a queue reports to and the services it asks for. One object for the
// whole program (SetTransferWindows); every call is on the user-interface thread.
class TTransferWindows {
public:
    virtual ~TTransferWindows() = default;
    virtual TTransferOptions Options() const = 0;
    // A new connection without owner, for a queue whose item needs one of its own
    // (another account, or HTTP); the queue takes it over.
    virtual TFTPComponent* NewConnection() = 0;

    // The transfer progress window: made on first need, queues attached and detached.
    virtual void EnsureProgressWindow() = 0;
    virtual void AttachList(TTransferItems* Queue) = 0;
    virtual void DetachList(TTransferItems* Queue) = 0;
    virtual void ListFinished(TTransferItems* Queue) = 0;
    // The transfer manager's "Auto transfer next file" switch.
    virtual bool AutoTransfer() const = 0;

    // The transfer manager's queue tabs.
    virtual void QueueCreated(TTransferItems* Queue) = 0;
    virtual void QueueDestroyed(TTransferItems* Queue) = 0;
    virtual void QueueCaptionChanged(TTransferItems* Queue) = 0;

    virtual void SetApplicationTitle(const std::string& Title) = 0;
    // Status panel 0 of the main window.
    virtual void ShowStatus(const std::string& Text) = 0;
    // A plain message box titled with the program's name.
    virtual void ShowMessage(const std::string& Text) = 0;

    // What keeps a download's date once its file is on disk and closed, run on the
    // flushing thread (it never touches the item): true when the date was set. None
    // when the file keeps the time it was written at. Asked when the item starts
    // waiting for its flush.
    virtual std::function<bool()> KeepDateWhenFlushed(TTransferItem& /*Item*/) { return {}; }
};

} // namespace engine
