// Folder, file and data-connection commands of the engine thread: PWD, CWD, MKD,
// RMD, LIST (parsed on this thread), RETR, STOR with resume, DELE, RNFR/RNTO, SITE
// CHMOD and TYPE, over passive or active data connections.
#include "engine/core/FTPThread.h"

#include "engine/core/EngineSettings.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/core/ReplyParsing.h"
#include "engine/core/ServerTypes.h"
#include "engine/core/SocketExceptions.h"
#include "engine/core/TextNumbers.h"
#include "engine/core/TransferStreams.h"
#include "platform/net/BlockingSocket.h"
#include "platform/format/Format.h"
#include "platform/net/WinsockErrors.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace engine {

static_assert(ListingStoppedError == platform::WSAENOBUFS);

namespace {
// Transfer type arguments for the values 0 to 4; the local type carries its byte
// size, which servers require.
const char* const TransferTypeArguments[5] = {"I", "A", "I", "E", "L 8"};

constexpr int64_t ProgressIntervalMs = 700;

// Clears a string when the scope ends.
struct ClearOnExit {
    std::string& s;
    ~ClearOnExit() { s.clear(); }
};

std::string dateText(TDateTime date)
{
    // Days since 30 December 1899 (25569 days before 1 January 1970).
    double seconds = std::round((date - 25569.0) * 86400.0);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}
} // namespace

TCommandResult TFTPThread::RunWithMVSRetry(TCommandResult (TFTPThread::*command)())
{
    TCommandResult result = (this->*command)();
    if (!result.Done && result.MVSRetryMayCure && !Ctx.Aborted() && !MVSMode) {
        // A failure MVS mode may cure: run the same command once more in that mode;
        // the command still completes once.
        SetMVSMode(true);
        CurrentCommand->Keep = true;
        try {
            result = (this->*command)();
        } catch (...) {
            CurrentCommand->Keep = false;
            throw;
        }
        CurrentCommand->Keep = false;
    }
    return result;
}

TCommandResult TFTPThread::FolderCommand(const std::string& command, uint8_t replyType)
{
    SendCommand(command);
    int reply = WaitReturnCode();
    bool ok;
    if (reply == 5 && (Control.Code() == 500 || Control.Code() == 502)) {
        SendCommand("X" + command);
        ok = WaitReturnCode() == 2;
    } else {
        ok = reply == 2;
    }
    std::string folder;
    if (replyType == frPWD) {
        folder = FolderFromPWDReply(Control.Text());
        if (ok && CurrentFolder.empty())
            CurrentFolder = State->ServerType.load() == stIBMMVS ? NormaliseMVSFolder(folder) : folder;
    } else {
        folder = command.size() > 4 ? command.substr(4) : std::string();
    }
    TCommandResult result = ReplyResult(ok);
    NotifyFolderReply(folder, replyType, ok);
    return result;
}

TCommandResult TFTPThread::DoGetCurrentFolder()
{
    return FolderCommand("PWD", frPWD);
}

TCommandResult TFTPThread::DoSetCurrentFolder()
{
    const std::string& folder = CurrentCommand->As<commands::SetCurrentFolder>().Folder;
    if (folder.empty()) {
        NotifyFolderReply("", frCWD, false);
        return TCommandResult::Failed();
    }
    TCommandResult result = FolderCommand("CWD " + folder, frCWD);
    if (result.Done)
        CurrentFolder = folder;
    return result;
}

void TFTPThread::ChangeToFolder(const std::string& folder)
{
    if (folder == CurrentFolder)
        return;
    SendCommand("CWD " + folder);
    if (WaitReturnCode() == 2)
        CurrentFolder = folder;
}

TCommandResult TFTPThread::DoFolderChange(uint8_t replyType)
{
    const commands::FolderChange& args = CurrentCommand->As<commands::FolderChange>();
    std::string name = args.Name;
    const std::string& folder = args.Folder;
    if (MVSMode && !folder.empty()) {
        if (name.compare(0, folder.size(), folder) == 0) {
            name.erase(0, folder.size());
            while (!name.empty() && name.back() == folder.back())
                name.pop_back();
        }
        ChangeToFolder(folder);
    }
    return FolderCommand((replyType == frMKD ? "MKD " : "RMD ") + name, replyType);
}

TCommandResult TFTPThread::DoList()
{
    ShowProgress = false;
    struct Restore {
        bool& flag;
        ~Restore() { flag = true; }
    } restore{ShowProgress};
    const commands::List& args = CurrentCommand->As<commands::List>();
    // The listing is parsed as it arrives, with the grammar of the server type of now.
    const int type = State->ServerType.load();
    TListingContext context;
    const bool hasGrammar = GetListingParser(type, context) != nullptr;
    if (DebugMode.load(std::memory_order_relaxed))
        context.LogLine = [](void*, const std::string& message) { WriteDebugLog(message); };
    ParsedList.Clear();
    Listing = true;
    struct DropParsed {
        TFTPThread& thread;
        ~DropParsed()
        {
            thread.Listing = false;
            thread.ParsedList.Clear();
        }
    } drop{*this};
    TListingReader reader(type, context, &TFTPThread::ParserEntry, this,
                          static_cast<size_t>(std::max<int64_t>(ListingLineLimit.load(), 1)));
    reader.ReportLeftOutNames(&TFTPThread::ListingNameLeftOut);
    TListingTransferStream stream(reader, ParsedList.Count(), {ListingEntryLimit.load(), ListingByteLimit.load()});
    TCommandResult result = TransferData(ListCommand(args.Mask), true, 0, stream, nullptr, TDownloadSizes{});
    if (!result.Done) {
        NotifyProgress(psEnd, false, 0);
        // A listing past a limit is not shown: said last, so the pane keeps the words.
        if (!stream.StopReason().empty())
            NotifyError(ListingStoppedError, stream.StopReason());
        return result;
    }
    result.Done = hasGrammar;
    if (hasGrammar)
        NotifyProcessList(args.Folder, ParsedList.Take());
    return result;
}

void TFTPThread::ParserEntry(void* self, std::string_view name, uint16_t attr, int64_t size, TDateTime date)
{
    auto* thread = static_cast<TFTPThread*>(self);
    if (!thread->Listing || !AcceptListingEntry(name, attr, size))
        return;
    thread->ParsedList.Add(name, TRemoteEntry{attr, size, date});
    if (DebugMode.load(std::memory_order_relaxed))
        thread->Trace("Host %s: Parser Entry. Name = \"%s\", Size = %d, Date = \"%s\"", thread->FHost,
                      std::string(name), size, dateText(date));
}

void TFTPThread::ListingNameLeftOut(void* self, std::string_view name)
{
    auto* thread = static_cast<TFTPThread*>(self);
    if (!thread->Listing)
        return;
    thread->ParsedList.LeaveOut(name);
    // Shown with its line break or NUL written out, so the log line stays one line.
    std::string shown;
    for (const char c : name)
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                 : c == '\0' ? std::string("\\0")
                             : std::string(1, c);
    thread->NotifyLog(platform::Format("\"%s\" is left out: a name holding a line break or NUL character cannot be "
                                       "sent to the server",
                                       shown),
                      TLogType::Error);
}

TCommandResult TFTPThread::DoSetType()
{
    const int type = CurrentCommand->As<commands::SetType>().TransferType;
    const char* argument = type >= 0 && type <= 4 ? TransferTypeArguments[type] : "I";
    if (TypeArgument == argument) {
        // The server took this type last: asking again changes nothing.
        Trace("Host %s: TYPE %s is set already", FHost, std::string(argument));
        return {true, 200, "", true};
    }
    SendCommand(std::string("TYPE ") + argument);
    const bool ok = WaitReturnCode() == 2;
    TypeArgument = ok ? argument : "";
    if (ok) {
        BinaryType = argument[0] == 'I' || argument[0] == 'L';
        AsciiType = argument[0] == 'A';
    }
    return ReplyResult(ok);
}

TCommandResult TFTPThread::DoDownload()
{
    const commands::Download& args = CurrentCommand->As<commands::Download>();
    const commands::ResumeDownload* resume = CurrentCommand->If<commands::ResumeDownload>();
    const std::string folder = MVSMode ? args.RemoteFolder : std::string();
    int64_t size = args.Size;
    // A size passed in is what a listing showed: the download is measured against it.
    const int64_t listedSize = args.Size > 0 ? args.Size : -1;
    int64_t resumePos = resume && State->CanResume.load() ? resume->ResumePos : 0;
    uint16_t mode = resumePos != 0 ? fmOpenWrite : fmCreate;
    LocalFile = args.LocalFile;
    ClearOnExit clear{LocalFile};
    // The size the server gives now; a size passed in may come from an older listing.
    int64_t knownSize = -1;
    if (size == 0) {
        SendCommand("SIZE " + args.RemoteFile);
        if (WaitReturnCode() == 2) {
            size = TextToIntDef(Control.Text().size() > 4 ? Control.Text().substr(4) : std::string(), 0);
            knownSize = TextToIntDef(Control.Text().size() > 4 ? Control.Text().substr(4) : std::string(), -1);
            if (size != 0)
                NotifyUpdateFileSize(LocalFile, size);
        }
    }
    return TransferFile("RETR", args.LocalFile, folder, resumePos, true, mode, args.RemoteFile, listedSize, knownSize,
                        args.FlushLater);
}

TCommandResult TFTPThread::DoUpload()
{
    const commands::ResumeUpload& args = CurrentCommand->As<commands::ResumeUpload>();
    const std::string folder = MVSMode ? args.RemoteFolder : std::string();
    int64_t resumePos = State->CanResume.load() ? args.ResumePos : 0;
    return TransferFile("STOR", args.LocalFile, folder, resumePos, false, fmOpenRead, args.RemoteFile);
}

TCommandResult TFTPThread::TransferFile(const std::string& command, const std::string& localFile,
                                        const std::string& folder, int64_t resumePos, bool download, uint16_t mode,
                                        std::string remoteName, int64_t listedSize, int64_t knownSize,
                                        std::shared_ptr<TFlushTicket> flushLater)
{
    if (!folder.empty()) {
        if (remoteName.compare(0, folder.size(), folder) == 0)
            remoteName.erase(0, folder.size());
        if (folder != CurrentFolder) {
            SendCommand("CWD " + folder);
            if (WaitReturnCode() != 2)
                return ReplyResult(false);
            CurrentFolder = folder;
        }
    }
    TSafeFileStream file(localFile, mode, true);
    file.DeferFlush = download && flushLater;
    if (file.DeferFlush)
        file.FlushTicket = std::move(flushLater);
    // A source that cannot be read fails here, before "STOR" could empty the remote
    // file. The fault is local: running the command again in MVS mode cannot cure it.
    if (!download) {
        try {
            file.Open();
        } catch (const EStreamError& e) {
            NotifyLog(e.what(), TLogType::Error);
            NotifyLog("Unable to complete transfer", TLogType::Info);
            return TCommandResult::Failed().NotCurableInMVSMode();
        }
    }
    // In ASCII mode the data connection carries CR LF line ends; local text files end
    // their lines with LF alone.
    std::unique_ptr<TFileTransferStream> stream =
        AsciiType ? std::make_unique<TAsciiFileTransferStream>(file) : std::make_unique<TFileTransferStream>(file);
    TDownloadSizes sizes;
    if (download) {
        sizes.Known = knownSize;
        sizes.Listed = listedSize;
        sizes.SentName = remoteName;
    }
    return TransferData(command + " " + remoteName, download, resumePos, *stream, &file, sizes);
}

void TFTPThread::ReadFinalReplyAfterError()
{
    const bool aborted = Ctx.Aborted();
    Ctx.SetAborted(false);
    // One time-out for all that is still owed, so a failure ends within the time-out
    // of the failed wait plus this one.
    StartTimeOut();
    Control.HoldReplyClock(true);
    try {
        // When the failure came while the transfer command's own answer was awaited,
        // that answer may still be the preliminary one: the final reply follows it,
        // and it must be read here, or the next command would take it for its own.
        if (Control.ReadReply(true) == 1)
            Control.ReadReply(true);
    } catch (...) {
        Control.HoldReplyClock(false);
        StopTimeOut();
        Ctx.SetAborted(aborted || Ctx.Aborted());
        throw;
    }
    Control.HoldReplyClock(false);
    StopTimeOut();
    Ctx.SetAborted(aborted || Ctx.Aborted());
}

bool TFTPThread::DownloadWasWhole(int64_t startPosition, int64_t position, int64_t expectedSize)
{
    // Data did flow, so the names were right: MVS mode cannot cure a cut transfer.
    if (DataEndedByReset) {
        // A reset can cut the data anywhere: no final reply makes the file whole.
        Ctx.SetLastError(platform::WSAECONNRESET);
        ReportLastError();
        NotifyLog("The data connection was reset before the transfer ended", TLogType::Error);
        return false;
    }
    if (expectedSize < 0)
        return true;
    // A resumed transfer may announce the whole size or what is left: the local
    // length is measured against the whole, the bytes received against what is left.
    const int64_t received = position - startPosition;
    if (position < expectedSize) {
        // The connection closed in good order: the shortfall is the reason, not a socket error.
        const std::string text = platform::Format("The transfer ended at %.0n of %.0n bytes",
                                                  static_cast<double>(position), static_cast<double>(expectedSize));
        if (!BinaryType) {
            // Line-end conversion in ASCII mode changes the length; only say so.
            NotifyLog(text, TLogType::Info);
            return true;
        }
        NotifyLog(text, TLogType::Error);
        return false;
    }
    // More bytes than announced: the server contradicts itself, and which figure is the
    // file's is not known, so the download is no success; the bytes stay for a look.
    // In ASCII mode line ends grow on the way (LF to CR LF), at most to twice the size.
    if (received > (BinaryType ? expectedSize : 2 * expectedSize)) {
        NotifyLog(DataStoppedPastSize
                      ? platform::Format("The server sent more than the %.0n bytes it announced: the transfer "
                                         "was stopped after %.0n",
                                         static_cast<double>(expectedSize), static_cast<double>(received))
                      : platform::Format("The server sent %.0n bytes, more than the %.0n it announced",
                                         static_cast<double>(received), static_cast<double>(expectedSize)),
                  TLogType::Error);
        return false;
    }
    return true;
}

bool TFTPThread::ShortOfListedSize(int64_t position, const TDownloadSizes& sizes)
{
    SendCommand("SIZE " + sizes.SentName);
    const bool answered = WaitReturnCode() == 2;
    const int64_t now =
        answered ? TextToIntDef(Control.Text().size() > 4 ? Control.Text().substr(4) : std::string(), -1) : -1;
    if (now >= 0 && position >= now) {
        NotifyLog(platform::Format("The file is %.0n bytes on the server now; its listing showed %.0n",
                                   static_cast<double>(now), static_cast<double>(sizes.Listed)),
                  TLogType::Info);
        return false;
    }
    NotifyLog(platform::Format(now >= 0 ? "The transfer ended at %.0n of %.0n bytes"
                                        : "The transfer ended at %.0n of the %.0n bytes the listing showed",
                               static_cast<double>(position), static_cast<double>(now >= 0 ? now : sizes.Listed)),
              TLogType::Error);
    return true;
}

TCommandResult TFTPThread::TransferData(const std::string& command, bool download, int64_t resumePos,
                                        TTransferStream& stream, TSafeFileStream* file, const TDownloadSizes& sizes)
{
    CloseSocket(DataSocket);
    // Errors are reported once, where they happen; one left over from an earlier
    // exchange of this command (a first run before the MVS retry) is not this transfer's.
    Ctx.SetLastError(0);
    ErrorReported = false;
    // The mode of this transfer, read once: the user-interface thread may change
    // the setting while the transfer runs.
    bool passive = State->Passive.load();
    bool opened;
    if (passive) {
        opened = OpenPasvDataSocket();
        if (!opened && !Ctx.Aborted() && Control.Code() >= 500 && Control.Code() <= 502) {
            NotifyLog("Server does not support passive (PASV) mode, using active (PORT) mode instead...",
                      TLogType::Info);
            State->Passive.store(false);
            State->PassiveFallback.store(true);
            passive = false;
            opened = OpenPortDataSocket();
        }
    } else {
        opened = OpenPortDataSocket();
    }
    bool ok = false;
    bool mvsRetryMayCure = true;
    // What is owed after an error has been waited for once: not again.
    bool errorPathRead = false;
    if (opened && DataSocket >= 0) {
        try {
            int64_t offset = 0;
            if (resumePos > 0 && file) {
                if (download) {
                    offset = file->Size();
                    file->Seek(0, TSeekOrigin::soEnd);
                } else {
                    offset = resumePos;
                    file->Seek(resumePos, TSeekOrigin::soBeginning);
                }
            }
            if (offset > 0) {
                SendCommand("REST " + std::to_string(offset));
                if (WaitReturnCode() != 3) {
                    NotifyLog("Server unable to resume broken downloads", TLogType::Error);
                    if (download)
                        file->SetSize(0);
                    file->Seek(0, TSeekOrigin::soBeginning);
                }
            }
            // After its preliminary reply, the final one of the transfer is owed.
            SendCommand(command, TReplyExpected::Transfer);
            if (WaitReturnCode() == 1) {
                int64_t expectedSize = sizes.Known;
                // The size a "150" reply announces follows the name sent with RETR.
                const int64_t announced = download ? AnnouncedTransferSize(Control.Text(), sizes.SentName) : -1;
                if (announced >= 0) {
                    if (!LocalFile.empty())
                        NotifyUpdateFileSize(LocalFile, announced);
                    expectedSize = announced;
                }
                if (passive || AcceptDataSocket()) {
                    Trace("Host %s: Before TransferSocketData", FHost);
                    const auto start = std::chrono::steady_clock::now();
                    const int64_t startPosition = stream.Position();
                    // Reading stops once the data passes the announced size: a server that
                    // never stops would fill the disk. ASCII line ends at most double it.
                    const int64_t stopPast = download && expectedSize >= 0 && (BinaryType || AsciiType)
                                                 ? startPosition + (BinaryType ? expectedSize : 2 * expectedSize)
                                                 : -1;
                    int64_t position = TransferSocketData(DataSocket, stream, download, -1, stopPast);
                    const double seconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    ok = WaitForTransferEnd(errorPathRead) == 2;
                    // What this transfer moved: a resumed download starts past the part on disk.
                    const int64_t moved = position - startPosition;
                    NotifyLog(platform::Format("Transferred %.0n bytes in %f seconds (%fKB/s)",
                                               static_cast<double>(moved), seconds,
                                               seconds > 0 ? moved / 1024.0 / seconds : 0.0),
                              TLogType::Info);
                    if (download && !DownloadWasWhole(startPosition, position, expectedSize)) {
                        ok = false;
                        mvsRetryMayCure = false;
                    }
                    // Only the listing gave a size, and fewer bytes came: asked once more.
                    if (ok && download && BinaryType && expectedSize < 0 && sizes.Listed > 0
                        && position < sizes.Listed) {
                        errorPathRead = true; // the transfer's final reply is read: nothing more is owed
                        if (ShortOfListedSize(position, sizes)) {
                            ok = false;
                            mvsRetryMayCure = false;
                        }
                    }
                    // An empty remote file still becomes a (empty) local file.
                    if (ok && download && file && file->IsCreateMode()
                        && static_cast<TFileTransferStream&>(stream).Written == 0) {
                        file->Open();
                        file->Close();
                    }
                } else {
                    errorPathRead = true;
                    if (Ctx.Aborted())
                        EndStoppedTransfer();
                    else
                        ReadFinalReplyAfterError();
                }
            }
        } catch (const ESocketException& e) {
            Trace("Host %s: TransferData.ESocketException", FHost);
            ok = false;
            CloseSocket(DataSocket);
            // A silent control connection has had its time-out, and what is owed is
            // waited for once: either error ends the command.
            const bool control = dynamic_cast<const EControlSocketException*>(&e) != nullptr;
            if (dynamic_cast<const EUnsendableCommand*>(&e))
                mvsRetryMayCure = false; // the name stays what it is in MVS mode too
            if (errorPathRead || (control && e.Code == platform::WSAETIMEDOUT))
                throw;
            errorPathRead = true;
            if (Ctx.Aborted())
                EndStoppedTransfer();
            else
                ReadFinalReplyAfterError();
        } catch (const EStreamError& e) {
            Trace("Host %s: TransferData.EStreamException", FHost);
            ok = false;
            // The fault is local (a full disk, a file that cannot be written): running
            // the transfer again, in MVS mode, would fetch the file again for nothing.
            mvsRetryMayCure = false;
            CloseSocket(DataSocket);
            // The local fault (a full disk, a locked file) is the reason: said after the
            // server's final reply, which only answers the data connection this end closed.
            // A stopped listing is reported by the listing, as an error of its own.
            const std::string reason = dynamic_cast<const EListingStopped*>(&e) ? std::string() : e.what();
            struct SayReason {
                TFTPThread& thread;
                const std::string& reason;
                ~SayReason()
                {
                    if (!reason.empty())
                        thread.NotifyLog(reason, TLogType::Error);
                }
            } say{*this, reason};
            if (!errorPathRead)
                ReadFinalReplyAfterError();
        }
        CloseSocket(DataSocket);
    }
    // A data connection that did not connect, come or speak in time is not cured by
    // running the transfer again in MVS mode: one time-out is enough.
    if (!ok && !Ctx.Aborted() && Ctx.LastError() == platform::WSAETIMEDOUT)
        mvsRetryMayCure = false;
    if (!ok && !Ctx.Aborted()) {
        if (!ErrorReported)
            ReportLastError();
        NotifyLog("Unable to complete transfer", TLogType::Info);
    }
    TCommandResult result = ReplyResult(ok);
    result.MVSRetryMayCure = mvsRetryMayCure;
    return result;
}

bool TFTPThread::OpenPasvDataSocket()
{
    // The data connection goes to the server of the control connection, whatever
    // address the reply names: a reply cannot send it to another host.
    platform::TNetAddress serverAddress = HostAddress;
    uint16_t controlPort;
    if (!Control.PeerAddress(serverAddress, controlPort))
        serverAddress = HostAddress;
    uint16_t port = 0;
    if (serverAddress.IsV6()) {
        // PASV names an IPv4 address: over IPv6 the extended form names the port only.
        SendCommand("EPSV");
        if (WaitReturnCode() != 2) {
            ReportLastError();
            CloseSocket(DataSocket);
            return false;
        }
        if (!ParseEpsvReply(Control.Text(), port)) {
            NotifyLog("Illegal response from server", TLogType::Error);
            return false;
        }
        return OpenSocket(DataSocket, serverAddress, port);
    }
    SendCommand("PASV");
    if (WaitReturnCode() != 2) {
        ReportLastError();
        CloseSocket(DataSocket);
        return false;
    }
    uint32_t announced = 0;
    const std::string hostText = HasHostAddress ? platform::AddressToText(HostAddress) : std::string();
    if (!ParsePasvReply(Control.Text(), hostText, announced, port)) {
        NotifyLog("Illegal response from server", TLogType::Error);
        return false;
    }
    if (announced != serverAddress.V4Address() && DebugMode.load(std::memory_order_relaxed))
        Trace("Host %s: PASV named %s; connecting to %s", FHost, platform::AddressToText(announced),
              platform::AddressToText(serverAddress));
    return OpenSocket(DataSocket, serverAddress, port);
}

bool TFTPThread::OpenPortDataSocket()
{
    platform::TNetAddress localAddress;
    uint16_t localPort = 0;
    if (!Control.LocalAddress(localAddress, localPort)) {
        Ctx.SetLastError(platform::WSAENOTCONN);
        return !CheckSocketError(true, DataSocket);
    }
    DataSocket = platform::CreateTcpSocket(Ctx, localAddress.IsV6());
    if (DataSocket < 0)
        return !CheckSocketError(true, DataSocket);
    uint16_t port = 0;
    if (!platform::ListenOnAnyPort(Ctx, DataSocket, port, localAddress))
        return !CheckSocketError(true, DataSocket);
    if (localAddress.IsV6()) {
        // PORT carries an IPv4 address only: the extended form names the family.
        SendCommand(platform::Format("EPRT |2|%s|%d|", platform::AddressToText(localAddress), int(port)));
    } else {
        const unsigned char* a = localAddress.Bytes;
        SendCommand(platform::Format("PORT %d,%d,%d,%d,%d,%d", a[0], a[1], a[2], a[3], port >> 8, port & 0xFF));
    }
    if (WaitReturnCode() != 2) {
        CloseSocket(DataSocket);
        return false;
    }
    return true;
}

bool TFTPThread::AcceptDataSocket()
{
    Trace("Host %s: Accepting DataSocket...", FHost);
    StartTimeOut();
    // Only the server of the control connection may connect.
    platform::TNetAddress serverAddress = HostAddress;
    uint16_t controlPort;
    Control.PeerAddress(serverAddress, controlPort);
    // A reply arriving on the control connection while the server has not
    // connected (it could not, and says so) ends the wait: no use waiting out the
    // time-out for a connection that will not come. A connection that is already
    // waiting is taken first. A reply that came in one packet with the preliminary
    // one has been read already: the control connection stays quiet after it.
    const bool replyRead = Control.HasPendingReply();
    int accepted = platform::AcceptFrom(Ctx, DataSocket, serverAddress, Control.Handle(), replyRead);
    if (accepted < 0 && !Ctx.Aborted() && TimedOut())
        Ctx.SetLastError(platform::WSAETIMEDOUT);
    StopTimeOut();
    Trace("Host %s: AcceptDataSocket = %d", FHost, accepted >= 0 ? 1 : 0);
    CloseSocket(DataSocket);
    if (accepted < 0) {
        ReportLastError();
        return false;
    }
    DataSocket = accepted;
    return true;
}

int64_t TFTPThread::TransferSocketData(int& socket, TTransferStream& stream, bool receive, int64_t limit,
                                       int64_t stopPast)
{
    int64_t position = stream.Position();
    DataEndedByReset = false;
    DataStoppedPastSize = false;
    Trace("Host %s: TransferSocketData. StreamPos = %d, Receive = %d", FHost, position, receive ? 1 : 0);
    NotifyProgress(psStart, ShowProgress, position);
    StartTimeOut();
    int64_t lastReport = platform::MonotonicMs();
    std::vector<char> block(static_cast<size_t>(TransferBlockSize));
    const bool debug = DebugMode.load(std::memory_order_relaxed);
    auto progressCheck = [&] {
        int64_t now = platform::MonotonicMs();
        WakeForHeldCompletion(now);
        if (now - lastReport >= ProgressIntervalMs) {
            StartTimeOut();
            lastReport = now;
            NotifyProgress(psRunning, ShowProgress, position);
        }
    };
    try {
        if (receive) {
            while (!stream.Complete()) {
                int64_t want = TransferBlockSize;
                if (limit >= 0) {
                    if (position >= limit)
                        break;
                    want = std::min<int64_t>(want, limit - position);
                }
                if (debug)
                    Trace("Host %s: Selecting... (%d bytes)", FHost, position);
                ssize_t n = platform::WaitAndReceive(Ctx, socket, block.data(), static_cast<size_t>(want));
                if (n < 0) {
                    if (!Ctx.Aborted() && !TimedOut() && Ctx.LastError() == platform::WSAECONNRESET) {
                        DataEndedByReset = true;
                        break; // a reset ends the data like a close; the caller decides whether it was whole
                    }
                    if (debug)
                        Trace("Host %s: Select Failed. Aborted = %d, TimedOut = %d", FHost, Ctx.Aborted() ? 1 : 0,
                              TimedOut() ? 1 : 0);
                    DoErrorAborted();
                }
                if (debug) {
                    Trace("Host %s: Selected (%d bytes)", FHost, position);
                    Trace("Host %s: Received %d bytes", FHost, static_cast<int64_t>(n));
                }
                if (n == 0) {
                    CloseEndedSocket(socket);
                    break;
                }
                // Take in what else has arrived: when the server's close is among it, this end
                // closes before the bytes are written, since a server may hold its final reply
                // until the client has closed too, and the file's write may wait on the disk.
                platform::ReceivedTail tail;
                n += static_cast<ssize_t>(
                    platform::ReceiveWaiting(socket, block.data() + n, static_cast<size_t>(want - n), tail));
                if (tail.Closed)
                    CloseEndedSocket(socket);
                stream.Write(block.data(), n);
                position += n;
                progressCheck();
                if (tail.Closed)
                    break;
                if (stopPast >= 0 && position > stopPast) {
                    DataStoppedPastSize = true;
                    break;
                }
                if (tail.Error != 0) {
                    Ctx.SetLastError(tail.Error);
                    if (tail.Error == platform::WSAECONNRESET) {
                        DataEndedByReset = true;
                        break;
                    }
                    DoErrorAborted();
                }
            }
        } else {
            // The file is read and sent block by block. Handing the socket the file's own
            // pages (sendfile) would save this thread a copy, but a server on this machine
            // then copies every byte out of uncached file pages by itself instead of sharing
            // the work with this thread: it spends a fifth more CPU time and the upload ends
            // later. Over a network the copy costs only CPU time that no upload waits for.
            auto sendFailed = [&] {
                if (debug)
                    Trace("Host %s: Select Failed. Aborted = %d, TimedOut = %d", FHost, Ctx.Aborted() ? 1 : 0,
                          TimedOut() ? 1 : 0);
                DoErrorAborted();
            };
            for (;;) {
                int64_t n = stream.Read(block.data(), TransferBlockSize);
                if (n <= 0)
                    break;
                int64_t offset = 0;
                while (offset < n) {
                    ssize_t sent =
                        platform::WaitAndSend(Ctx, socket, block.data() + offset, static_cast<size_t>(n - offset));
                    if (sent < 0)
                        sendFailed();
                    offset += sent;
                    position += sent;
                    progressCheck();
                }
            }
        }
        stream.Finish();
    } catch (...) {
        StopTimeOut();
        CloseSocket(socket);
        try {
            stream.Finish();
        } catch (...) {
        }
        NotifyProgress(psEnd, ShowProgress, position);
        throw;
    }
    StopTimeOut();
    CloseSocket(socket);
    NotifyProgress(psEnd, ShowProgress, position);
    return position;
}

TCommandResult TFTPThread::DoDelete()
{
    const std::string& name = CurrentCommand->As<commands::Delete>().Name;
    if (name.empty())
        return TCommandResult::Failed();
    SendCommand("DELE " + name);
    if (WaitReturnCode() != 2)
        return ReplyResult(false);
    TCommandResult result = ReplyResult(true);
    NotifyDeleteSuccessful(name);
    return result;
}

TCommandResult TFTPThread::DoRename()
{
    const commands::Rename& args = CurrentCommand->As<commands::Rename>();
    std::string oldName = args.OldName;
    std::string newName = args.NewName;
    const std::string& folder = args.Folder;
    if (MVSMode && !folder.empty()) {
        if (oldName.compare(0, folder.size(), folder) == 0)
            oldName.erase(0, folder.size());
        if (newName.compare(0, folder.size(), folder) == 0)
            newName.erase(0, folder.size());
        ChangeToFolder(folder);
    }
    SendCommand("RNFR " + oldName);
    if (WaitReturnCode() != 3)
        return ReplyResult(false); // the MVS retry may cure it
    SendCommand("RNTO " + newName);
    if (WaitReturnCode() != 2)
        return ReplyResult(false).NotCurableInMVSMode(); // a refused new name is not cured by MVS mode
    TCommandResult result = ReplyResult(true);
    NotifyRenameSuccessful(args.OldName, args.NewName);
    return result;
}

TCommandResult TFTPThread::DoChangeAttributes()
{
    const commands::ChangeAttributes& args = CurrentCommand->As<commands::ChangeAttributes>();
    SendCommand("SITE CHMOD " + args.Mode + " " + args.Name);
    if (WaitReturnCode() == 2)
        return ReplyResult(true);
    if (Control.Code() >= 500) {
        SendCommand("CHMOD " + args.Mode + " " + args.Name);
        return ReplyResult(WaitReturnCode() == 2);
    }
    return ReplyResult(false);
}

} // namespace engine
