// The HTTP download of one URL into a file, on the engine thread of an ownerless
// connection, with the same events as an FTP download.
#include "engine/core/FTPThread.h"

#include "engine/core/HttpReader.h"
#include "engine/files/FTPUtils.h"
#include "engine/core/SocketExceptions.h"
#include "engine/core/TextNumbers.h"
#include "platform/net/WinsockErrors.h"
#include "platform/version/ProgramVersion.h"

#include <algorithm>

namespace engine {

// Unpacks the running command's arguments and hands them to GetHTTP, which does all the work.
TCommandResult TFTPThread::DoGetHTTP()
{
    const commands::GetHTTP& args = CurrentCommand->As<commands::GetHTTP>();
    return GetHTTP(args.URL.Value, args.LocalFile);
}

TCommandResult TFTPThread::GetHTTP(const std::string& url, const std::string& localFile)
{
    std::string user, password, host, path, fileName;
    // Stays 80 unless ParseURL takes a port from the URL; the Host field below leaves out the port
    // only when it is 80.
    int port = 80;
    if (!ParseURL(url, "", user, password, host, port, path, fileName))
        return TCommandResult::Failed();
    if (AsciiLowerCase(url.substr(0, std::min<size_t>(url.size(), 8))) == "https://") {
        NotifyLog("Secure (https) downloads are not supported", TLogType::Error);
        return TCommandResult::Failed();
    }
    // Every path after a successful connect ends in NotifyDisconnect, either at the end or before
    // a rethrow, except a reset control connection, which the command frame reports.
    if (!ConnectToHost(host, port)) {
        NotifyDisconnect();
        NotifyCantLogIn();
        return TCommandResult::Failed();
    }
    NotifyConnect();
    // No log-in exchange happens over HTTP, so the connection counts as logged in once it is made.
    State->LoggedIn.store(true);
    TCommandResult result;
    // The alias lets the body branch set the command's outcome directly.
    bool& ok = result.Done;
    try {
        std::string target = EncodeURLPath(path + fileName);
        // Example: path "" and fileName "a.txt" give "a.txt", which becomes "/a.txt".
        if (target.empty() || target[0] != '/')
            target = "/" + target;
        // Example: host "example.org" on port 8080 gives "example.org:8080".
        const std::string hostField = port == 80 ? host : host + ":" + std::to_string(port);
        // One request, logged as one line; "Connection: close" so the body ends with the connection.
        Control.SendHttpRequest("GET " + target + " HTTP/1.1\r\nHost: " + hostField + "\r\nUser-Agent: Wendrow/"
                                + platform::ProgramVersion + "\r\nConnection: close\r\n");
        THttpHead head = ReadHttpHead(Control);
        std::string& body = head.EarlyBody;
        THttpResponse response;
        for (const std::string& line : HttpHeaderLines(head.Block)) {
            // TakeLine reports when a line gave the length, so the file size is announced as soon
            // as it is known.
            const bool gaveLength = response.TakeLine(line);
            // The status comes from the lines taken so far; a status of 400 or more logs every
            // header line as an error.
            NotifyLog(line, response.Status() < 400 ? TLogType::Reply : TLogType::Error);
            if (gaveLength)
                NotifyUpdateFileSize(localFile, response.ContentLength());
        }
        const bool chunked = response.Chunked();
        const int status = response.Status();
        result.Code = status;
        result.Text = response.StatusLine();

        // A status of 400 or more raises an error event, 2xx writes the file, and 3xx is only
        // logged; any other status leaves Done false with its code and text.
        if (status >= 400) {
            NotifyError(status, response.Reason());
        } else if (status >= 200 && status <= 299) {
            TSafeFileStream file(localFile, fmCreate, true);
            TFileTransferStream fileStream(file);
            TChunkedDecodingStream decoder(fileStream);
            // A chunked body goes through the decoder into the file stream; otherwise bytes go
            // straight to the file.
            TTransferStream& sink = chunked ? static_cast<TTransferStream&>(decoder) : fileStream;
            try {
                // The bytes read along with the head are trimmed to the response's length before
                // they reach the sink.
                response.CutToLength(body);
                sink.Write(body.data(), static_cast<int64_t>(body.size()));
                int64_t received64 = static_cast<int64_t>(body.size());
                // When those early bytes already finish the body, the socket is not read again.
                if (!sink.Complete())
                    received64 = TransferSocketData(Control.Socket(), sink, true, response.BodyLimit());
                // BodyComplete weighs the byte count, the decoder's state and whether the data
                // ended by a reset.
                if (!response.BodyComplete(received64, decoder.Complete(), DataEndedByReset)) {
                    NotifyLog(decoder.Malformed() ? "The server sent a malformed chunked body"
                                                  : "The connection closed before the whole file arrived",
                              TLogType::Error);
                } else {
                    if (fileStream.Written == 0)
                        file.Open(); // an empty body is an empty file
                    file.Close();
                    ok = true;
                }
            } catch (const EDataSocketException&) {
                // A data socket failure only leaves the download unfinished; control socket
                // failures go to the outer handlers.
                ok = false;
            }
            if (!ok && !Ctx.Aborted())
                NotifyLog("Unable to complete transfer", TLogType::Info);
        } else if (status >= 300 && status <= 399) {
            NotifyLog("The server sent the file elsewhere; redirections are not followed", TLogType::Error);
        }
    } catch (const EControlSocketException& e) {
        if (e.Code != platform::WSAECONNRESET) // the command frame reports a lost connection
            NotifyDisconnect();
        // Rethrown so the command frame reports the failure and completes the command.
        throw;
    } catch (...) {
        NotifyDisconnect();
        throw;
    }
    // The connection serves this one request only.
    NotifyDisconnect();
    return result;
}

} // namespace engine
