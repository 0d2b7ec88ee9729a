#pragma once
// One queued transfer: a file or folder to download or upload over FTP, or one
// HTTP download. A queue (TTransferItems) owns its items and starts one at a time;
// the running item drives the queue's connection, listens to its events, keeps
// the byte counts and records how it ended. Its side of running ahead of its turn
// (TQueueAhead) is in QueueAhead.cpp. User-interface thread only.
#include "engine/core/FTPTypes.h"
#include "engine/core/LoginRecord.h"
#include "engine/transfer/QueueAhead.h"
#include "engine/transfer/TransferLinks.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class TFTPComponent;
class TFlushTicket;
class TTransferItems;
struct TCommandListener;

enum TTransferState : uint8_t {
    isPending = 0,   // waiting
    isBusy = 1,      // being transferred
    isDone = 2,      // finished successfully
    isCancelled = 3, // cancelled by the user
    isFailed = 4,    // ended with an error
};
constexpr int TransferStateCount = 5;

enum TTransferDirection : uint8_t { tdDownload = 0, tdUpload = 1 };

// Text of a state in the transfer lists (a busy item shows its progress instead: "").
std::string TransferStateText(TTransferState State, uint8_t Direction);

// Millisecond tick count, wrapping at 2^32. Tests may replace the source.
extern std::function<uint32_t()> TransferTickSource;
uint32_t TransferTicks();

// 100 * Part / Whole rounded to the nearest integer (halves away from zero), -1 when
// Whole is 0, then clamped to 0..100.
int32_t PercentOf(int64_t Part, int64_t Whole);

// The engine's transfer type for a file: TransferMode 0 picks ASCII (1) when the
// lower-cased extension is in FileTypes (compared without regard to case), image
// (2) otherwise; 1 to 4 give that type; any other mode gives image.
uint8_t ChooseTransferType(const std::string& SourceName, int32_t TransferMode,
                           const std::vector<std::string>& FileTypes);
uint8_t ChooseTransferType(const std::string& SourceName, const TTransferOptions& Options);

class TTransferItem {
public:
    TTransferItem();
    ~TTransferItem(); // leaves its owner's list
    TTransferItem(const TTransferItem&) = delete;
    TTransferItem& operator=(const TTransferItem&) = delete;

    TTransferItems* Owner = nullptr;
    // The server and account the item goes to, taken whole from whoever queued it;
    // the firewall is the settings' when the item runs. Its fields are reachable
    // by the names below too.
    TLoginRecord Login = [] {
        TLoginRecord r;
        r.Port = 0;
        return r;
    }();
    std::string& Host = Login.Host;
    int32_t& Port = Login.Port;
    std::string& UserName = Login.UserName;
    std::string& Password = Login.Password;
    std::string& Account = Login.Account;
    bool& UseFirewall = Login.UseFirewall;
    std::string SourceFolder; // ends in its separator
    std::string DestFolder;   // ends in its separator
    std::string SourceName;
    int64_t Size = 0;
    double Date = 0; // days since 1899-12-30; 0 = no time stamp
    int64_t StartPos = 0;
    uint8_t Direction = tdDownload;
    bool IsFolder = false;
    TTransferDestView* SourceView = nullptr; // the pane it was queued from
    TTransferDestView* DestView = nullptr;   // told about the new file after a success
    uint32_t StartTick = 0;
    int64_t BytesCopied = 0;
    bool IsHTTP = false;
    std::string URL;
    // The last error line logged while the item ran (a refused reply, a lost
    // connection); empty when none was.
    std::string LastError;
    // Why its connection could not log in (the server's refusal or the network's
    // error), when that ended it; empty otherwise.
    std::string LogInFailure;

    TTransferState State() const { return FState; }
    void SetState(TTransferState NewState);

    // Either access fills an empty SourceName with the destination name.
    const std::string& GetDestName();
    void SetDestName(const std::string& Name);
    const std::string& DestNameAsIs() const { return FDestName; }

    // Stores URL and splits it into log-in data, host, folder and name. False when
    // the URL cannot be split (or would carry a line break or NUL into a command);
    // such an item is refused by every queue.
    bool SetURL(const std::string& Url);

    int IndexInOwner() const;
    uint32_t ElapsedTicks() const;
    int32_t PercentDone() const;
    TFTPComponent* GetConnection() const;

    void Start();
    void Abort();
    // The download has arrived and its file is being flushed to disk: the item still
    // counts as busy (it ends when the flush has), but the connection is free for
    // the next item.
    bool Flushing() const { return FFlushing; }
    // The file's date was kept by its flush (KeepDateWhenFlushed) in the item's last run.
    bool DateKeptOnFlush() const { return FDateKept; }
    // The item's commands were taken off the connection while they may still have
    // been running there: how they end decides what the item reports (a transfer
    // that ended whole is reported done, whatever was asked of the item meanwhile).
    // A waiting item does not start until then.
    bool Settling() const { return FSettling; }

    // True when a text that goes into a command or request holds CR, LF or NUL.
    bool HasUnsafeText() const;

    // Running ahead, as the queue's TQueueAhead drives it (defined in QueueAhead.cpp).
    // The item's commands wait on the connection behind the running item's while it
    // is still pending; what they report is held until it starts.
    bool QueuedAhead() const { return FQueuedAhead; }
    // The transfer's own commands of the current run are queued (not only its log-in).
    bool TransferQueued() const { return FTransferQueued; }
    // Queues the item's transfer commands on Connection, holding what they report.
    void QueueAheadOn(TFTPComponent* Connection);
    // Starts the item whose commands were queued on Connection behind the item that
    // ran before it (they may be running already): the events held meanwhile are
    // heard now.
    void StartQueuedAhead(TFTPComponent* Connection);
    // Taken off the connection on which its commands were queued ahead (Connection;
    // null when that is gone): the item settles once they have ended.
    void LeaveConnection(TFTPComponent* Connection, TRunningCommand Running);

    // The events of the commands the item queued, while it runs.
    void ftpCantLogIn(TFTPComponent* Sender);
    void ftpCommandCompleted(TFTPComponent* Sender, TFTPCommand Command, bool Success, bool Aborted);
    void ftpConnect(TFTPComponent* Sender);
    void ftpDisconnect(TFTPComponent* Sender);
    void ftpError(TFTPComponent* Sender, int32_t Code, const std::string& Text);
    void ftpLog(TFTPComponent* Sender, const std::string& Text, TLogType Type);
    void ftpLoggedIn(TFTPComponent* Sender);
    void ftpProgress(TFTPComponent* Sender, uint8_t State, bool ShowProgress, int64_t Position);
    void ftpUpdateFileSize(TFTPComponent* Sender, const std::string& FileName, int64_t NewSize);

private:
    friend class TTransferItems;
    std::shared_ptr<TCommandListener> NewListener();
    // An event of the item's commands: heard now, or held while the item is queued
    // ahead or settling (with its connection given again when it is heard).
    template <typename TMethod, typename... TArgs>
    void Hear(TMethod Method, TFTPComponent* Sender, const TArgs&... Args);
    bool HoldsEvents() const { return FQueuedAhead || FSettling; }
    // The held run, ahead or taken back (QueueAhead.cpp).
    // The item runs (in the lists) on commands queued earlier, whose events it held.
    void StartHeldRun();
    // The transfer's own command of a held run ended.
    void HeldTransferEnded(TFTPCommand Command, bool Success, bool Aborted);
    void SettleLater();
    // The held run is over (or can no longer be heard of): a transfer that ended whole
    // is reported as it went, out of turn; anything else is forgotten.
    void Settle();
    void FinishOutOfTurn(TFTPComponent* Connection, std::vector<std::function<void(TFTPComponent*)>> Held);

    void StartTransfer(TFTPComponent* Connection);
    // Ends the running item without a transfer completion (log-in refused, connection
    // gone or closed); with Next the queue then goes on from the event loop.
    void EndWithoutCompletion(const std::string& Reason, TTransferState Outcome = isFailed, bool Next = true);

    // Waits for the flush of the download's file; ends the item when it has.
    void WaitForFlush(std::shared_ptr<TFlushTicket> Flush);
    void FlushEnded(int Error);
    void SetFlushing(bool On);

    std::string FDestName;
    std::string FLastRefusal; // the server's last 4xx or 5xx reply in this run
    TTransferState FState = isPending;
    bool FFlushing = false;
    bool FDateKept = false;
    std::shared_ptr<TFlushTicket> FFlush;
    bool FURLRefused = false;
    bool FAbortRequested = false;
    size_t FIndexKey = 0; // key in the owner's duplicate index, while FIndexed
    bool FIndexed = false;
    std::shared_ptr<int> FLife = std::make_shared<int>(0); // handlers hold a weak copy
    std::shared_ptr<TCommandListener> FListener;           // hears the commands of the current run
    // The item's commands wait on the connection behind the running item's while
    // the item is still pending; what they report is held until it starts.
    bool FQueuedAhead = false;
    bool FTransferQueued = false; // the transfer's commands of the current run are queued
    std::vector<std::function<void(TFTPComponent* Sender)>> FHeldEvents;
    // The flush of the current run's download: its own, made when its commands were
    // queued; handed over once the command has closed the file.
    std::shared_ptr<TFlushTicket> FRunFlush;
    struct TRunEnd {
        TFTPCommand Command;
        bool Success;
        bool Aborted;
    };
    std::optional<TRunEnd> FHeldEnd; // how the held run's transfer command ended
    bool FSettling = false;
    bool FSettleQueued = false;
    QPointer<TFTPComponent> FSettleOn; // where the settling item's commands are
    bool FOutOfTurn = false;           // hearing the held run of a settled item
};

} // namespace engine
