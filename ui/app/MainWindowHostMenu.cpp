// The host list's pop-up menu and the host commands it shares with the pane
// tool bar and the Host menu: open, view and fetch files through the pane's own
// connection, Edit with..., rename, delete, new folder, Send To, the clipboard
// and the kind of a link.
#include "ui/app/MainWindow.h"

#include "engine/files/FTPUtils.h"
#include "platform/dialogs/InputQuery.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/app/HostMenuRules.h"
#include "ui/commands/CommandActions.h"
#include "ui/model/PaneState.h"
#include "ui/model/RemoteListModel.h"
#include "ui/services/MainServiceRules.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/transfer/OpenGuard.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/HostListView.h"
#include "ui/views/HostView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace ui {

namespace {

// Shorthand for the std::string to QString conversion that the menu code needs for every path and
// name it shows or passes on.
QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// The actions placed here are later found by object name: popHostPopup enables each one through
// HostPopupItem, so the names it looks up must match the names the actions carry in this menu.
void TfrmMain::CreateHostMenu()
{
    using C = TCommandId;
    TCommandActions& commands = *FCommands;
    popHost = new QMenu(this);
    popHost->setObjectName(QStringLiteral("popHost"));
    commands.AddToMenu(popHost, {C::PopHostOpen, C::PopHostView, C::PopHostDownload, C::PopHostDownloadNow});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostRename, C::PopHostDelete});
    // The submenu's own action gets a name so popHostPopup can disable the whole Send To entry,
    // not only the items inside it.
    QMenu* sendTo = popHost->addMenu(QStringLiteral("&Send To"));
    sendTo->setObjectName(QStringLiteral("popHostSendTo"));
    sendTo->menuAction()->setObjectName(QStringLiteral("popHostSendToItem"));
    commands.AddToMenu(sendTo, {C::PopHostSendToAnyHostFolder, C::PopHostSendToAnyLocalFolder,
                                C::PopHostSendToClipboardAsName});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostCut, C::PopHostCopy, C::PopHostPaste});
    popHost->addSeparator();
    QMenu* newMenu = popHost->addMenu(QStringLiteral("&New"));
    newMenu->setObjectName(QStringLiteral("popHostNew"));
    newMenu->menuAction()->setObjectName(QStringLiteral("popHostNewItem"));
    commands.AddToMenu(newMenu, {C::PopHostNewFolder});
    commands.AddToMenu(popHost, {C::PopHostLinkPointsToFile});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostProperties});

    // Download, Rename, Delete and New Folder reuse the tool bar's handlers, so the pop-up and the
    // tool bar run the same code for these.
    commands.Bind(C::PopHostOpen, [this] { popHostOpenClick(); });
    commands.Bind(C::PopHostView, [this] { popHostViewClick(); });
    commands.Bind(C::PopHostDownload, [this] { btnDownloadClick(); });
    commands.Bind(C::PopHostDownloadNow, [this] { popHostDownloadNowClick(); });
    commands.Bind(C::PopHostRename, [this] { btnHostRenameClick(); });
    commands.Bind(C::PopHostDelete, [this] { btnHostDeleteClick(); });
    commands.Bind(C::PopHostSendToAnyHostFolder, [this] { popHostSendToAnyHostFolderClick(); });
    commands.Bind(C::PopHostSendToAnyLocalFolder, [this] { popHostSendToAnyLocalFolderClick(); });
    commands.Bind(C::PopHostSendToClipboardAsName, [this] { popHostSendToClipboardAsNameClick(); });
    // Cut, Copy, Paste and Properties act on the current pane only; with no current pane they do
    // nothing.
    commands.Bind(C::PopHostCut, [this] {
        if (FCurrentHostView)
            FCurrentHostView->CutToClipboard();
    });
    commands.Bind(C::PopHostCopy, [this] {
        if (FCurrentHostView)
            FCurrentHostView->CopyToClipboard();
    });
    commands.Bind(C::PopHostPaste, [this] {
        if (FCurrentHostView)
            FCurrentHostView->PasteFromClipboard();
    });
    commands.Bind(C::PopHostNewFolder, [this] { btnHostNewFolderClick(); });
    commands.Bind(C::PopHostLinkPointsToFile, [this] { popHostLinkPointsToFileClick(); });
    commands.Bind(C::PopHostProperties, [this] {
        if (FCurrentHostView)
            FCurrentHostView->ShowProperties();
    });
    // The enabled states are worked out again each time the menu is about to show, so they follow
    // the selection at that moment.
    connect(popHost, &QMenu::aboutToShow, this, [this] { popHostPopup(); });

    // The Host menu's clipboard items take the states of their pop-up twins.
    QMenu* host = findChild<QMenu*>(QStringLiteral("mnuHost"));
    // Without a Host menu only the syncing of its clipboard twins is skipped; the pop-up is
    // already complete.
    if (!host)
        return;
    connect(host, &QMenu::aboutToShow, this, [this] {
        // popHostPopup runs first so the pop-up's clipboard items have fresh states before they
        // are copied onto the Host menu's Cut, Copy and Paste.
        popHostPopup();
        for (auto [item, twin] : {std::pair{C::HostCut, C::PopHostCut}, std::pair{C::HostCopy, C::PopHostCopy},
                                  std::pair{C::HostPaste, C::PopHostPaste}})
            Command(item)->setEnabled(Command(twin)->isEnabled());
    });
}

QAction* TfrmMain::HostPopupItem(const char* Name) const
{
    // findChild searches all descendants, so actions inside the Send To and New submenus are found
    // too; the result is null when there is no pop-up menu or no action has that name.
    return popHost ? popHost->findChild<QAction*>(QLatin1String(Name)) : nullptr;
}

void TfrmMain::InstallHostMenuNotifications(THostView& Pane)
{
    // The callback may fire after the window is gone; the guarded pointer turns it into a no-op
    // then.
    QPointer<TfrmMain> self(this);
    Pane.OnTransferred = [self](THostView* Sender, const std::vector<std::string>& FileNames, TTransferReason Reason) {
        if (self)
            self->HostViewTransferred(Sender, FileNames, static_cast<int>(Reason));
    };
    QPointer<THostView> pane(&Pane);
    // Requests from a pane that is gone, or from a pane other than the current one, are dropped;
    // the position arrives in the viewport's coordinates, hence the mapping.
    connect(Pane.ListView(), &QWidget::customContextMenuRequested, this, [this, pane](const QPoint& At) {
        if (!pane || pane != FCurrentHostView || !pane->ListView())
            return;
        popHost->popup(pane->ListView()->viewport()->mapToGlobal(At));
    });
}

void TfrmMain::popHostPopup()
{
    THostView* pane = FCurrentHostView;
    // The base enables come from the main commands; without a pane or list view the pane facts
    // keep the state's defaults.
    THostPopupState state;
    state.DeleteEnabled = Command(TCommandId::HostDelete)->isEnabled();
    state.DownloadEnabled = Command(TCommandId::StartDownload)->isEnabled();
    state.RenameEnabled = Command(TCommandId::HostRename)->isEnabled();
    state.NewFolderEnabled = Command(TCommandId::HostNewFolder)->isEnabled();
    if (pane && pane->ListView()) {
        THostListView* list = pane->HostList();
        const std::vector<TPaneItem> selected = pane->SelectedItems();
        const TPaneItem focused = pane->FocusedItem();
        state.ListEnabled = list->isEnabled();
        state.NumSelected = int(selected.size());
        // False when nothing is selected, since the front of an empty selection is never read.
        state.FirstSelectedIsFolder = !selected.empty() && pane->IsFolder(selected.front());
        state.ConnectionBusy = pane->Connection().Busy();
        state.CanCut = DnDCanCut(list);
        state.CanCopy = DnDCanCopy(list);
        state.CanPaste = DnDCanPaste(list);
        state.FocusedIsLink = pane->IsLink(focused);
        state.FocusedIsFolder = pane->IsFolder(focused);
    }
    // EnableHostPopup turns these facts into item states; the New submenu entry and its New Folder
    // item share one flag.
    const THostPopupItems items = EnableHostPopup(state);
    const std::pair<const char*, bool> enables[] = {
        {"popHostOpen", items.Open},
        {"popHostView", items.View},
        {"popHostDownload", items.Download},
        {"popHostDownloadNow", items.DownloadNow},
        {"popHostRename", items.Rename},
        {"popHostDelete", items.Delete},
        {"popHostSendToItem", items.SendTo},
        {"popHostSendToAnyHostFolder", items.AnyHostFolder},
        {"popHostCut", items.Cut},
        {"popHostCopy", items.Copy},
        {"popHostPaste", items.Paste},
        {"popHostNewItem", items.New},
        {"popHostNewFolder", items.New},
        {"popHostProperties", items.Properties},
    };
    for (const auto& [name, on] : enables)
        HostPopupItem(name)->setEnabled(on);
    // The link item appears only for a link, and its check mark shows the kind currently stored
    // for it.
    QAction* link = HostPopupItem("popHostLinkPointsToFile");
    link->setVisible(items.LinkVisible);
    link->setChecked(items.LinkChecked);

    // The default item follows the host double-click option; Properties is the fallback and stays
    // for the Properties case.
    const char* defaultItem = "popHostProperties";
    switch (HostPopupDefault(FOptions.HostDblClk)) {
    case THostPopupDefault::View:
        defaultItem = "popHostView";
        break;
    case THostPopupDefault::Download:
        defaultItem = "popHostDownload";
        break;
    case THostPopupDefault::Open:
        defaultItem = "popHostOpen";
        break;
    case THostPopupDefault::Properties:
        break;
    }
    popHost->setDefaultAction(HostPopupItem(defaultItem));
}

// ---- fetching files to open or look at ------------------------------------

void TfrmMain::popHostOpenClick()
{
    // Files for Open and View are fetched through the pane; the reason decides later what
    // HostViewTransferred does with them.
    if (FCurrentHostView)
        FCurrentHostView->DownloadSelected(CurrentLocalView(), TTransferReason::Open);
}

void TfrmMain::popHostViewClick()
{
    if (FCurrentHostView)
        FCurrentHostView->DownloadSelected(CurrentLocalView(), TTransferReason::View);
}

void TfrmMain::popHostDownloadNowClick()
{
    // Download Now needs a local pane to receive the files, so it does nothing without one.
    if (FCurrentHostView && CurrentLocalView())
        FCurrentHostView->DownloadSelected(CurrentLocalView(), TTransferReason::DownloadNow);
}

// Edit with... fetches with the Edit reason, which HostViewTransferred can hand straight to the
// editor the options name.
void TfrmMain::btnHostEditClick()
{
    // Asked before anything is fetched: without a viewer nothing could show the files.
    if (!FCurrentHostView || !RequireViewer(FOptions))
        return;
    FCurrentHostView->DownloadSelected(CurrentLocalView(), TTransferReason::Edit);
}

void TfrmMain::HostViewTransferred(THostView*, const std::vector<std::string>& FileNames, int Reason)
{
    // The commands are refreshed on every report, including Download Now and empty ones, before
    // any of them return.
    RefreshHostCommands();
    // The reason comes in as an int from the pane's callback and is cast back here.
    const auto reason = static_cast<TTransferReason>(Reason);
    if (reason == TTransferReason::DownloadNow || FileNames.empty())
        return;
    // Copies fetched to be opened or looked at go when the program ends.
    for (const std::string& file : FileNames)
        TempFiles().push_back(file);
    // A file from a server is data: programs, scripts and launchers are never
    // handed to anything that would run them.
    const auto refuse = [](const TOpenCheck& Check) {
        // A message appears only when OpenDownloadedFile refused the file; an allowed file passes
        // silently.
        if (!Check.Allowed)
            platform::MessageDlg(Check.Message, platform::TMsgDlgType::mtWarning, platform::mbOK, "Wendrow");
    };
    // For Open, only the first fetched file goes to the desktop's default handler.
    if (reason == TTransferReason::Open) {
        refuse(OpenDownloadedFile(FileNames.front(), [this](const std::string& Path) {
            if (ShellOpenDefault(Path, this))
                return true;
            platform::MessageDlg("An error occurred while executing an external program.",
                                 platform::TMsgDlgType::mtError, platform::mbOK, "Wendrow");
            return true; // said already
        }));
        return;
    }
    // The options are copied and the window is guarded because a message box's loop may close the
    // window while the files are still being handed on.
    QPointer<TfrmMain> self(this);
    const TOptions options = FOptions;
    const auto view = [&options](const std::string& Path) {
        OpenInViewer(options, Q(Path)); // says itself when it fails
        return true;
    };
    for (const std::string& file : FileNames) {
        // A box's loop may take the window with it.
        if (!self)
            return;
        // "Edit with..." hands the file to the editor the user named, which shows it;
        // only the desktop's opener would run it.
        const bool editor = reason == TTransferReason::Edit && !PlanViewerLaunch(options, Q(file)).DesktopDefault
                            && !IsDesktopOpener(options.Viewer);
        if (editor) {
            // The execute bits are cleared because this path skips OpenDownloadedFile's check.
            ClearExecuteBits(file);
            view(file);
        } else {
            // Every other file goes through the same check as Open, with the viewer as the opener.
            refuse(OpenDownloadedFile(file, view));
        }
    }
}

// ---- the commands of the tool bar's file buttons --------------------------

void TfrmMain::btnHostRenameClick()
{
    if (FCurrentHostView)
        FCurrentHostView->RenameSelected();
}

void TfrmMain::btnHostDeleteClick()
{
    // The argument is true unless Shift is held at the moment the command runs.
    if (FCurrentHostView)
        FCurrentHostView->DeleteSelected(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
}

void TfrmMain::btnHostNewFolderClick()
{
    // InputQuery runs a modal loop, so the pane may go while the box is open; it is checked again
    // after the box closes.
    QPointer<THostView> pane(FCurrentHostView);
    if (!pane)
        return;
    QString name;
    if (!platform::InputQuery(this, QStringLiteral("Create New Folder"), QStringLiteral("New folder to create"), name)
        || !pane || name.isEmpty())
        return;
    // A name with a line break is refused with an error box before any command is sent.
    if (HoldsLineBreak(name.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    // The name is appended to GetFolder() as it stands, so the new folder is made in the folder
    // the pane shows.
    pane->CreateFolder(pane->GetFolder() + name.toStdString(), false);
}

void TfrmMain::btnHostChDirClick()
{
    QPointer<THostView> pane(FCurrentHostView);
    if (!pane)
        return;
    const QString current = Q(pane->GetFolder());
    QString folder = current;
    // Cancelling, leaving the path unchanged or clearing it all end here without a folder change.
    if (!platform::InputQuery(this, QStringLiteral("Open Folder"),
                              QStringLiteral("Enter the path of a folder you want to open"), folder)
        || !pane || folder == current || folder.isEmpty())
        return;
    if (HoldsLineBreak(folder.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    pane->ChangeFolder(folder.toStdString());
}

// ---- Send To --------------------------------------------------------------

void TfrmMain::popHostSendToAnyHostFolderClick()
{
    QPointer<THostView> pane(FCurrentHostView);
    if (!pane)
        return;
    // The items are taken before the question: the list may change while it is open.
    const TPaneSelection selection = pane->TakeSelection();
    const std::string folder = pane->GetFolder();
    QString answer = Q(folder);
    if (!platform::InputQuery(this, QStringLiteral("Move to Another Folder"), QStringLiteral("Destination folder"),
                              answer)
        || !pane)
        return;
    if (HoldsLineBreak(answer.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    // A relative answer is taken from the folder the items were listed in.
    const std::optional<QString> destination = MoveDestination(Q(folder), answer, QLatin1Char(pane->Seperator()));
    // No destination from MoveDestination means nothing is moved.
    if (!destination)
        return;
    const std::string target = destination->toStdString();
    bool moved = false;
    // Each item still listed is renamed to the same name under the target folder; items that have
    // left the list are logged as errors and skipped.
    for (const TPaneItemId& item : selection) {
        if (!pane->StillListed(item)) {
            pane->AddLog("Skipped " + item.Folder + item.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        pane->Connection().Rename(pane->RemoteFilePath(item.Folder, item.Name),
                                  pane->RemoteFilePath(target, item.Name), pane->RemoteFolderPath(item.Folder));
        moved = true;
    }
    // The list is refreshed only when at least one rename was sent.
    if (moved)
        pane->Refresh();
}

void TfrmMain::popHostSendToAnyLocalFolderClick()
{
    QPointer<THostView> pane(FCurrentHostView);
    // Without a folder chooser installed the command does nothing.
    if (!pane || !ChooseDestinationFolder)
        return;
    const TPaneSelection selection = pane->TakeSelection();
    // The chooser starts in the local pane's folder, or in the home folder when there is no local
    // pane.
    const QString start = CurrentLocalView() ? Q(CurrentLocalView()->GetFolder()) : QDir::homePath();
    const QString chosen = ChooseDestinationFolder(this, start);
    // An empty answer means the chooser was cancelled.
    if (!pane || chosen.isEmpty())
        return;
    // The downloads are queued like those into a local pane, into a folder no pane shows.
    pane->TransferToFolder(QDir::cleanPath(chosen).toStdString(), selection);
}

void TfrmMain::popHostSendToClipboardAsNameClick()
{
    if (!FCurrentHostView)
        return;
    QStringList paths;
    for (TPaneItem item : FCurrentHostView->SelectedItems())
        paths << Q(FCurrentHostView->GetItemPath(item));
    // The clipboard is left as it was when nothing is selected.
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(ClipboardNamesText(paths));
}

// ---- links ----------------------------------------------------------------

void TfrmMain::popHostLinkPointsToFileClick()
{
    THostView* pane = FCurrentHostView;
    if (!pane)
        return;
    const std::vector<TPaneItem> selected = pane->SelectedItems();
    // A single selected item is used first; otherwise the focused one is used.
    const TPaneItem item = selected.size() == 1 ? selected.front() : pane->FocusedItem();
    // Only a link with a model entry is changed; a negative item, meaning none focused, stops it
    // before the entry is looked up.
    engine::TRemoteEntry* entry = item >= 0 && pane->IsLink(item) ? pane->Model().Entry(item) : nullptr;
    if (!entry)
        return;
    // The kind is kept in the cached listing; showing the folder again lists the row with it.
    entry->Attr = static_cast<decltype(entry->Attr)>(ToggleLinkKind(entry->Attr));
    pane->ChangeFolder(pane->GetFolder());
}

} // namespace ui
