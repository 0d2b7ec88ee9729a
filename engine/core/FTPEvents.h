#pragma once
// The events a connection's engine thread sends to its user-interface side: one
// small struct per event, all carried in one variant and delivered on the
// user-interface thread through one visit; and the handler slots they end in.
#include "engine/core/FTPTypes.h"
#include "engine/parsers/RemoteEntry.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/StringList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class TFTPComponent;

// A parsed folder listing: entry names with their TRemoteEntry objects (in blocks,
// so a listing of millions is built in place as it is parsed), and the names it gave
// that no command could carry (they hold a line break or NUL), which are no entries:
// whoever acts on the listing's names can tell of them.
struct TRemoteListing : platform::TStringListOf<TRemoteEntry, platform::TItemBlocks> {
    std::vector<std::string> LeftOutNames;
};

// The code of the Error event of a listing stopped at a limit: Winsock's "no buffer
// space available".
constexpr int32_t ListingStoppedError = 10055;

namespace events {
// Each carries the code its message is posted with.
struct Abort {
    static constexpr TFTPEventCode EventCode = FTPEventAbort;
};
struct CantLogIn {
    static constexpr TFTPEventCode EventCode = FTPEventCantLogIn;
};
struct CommandCompleted {
    static constexpr TFTPEventCode EventCode = FTPEventCommandCompleted;
    TFTPCommand Command = TFTPCommand::None;
    bool Success = false;
    bool Aborted = false;
};
struct Connect {
    static constexpr TFTPEventCode EventCode = FTPEventConnect;
};
struct DeleteSuccessful {
    static constexpr TFTPEventCode EventCode = FTPEventDeleteSuccessful;
    std::string FileName;
};
struct Disconnect {
    static constexpr TFTPEventCode EventCode = FTPEventDisconnect;
};
struct Error {
    static constexpr TFTPEventCode EventCode = FTPEventError;
    int32_t Code = 0;
    std::string Desc;
};
struct FolderReply {
    static constexpr TFTPEventCode EventCode = FTPEventFolderReply;
    std::string Folder;
    uint8_t ReplyType = 0;
    bool Result = false;
};
struct Log {
    static constexpr TFTPEventCode EventCode = FTPEventLog;
    std::string Message;
    TLogType LogType = TLogType::None;
};
struct LoggedIn {
    static constexpr TFTPEventCode EventCode = FTPEventLoggedIn;
};
struct ProcessList {
    static constexpr TFTPEventCode EventCode = FTPEventProcessList;
    std::string Folder;
    std::unique_ptr<TRemoteListing> List; // freed with the event unless handed to the handler
};
struct Progress {
    static constexpr TFTPEventCode EventCode = FTPEventProgress;
    uint8_t State = 0;
    bool ShowProgress = false;
    int64_t Position = 0;
};
struct RenameSuccessful {
    static constexpr TFTPEventCode EventCode = FTPEventRenameSuccessful;
    std::string OldName;
    std::string NewName;
};
struct UpdateFileSize {
    static constexpr TFTPEventCode EventCode = FTPEventUpdateFileSize;
    std::string FileName;
    int64_t NewSize = 0;
};
// A command ended with an error the engine does not handle; it has no handler slot
// and is always delivered.
struct Exception {
    static constexpr TFTPEventCode EventCode = FTPEventException;
};
} // namespace events

using TFTPEvent = std::variant<events::Abort, events::CantLogIn, events::CommandCompleted, events::Connect,
                               events::DeleteSuccessful, events::Disconnect, events::Error, events::FolderReply,
                               events::Log, events::LoggedIn, events::ProcessList, events::Progress,
                               events::RenameSuccessful, events::UpdateFileSize, events::Exception>;

constexpr size_t FTPEventKindCount = std::variant_size_v<TFTPEvent>;

namespace detail {
template <class Event, class... Kinds>
constexpr size_t IndexOfKind(const std::variant<Kinds...>*)
{
    constexpr bool matches[] = {std::is_same_v<Event, Kinds>...};
    for (size_t i = 0; i < sizeof...(Kinds); ++i)
        if (matches[i])
            return i;
    return sizeof...(Kinds);
}
} // namespace detail

// The position of an event kind in TFTPEvent.
template <class Event>
constexpr size_t EventIndex = detail::IndexOfKind<Event>(static_cast<const TFTPEvent*>(nullptr));

// Names one queued command, so that its events reach the party that queued it
// (see TCommandListener); 0: a command queued without a listener.
using TCommandToken = uint64_t;

// The data object of a WM_FTPEVENT message: the event and the command it came from.
struct TFTPEventMessage : platform::TMessageData {
    explicit TFTPEventMessage(TFTPEvent event, TCommandToken token = 0) : Event(std::move(event)), Token(token) {}
    TFTPEvent Event;
    TCommandToken Token;
};

// Posts an event to a connection's message target (any thread), with its code as
// the message parameter, on behalf of the command Token names.
// wake false: the event waits for the next one posted with a wake-up (or the
// target's WakeForWaiting); order is kept.
void PostFTPEvent(platform::MessageTarget& target, TFTPEvent event, TCommandToken token = 0, bool wake = true);

// A replaceable event handler. Assigning (or assigning nullptr) happens on the
// user-interface thread; whether one is assigned is kept in a flag the engine
// thread reads, so it posts no event that nobody would handle.
template <class Signature>
class THandler {
public:
    explicit THandler(std::atomic<bool>& assigned) : assigned_(assigned) {}
    THandler(const THandler&) = delete;
    THandler& operator=(const THandler&) = delete;

    THandler& operator=(std::function<Signature> fn)
    {
        fn_ = std::move(fn);
        assigned_.store(static_cast<bool>(fn_));
        return *this;
    }
    THandler& operator=(std::nullptr_t)
    {
        fn_ = nullptr;
        assigned_.store(false);
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool Assigned() const { return assigned_.load(); }
    // A copy, so a handler may replace itself while it runs.
    std::function<Signature> Get() const { return fn_; }

    template <class... Args>
    void operator()(Args&&... args) const
    {
        if (fn_) {
            auto fn = fn_;
            fn(std::forward<Args>(args)...);
        }
    }

private:
    std::function<Signature> fn_;
    std::atomic<bool>& assigned_;
};

using TNotifyEvent = void(TFTPComponent* Sender);
using TCommandCompletedEvent = void(TFTPComponent* Sender, TFTPCommand Command, bool Success, bool Aborted);
using TDeleteSuccessfulEvent = void(TFTPComponent* Sender, const std::string& FileName);
using TErrorEvent = void(TFTPComponent* Sender, int32_t Code, const std::string& Desc);
using TFolderReplyEvent = void(TFTPComponent* Sender, const std::string& Folder, uint8_t ReplyType, bool Result);
using TLogEvent = void(TFTPComponent* Sender, const std::string& aMessage, TLogType aType);
// The handler takes the listing over.
using TProcessListEvent = void(TFTPComponent* Sender, const std::string& Folder, std::unique_ptr<TRemoteListing> List);
using TProgressEvent = void(TFTPComponent* Sender, uint8_t State, bool ShowProgress, int64_t Position);
using TRenameSuccessfulEvent = void(TFTPComponent* Sender, const std::string& OldName, const std::string& NewName);
using TUpdateFileSizeEvent = void(TFTPComponent* Sender, const std::string& FileName, int64_t NewSize);

// What the party that queued a command hears of that command, on the connection
// it shares with others (a host pane's own listing, its transfer queue, its action
// downloads). Queue commands under a TCommandScope to give them a listener.
//
// The connection's own events (connect, disconnect, abort, log lines, progress,
// cannot-log-in) reach the connection's handlers and then the listener. The
// command's own results (completion, error, logged in, new size, folder reply,
// listing, delete and rename) reach the listener alone when it takes them, else
// the connection's handlers; a completion never reaches anyone but the listener,
// so no party takes another's. A listener that is gone hears nothing; commands
// their party gave up (TFTPComponent::SilenceCommandsOf) report to nobody at all,
// the connection's handlers included. Every command
// with a listener completes exactly once: one dropped from the queue (an abort, a
// logout) completes as aborted.
struct TCommandListener {
    // Set while the party's commands wait on the connection behind another party's
    // before the party has started (it may hold what they report until it does).
    bool Waiting = false;
    std::function<TCommandCompletedEvent> CommandCompleted;
    std::function<TErrorEvent> Error;
    std::function<TNotifyEvent> LoggedIn;
    std::function<TUpdateFileSizeEvent> UpdateFileSize;
    std::function<TFolderReplyEvent> FolderReply;
    std::function<TProcessListEvent> ProcessList;
    std::function<TDeleteSuccessfulEvent> DeleteSuccessful;
    std::function<TRenameSuccessfulEvent> RenameSuccessful;
    std::function<TNotifyEvent> Abort;
    std::function<TNotifyEvent> CantLogIn;
    std::function<TNotifyEvent> Connect;
    std::function<TNotifyEvent> Disconnect;
    std::function<TLogEvent> Log;
    std::function<TProgressEvent> Progress;
};

} // namespace engine
