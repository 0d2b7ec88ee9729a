#pragma once
// The control connection of one engine thread: its socket, the reader that cuts
// what arrives into reply lines, the last reply, and the routines that send a
// command, read a reply and flush what is owed before the next command.
//
// It reports upward only through the callbacks it is given: it never knows the
// thread that owns it. Failures are raised as EControlSocketException after the
// callbacks have had their say.
#include "engine/core/ExpectedReplies.h"
#include "engine/core/FTPTypes.h"
#include "engine/core/ReplyReader.h"
#include "engine/core/SocketExceptions.h"
#include "platform/net/BlockingSocket.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class BlockingContext;
}

namespace engine {

// A command that may not be sent as it is (it holds a line break): nothing went out.
class EUnsendableCommand : public EControlSocketException {
public:
    using EControlSocketException::EControlSocketException;
};

class TControlConnection {
public:
    struct Callbacks {
        // A line for the connection log; evenWhenQuiet: shown also during a quiet exchange.
        std::function<void(const std::string& text, TLogType kind, bool evenWhenQuiet)> Log;
        // A wait was ended by the user's abort (the error follows).
        std::function<void()> Aborted;
        // The socket has been closed.
        std::function<void()> Closed;
        // The peer broke the protocol past repair: the session is to be dropped.
        std::function<void()> GaveUp;
    };

    // host: the name shown in diagnostic lines, owned by the caller.
    TControlConnection(platform::BlockingContext& ctx, const std::string& host, Callbacks callbacks);
    TControlConnection(const TControlConnection&) = delete;
    TControlConnection& operator=(const TControlConnection&) = delete;

    // ---- the socket ----
    bool IsOpen() const { return socket_ >= 0; }
    int Handle() const { return socket_; }
    // The socket itself, for a body read straight from it (HTTP); closing it through
    // this reference is closing the connection.
    int& Socket() { return socket_; }
    // Takes a freshly connected socket; what the old one left (bytes, owed replies)
    // is forgotten.
    void Attach(int socket);
    void Close();
    // The addresses of the connection's two ends (network order), asked of the system
    // once per connection: they do not change while it lives.
    bool PeerAddress(platform::TNetAddress& address, uint16_t& port);
    bool LocalAddress(platform::TNetAddress& address, uint16_t& port);

    // ---- commands and replies ----
    // Sends one command line. Replies owed to commands that have ended are waited
    // for (within one time-out) and passed over first: when they do not come, they
    // are given up and the time-out ends this command unsent. Those owed to the
    // present command that have already arrived are read without waiting.
    void Send(const std::string& text, TReplyExpected expect = TReplyExpected::One);
    // Sends the request of an HTTP download (several lines, no FTP reply owed).
    void SendHttpRequest(const std::string& request);
    // Reads the next reply owed and returns its class (1 to 5), or 0 when none is
    // owed or, without wait, none is complete yet.
    int ReadReply(bool wait);
    int WaitReply() { return ReadReply(true); }
    // Reads the owed replies that have already arrived, without waiting.
    void Flush();

    // A fresh connection owes its welcome, and nothing else.
    void ExpectWelcome();
    // A new command starts: the replies still owed belong to commands that have ended.
    void NewCommand() { expected_.MarkLeftOver(); }
    // How many replies are still owed, and whether the oldest is a transfer command's.
    size_t RepliesOwed() const { return expected_.Size(); }
    bool TransferReplyOwed() const { return !expected_.Empty() && expected_.Oldest().Kind == TReplyExpected::Transfer; }

    // The code and last line of the reply read last (0 and "" before one is read).
    int Code() const { return code_; }
    const std::string& Text() const { return text_; }

    // While collecting, every shown line of each reply read is kept, for the
    // callers that look for words in a banner or a "SYST" or "HELP" reply.
    void StartCollecting()
    {
        collecting_ = true;
        collected_.clear();
    }
    void StopCollecting()
    {
        collecting_ = false;
        collected_.clear();
    }
    const std::vector<std::string>& Collected() const { return collected_; }

    // One time-out covers every reply read until released: the caller started it.
    void HoldReplyClock(bool hold) { holdReplyClock_ = hold; }

    // Bytes arrived and not yet read as a reply.
    bool HasPendingReply() const { return reader_.HasPending(); }

    // ---- raw reading (HTTP) ----
    // The reader's buffer: what arrived and has not been taken.
    TReplyReader& Reader() { return reader_; }
    // Receives into the reader's buffer, waiting with the clock the caller started;
    // a close or reset loses the connection, other failures raise.
    void ReceiveMore();
    // Raises the error of the failed control-socket call (abort, time-out, reset).
    [[noreturn]] void RaiseError();
    void Log(const std::string& text, TLogType kind) { callbacks_.Log(text, kind, false); }
    platform::BlockingContext& Context() { return ctx_; }
    const std::string& Host() const { return host_; }

private:
    template <class... Args>
    void Trace(const char* format, const Args&... args) const;
    void SendLine(const std::string& text, bool allowLineBreaks);
    // Waits for what commands that have ended are still owed, and passes it over.
    void CatchUp();
    // Notes a whole reply line that arrived while no reply is owed.
    void NoteUnaskedReply() const;
    size_t Receive(char* room, size_t size);
    [[noreturn]] void Lost();
    void NoteDroppedLines(size_t lines, uint64_t bytes);

    platform::BlockingContext& ctx_;
    const std::string& host_;
    Callbacks callbacks_;
    int socket_ = -1;
    // The ends of socket_ as last asked (the socket they belong to, -1 for none).
    struct End {
        int socket = -1;
        platform::TNetAddress address;
        uint16_t port = 0;
    };
    End peer_, local_;
    TReplyReader reader_;
    TExpectedReplies expected_;
    int code_ = 0;
    std::string text_;
    bool collecting_ = false;
    std::vector<std::string> collected_;
    bool holdReplyClock_ = false;
};

} // namespace engine
