// The control connection of the engine thread: opening and closing sockets,
// sending commands, reading and classifying replies, and turning failures into
// socket error numbers and exceptions.
#include "engine/FTPThread.h"

#include "engine/EngineSettings.h"
#include "engine/FTPComponent.h"
#include "engine/ReplyParsing.h"
#include "engine/SocketExceptions.h"
#include "engine/TextNumbers.h"
#include "platform/BlockingSocket.h"
#include "platform/NameLookup.h"
#include "platform/WinsockErrors.h"

namespace engine {

namespace {
constexpr size_t ReplyReadSize = 4096;
// A reply line longer than this (no line end in sight) is refused, so a peer
// cannot make the buffer grow without bound.
constexpr size_t MaxReplyLineLength = 64 * 1024;
} // namespace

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
    try {
        for (;;) {
            std::string line;
            bool crAtEnd = false;
            while (result == 0) {
                if (SkipLeadingLF && ReceivePos < ReceiveBuffer.size()) {
                    if (ReceiveBuffer[ReceivePos] == '\n')
                        ++ReceivePos;
                    SkipLeadingLF = false;
                }
                if (!TakeReplyLine(ReceiveBuffer, ReceivePos, line, crAtEnd))
                    break;
                SkipLeadingLF = crAtEnd;
                ReplyText = line;
                if (ReplyLines)
                    ReplyLines->push_back(line);
                LastCode = ReplyCodeOf(line);
                NotifyLog(line, LastCode < 400 ? TLogType::Reply : TLogType::Error);
                if (IsFinalReplyLine(line, LastCode))
                    result = LastCode / 100;
            }
            if (result != 0 || !wait)
                break;
            // Drop what has been taken, then read more.
            ReceiveBuffer.erase(0, ReceivePos);
            ReceivePos = 0;
            if (ReceiveBuffer.size() > MaxReplyLineLength) {
                CloseControlSocket();
                ReceiveBuffer.clear();
                NotifyLog("The server sent a reply line that is too long", TLogType::Error);
                NotifyDisconnect();
                throw EControlSocketException(platform::WinSockErrorText(platform::WSAEMSGSIZE),
                                              platform::WSAEMSGSIZE);
            }
            ReceiveOnControl(ReceiveBuffer);
        }
    } catch (...) {
        StopTimeOut();
        throw;
    }
    StopTimeOut();
    if (result > 0)
        RepliesNeeded -= 1;
    Trace("Host %s: Got return code = %d", FHost, LastCode);
    return result;
}

void TFTPThread::ReceiveOnControl(std::string& buffer)
{
    size_t old = buffer.size();
    buffer.resize(old + ReplyReadSize);
    StartTimeOut();
    ssize_t n = platform::WaitAndReceive(Ctx, ControlSocket, buffer.data() + old, ReplyReadSize);
    buffer.resize(old + (n > 0 ? static_cast<size_t>(n) : 0));
    if (n == 0 || (n < 0 && Ctx.LastError() == platform::WSAECONNRESET))
        LostControlConnection();
    if (n < 0)
        DoErrorControl();
    StopTimeOut();
}

void TFTPThread::LostControlConnection()
{
    LastCode = 0;
    ReplyText.clear();
    if (ReplyLines)
        ReplyLines->clear();
    RepliesNeeded -= 1;
    CloseControlSocket();
    ReceiveBuffer.clear();
    ReceivePos = 0;
    SkipLeadingLF = false;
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
