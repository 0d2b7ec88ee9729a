/*
 * Drives one control connection. Send checks and writes a command line and records in expected_
 * the reply it owes. ReadReply takes whole lines from reader_ and settles the oldest record. Flush
 * and CatchUp clear what earlier commands still owe before a new line goes out. Waits are timed by
 * the shared BlockingContext unless holdReplyClock_ says a caller already runs one clock across
 * several reads. Every failure ends in RaiseError, which turns the context's state into one code
 * and throws EControlSocketException.
 */
#include "engine/core/ControlConnection.h"

#include "engine/files/DebugLog.h"
#include "platform/format/Format.h"
#include "platform/net/BlockingContext.h"
#include "platform/net/BlockingSocket.h"
#include "platform/net/WinsockErrors.h"

namespace engine {

TControlConnection::TControlConnection(platform::BlockingContext& ctx, const std::string& host, Callbacks callbacks)
    : ctx_(ctx),
      host_(host),
      callbacks_(std::move(callbacks))
{}

template <class... Args>
void TControlConnection::Trace(const char* format, const Args&... args) const
{
    if (!DebugMode.load(std::memory_order_relaxed))
        return;
    DebugLog(format, host_, args...);
}

void TControlConnection::Attach(int socket)
{
    Close();
    socket_ = socket;
    // Resetting both ends makes PeerAddress and LocalAddress ask the system again for the new
    // socket.
    peer_ = local_ = End{};
    reader_.Clear();
    expected_.Clear(); // a new connection owes nothing until its welcome is expected
}

void TControlConnection::Close()
{
    platform::CloseSocketGracefully(socket_);
    peer_ = local_ = End{};
    callbacks_.Closed();
}

bool TControlConnection::PeerAddress(platform::TNetAddress& address, uint16_t& port)
{
    // The cached end is reused only while its socket field matches socket_; otherwise the system
    // is asked, and a failed ask returns false with the caller's outputs untouched.
    if (socket_ < 0 || (peer_.socket != socket_ && !platform::PeerAddress(socket_, peer_.address, peer_.port)))
        return false;
    peer_.socket = socket_;
    address = peer_.address;
    port = peer_.port;
    return true;
}

bool TControlConnection::LocalAddress(platform::TNetAddress& address, uint16_t& port)
{
    if (socket_ < 0 || (local_.socket != socket_ && !platform::LocalAddress(socket_, local_.address, local_.port)))
        return false;
    local_.socket = socket_;
    address = local_.address;
    port = local_.port;
    return true;
}

void TControlConnection::Send(const std::string& text, TReplyExpected expect)
{
    // CatchUp runs before anything is written, so a time-out on left-over replies ends this
    // command unsent; Push only follows a line that went out whole, so a throwing send leaves no
    // record.
    CatchUp();
    SendLine(text, false);
    expected_.Push(text, expect);
}

void TControlConnection::SendHttpRequest(const std::string& request)
{
    expected_.Clear();
    SendLine(request, true);
}

void TControlConnection::SendLine(const std::string& text, bool allowLineBreaks)
{
    callbacks_.Log(text, TLogType::Command, false);
    // A "PASS" line is traced as "PASS xxxxx", so the password stays out of the debug log.
    if (DebugMode.load(std::memory_order_relaxed))
        Trace("Host %s: Sending command \"%s\", replies owed = %d",
              text.compare(0, 4, "PASS") == 0 ? std::string("PASS xxxxx") : text,
              static_cast<int64_t>(expected_.Size()));
    // A name that holds a line break would smuggle a second command to the server.
    if (!allowLineBreaks && text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        callbacks_.Log("A command holding a line break was not sent", TLogType::Error, true);
        throw EUnsendableCommand(platform::WinSockErrorText(platform::WSAEINVAL), platform::WSAEINVAL);
    }
    std::string line = text + "\r\n";
    // Replies that have already arrived are read before writing, so they settle their own records
    // and are not taken for the answer to this line.
    Flush();
    size_t sent = 0;
    while (sent < line.size()) {
        ctx_.StartTimeOut();
        ssize_t n = platform::WaitAndSend(ctx_, socket_, line.data() + sent, line.size() - sent);
        if (n < 0)
            RaiseError();
        ctx_.StopTimeOut();
        sent += static_cast<size_t>(n);
    }
    ctx_.StopTimeOut();
}

void TControlConnection::ExpectWelcome()
{
    expected_.Clear();
    expected_.Push("", TReplyExpected::One);
}

int TControlConnection::ReadReply(bool wait)
{
    code_ = 0;
    int result = 0;
    text_.clear();
    collected_.clear();
    if (socket_ < 0)
        RaiseError();
    // With nothing owed nothing is read: a whole line that arrives unasked stays in reader_ for
    // the next command.
    if (expected_.Empty())
        return 0;
    Trace("Host %s: Getting return code..., replies owed = %d", static_cast<int64_t>(expected_.Size()));
    // The whole reply must come within the time-out, not each piece of it: a reply
    // dripped byte by byte, or one that never ends, fails like silence.
    bool clockStarted = holdReplyClock_;
    try {
        TReplyReader::Line line;
        for (;;) {
            // The loop stops at the first final line, so lines of the next reply stay buffered.
            // The class is the hundreds digit: a final 226 gives 2.
            while (result == 0 && reader_.TakeLine(line)) {
                text_ = line.Text;
                code_ = line.Code;
                if (line.Final && reader_.LastDroppedLines() > 0)
                    NoteDroppedLines(reader_.LastDroppedLines(), reader_.LastDroppedBytes());
                // Lines the reader did not keep are neither logged nor collected; codes of 400 and
                // above are logged as errors.
                if (line.Kept) {
                    if (collecting_)
                        collected_.push_back(line.Text);
                    callbacks_.Log(line.Text, code_ < 400 ? TLogType::Reply : TLogType::Error, false);
                }
                if (line.Final)
                    result = code_ / 100;
            }
            // Without wait, an incomplete reply returns 0 and its bytes stay buffered for a later
            // call.
            if (result != 0 || !wait)
                break;
            // Reached only when no whole line is buffered: an over-long line closes the socket and
            // asks the owner to drop the session.
            if (reader_.LineTooLong()) {
                Close();
                reader_.Clear();
                callbacks_.Log("The server sent a reply line that is too long", TLogType::Error, false);
                callbacks_.GaveUp();
                throw EControlSocketException(platform::WinSockErrorText(platform::WSAEMSGSIZE), platform::WSAEMSGSIZE);
            }
            // The clock starts at the first real wait and runs until the reply is whole; with
            // holdReplyClock_ set, the caller's clock is already running and is neither started
            // nor stopped here.
            if (!clockStarted) {
                ctx_.StartTimeOut();
                clockStarted = true;
            }
            ReceiveMore();
        }
    } catch (...) {
        if (!holdReplyClock_)
            ctx_.StopTimeOut();
        if (reader_.DroppedLines() > 0)
            NoteDroppedLines(reader_.DroppedLines(), reader_.DroppedBytes());
        throw;
    }
    if (!holdReplyClock_)
        ctx_.StopTimeOut();
    // Only a final reply settles a record; a 1xx to a transfer command leaves it for the final
    // one.
    if (result > 0)
        expected_.Answered(result);
    Trace("Host %s: Got return code = %d", code_);
    return result;
}

void TControlConnection::Flush()
{
    Trace("Host %s: FlushControlSocket, replies owed = %d", static_cast<int64_t>(expected_.Size()));
    // Each pass reads one whole reply without waiting; the loop ends when nothing is owed or the
    // next reply is not yet complete.
    while (!expected_.Empty() && ReadReply(false) > 0) {
    }
    NoteUnaskedReply();
}

void TControlConnection::CatchUp()
{
    if (!expected_.OldestIsLeftOver())
        return;
    // One time-out for all that is still owed: a server that has not answered by
    // then is not waited for again.
    const bool held = holdReplyClock_;
    // One clock covers all left-over replies; holding it keeps each ReadReply from restarting it,
    // and the previous hold is restored on both exits.
    if (!held)
        ctx_.StartTimeOut();
    holdReplyClock_ = true;
    try {
        while (expected_.OldestIsLeftOver()) {
            const std::string command = expected_.Oldest().Command;
            const size_t owed = expected_.Size();
            // A 1xx to a left-over transfer command does not shrink the count, so nothing is
            // logged and the loop reads again for its final reply.
            ReadReply(true);
            if (expected_.Size() < owed)
                callbacks_.Log(command.empty() ? std::string("(A late reply was passed over)")
                                               : platform::Format("(The late reply to %s was passed over)", command),
                               TLogType::Info, false);
        }
    } catch (const EControlSocketException& e) {
        holdReplyClock_ = held;
        if (!held)
            ctx_.StopTimeOut();
        // Only a time-out gives the left-over records up; other errors leave them owed.
        if (e.Code == platform::WSAETIMEDOUT) {
            expected_.DropLeftOver();
            callbacks_.Log("The server has not answered an earlier command; its reply is no longer waited for",
                           TLogType::Error, false);
        }
        throw;
    }
    holdReplyClock_ = held;
    if (!held)
        ctx_.StopTimeOut();
}

void TControlConnection::NoteUnaskedReply() const
{
    // The one place where a reply nobody waits for is recognised. It is left for
    // the next command: a server that answers ahead (a reply sent with the one
    // before it) gives that command's answer early.
    if (expected_.Empty() && reader_.HasWholeLine())
        Trace("Host %s: A reply arrived before its command was sent");
}

void TControlConnection::NoteDroppedLines(size_t lines, uint64_t bytes)
{
    callbacks_.Log(platform::Format("(%d more lines of this reply, %.0n bytes, were not shown)",
                                    static_cast<int64_t>(lines), static_cast<double>(bytes)),
                   TLogType::Info, false);
}

void TControlConnection::ReceiveMore()
{
    char* room = reader_.ReserveRead();
    size_t received = 0;
    try {
        received = Receive(room, TReplyReader::ReadSize);
    } catch (...) {
        reader_.Received(0); // the room goes, what came before stays for the next read
        throw;
    }
    reader_.Received(received);
}

size_t TControlConnection::Receive(char* room, size_t size)
{
    ssize_t n = platform::WaitAndReceive(ctx_, socket_, room, size);
    // A receive of 0 bytes is the peer's orderly close; it and a reset both go through Lost.
    if (n == 0 || (n < 0 && ctx_.LastError() == platform::WSAECONNRESET))
        Lost();
    if (n < 0)
        RaiseError();
    return static_cast<size_t>(n);
}

void TControlConnection::Lost()
{
    // The last reply and collected lines are wiped, so no caller reads a reply of the lost
    // connection.
    code_ = 0;
    text_.clear();
    collected_.clear();
    expected_.Clear(); // nothing more can come
    Close();
    reader_.Clear();
    Trace("Host %s: Host closed Control Connection");
    RaiseError();
}

void TControlConnection::RaiseError()
{
    int code = ctx_.LastError();
    bool aborted = ctx_.Aborted();
    bool timedOut = ctx_.TimedOut();
    // Abort wins over time-out, and time-out over the socket's own code; a closed socket, an
    // aborted connection or no code at all is reported as a reset.
    if (aborted) {
        code = platform::WSAEINTR;
        callbacks_.Aborted();
    } else if (timedOut) {
        code = platform::WSAETIMEDOUT;
    } else if (socket_ < 0 || code == platform::WSAECONNABORTED || code == 0) {
        code = platform::WSAECONNRESET;
    }
    ctx_.StopTimeOut();
    Trace("Host %s: DoErrorControl. LastError = %0.8x, Aborted = %d, TimedOut = %d", code, aborted ? 1 : 0,
          timedOut ? 1 : 0);
    // The chosen code is stored back, so later LastError calls agree with the thrown exception.
    ctx_.SetLastError(code);
    throw EControlSocketException(platform::WinSockErrorText(code), code);
}

} // namespace engine
