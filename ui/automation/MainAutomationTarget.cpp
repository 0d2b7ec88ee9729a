/*
 * Puts the automation calls onto the main window's current host pane, list, chooser and commands,
 * and turns the window's and transfer windows' reports into service events. The constructor wires
 * those reports once. Each event is dropped while FService is empty, and host state events count
 * only from the current host view. Every call that works on a pane goes through Pane(), which
 * throws when there is none. Several calls (RefreshFolder, CreateFolder) block in a nested event
 * loop until the server answers. Answer decides whether a message box really opens or becomes the
 * failure that EndCall hands back.
 */
#include "ui/automation/MainAutomationTarget.h"

#include "engine/files/DebugLog.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/automation/AutomationService.h"
#include "ui/model/PaneState.h"
#include "ui/model/ServerText.h"
#include "ui/services/MainServiceRules.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/HostView.h"

#include <QFileInfo>
#include <QEventLoop>
#include <QPointer>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace ui {

TMainAutomationTarget::TMainAutomationTarget(TAutomationWindow& Window, QObject* Parent)
    : QObject(Parent),
      FWindow(Window)
{
    TAutomationWindowEvents events;
    // Runs for every host pane, not only the current one. The chooser's name is refilled on each
    // state except usFileDone, before the check for a service.
    events.HostState = [this](QObject* Sender, int State, int NumSelected) {
        if (State != usFileDone)
            FillChooserFileName(NumSelected);
        if (!FService || Sender != FWindow.CurrentHostView())
            return;
        switch (State) {
        case usTcpConnected:
            FService->FireOnConnected();
            break;
        case usLoggedIn:
            FService->FireOnLoggedIn();
            break;
        case usDisconnected:
            FService->FireOnDisconnected();
            break;
        case usCantLogin:
            FService->FireOnCantLogin();
            break;
        default:
            break;
        }
    };
    events.Accept = [this] { DoAccept(); };
    events.Cancel = [this] {
        if (FService)
            FService->FireOnCancel();
    };
    events.LogLine = [this](const std::string& Line) {
        if (FService)
            FService->FireOnLog(Line);
    };
    Window.SetEvents(this, std::move(events));
    // The progress window reports the queues' items.
    TTransferWindowsHost& host = Window.TransferHost();
    // The transfer host keeps these functions and may call them after this object is gone. The
    // QPointer turns null then, and the call does nothing.
    QPointer<TMainAutomationTarget> self(this);
    host.OnProgress = [self](const std::string& LocalPath, std::int64_t BytesCopied, std::int64_t Size,
                             int CompletedCount, int ItemCount, std::int64_t BytesDone, std::int64_t BytesTotal) {
        // Negative counts become 0 before the unsigned conversion. For example, -1 becomes 0
        // rather than 18446744073709551615.
        auto count = [](std::int64_t v) { return static_cast<uint64_t>(std::max<std::int64_t>(v, 0)); };
        if (self && self->FService)
            self->FService->FireOnProgress(LocalPath, count(BytesCopied), count(Size), count(CompletedCount),
                                           count(ItemCount), count(BytesDone), count(BytesTotal));
    };
    host.OnItemCompleted = [self](const std::string& LocalPath, bool Done) {
        if (self && self->FService)
            self->FService->FireOnItemCompleted(LocalPath, Done);
    };
    host.OnAllItemsCompleted = [self] {
        if (self && self->FService)
            self->FService->FireOnAllItemsCompleted();
    };
}

void TMainAutomationTarget::DoAccept()
{
    // Folders are deselected at Accept, so only files remain selected for the client to read.
    if (THostView* pane = FWindow.CurrentHostView())
        for (TPaneItem item : pane->SelectedItems())
            if (pane->IsFolder(item))
                pane->SelectItem(item, false);
    // For Save As, whatever the user typed in the chooser becomes the name that GetSaveAsFileName
    // returns.
    if (FDialogAction == daSaveAs && FWindow.HasChooser())
        FSaveAsFileName = FWindow.ChooserName().toStdString();
    if (FService)
        FService->FireOnAccept();
}

void TMainAutomationTarget::FillChooserFileName(int NumSelected)
{
    if (!FWindow.ChooserShown())
        return;
    auto fileName = [](const std::string& Path) { return QFileInfo(QString::fromStdString(Path)).fileName(); };
    QStringList names;
    int count = 0;
    // For Save and Save All, the chooser shows the file part of each path on the save list,
    // counted by the list's size.
    if (FDialogAction == daSave || FDialogAction == daSaveAll) {
        for (const std::string& path : FSaveList)
            names << fileName(path);
        count = int(FSaveList.size());
    } else if (FDialogAction == daOpen || FDialogAction == daSaveAs) {
        if (THostView* pane = FWindow.CurrentHostView())
            for (TPaneItem item : pane->SelectedItems())
                if (!pane->IsFolder(item))
                    names << QString::fromStdString(pane->GetItemName(item));
        count = NumSelected;
        // With no file selected for Save As, the stored name's file part shows instead. For
        // example, "/tmp/out.txt " shows "out.txt".
        if (FDialogAction == daSaveAs && names.isEmpty()) {
            FWindow.SetChooserName(fileName(FSaveAsFileName).trimmed());
            return;
        }
    } else {
        // Any other action leaves the chooser's name as it is.
        return;
    }
    FWindow.SetChooserName(ChooserFileNameText(names, count));
}

void TMainAutomationTarget::SetDialogAction(int32_t Value)
{
    // Stored before the chooser check, so the action still counts for later calls in a window
    // without a chooser.
    FDialogAction = Value;
    if (!FWindow.HasChooser())
        return;
    // Any other value leaves the button's caption as it was. Only Save and Save All fix the name
    // so it cannot be typed.
    if (Value == daOpen)
        FWindow.SetChooserButton(QStringLiteral("Open"));
    else if (Value == daSave || Value == daSaveAs || Value == daSaveAll)
        FWindow.SetChooserButton(QStringLiteral("Save"));
    FWindow.SetChooserNameFixed(Value == daSave || Value == daSaveAll);
}

void TMainAutomationTarget::SetSaveAsFileName(const std::string& Value)
{
    FSaveAsFileName = Value;
    if (FDialogAction != daSaveAs || !FWindow.HasChooser())
        return;
    // With no host row selected, a later refill finds no selected file and keeps showing this
    // name.
    FWindow.ClearHostSelection();
    FWindow.SetChooserName(QString::fromStdString(Value));
}

THostView& TMainAutomationTarget::Pane() const
{
    // Throws std::runtime_error, which the service turns into its Unexpected error.
    if (!FWindow.CurrentHostView())
        throw std::runtime_error("No host view");
    return *FWindow.CurrentHostView();
}

int32_t TMainAutomationTarget::CheckedIndex(int32_t Index) const
{
    // The valid range is 0 to RowCount()-1. For example, with three rows, index 3 throws "List
    // index out of bounds (3)".
    if (Index < 0 || Index >= Pane().RowCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    return Index;
}

namespace {

// A text that goes into a command to the server: a line break would end the
// command early and start another, so the call is refused with the reason.
void RefuseLineBreak(const std::string& Text, const char* Reason = LineBreakRefused)
{
    if (HoldsLineBreak(Text))
        throw std::invalid_argument(Reason);
}

constexpr const char* LogInLineBreak = "A host, user name, password or account cannot contain a line break.";

// The last reply of the server that refused something ("550 ..."), among the log
// lines the pane added from line From on; a plain reason when there is none.
std::string LastServerRefusal(const THostView& Pane, int From, const char* Otherwise = "the folder could not be listed")
{
    const auto& log = Pane.LogEntries();
    // A full log drops its first lines as it takes new ones: look at its last lines then.
    const int first = From < log.Count() ? From : std::max(0, log.Count() - 20);
    for (int i = log.Count() - 1; i >= first; --i) {
        const std::string& line = log.Strings(i);
        // A line counts as a refusal when it starts with 4 or 5 followed by two digits. The search
        // runs newest first, so the latest one wins.
        if (line.size() >= 3 && (line[0] == '4' || line[0] == '5') && std::isdigit(static_cast<unsigned char>(line[1]))
            && std::isdigit(static_cast<unsigned char>(line[2])))
            return line;
    }
    return Otherwise;
}

// A command of the pane would wait on its connection behind the transfer running
// there, for as long as that takes: the call fails at once instead.
void RefuseWhileTransferring(const THostView& Pane, const char* Call)
{
    if (Pane.ConnectionTransferring())
        throw std::runtime_error(std::string(Call) + " cannot run now: the connection is busy with a transfer."
                                 + " Call it again once the transfers have ended (OnAllItemsCompleted).");
}

// Waits while the pane lists a folder (a listing already under way, or the one that
// follows a command of the pane): false when the pane went or lost its connection.
bool WaitWhileListing(QPointer<THostView>& Pane)
{
    // When no listing is under way, it returns at once. The result is whether the pane still
    // exists and is connected.
    if (!Pane || !Pane->Busy() || !Pane->Connected())
        return Pane && Pane->Connected();
    QEventLoop loop;
    // The loop ends when the listing is done, the connection is lost, or the pane is destroyed.
    // The QPointer is null after that last case.
    QObject::connect(Pane.data(), &THostView::StateChanged, &loop, [&Pane, &loop] {
        if (!Pane->Busy() || !Pane->Connected())
            loop.quit();
    });
    QObject::connect(Pane.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    return Pane && Pane->Connected();
}

} // namespace

void TMainAutomationTarget::BeginCall()
{
    FInCall = true;
    // Clearing here keeps one call's failure from being reported by the next.
    FCallFailure.clear();
}

std::string TMainAutomationTarget::EndCall()
{
    FInCall = false;
    // Returns the failure text and leaves FCallFailure empty for the next call.
    return std::exchange(FCallFailure, {});
}

int TMainAutomationTarget::Answer(const platform::MessageRequest& Request)
{
    using platform::MessageRequest;
    using platform::TMsgDlgType;
    // A dialog or a confirmation asks for an answer. Other messages only inform.
    const bool asks = Request.kind == MessageRequest::Kind::Dialog || Request.type == TMsgDlgType::mtConfirmation;
    const std::string text = Request.kind == MessageRequest::Kind::Dialog
                                 ? "The window \"" + Request.text + "\" would have to be answered"
                                 : Request.text;
    // When the window shows, a question always goes to the person at the screen. A plain message
    // does so only outside a client call.
    if (FWindow.Shown() && (asks || !FInCall)) {
        // Someone looks at the window: the question is theirs. The seam shows the
        // real box while this answerer is set aside.
        platform::MessageAnswerer self = platform::SetMessageAnswerer({});
        const int answer = Request.kind == MessageRequest::Kind::Dialog
                               ? platform::ExecDialog(*Request.dialog)
                               : platform::MessageDlg(Request.text, Request.type, Request.buttons, Request.caption);
        platform::SetMessageAnswerer(std::move(self));
        return answer;
    }
    if (FInCall) {
        // Only the first message of a call is kept; later ones do not overwrite it.
        if (FCallFailure.empty())
            FCallFailure = text;
    } else {
        std::fprintf(stderr, "ostrand: %s\n", text.c_str());
        std::fflush(stderr);
    }
    WriteDebugLog("Not shown (automation): " + text);
    // Returns the answer that platform::SafestAnswer picks for the request, without asking anyone.
    return platform::SafestAnswer(Request);
}

void TMainAutomationTarget::ConnectTo(const std::string& Host, int32_t Port, const std::string& UserName,
                                      const std::string& Password, const std::string& Account,
                                      const std::string& Folder)
{
    // The login fields share one message; the folder gets the general one.
    for (const std::string* text : {&Host, &UserName, &Password, &Account})
        RefuseLineBreak(*text, LogInLineBreak);
    RefuseLineBreak(Folder);
    // The connection would take any other number for port 21 without a word.
    if (Port < 1 || Port > 65535)
        throw std::invalid_argument("The port " + std::to_string(Port)
                                    + " is not a port: give a number from 1 to 65535.");
    // A connected or busy pane gets a new tab, so the session already open stays as it is. From
    // here on, Pane() returns the new tab.
    if (Pane().Connected() || Pane().Connection().Busy())
        FWindow.NewHostView();
    Pane().SetSiteName(Host);
    FWindow.SetCaption(Host);
    Pane().Connect(Host, Port, UserName, Password, Account, Folder, "");
}

void TMainAutomationTarget::Disconnect()
{
    Pane().Disconnect();
}
void TMainAutomationTarget::Abort()
{
    Pane().Stop();
}
void TMainAutomationTarget::RefreshFolder()
{
    THostView& pane = Pane();
    // Checked before waiting, since a listing would queue behind the transfer on the same
    // connection.
    RefuseWhileTransferring(pane, "RefreshFolder");
    QPointer<THostView> guard(&pane);
    // A listing under way ends first: this one then shows the folder as it is now.
    if (!WaitWhileListing(guard)) {
        if (!guard)
            throw std::runtime_error("The host view was closed while its folder was listed");
        // Not connected: Refresh runs on the pane and the call returns without an error.
        guard->Refresh(); // not connected: nothing is listed
        return;
    }
    const std::string folder = pane.GetFolder();
    // The log's length is taken before the listing, so LastServerRefusal looks only at lines this
    // listing added.
    const int logBefore = pane.LogEntries().Count();
    // The cached listing is dropped, so the server is asked again instead of the cache being
    // shown.
    pane.UncacheFolder(folder);
    if (pane.ChangeFolderAndWait(folder))
        return;
    if (!guard)
        throw std::runtime_error("The host view was closed while " + folder + " was listed");
    throw std::runtime_error("Cannot list " + folder + ": " + LastServerRefusal(*guard, logBefore));
}
void TMainAutomationTarget::CreateFolder(const std::string& FolderName)
{
    RefuseLineBreak(FolderName);
    THostView& pane = Pane();
    if (!pane.Connected())
        throw std::runtime_error("CreateFolder needs a connection: call ConnectTo first.");
    RefuseWhileTransferring(pane, "CreateFolder");
    // The call answers once the server has: made, or refused with its reply.
    const int logBefore = pane.LogEntries().Count();
    QPointer<THostView> guard(&pane);
    QEventLoop loop;
    std::optional<bool> made;
    // The answer may already have come while CreateFolderHeard ran. Then made is set and no loop
    // runs. heard is held until the call returns.
    const std::shared_ptr<void> heard = pane.CreateFolderHeard(FolderName, [&made, &loop](bool Made) {
        made = Made;
        loop.quit();
    });
    if (!made && guard) {
        // The loop also ends when the connection is lost or the pane is destroyed, so the call
        // cannot wait for an answer that will never come.
        connect(guard.data(), &THostView::StateChanged, &loop, [&guard, &loop] {
            if (!guard->Connected())
                loop.quit();
        });
        connect(guard.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        // The loop runs only while connected, since otherwise nothing would ever end it.
        if (guard->Connected())
            loop.exec();
    }
    // The folder is listed again behind the command: the call returns with it shown.
    if (made == true) {
        WaitWhileListing(guard);
        return;
    }
    if (!guard)
        throw std::runtime_error("The host view was closed before the server made " + FolderName);
    // No answer while the pane still exists means the connection closed first.
    if (!made)
        throw std::runtime_error("The connection closed before the server made " + FolderName);
    // The server said no: its last refusal among the new log lines gives the reason.
    throw std::runtime_error("Cannot create " + FolderName + ": "
                             + LastServerRefusal(*guard, logBefore, "the server refused it"));
}
void TMainAutomationTarget::SelectItem(int32_t Index, bool Selected)
{
    Pane().SelectItem(CheckedIndex(Index), Selected);
}

bool TMainAutomationTarget::ItemIsSelected(int32_t Index)
{
    const std::vector<TPaneItem> selected = Pane().SelectedItems();
    // CheckedIndex runs even when nothing is selected, so a bad index fails here as well.
    return std::find(selected.begin(), selected.end(), CheckedIndex(Index)) != selected.end();
}

bool TMainAutomationTarget::ItemIsFolder(int32_t Index)
{
    return Pane().IsFolder(CheckedIndex(Index));
}
std::string TMainAutomationTarget::ItemName(int32_t Index)
{
    return Pane().GetItemName(CheckedIndex(Index));
}
int64_t TMainAutomationTarget::ItemSize(int32_t Index)
{
    return Pane().GetItemSize(CheckedIndex(Index));
}
double TMainAutomationTarget::ItemDate(int32_t Index)
{
    return Pane().GetItemDate(CheckedIndex(Index));
}
void TMainAutomationTarget::DeleteSelectedItems(bool Confirm)
{
    RefuseWhileTransferring(Pane(), "DeleteSelectedItems");
    Pane().DeleteSelected(Confirm);
}

void TMainAutomationTarget::RenameItem(int32_t Index, const std::string& NewName)
{
    RefuseLineBreak(NewName);
    RefuseWhileTransferring(Pane(), "RenameItem");
    // The item is found by the name at the checked index.
    Pane().RenameItem(Pane().GetItemName(CheckedIndex(Index)), NewName);
}

std::string TMainAutomationTarget::GetMask()
{
    return Pane().GetMask();
}
void TMainAutomationTarget::SetMask(const std::string& Value)
{
    Pane().SetMask(Value);
}
std::string TMainAutomationTarget::GetCurrentFolder()
{
    return Pane().GetFolder();
}
void TMainAutomationTarget::SetCurrentFolder(const std::string& Value)
{
    RefuseLineBreak(Value);
    // Stored only: RefreshFolder lists it, and says when the server refuses it.
    Pane().TCustomView::SetFolder(Value);
}
int32_t TMainAutomationTarget::ItemCount()
{
    return Pane().RowCount();
}

void TMainAutomationTarget::Upload(const std::string& LocalFileName, const std::string& DestFileName)
{
    RefuseLineBreak(DestFileName);
    THostView& pane = Pane();
    // The file is read here once: one that cannot be opened is the client's error,
    // never a call that succeeds while nothing is sent.
    struct stat info {};
    // stat fails for a missing path, with errno giving the reason.
    if (::stat(LocalFileName.c_str(), &info) != 0)
        throw std::runtime_error("Cannot open " + LocalFileName + ": " + std::strerror(errno));
    // A directory or other non-regular file is refused.
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error("Cannot open " + LocalFileName + ": not a file");
    // The file is opened once for reading, so a file without read permission fails here.
    if (!std::ifstream(LocalFileName, std::ios::binary))
        throw std::runtime_error("Cannot open " + LocalFileName + ": " + std::strerror(errno));

    // For example, "/home/a/x.txt" becomes the folder "/home/a/" and the name "x.txt". Without a
    // slash, the folder is empty and the name is the whole path.
    const size_t slash = LocalFileName.find_last_of('/');
    const TPaneItemId file =
        FileIdentity(slash == std::string::npos ? std::string() : LocalFileName.substr(0, slash + 1),
                     slash == std::string::npos ? LocalFileName : LocalFileName.substr(slash + 1),
                     static_cast<std::int64_t>(info.st_size), DateTimeFromUnix(info.st_mtime));
    TTransferBatch batch;
    batch.Login = pane.Connection().Record;
    batch.Direction = engine::tdUpload;
    batch.DestFolder = pane.GetFolder();
    batch.DestView = &pane;
    // The server's name of the file (made from the local name when none is given).
    const std::string destName =
        !DestFileName.empty() ? DestFileName : UploadServerName(LocalFileName, ConversionOptionsFrom(pane.Options()));
    // One file gives one item, so front() is the item for this upload.
    std::vector<std::unique_ptr<engine::TTransferItem>> items =
        BuildTransferItems({file}, batch, [&destName](const TPaneItemId&) {
            TItemPlan plan;
            plan.DestName = destName;
            return plan;
        });
    std::unique_ptr<engine::TTransferItem>& item = items.front();
    // The built item is checked as a whole, so a line break from any text it holds is refused
    // here.
    if (item->HasUnsafeText())
        throw std::invalid_argument(LineBreakRefused);

    TPaneQueue* queue = pane.GetTransferItems();
    if (!queue)
        throw std::runtime_error("No transfer queue for the current host view");
    // A duplicate of a waiting item is refused and freed; the waiting one still runs.
    // Adding it made the progress window.
    queue->Add(item);
    // The queue is asked to start its next item.
    queue->RunNext();
}

void TMainAutomationTarget::Download(const std::string& DestinationFolder)
{
    THostView& pane = Pane();
    TCustomView* local = FWindow.CurrentLocalView();
    if (!local)
        throw std::runtime_error("No local view");
    // Stored only: the local pane is not listed again.
    local->TCustomView::SetFolder(DestinationFolder);
    // The transfer goes from the host pane into the local pane, whose folder was just set.
    pane.TransferTo(local);
}

void TMainAutomationTarget::ConnectToURL(const std::string& URL)
{
    FWindow.SetCommandURL(QString::fromStdString(URL));
    // The destructor clears the address even when Run throws. A later Connect to URL from the menu
    // then uses the dialog's own address again.
    struct TClear {
        TAutomationWindow& Window;
        ~TClear() { Window.SetCommandURL(QString()); }
    } clear{FWindow};
    FWindow.Commands().Run(TCommandId::ConnectURL);
}

void TMainAutomationTarget::Show()
{
    // Show and Hide act on the main window. Answer reads that through Shown to decide whether a
    // box may open.
    FWindow.Show();
}
void TMainAutomationTarget::Hide()
{
    FWindow.Hide();
}

} // namespace ui
