// The sockets of the engine thread: opening and closing them, connecting the
// control connection, and turning failures into socket error numbers, error
// events and exceptions.
#include "engine/core/FTPThread.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/ReplyParsing.h"
#include "engine/core/SocketExceptions.h"
#include "platform/net/BlockingSocket.h"
#include "platform/format/Format.h"
#include "platform/net/NameLookup.h"
#include "platform/net/WinsockErrors.h"

namespace engine {

// The Log callback logs a line flagged evenWhenQuiet with Quiet cleared for that one call and set
// again afterwards; any other line goes through as Quiet stands.
TControlConnection::Callbacks TFTPThread::ControlCallbacks()
{
    TControlConnection::Callbacks callbacks;
    callbacks.Log = [this](const std::string& text, TLogType kind, bool evenWhenQuiet) {
        if (!evenWhenQuiet || !Quiet) {
            NotifyLog(text, kind);
            return;
        }
        Quiet = false;
        NotifyLog(text, kind);
        Quiet = true;
    };
    callbacks.Aborted = [this] { NotifyAbort(); };
    // Closed only marks the thread as not connected; GaveUp is what reports a disconnect.
    callbacks.Closed = [this] { FConnected.store(false); };
    callbacks.GaveUp = [this] { NotifyDisconnect(); };
    return callbacks;
}

// Returns true once connected. On any failure CheckSocketError reports the last error, closes the
// socket and makes this return false. The time-out covers only the connect, and a failed connect
// that was not aborted but timed out is recorded as WSAETIMEDOUT so the report names the time-out.
bool TFTPThread::OpenSocket(int& socket, const platform::TNetAddress& address, uint16_t port)
{
    if (DebugMode.load(std::memory_order_relaxed))
        Trace("Host %s: Opening Socket to %s:%d", FHost, platform::AddressToText(address), port);
    socket = platform::CreateTcpSocket(Ctx, address.IsV6());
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
    // The control connection's own socket variable is closed through Control; any other socket is
    // closed directly.
    if (&socket == &Control.Socket())
        Control.Close();
    else
        platform::CloseSocketGracefully(socket);
}

void TFTPThread::CloseEndedSocket(int& socket)
{
    if (&socket == &Control.Socket())
        Control.Close();
    else
        platform::CloseSocketAfterItsEnd(socket);
}

void TFTPThread::CloseControlSocket()
{
    Control.Close();
}

// Session state is reset and the old control socket closed before the new host is resolved. For
// example, "[::1]" becomes "::1", while "[]" is too short and is kept as is.
bool TFTPThread::ConnectToHost(const std::string& host, int64_t portNumber)
{
    CurrentFolder.clear();
    BinaryType = false; // a session starts in ASCII mode
    AsciiType = true;
    TypeArgument.clear();
    CloseControlSocket();
    // An IPv6 address may come in the brackets of its URL form ("[::1]").
    const std::string name =
        host.size() > 2 && host.front() == '[' && host.back() == ']' ? host.substr(1, host.size() - 2) : host;
    platform::TNetAddress address;
    // A numeric address is used as it is, and only other names are looked up.
    if (!platform::ParseNumericAddress(name, address) && !platform::LookupHostAddress(Ctx, name, address)) {
        ReportLastError();
        return false;
    }
    HostAddress = address;
    HasHostAddress = true;
    int64_t port = portNumber;
    // Any port outside 1 to 65535 falls back to 21; for example, 0 becomes 21.
    if (port < 1 || port > 65535)
        port = 21;
    int socket = -1;
    bool ok = OpenSocket(socket, address, static_cast<uint16_t>(port));
    Control.Attach(socket);
    // The thread counts as connected only when the connect succeeded and Control reports the
    // socket open.
    FConnected.store(ok && Control.IsOpen());
    return ok;
}

void TFTPThread::ReportLastError()
{
    int code = Ctx.LastError();
    // Error 0 and WSAENOTSOCK say nothing. ErrorReported lets TransferData skip a second report of
    // the same failure.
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

void TFTPThread::DoErrorAborted()
{
    int code = Ctx.LastError();
    bool aborted = Ctx.Aborted();
    bool timedOut = TimedOut();
    // An abort wins over a time-out and is told as an abort event, not an error. Any other code is
    // thrown without being reported here.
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
    // This always throws, so callers never continue past it.
    throw EDataSocketException(platform::WinSockErrorText(code), code);
}

} // namespace engine
