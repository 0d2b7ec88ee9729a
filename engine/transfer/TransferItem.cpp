#include "engine/transfer/TransferItem.h"

#include "engine/files/DebugLog.h"
#include "engine/files/FileFlusher.h"
#include "engine/files/LockedFile.h"
#include "engine/core/FTPComponent.h"
#include "engine/files/FTPUtils.h"
#include "engine/core/ServerTypes.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/format/Format.h"
#include "platform/net/MessageTarget.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

std::function<uint32_t()> TransferTickSource;

uint32_t TransferTicks()
{
    if (TransferTickSource)
        return TransferTickSource();
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
}

std::string TransferStateText(TTransferState State, uint8_t Direction)
{
    switch (State) {
    case isPending:
        return Direction == tdUpload ? "Upload Pending" : "Download Pending";
    case isDone:
        return "Done";
    case isCancelled:
        return "Cancelled";
    case isFailed:
        return "Aborted due to Error";
    default:
        return "";
    }
}

int32_t PercentOf(int64_t Part, int64_t Whole)
{
    int64_t result = -1;
    if (Whole != 0) {
        __int128 num = static_cast<__int128>(Part) * 100;
        __int128 den = Whole;
        bool negative = (num < 0) != (den < 0);
        if (num < 0)
            num = -num;
        if (den < 0)
            den = -den;
        __int128 q = (num + den / 2) / den; // halves away from zero
        result = static_cast<int64_t>(std::min<__int128>(q, 1000)) * (negative ? -1 : 1);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(result, 0, 100));
}

namespace {

// A reply line of the server that refuses (a 4xx or 5xx code), as the log shows it.
bool IsRefusalReply(const std::string& Line)
{
    return Line.size() >= 3 && (Line[0] == '4' || Line[0] == '5') && std::isdigit(static_cast<unsigned char>(Line[1]))
           && std::isdigit(static_cast<unsigned char>(Line[2]));
}

} // namespace

namespace {

bool unsafe(const std::string& s)
{
    return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Now as days since 1899-12-30 in local wall-clock time, as panes store dates.
// localtime_r reads the zone rules once; a conversion through mktime (as QDateTime's
// local time does) checks /etc/localtime on every call, several times a file.
double nowAsDays()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    constexpr double UnixEpochDays = 25569.0; // 1 January 1970
    const double ms = static_cast<double>(now.tv_nsec / 1000000) / 1000.0;
    return (static_cast<double>(timegm(&local)) + ms) / 86400.0 + UnixEpochDays;
}

} // namespace

TFirewallSettings FirewallOf(const TTransferOptions& Options)
{
    return {Options.FirewallEnabled, Options.FirewallType, Options.FirewallHost,
            Options.FirewallPort,    Options.FirewallUser, Options.FirewallPassword};
}

uint8_t ChooseTransferType(const std::string& SourceName, int32_t TransferMode,
                           const std::vector<std::string>& FileTypes)
{
    switch (TransferMode) {
    case 0: {
        const std::string ext = AsciiLowerCase(FileExtension(SourceName));
        if (ext.empty())
            return 2;
        for (const std::string& type : FileTypes)
            if (AsciiLowerCase(type) == ext)
                return 1;
        return 2;
    }
    case 1:
    case 2:
    case 3:
    case 4:
        return static_cast<uint8_t>(TransferMode);
    default:
        return 2;
    }
}

uint8_t ChooseTransferType(const std::string& SourceName, const TTransferOptions& Options)
{
    return ChooseTransferType(SourceName, Options.TransferMode, Options.FileTypes);
}

TTransferItem::TTransferItem() = default;

TTransferItem::~TTransferItem()
{
    FLife.reset(); // handlers still installed on a connection see the item gone
    if (FFlush)
        FFlush->Forget(); // the file is still flushed; nobody is told
    if (Owner)
        Owner->Unlink(this);
}

void TTransferItem::SetState(TTransferState NewState)
{
    if (NewState == FState)
        return;
    // A waiting item's commands queued ahead leave the connection. One the engine is
    // running already goes on to its end: cut, it would leave a file that may hold
    // every byte without the server's word on it. It is heard of to its end (see
    // Settling): a file that came whole is reported done.
    if (FQueuedAhead && Owner)
        Owner->FAhead.Drop(this, TRunningCommand::RunsOn);
    const TTransferState old = FState;
    if (Owner) {
        Owner->CountState(old, -1);
        if (old == isPending && NewState == isCancelled) {
            Owner->BytesDone -= StartPos;
            Owner->BytesLeft -= Size - StartPos;
        } else if (old == isCancelled && (NewState == isPending || NewState == isBusy)) {
            Owner->StartNewRunIfIdle();
            Owner->BytesDone += StartPos;
            Owner->BytesLeft += Size - StartPos;
        }
    }
    if (old == isBusy)
        SetFlushing(false);
    FState = NewState;
    if (Owner) {
        Owner->CountState(NewState, 1);
        if ((NewState == isPending || NewState == isBusy) && old != isPending)
            Owner->ItemMayWaitAgain();
        const bool wasActive = old == isPending || old == isBusy;
        const bool isActive = NewState == isPending || NewState == isBusy;
        if (wasActive && !isActive)
            Owner->UnindexItem(this);
        else if (!wasActive && isActive)
            Owner->IndexItem(this);
        // An item waiting again may stand before those queued ahead.
        if (NewState == isPending)
            Owner->FAhead.CheckOrder();
        if (Owner)
            Owner->Events().ItemStateChanged(Owner, this);
    }
}

const std::string& TTransferItem::GetDestName()
{
    if (SourceName.empty())
        SourceName = FDestName;
    return FDestName;
}

void TTransferItem::SetDestName(const std::string& Name)
{
    FDestName = Name;
    if (SourceName.empty())
        SourceName = FDestName;
}

bool TTransferItem::SetURL(const std::string& Url)
{
    URL = Url;
    std::string user, password, host, folder, name;
    int port = 21;
    const bool ok = ParseURL(Url, "", user, password, host, port, folder, name) && !unsafe(Url);
    FURLRefused = !ok;
    UserName = user;
    Password = password;
    Host = host;
    Port = port;
    SourceFolder = folder;
    SourceName = name;
    SetDestName(SourceName);
    return ok;
}

bool TTransferItem::HasUnsafeText() const
{
    if (FURLRefused)
        return true;
    for (const std::string* s : {&Login.Host, &Login.UserName, &Login.Password, &Login.Account, &SourceFolder,
                                 &DestFolder, &SourceName, &FDestName, &URL})
        if (unsafe(*s))
            return true;
    return false;
}

int TTransferItem::IndexInOwner() const
{
    return Owner ? Owner->IndexOf(this) : -1;
}

uint32_t TTransferItem::ElapsedTicks() const
{
    return TransferTicks() - StartTick;
}

int32_t TTransferItem::PercentDone() const
{
    return PercentOf(BytesCopied, Size);
}

TFTPComponent* TTransferItem::GetConnection() const
{
    return Owner ? Owner->Connection() : nullptr;
}

namespace {

// An item's listener: every handler reaches the item through the listener itself
// (the connection holds it for the call), so a handler is a single pointer and the
// listener with all its handlers is one allocation.
struct TItemListener final : TCommandListener {
    TTransferItem* Item = nullptr;
    std::weak_ptr<int> Life; // the item's: an event that arrives after it was freed is dropped
};

} // namespace

template <typename TMethod, typename... TArgs>
void TTransferItem::Hear(TMethod Method, TFTPComponent* Sender, const TArgs&... Args)
{
    // Heard at once (the arguments passed on as they are), or, while held, with
    // copies of them; the connection is given again when they are heard (it may be
    // gone by then).
    if (HoldsEvents())
        FHeldEvents.push_back([this, Method, ... held = Args](TFTPComponent* At) { (this->*Method)(At, held...); });
    else
        (this->*Method)(Sender, Args...);
}

namespace {

// The command that ends an item's transfer: the last one its run queues.
bool EndsTransfer(TFTPCommand Command)
{
    switch (Command) {
    case TFTPCommand::Download:
    case TFTPCommand::ResumeDownload:
    case TFTPCommand::Upload:
    case TFTPCommand::ResumeUpload:
    case TFTPCommand::CreateFolder:
        return true;
    default:
        return false;
    }
}

} // namespace

std::shared_ptr<TCommandListener> TTransferItem::NewListener()
{
    // The item holds the listener; the connection only names it. While the item is
    // queued ahead its events are held, and heard when it starts.
    auto l = std::make_shared<TItemListener>();
    l->Item = this;
    l->Life = FLife;
    TItemListener* self = l.get();
    static constexpr auto hear = [](TItemListener* Self, auto Method, const auto&... Args) {
        if (!Self->Life.expired())
            Self->Item->Hear(Method, Args...);
    };
    l->CantLogIn = [self](TFTPComponent* s) { hear(self, &TTransferItem::ftpCantLogIn, s); };
    l->CommandCompleted = [self](TFTPComponent* s, TFTPCommand cmd, bool ok, bool aborted) {
        hear(self, &TTransferItem::ftpCommandCompleted, s, cmd, ok, aborted);
        if (!self->Life.expired() && self->Item->HoldsEvents() && EndsTransfer(cmd))
            self->Item->HeldTransferEnded(cmd, ok, aborted);
    };
    l->Connect = [self](TFTPComponent* s) { hear(self, &TTransferItem::ftpConnect, s); };
    l->Disconnect = [self](TFTPComponent* s) { hear(self, &TTransferItem::ftpDisconnect, s); };
    l->Error = [self](TFTPComponent* s, int32_t code, const std::string& text) {
        hear(self, &TTransferItem::ftpError, s, code, text);
    };
    l->Log = [self](TFTPComponent* s, const std::string& text, TLogType type) {
        hear(self, &TTransferItem::ftpLog, s, text, type);
    };
    l->LoggedIn = [self](TFTPComponent* s) { hear(self, &TTransferItem::ftpLoggedIn, s); };
    l->Progress = [self](TFTPComponent* s, uint8_t state, bool show, int64_t pos) {
        hear(self, &TTransferItem::ftpProgress, s, state, show, pos);
    };
    l->UpdateFileSize = [self](TFTPComponent* s, const std::string& name, int64_t size) {
        hear(self, &TTransferItem::ftpUpdateFileSize, s, name, size);
    };
    return l;
}

void TTransferItem::Start()
{
    DebugLog("Processing Transfer Item. Name = \"%s\"", SourceName);
    SetState(isBusy);
    FAbortRequested = false;
    FDateKept = false;
    FTransferQueued = false;
    FLastRefusal.clear();
    if (Owner && Owner->RefusesForRoom(*this)) {
        // Its disk was found full and has no room for it yet: fetched, it would only
        // fail again at its first write.
        EndWithoutCompletion(platform::Format("\"%s\" was not downloaded: %s", GetDestName(), TFullDisks::Reason()));
        return;
    }
    TFTPComponent* c = GetConnection();
    if (!Owner || !c) {
        EndWithoutCompletion("No connection is available for \"" + SourceName + "\".");
        return;
    }
    // The commands the item queues report to the item alone.
    if (!FListener)
        FListener = NewListener();
    StartTick = TransferTicks();
    BytesCopied = StartPos;
    std::weak_ptr<int> life = FLife;
    Owner->Events().ItemStarting(Owner, this);
    if (life.expired() || GetConnection() != c || FState != isBusy)
        return; // a handler took the item or the connection away

    if (IsHTTP) {
        TCommandScope scope(*c, FListener);
        c->GetHTTP(URL, DestFolder + GetDestName());
        return;
    }
    if (c->LoggedIn.load()) {
        StartTransfer(c);
        if (!life.expired() && Owner && FState == isBusy)
            Owner->FAhead.Fill(c);
        return;
    }

    TTransferWindows& windows = TransferWindows();
    windows.ShowStatus(platform::Format("Logging on to %s...", Host));
    // A pane's own connection keeps the server type it detected (its listings need
    // it); the queue's own connections skip the detection.
    if (!Owner->HoldsPaneConnection())
        c->ServerType = stNotRelevant;
    // The firewall is the one the settings name now.
    TLoginRecord login = Login;
    login.Firewall = FirewallOf(windows.Options());
    TCommandScope scope(*c, FListener);
    c->Login(login);
}

void TTransferItem::StartTransfer(TFTPComponent* c)
{
    FTransferQueued = true;
    TCommandScope scope(*c, FListener);
    const uint8_t type = ChooseTransferType(SourceName, TransferWindows().Options());
    const std::string destName = GetDestName();
    if (Direction == tdUpload) {
        if (IsFolder)
            c->CreateFolder(DestFolder + destName, DestFolder);
        else
            c->Upload(SourceFolder + SourceName, DestFolder, DestFolder + destName, type, StartPos);
        return;
    }
    if (IsFolder) {
        std::error_code ec;
        const bool created = std::filesystem::create_directory(DestFolder + destName, ec) && !ec;
        // Completed from the event loop, so a long run of folders never recurses.
        std::weak_ptr<int> life = FLife;
        QMetaObject::invokeMethod(
            Owner,
            [this, life, created] {
                if (!life.expired())
                    ftpCommandCompleted(nullptr, TFTPCommand::CreateFolder, created, false);
            },
            Qt::QueuedConnection);
        return;
    }
    FRunFlush = c->ResumeDownloadFlushedLater(SourceFolder, SourceFolder + SourceName, DestFolder + destName, type,
                                              Size, StartPos);
}

void TTransferItem::SetFlushing(bool On)
{
    if (On == FFlushing)
        return;
    FFlushing = On;
    if (Owner)
        Owner->FFlushingCount += On ? 1 : -1;
}

namespace {

struct TFlushEndMessage : platform::TMessageData {
    std::function<void()> Deliver;
};

// The flushing threads' word comes back to the items' thread through one target: the
// files of a round end together, and that thread is woken once for all of them.
platform::MessageTarget& FlushEnds()
{
    // Made on the items' thread by the first wait; it stays for the life of the program.
    static platform::MessageTarget* target = [] {
        auto* made = new platform::MessageTarget;
        made->SetMessageHandler([](unsigned, intptr_t, std::unique_ptr<platform::TMessageData> Data) {
            if (auto* message = dynamic_cast<TFlushEndMessage*>(Data.get()))
                message->Deliver();
        });
        return made;
    }();
    return *target;
}

} // namespace

void TTransferItem::WaitForFlush(std::shared_ptr<TFlushTicket> Flush)
{
    SetFlushing(true);
    FFlush = std::move(Flush);
    FDateKept = false;
    // An item freed meanwhile hears nothing.
    std::weak_ptr<int> life = FLife;
    platform::MessageTarget* target = &FlushEnds();
    std::function<bool()> keepDate = TransferWindows().KeepDateWhenFlushed(*this);
    FFlush->WhenDone([this, life, target, keepDate = std::move(keepDate)](int Error) {
        // The file is on disk and closed: its date is set here, off the items' thread
        // (a failed flush leaves it as it is).
        const bool kept = Error == 0 && keepDate && keepDate();
        auto message = std::make_unique<TFlushEndMessage>();
        message->Deliver = [this, life, Error, kept] {
            if (life.expired())
                return;
            FDateKept = kept;
            FlushEnded(Error);
        };
        target->Post(platform::WM_USER, 0, std::move(message));
    });
}

void TTransferItem::FlushEnded(int Error)
{
    FFlush.reset();
    if (!Owner || FState != isBusy || !FFlushing)
        return;
    if (Error != 0) {
        if (Error == ENOSPC || Error == EDQUOT) {
            Owner->FFullDisks.Remember(DestFolder);
            Owner->FAhead.DropIntoFullDisks();
        }
        EndWithoutCompletion(
            platform::Format("\"%s\" could not be written to disk: %s", GetDestName(), LocalFileErrorText(Error)));
        return;
    }
    std::weak_ptr<int> life = FLife;
    TTransferItems* owner = Owner;
    if (DestView) {
        DestView->FileAdded(this, DestFolder, GetDestName(), IsFolder ? 1 : 0, Size, nowAsDays());
        if (life.expired() || Owner != owner || FState != isBusy || !FFlushing)
            return;
    }
    owner->CompletedCount++;
    SetState(isDone);
    if (!life.expired())
        owner->Events().ItemFinished(owner, this);
    if (!life.expired())
        owner->ProcessNext();
}

void TTransferItem::Abort()
{
    if (FState != isBusy || FFlushing)
        return; // a flush under way ends on its own
    FAbortRequested = true;
    TFTPComponent* c = GetConnection();
    if (!c)
        return;
    // With the next item queued behind this one (or another's commands left running
    // there), only this item's commands are stopped: the connection goes on to the next.
    if (Owner && FListener && (!Owner->FAhead.Empty() || Owner->AnySettling()))
        c->AbortCommandsOf(FListener);
    else
        c->Abort();
}

void TTransferItem::ftpCommandCompleted(TFTPComponent* Sender, TFTPCommand Command, bool Success, bool Aborted)
{
    DebugLog("TTransferItem.ftpCommandCompleted. FileName = %s, Command = %s, Success = %d, Aborted = %d", SourceName,
             CommandName(Command), Success ? 1 : 0, Aborted ? 1 : 0);
    switch (Command) {
    case TFTPCommand::Login:
    case TFTPCommand::FirewallLogin:
        // A log-in ends the item only when it was stopped (dropped from the engine's
        // queue by an abort); otherwise the logged-in event goes on with it.
        if (!Aborted)
            return;
        break;
    case TFTPCommand::Logout:
    case TFTPCommand::Download:
    case TFTPCommand::Upload:
    case TFTPCommand::ResumeDownload:
    case TFTPCommand::ResumeUpload:
    case TFTPCommand::CreateFolder:
    case TFTPCommand::RemoveFolder:
    case TFTPCommand::SetType:
    case TFTPCommand::GetHTTP:
        break;
    default:
        return;
    }
    if (!Owner || FState != isBusy)
        return;
    if (Command == TFTPCommand::SetType && Success && !Aborted)
        return; // the transfer command follows
    // The transfer's own command is the last the item queued: nothing more comes to
    // its listener (the connection holds it until this call returns). A run of many
    // files keeps no listener per finished item; a new start makes a new one.
    if (Command == TFTPCommand::Download || Command == TFTPCommand::ResumeDownload || Command == TFTPCommand::Upload
        || Command == TFTPCommand::ResumeUpload || Command == TFTPCommand::CreateFolder
        || Command == TFTPCommand::GetHTTP)
        FListener.reset();

    std::weak_ptr<int> life = FLife;
    TTransferItems* owner = Owner;
    if (!Success && (Command == TFTPCommand::Upload || Command == TFTPCommand::ResumeUpload)
        && GetDestName().find(' ') != std::string::npos) {
        TransferWindows().ShowMessage(
            platform::Format("There was a problem uploading \"%s\", which may be due to the fact that the filename "
                             "contains spaces.",
                             GetDestName())
            + "\r\n\r\nWendrowoffers advanced conversion options available under &Options->General &Preferences.");
        if (life.expired() || FState != isBusy)
            return; // the queue was changed while the message was up
    }
    // A download's file flushed beside the next item is on disk (and shown) only when
    // its flush ends: the flush of this run's own command, never another's.
    std::shared_ptr<TFlushTicket> flush;
    if (Command == TFTPCommand::Download || Command == TFTPCommand::ResumeDownload)
        flush = std::move(FRunFlush);
    // A transfer the server confirmed, its file closed, is done even when a stop came
    // too late to cut it.
    const bool confirmed = Success && (!Aborted || EndsTransfer(Command));
    const bool flushes = flush && flush->HandedOver() && confirmed;
    if (Success && !flushes && DestView && Command != TFTPCommand::Logout && Command != TFTPCommand::SetType)
        DestView->FileAdded(this, DestFolder, GetDestName(), IsFolder ? 1 : 0, Size, nowAsDays());
    // A download that broke off or was stopped leaves what it got on disk.
    if (!Success && DestView && (Command == TFTPCommand::Download || Command == TFTPCommand::ResumeDownload))
        DestView->FileChanged(this, DestFolder, GetDestName());
    if (life.expired() || FState != isBusy)
        return;
    ftpProgress(Sender, psEnd, true, Size);
    if (life.expired() || FState != isBusy)
        return;
    if (Command == TFTPCommand::Download || Command == TFTPCommand::ResumeDownload) {
        // The file's flush to disk runs beside the next item; this one ends with it.
        if (flushes) {
            WaitForFlush(std::move(flush));
            if (Sender && Sender != owner->Connection() && !FOutOfTurn)
                owner->LetGo(Sender);
            if (life.expired())
                return;
            owner->ProcessNext();
            // Nothing left in the queue to transfer: the last files are flushed now
            // rather than after the pause the flushing threads leave between rounds.
            if (!life.expired() && owner->GetStateCount(isPending) == 0
                && owner->GetStateCount(isBusy) == owner->FlushingCount())
                FlushWaitingNow();
            return;
        }
    }
    // A download that failed on a disk without room for the rest of its file (a full
    // disk): the items after it into that disk fail at once rather than each fetch.
    if (!Success && !Aborted && (Command == TFTPCommand::Download || Command == TFTPCommand::ResumeDownload)) {
        std::error_code ec;
        const auto onDisk = std::filesystem::file_size(DestFolder + GetDestName(), ec);
        if (owner->FFullDisks.RememberWhenShort(DestFolder, Size - (ec ? 0 : static_cast<int64_t>(onDisk))))
            owner->FAhead.DropIntoFullDisks();
    }
    owner->CompletedCount++;
    SetState(confirmed ? isDone : Aborted ? isCancelled : Success ? isDone : isFailed);

    // A connection the queue no longer runs on is let go of here; it is not touched after.
    if (Sender && Sender != owner->Connection() && !FOutOfTurn)
        owner->LetGo(Sender);
    if (life.expired())
        return;
    owner->Events().ItemFinished(owner, this);
    if (!life.expired()) // a window may have freed the queue meanwhile
        owner->ProcessNext();
}

void TTransferItem::ftpProgress(TFTPComponent*, uint8_t State, bool, int64_t Position)
{
    if (State == psStart)
        StartTick = TransferTicks();
    const int64_t delta = std::max<int64_t>(Position - BytesCopied, 0);
    BytesCopied = Position;
    TTransferItems* owner = Owner;
    if (owner) {
        owner->BytesDone += delta;
        owner->BytesLeft -= delta;
        owner->Events().ItemProgress(owner, this);
    }
}

void TTransferItem::ftpUpdateFileSize(TFTPComponent*, const std::string& FileName, int64_t NewSize)
{
    if (Direction != tdDownload || NewSize == Size || NewSize == Size - StartPos
        || FileName != DestFolder + GetDestName())
        return;
    if (Owner)
        Owner->BytesLeft += NewSize - Size;
    Size = NewSize;
    if (Owner)
        Owner->Events().ItemSizeChanged(Owner, this);
}

void TTransferItem::ftpCantLogIn(TFTPComponent* Sender)
{
    TTransferItems* owner = Owner;
    if (!owner)
        return;
    if (FState != isBusy || Sender != owner->Connection())
        return;
    TConnectionLease* lease = owner->Lease();
    if (Sender && !Sender->HasOwner() && !IsHTTP && lease && lease->Connection()) {
        // The queue's own connection was refused: run on the pane's from now on.
        lease->ForceItemsOnIt();
        if (lease->ItemsRunOnIt()) {
            SetState(isPending);
            owner->ProcessNext();
            return;
        }
    }
    // The server's refusal says why; the engine's own line after it only that the log-in failed.
    LogInFailure = !FLastRefusal.empty() ? FLastRefusal
                   : LastError.empty()   ? std::string("could not log in")
                                         : LastError;
    EndWithoutCompletion(platform::Format("Could not log in to %s; \"%s\" was not transferred.", Host, SourceName));
}

void TTransferItem::EndWithoutCompletion(const std::string& Reason, TTransferState Outcome, bool Next)
{
    TTransferItems* owner = Owner;
    if (!owner)
        return;
    std::weak_ptr<int> life = FLife;
    ftpLog(owner->Connection(), Reason, TLogType::Error);
    if (life.expired() || FState != isBusy)
        return;
    owner->CompletedCount++;
    SetState(FAbortRequested ? isCancelled : Outcome);
    owner->Events().ItemFinished(owner, this);
    if (life.expired() || !Next)
        return;
    // From the event loop: the caller may be inside the connection's own dispatch.
    QPointer<TTransferItems> queue(owner);
    QMetaObject::invokeMethod(
        owner,
        [queue] {
            if (queue)
                queue->ProcessNext();
        },
        Qt::QueuedConnection);
}

void TTransferItem::ftpConnect(TFTPComponent* Sender)
{
    TTransferItems* owner = Owner;
    if (!owner)
        return;
    owner->Events().TransferStarted(owner, Sender);
}

void TTransferItem::ftpDisconnect(TFTPComponent* Sender)
{
    DebugLog("TTransferItem.ftpDisconnect. FileName = %s", SourceName);
    TTransferItems* owner = Owner;
    if (!owner)
        return;
    // The commands queued ahead meet a closed connection: the next item starts
    // afresh (logging in again) instead.
    if (!FQueuedAhead && !FOutOfTurn)
        owner->FAhead.ConnectionClosed();
    owner->Events().TransferStopped(owner, Sender);
}

void TTransferItem::ftpError(TFTPComponent* Sender, int32_t Code, const std::string& Text)
{
    DebugLog("TTransferItem.ftpError. FileName = %s", SourceName);
    // The item's reason when it ends without completing, whoever shows the error.
    if (Owner && !Text.empty())
        LastError = Text;
    // Shown by the listener, or a line of the queue's log (the listener may have freed the item).
    std::weak_ptr<int> life = FLife;
    if ((!Owner || !Owner->Events().ThreadError(Owner, Sender, Code, Text)) && !life.expired())
        ftpLog(Sender, Text, TLogType::Error);
}

void TTransferItem::ftpLog(TFTPComponent* Sender, const std::string& Text, TLogType Type)
{
    TTransferItems* owner = Owner;
    if (!owner)
        return;
    if (Type == TLogType::Error) {
        LastError = Text;
        if (IsRefusalReply(Text))
            FLastRefusal = Text;
    }
    owner->LogLines.push_back({Text, Type});
    if (owner->LogLines.size() > TTransferItems::MaxLogLines)
        owner->LogLines.pop_front();
    owner->Events().LogLine(owner, Sender, Text, Type);
}

void TTransferItem::ftpLoggedIn(TFTPComponent* Sender)
{
    if (!Owner || !Sender || Sender != Owner->Connection() || FState != isBusy)
        return;
    std::weak_ptr<int> life = FLife;
    if (Owner->HoldsPaneConnection() && Owner->Lease())
        Owner->Lease()->ItemLoggedIn(Sender);
    if (!life.expired() && FState == isBusy && Owner && Sender == Owner->Connection())
        Start();
}

} // namespace engine
