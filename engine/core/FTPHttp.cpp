// The HTTP download of one URL into a file, on the engine thread of an ownerless
// connection, with the same events as an FTP download.
#include "engine/core/FTPThread.h"

#include "engine/files/FTPUtils.h"
#include "engine/core/SocketExceptions.h"
#include "engine/core/TextNumbers.h"
#include "platform/net/WinsockErrors.h"

#include <algorithm>

namespace engine {

namespace {
constexpr size_t MaxHeaderLength = 64 * 1024;

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimmed(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Where the header block ends (just past its empty line), or npos.
size_t headerEnd(const std::string& data, size_t from)
{
    for (size_t i = from; i + 1 < data.size(); ++i) {
        if (data[i] != '\n')
            continue;
        if (data[i + 1] == '\n')
            return i + 2;
        if (data[i + 1] == '\r' && i + 2 < data.size() && data[i + 2] == '\n')
            return i + 3;
    }
    return std::string::npos;
}
} // namespace

bool TFTPThread::DoGetHTTP()
{
    const commands::GetHTTP& args = CurrentCommand->As<commands::GetHTTP>();
    return GetHTTP(args.URL.Value, args.LocalFile);
}

size_t TFTPThread::TransferSocketLines(std::string& received)
{
    if (ControlSocket < 0)
        DoErrorControl();
    Trace("Host %s: TransferSocketLines", FHost);
    received.clear();
    size_t scanned = 0;
    // The whole header must come within the time-out, as an FTP reply must.
    StartTimeOut();
    try {
        for (;;) {
            size_t end = headerEnd(received, scanned);
            if (end != std::string::npos) {
                StopTimeOut();
                return end;
            }
            scanned = received.size() > 2 ? received.size() - 2 : 0;  // an end may straddle two reads
            if (received.size() > MaxHeaderLength) {
                NotifyLog("The server sent a header that is too long", TLogType::Error);
                throw EControlSocketException(platform::WinSockErrorText(platform::WSAEMSGSIZE),
                                              platform::WSAEMSGSIZE);
            }
            ReceiveOnControl(received);
        }
    } catch (...) {
        StopTimeOut();
        throw;
    }
}

bool TFTPThread::GetHTTP(const std::string& url, const std::string& localFile)
{
    std::string user, password, host, path, fileName;
    int port = 80;
    if (!ParseURL(url, "", user, password, host, port, path, fileName))
        return false;
    if (lowerAscii(url.substr(0, std::min<size_t>(url.size(), 8))) == "https://") {
        NotifyLog("Secure (https) downloads are not supported", TLogType::Error);
        return false;
    }
    if (!ConnectToHost(host, std::to_string(port))) {
        NotifyDisconnect();
        NotifyCantLogIn();
        return false;
    }
    NotifyConnect();
    State->LoggedIn.store(true);
    bool ok = false;
    try {
        std::string target = EncodeURLPath(path + fileName);
        if (target.empty() || target[0] != '/')
            target = "/" + target;
        const std::string hostField = port == 80 ? host : host + ":" + std::to_string(port);
        RepliesNeeded = 0;
        // One request, logged as one line; "Connection: close" so the body ends with the connection.
        SendCommand("GET " + target + " HTTP/1.1\r\nHost: " + hostField +
                        "\r\nUser-Agent: Wendrow/1.24a\r\nConnection: close\r\n",
                    true);
        RepliesNeeded = 0;
        std::string received;
        const size_t headerLength = TransferSocketLines(received);
        std::string body = received.substr(headerLength);
        received.resize(headerLength);

        bool chunked = false;
        ContentLength = 0;
        HasContentLength = false;
        std::string statusLine;
        size_t pos = 0;
        std::string line;
        bool first = true;
        while (pos < received.size()) {
            size_t end = received.find_first_of("\r\n", pos);
            if (end == std::string::npos)
                end = received.size();
            line = received.substr(pos, end - pos);
            pos = end + 1;
            if (end < received.size() && received[end] == '\r' && pos < received.size() && received[pos] == '\n')
                ++pos;
            if (line.empty())
                continue;
            if (first) {
                statusLine = line;
                LastCode = line.size() >= 12 ? static_cast<int>(TextToIntDef(line.substr(9, 3), 0)) : 0;
                first = false;
            }
            NotifyLog(line, LastCode < 400 ? TLogType::Reply : TLogType::Error);
            size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            const std::string name = lowerAscii(line.substr(0, colon));
            const std::string value = trimmed(line.substr(colon + 1));
            if (name == "content-length") {
                ContentLength = std::max<int64_t>(0, TextToIntDef(value, 0));
                HasContentLength = TextToIntDef(value, -1) >= 0;
                NotifyUpdateFileSize(localFile, ContentLength);
            } else if (name == "transfer-encoding" && lowerAscii(value).find("chunked") != std::string::npos) {
                chunked = true;
            }
        }
        if (chunked)
            HasContentLength = false;  // the framing tells the end

        if (LastCode >= 400) {
            NotifyError(LastCode, statusLine.size() > 13 ? statusLine.substr(13) : std::string());
        } else if (LastCode >= 200 && LastCode <= 299) {
            TSafeFileStream file(localFile, fmCreate, true);
            TFileTransferStream fileStream(file);
            TChunkedDecodingStream decoder(fileStream);
            TTransferStream& sink = chunked ? static_cast<TTransferStream&>(decoder) : fileStream;
            try {
                if (HasContentLength && static_cast<int64_t>(body.size()) > ContentLength)
                    body.resize(static_cast<size_t>(ContentLength));
                sink.Write(body.data(), static_cast<int64_t>(body.size()));
                int64_t received64 = static_cast<int64_t>(body.size());
                bool complete = true;
                if (!sink.Complete()) {
                    // For a chunked body the count limit does not apply.
                    received64 = TransferSocketData(ControlSocket, sink, true);
                }
                if (chunked)
                    complete = decoder.Complete();
                else if (HasContentLength)
                    complete = received64 >= ContentLength;
                else
                    complete = !DataEndedByReset;  // without a length only an orderly close ends the body
                if (!complete) {
                    NotifyLog(decoder.Malformed() ? "The server sent a malformed chunked body"
                                                  : "The connection closed before the whole file arrived",
                              TLogType::Error);
                } else {
                    if (fileStream.Written == 0)
                        file.Open();  // an empty body is an empty file
                    file.Close();
                    ok = true;
                }
            } catch (const EDataSocketException&) {
                ok = false;
            }
            if (!ok && !Ctx.Aborted())
                NotifyLog("Unable to complete transfer", TLogType::Info);
        } else if (LastCode >= 300 && LastCode <= 399) {
            NotifyLog("The server sent the file elsewhere; redirections are not followed", TLogType::Error);
        }
    } catch (const EControlSocketException& e) {
        ContentLength = 0;
        HasContentLength = false;
        if (e.Code != platform::WSAECONNRESET)  // the command frame reports a lost connection
            NotifyDisconnect();
        throw;
    } catch (...) {
        ContentLength = 0;
        HasContentLength = false;
        NotifyDisconnect();
        throw;
    }
    ContentLength = 0;
    HasContentLength = false;
    NotifyDisconnect();
    return ok;
}

} // namespace engine
