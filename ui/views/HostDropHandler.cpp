#include "ui/views/HostDropHandler.h"

#include "engine/files/FTPUtils.h"
#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DragUrls.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"
#include "ui/views/HostView.h"

namespace ui {

namespace {

// The drop timer's delay: the work runs on the event loop, not inside the drop.
constexpr int DropTimerMs = 10;

void ClearSelection(TCustomView& View)
{
    if (View.ListView())
        View.ListView()->clearSelection();
}

} // namespace

THostDropHandler::~THostDropHandler()
{
    if (FDropTimer)
        delete FDropTimer;
}

void THostDropHandler::HookList(THostListView& List)
{
    List.OnOLEAllowedEffects = [](TAllowedEffects& Allowed) {
        Allowed = TAllowedEffects{TDropEffect::None, TDropEffect::Copy, TDropEffect::Move};
    };
    List.OnOLEDropSource = [this](TDropSourceInfo& DSI) { DropSource(DSI); };
    List.OnItemIsDropTarget = [this](TDragDropInfo& DDI, int Row) { return ItemIsDropTarget(DDI, Row); };
    List.OnOLEDragDrop = [this](TDragDropInfo& DDI) { DragDrop(DDI); };
    List.OnOLEDropped = [this](const QString& Folder, TDropEffect Effect) { Dropped(Folder, Effect); };
}

TDraggedRemoteItem THostDropHandler::DescribeDraggedItem(TPaneItem Item) const
{
    const THostConnection& c = FPane.Connection();
    const TRemoteOrigin origin{QString::fromStdString(c.UserName), QString::fromStdString(c.Host), c.Port};
    return DescribeRemoteItem(origin, QString::fromStdString(FPane.RemoteFolderPath(FPane.GetFolder())),
                              QString::fromStdString(FPane.GetItemName(Item)), *FPane.Model().Entry(Item));
}

void THostDropHandler::ForgetDropFolder()
{
    FDropFolder.clear();
    FDropPaneFolder.clear();
}

// ---- clipboard ---------------------------------------------------------------

void THostDropHandler::CutToClipboard()
{
    DnDCutToClipboard(FPane.HostList());
}

void THostDropHandler::CopyToClipboard()
{
    DnDCopyToClipboard(FPane.HostList());
}

void THostDropHandler::PasteFromClipboard()
{
    QPointer<THostView> pane(&FPane); // this handler goes with the pane
    FDropFolder = FPane.RemoteFolderPath(FPane.GetFolder());
    FDropPaneFolder = FPane.GetFolder();
    FPasting = true;
    DnDPasteFromClipboard(FPane.HostList());
    if (!pane)
        return;
    FPasting = false;
    ForgetDropFolder();
}

// ---- drags out of the list -------------------------------------------------------

void THostDropHandler::DropSource(TDropSourceInfo& DSI)
{
    DSI.SourceId = FPane.HostList()->SourceId();
    for (TPaneItem r : FPane.SelectedItems())
        DSI.AddRemoteItem(DescribeDraggedItem(r));
}

void THostDropHandler::Dropped(const QString& Folder, TDropEffect)
{
    // Reported by another program: only an existing local folder is taken.
    if (!IsExistingFolder(Folder))
        return;
    FDropList = {Folder.toStdString()};
    StartDropTimer(TDropWork::DownloadToFolder);
}

// ---- drops onto the list ---------------------------------------------------------

bool THostDropHandler::ItemIsDropTarget(TDragDropInfo& DDI, TPaneItem Item)
{
    bool result = false;
    if (FPane.IsFolder(Item)) {
        // A folder cannot take itself.
        const QString url = DescribeDraggedItem(Item).URL;
        result = !DDI.GetText().contains(url) && !DDI.GetURLs().contains(url);
    }
    FDropFolder = result ? FPane.GetItemPath(Item) : std::string();
    FDropPaneFolder = result ? FPane.GetFolder() + FPane.GetItemName(Item) + FPane.Seperator() : std::string();
    if (DDI.GetSourceId() != FPane.HostList()->SourceId())
        DDI.SetEffect(TDropEffect::Copy);
    else
        DDI.Effect = result ? TDropEffect::Move : TDropEffect::None;
    return result;
}

void THostDropHandler::DragDrop(TDragDropInfo& DDI)
{
    if (DDI.Entering)
        ForgetDropFolder();
    // The list's own items can only be moved.
    if (DDI.GetSourceId() == FPane.HostList()->SourceId()) {
        DDI.DefaultEffect = TDropEffect::Move;
        if (DDI.Effect != TDropEffect::Move)
            DDI.Effect = TDropEffect::None;
    }
    if (!DDI.Dropped)
        return;
    // A paste goes to the pane's folder; a drop onto empty space as well.
    QAbstractItemView* list = FPane.ListView();
    if (!FPasting && !list->indexAt(list->viewport()->mapFromGlobal(DDI.Point)).isValid())
        ForgetDropFolder();
    const QStringList& files = DDI.GetFiles();
    for (const QString& skipped : DDI.Skipped())
        FPane.AddLog("Dropped item skipped, its name cannot be read: " + skipped.toStdString(),
                     engine::TLogType::Error);
    if (Partner() && !files.isEmpty()) {
        FDropList.clear();
        FDropList.push_back(FDropPaneFolder.empty() ? FPane.GetFolder() : FDropPaneFolder);
        for (const QString& f : files)
            FDropList.push_back(f.toStdString());
        StartDropTimer(TDropWork::Upload);
    }
    if (DDI.Effect == TDropEffect::Move && !FDropFolder.empty()) {
        MoveDroppedUrls(DDI);
        ForgetDropFolder();
    }
}

// Items of this very connection dropped onto a folder row are moved there by
// renames; URLs of another host, port or user are left alone.
void THostDropHandler::MoveDroppedUrls(TDragDropInfo& DDI)
{
    THostConnection& c = FPane.Connection();
    const std::string target = IncludeSeperator(FDropFolder, '/');
    for (const QString& url : DDI.GetURLs()) {
        if (CarriesLineBreak(url))
            continue;
        std::string user, password, host, path, name;
        int port = 21;
        if (!ParseURL(url.toStdString(), FPane.Options().EMail, user, password, host, port, path, name))
            continue;
        if (host != c.Host || port != c.Port || user != c.UserName || name.empty())
            continue;
        path = IncludeSeperator(path, '/');
        if (path != target)
            c.Rename(path + name, target + name, path);
    }
}

TCustomView* THostDropHandler::Partner() const
{
    TCustomView* partner = nullptr;
    if (FPane.OnTransfer)
        FPane.OnTransfer(&FPane, partner);
    return partner;
}

void THostDropHandler::StartDropTimer(TDropWork Work)
{
    if (FDropTimer)
        delete FDropTimer;
    FDropWork = Work;
    FDropTimer = new QTimer(&FPane);
    FDropTimer->setSingleShot(true);
    FDropTimer->setInterval(DropTimerMs);
    QObject::connect(FDropTimer, &QTimer::timeout, &FPane, [this] { DropTimer(); });
    FDropTimer->start();
}

void THostDropHandler::DropTimer()
{
    if (FDropTimer) {
        FDropTimer->deleteLater();
        FDropTimer = nullptr;
    }
    std::vector<std::string> list;
    list.swap(FDropList);
    if (list.empty())
        return;
    TCustomView* partner = Partner();
    if (!partner)
        return;
    const std::string target = list.front();
    list.erase(list.begin());
    if (FDropWork == TDropWork::DownloadToFolder) {
        QPointer<TCustomView> other(partner);
        partner->ChangeFolder(target);
        if (other)
            FPane.TransferTo(other);
        return;
    }
    UploadDropList(*partner, target, list);
}

// The dropped files go up as ordinary uploads from the partner pane's selection,
// one upload per source folder; the pane comes back to its folder afterwards. The
// pane (and this handler with it) may go in every wait: nothing of it is touched
// after a wait unless it still lives.
void THostDropHandler::UploadDropList(TCustomView& PartnerView, const std::string& Target,
                                      const std::vector<std::string>& Paths)
{
    QPointer<THostView> self(&FPane);
    QPointer<TCustomView> partner(&PartnerView);
    ClearSelection(PartnerView);
    const std::string remembered = FPane.GetFolder();
    if (!FPane.ChangeFolderAndWait(Target)) {
        // Never upload into another folder than the one the files were dropped on.
        if (self) {
            self->AddLog("Dropped files not uploaded: the folder " + Target + " cannot be opened",
                         engine::TLogType::Error);
            self->ChangeFolderAndWait(remembered);
        }
        return;
    }
    for (std::string path : Paths) {
        if (!self || !partner)
            return;
        const char sep = partner->Seperator();
        while (path.size() > 1 && path.back() == sep)
            path.pop_back();
        const size_t cut = path.rfind(sep);
        if (cut == std::string::npos)
            continue;
        const std::string folder = path.substr(0, cut + 1);
        const std::string name = path.substr(cut + 1);
        if (folder != partner->GetFolder()) {
            if (!partner->SelectedItems().empty())
                partner->TransferTo(self);
            if (!self || !partner)
                return;
            partner->ChangeFolderAndWait(folder);
            if (!self || !partner)
                return;
            ClearSelection(*partner);
        }
        // Names on a local disk differ by case: only the exact name is taken.
        for (TPaneItem r = 0; r < partner->RowCount(); ++r) {
            if (partner->GetItemName(r) == name) {
                partner->SelectItem(r);
                break;
            }
        }
    }
    if (!self || !partner)
        return;
    if (!partner->SelectedItems().empty())
        partner->TransferTo(self);
    if (self)
        self->ChangeFolderAndWait(remembered);
}

} // namespace ui
