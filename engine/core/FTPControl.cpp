// The control connection of the engine thread: opening and closing sockets,
// sending commands, reading and classifying replies, and turning failures into
// socket error numbers and exceptions.
#include "engine/core/FTPThread.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/ReplyParsing.h"
#include "engine/core/SocketExceptions.h"
#include "engine/core/TextNumbers.h"
#include "platform/net/BlockingSocket.h"
#include "platform/format/Format.h"
#include "platform/net/NameLookup.h"
#include "platform/net/WinsockErrors.h"

namespace engine {

void TFTPThread::SendCommand(const std::string& text, bool allowLineBreaks)
{
    NotifyLog(text, TLogType::Command);
    if (DebugMode.load(std::memory_order_relaxed))
        Trace("Host %s: Sending command \"%s\", RepliesNeeded = %d", FHost,
              text.compare(0, 4, "PASS") == 0 ? std::string("PASS xxxxx") : text, RepliesNeeded);
    // A name that holds a line break would smuggle a second command to the server.
    if (!allowLineBreaks && text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        bool wasQuiet = Quiet;
        Quiet = false;
        NotifyLog("A command holding a line break was not sent", TLogType::Error);
        Quiet = wasQuiet;
        SkipMVSRetry = true;  // the name stays what it is in MVS mode too
        throw EControlSocketException(platform::WinSockErrorText(platform::WSAEINVAL), platform::WSAEINVAL);
    }
    std::string line = text + "\r\n";
    FlushControlSocket();
    size_t sent = 0;
    while (sent < line.size()) {
        StartTimeOut();
        ssize_t n = platform::WaitAndSend(Ctx, ControlSocket, line.data() + sent, line.size() - sent);
        if (n < 0)
            DoErrorControl();
        StopTimeOut();
        sent += static_cast<size_t>(n);
    }
    StopTimeOut();
    RepliesNeeded += 1;
}

int TFTPThread::GetReturnCode(bool wait)
{
    LastCode = 0;
    int result = 0;
    ReplyText.clear();
    if (ReplyLines)
        ReplyLines->clear();
    if (ControlSocket < 0)
        DoErrorControl();
    if (RepliesNeeded <= 0)
        return 0;
    Trace("Host %s: Getting return code..., RepliesNeeded = %d", FHost, RepliesNeeded);
    // The whole reply must come within the time-out, not each piece of it: a reply
    // dripped byte by byte, or one that never ends, fails like silence.
    bool clockStarted = HoldReplyClock;
    try {
        TReplyReader::Line line;
        for (;;) {
            while (result == 0 && Replies.TakeLine(line)) {
                ReplyText = line.Text;
                LastCode = line.Code;
                if (line.Final && Replies.LastDroppedLines() > 0)
                    NotifyDroppedReplyLines(Replies.LastDroppedLines(), Replies.LastDroppedBytes());
                if (line.Kept) {
                    if (ReplyLines)
                        ReplyLines->push_back(line.Text);
                    NotifyLog(line.Text, LastCode < 400 ? TLogType::Reply : TLogType::Error);
                }
                if (line.Final)
                    result = LastCode / 100;
            }
            if (result != 0 || !wait)
                break;
            if (Replies.LineTooLong()) {
                CloseControlSocket();
                Replies.Clear();
                NotifyLog("The server sent a reply line that is too long", TLogType::Error);
                NotifyDisconnect();
                throw EControlSocketException(platform::WinSockErrorText(platform::WSAEMSGSIZE),
                                              platform::WSAEMSGSIZE);
            }
            if (!clockStarted) {
                StartTimeOut();
                clockStarted = true;
            }
            char* room = Replies.ReserveRead();
            size_t received = 0;
            try {
                received = ReceiveOnControl(room, TReplyReader::ReadSize);
            } catch (...) {
                Replies.Received(0);  // the room goes, what came before stays for the next read
                throw;
            }
            Replies.Received(received);
        }
    } catch (...) {
        if (!HoldReplyClock)
            StopTimeOut();
        if (Replies.DroppedLines() > 0)
            NotifyDroppedReplyLines(Replies.DroppedLines(), Replies.DroppedBytes());
        throw;
    }
    if (!HoldReplyClock)
        StopTimeOut();
    if (result > 0)
        RepliesNeeded -= 1;
    Trace("Host %s: Got return code = %d", FHost, LastCode);
    return result;
}

void TFTPThread::NotifyDroppedReplyLines(size_t lines, uint64_t bytes)
{
    NotifyLog(platform::Format("(%d more lines of this reply, %.0n bytes, were not shown)", static_cast<int64_t>(lines),
                               static_cast<double>(bytes)),
              TLogType::Info);
}

size_t TFTPThread::ReceiveOnControl(char* room, size_t size)
{
    ssize_t n = platform::WaitAndReceive(Ctx, ControlSocket, room, size);
    if (n == 0 || (n < 0 && Ctx.LastError() == platform::WSAECONNRESET))
        LostControlConnection();
    if (n < 0)
        DoErrorControl();
    return static_cast<size_t>(n);
}

void TFTPThread::ReceiveOnControl(std::string& buffer)
{
    size_t old = buffer.size();
    buffer.resize(old + TReplyReader::ReadSize);
    try {
        buffer.resize(old + ReceiveOnControl(buffer.data() + old, TReplyReader::ReadSize));
    } catch (...) {
        buffer.resize(old);
        throw;
    }
}

void TFTPThread::LostControlConnection()
{
    LastCode = 0;
    ReplyText.clear();
    if (ReplyLines)
        ReplyLines->clear();
    RepliesNeeded -= 1;
    CloseControlSocket();
    Replies.Clear();
    Trace("Host %s: Host closed Control Connection", FHost);
    DoErrorControl();
}

void TFTPThread::FlushControlSocket()
{
    Trace("Host %s: FlushControlSocket, RepliesNeeded = %d", FHost, RepliesNeeded);
    while (RepliesNeeded > 0) {
        int before = RepliesNeeded;
        GetReturnCode(false);
        if (RepliesNeeded == before)
            break;
    }
}

bool TFTPThread::OpenSocket(int& socket, uint32_t address, uint16_t port)
{
    if (DebugMode.load(std::memory_order_relaxed))
        Trace("Host %s: Opening Socket to %s:%d", FHost, platform::AddressToText(address), port);
    socket = platform::CreateTcpSocket(Ctx);
    if (socket < 0)
        return !CheckSocketError(true, socket);
    if (!platform::SetKeepAlive(Ctx, socket))
        return !CheckSocketError(true, socket);
    StartTimeOut();
    bool connected = platform::ConnectSocket(Ctx, socket, address, port);
    if (!connected && !Ctx.Aborted() && TimedOut())
        Ctx.SetLastError(platform::WSAETIMEDOUT);
    StopTimeOut();
    if (!connected)
        return !CheckSocketError(true, socket);
    return true;
}

void TFTPThread::CloseSocket(int& socket)
{
    bool control = &socket == &ControlSocket;
    platform::CloseSocketGracefully(socket);
    if (control)
        FConnected.store(false);
}

void TFTPThread::CloseControlSocket()
{
    CloseSocket(ControlSocket);
}

bool TFTPThread::ConnectToHost(const std::string& host, const std::string& portText)
{
    CurrentFolder.clear();
    BinaryType = false;  // a session starts in ASCII mode
    AsciiType = true;
    CloseControlSocket();
    uint32_t address = 0;
    if (!platform::ParseDottedAddress(host, address) && !platform::LookupHostAddress(Ctx, host, address)) {
        ReportLastError();
        return false;
    }
    HostAddress = address;
    HasHostAddress = true;
    int64_t port = TextToIntDef(portText, 21);
    if (port < 1 || port > 65535)
        port = 21;
    bool ok = OpenSocket(ControlSocket, address, static_cast<uint16_t>(port));
    FConnected.store(ok && ControlSocket >= 0);
    return ok;
}

void TFTPThread::ReportLastError()
{
    int code = Ctx.LastError();
    if (code != 0 && code != platform::WSAENOTSOCK) {
        NotifyError(code, platform::WinSockErrorText(code));
        ErrorReported = true;
    }
}

bool TFTPThread::CheckSocketError(bool failed, int& socket)
{
    if (failed) {
        ReportLastError();
        CloseSocket(socket);
    }
    return failed;
}

void TFTPThread::DoErrorControl()
{
    int code = Ctx.LastError();
    bool aborted = Ctx.Aborted();
    bool timedOut = TimedOut();
    if (aborted) {
        code = platform::WSAEINTR;
        NotifyAbort();
    } else if (timedOut) {
        code = platform::WSAETIMEDOUT;
    } else if (ControlSocket < 0 || code == platform::WSAECONNABORTED || code == 0) {
        code = platform::WSAECONNRESET;
    }
    StopTimeOut();
    Trace("Host %s: DoErrorControl. LastError = %0.8x, Aborted = %d, TimedOut = %d", FHost, code, aborted ? 1 : 0,
          timedOut ? 1 : 0);
    Ctx.SetLastError(code);
    throw EControlSocketException(platform::WinSockErrorText(code), code);
}

void TFTPThread::DoErrorAborted()
{
    int code = Ctx.LastError();
    bool aborted = Ctx.Aborted();
    bool timedOut = TimedOut();
    if (aborted) {
        code = platform::WSAEINTR;
        Ctx.SetLastError(code);
        NotifyAbort();
    } else if (timedOut) {
        code = platform::WSAETIMEDOUT;
        Ctx.SetLastError(code);
        ReportLastError();
    }
    StopTimeOut();
    Trace("Host %s: DoErrorAborted. LastError = %0.8x, Aborted = %d, TimedOut = %d", FHost, code, aborted ? 1 : 0,
          timedOut ? 1 : 0);
    throw EDataSocketException(platform::WinSockErrorText(code), code);
}

} // namespace engine
