#pragma once
// The data objects that carry a connection's events from its engine thread to
// the user-interface thread, and the handler slots the events are delivered to.
#include "engine/core/FTPTypes.h"
#include "engine/parsers/RemoteEntry.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/StringList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class TFTPComponent;

// A parsed folder listing: entry names with their TRemoteEntry objects.
using TRemoteListing = platform::TStringListOf<TRemoteEntry>;

// A replaceable event handler. Assigning (or assigning nullptr) happens on the
// user-interface thread; whether one is assigned can be read from any thread.
template <class Signature>
class THandler {
public:
    THandler() = default;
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
    std::atomic<bool> assigned_{false};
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

struct TCommandCompletedEventData : platform::TMessageData {
    TFTPCommand Command = TFTPCommand::None;
    bool Success = false;
    bool Aborted = false;
};
struct TDeleteSuccessfulEventData : platform::TMessageData {
    std::string FileName;
};
struct TErrorData : platform::TMessageData {
    int32_t Code = 0;
    std::string Desc;
};
struct TFolderEventData : platform::TMessageData {
    std::string Folder;
    uint8_t ReplyType = 0;
    bool Result = false;
};
struct TLogData : platform::TMessageData {
    std::string Message;
    TLogType LogType = TLogType::None;
};
struct TProcessListData : platform::TMessageData {
    std::string Folder;
    std::unique_ptr<TRemoteListing> List;  // freed with the data unless handed to the handler
};
struct TProgressData : platform::TMessageData {
    uint8_t State = 0;
    bool ShowProgress = false;
    int64_t Position = 0;
};
struct TRenameSuccessfulEventData : platform::TMessageData {
    std::string OldName;
    std::string NewName;
};
struct TUpdateFileSizeEventData : platform::TMessageData {
    std::string FileName;
    int64_t NewSize = 0;
};

} // namespace engine
