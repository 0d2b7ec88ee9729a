// The host pane's side of drag and drop and the clipboard: what a drag out of the
// list offers, which rows take a drop, moves of the pane's own items on the server,
// and the uploads and downloads a drop starts (run from a short timer, after the
// drag loop has returned).
#include "ui/views/HostView.h"

#include "engine/files/FTPUtils.h"
#include "ui/dnd/DirectSave.h"
#include "ui/dnd/DragUrls.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"

#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

// The drop timer's delay: the work runs on the event loop, not inside the drop.
constexpr int DropTimerMs = 10;

} // namespace

void THostView::HookListEvents(THostListView* List)
{
    List->OnEditing = [this](int) { return Connected(); };
    List->OnOLEAllowedEffects = [](TAllowedEffects& Allowed) {
        Allowed = TAllowedEffects{TDropEffect::None, TDropEffect::Copy, TDropEffect::Move};
    };
    List->OnOLEDropSource = [this](TDropSourceInfo& DSI) { OLEDropSource(DSI); };
    List->OnItemIsDropTarget = [this](TDragDropInfo& DDI, int Row) { return ItemIsDropTarget(DDI, Row); };
    List->OnOLEDragDrop = [this](TDragDropInfo& DDI) { OLEDragDrop(DDI); };
    List->OnOLEDropped = [this](const QString& Folder, TDropEffect Effect) { OLEDropped(Folder, Effect); };
}

QString THostView::DraggedItemUrl(TPaneItem Item) const
{
    return DescribeDraggedItem(Item).URL;
}

TDraggedRemoteItem THostView::DescribeDraggedItem(TPaneItem Item) const
{
    const THostConnection& c = *FConnection;
    const TRemoteOrigin origin{QString::fromStdString(c.UserName), QString::fromStdString(c.Host), c.Port};
    return DescribeRemoteItem(origin, QString::fromStdString(RemoteFolderPath(FFolder)),
                              QString::fromStdString(GetItemName(Item)), *FModel->Entry(Item));
}

// ---- clipboard ---------------------------------------------------------------

void THostView::CutToClipboard()
{
    DnDCutToClipboard(HostList());
}

void THostView::CopyToClipboard()
{
    DnDCopyToClipboard(HostList());
}

void THostView::PasteFromClipboard()
{
    QPointer<THostView> self(this);
    FDropFolder = RemoteFolderPath(FFolder);
    FDropPaneFolder = FFolder;
    FPasting = true;
    DnDPasteFromClipboard(HostList());
    if (!self)
        return;
    FPasting = false;
    FDropFolder.clear();
    FDropPaneFolder.clear();
}

// ---- drags out of the list -------------------------------------------------------

void THostView::OLEDropSource(TDropSourceInfo& DSI)
{
    DSI.SourceId = HostList()->SourceId();
    for (TPaneItem r : SelectedItems())
        DSI.AddRemoteItem(DescribeDraggedItem(r));
}

void THostView::OLEDropped(const QString& Folder, TDropEffect)
{
    // Reported by another program: only an existing local folder is taken.
    if (!IsExistingFolder(Folder))
        return;
    FDropList = {Folder.toStdString()};
    StartDropTimer(TDropWork::DownloadToFolder);
}

// ---- drops onto the list ---------------------------------------------------------

bool THostView::ItemIsDropTarget(TDragDropInfo& DDI, TPaneItem Item)
{
    bool result = false;
    if (IsFolder(Item)) {
        // A folder cannot take itself.
        const QString url = DraggedItemUrl(Item);
        result = !DDI.GetText().contains(url) && !DDI.GetURLs().contains(url);
    }
    FDropFolder = result ? GetItemPath(Item) : std::string();
    FDropPaneFolder = result ? FFolder + GetItemName(Item) + FSeperator : std::string();
    if (DDI.GetSourceId() != HostList()->SourceId())
        DDI.SetEffect(TDropEffect::Copy);
    else
        DDI.Effect = result ? TDropEffect::Move : TDropEffect::None;
    return result;
}

void THostView::OLEDragDrop(TDragDropInfo& DDI)
{
    if (DDI.Entering) {
        FDropFolder.clear();
        FDropPaneFolder.clear();
    }
    // The list's own items can only be moved.
    if (DDI.GetSourceId() == HostList()->SourceId()) {
        DDI.DefaultEffect = TDropEffect::Move;
        if (DDI.Effect != TDropEffect::Move)
            DDI.Effect = TDropEffect::None;
    }
    if (!DDI.Dropped)
        return;
    // A paste goes to the pane's folder; a drop onto empty space as well.
    if (!FPasting && !FListView->indexAt(FListView->viewport()->mapFromGlobal(DDI.Point)).isValid()) {
        FDropFolder.clear();
        FDropPaneFolder.clear();
    }
    const QStringList& files = DDI.GetFiles();
    for (const QString& skipped : DDI.Skipped())
        AddLog("Dropped item skipped, its name cannot be read: " + skipped.toStdString(), engine::TLogType::Error);
    if (Partner() && !files.isEmpty()) {
        FDropList.clear();
        FDropList.push_back(FDropPaneFolder.empty() ? FFolder : FDropPaneFolder);
        for (const QString& f : files)
            FDropList.push_back(f.toStdString());
        StartDropTimer(TDropWork::Upload);
    }
    if (DDI.Effect == TDropEffect::Move && !FDropFolder.empty()) {
        MoveDroppedUrls(DDI);
        FDropFolder.clear();
        FDropPaneFolder.clear();
    }
}

// Items of this very connection dropped onto a folder row are moved there by
// renames; URLs of another host, port or user are left alone.
void THostView::MoveDroppedUrls(TDragDropInfo& DDI)
{
    const THostConnection& c = *FConnection;
    const std::string target = IncludeSeperator(FDropFolder, '/');
    for (const QString& url : DDI.GetURLs()) {
        if (CarriesLineBreak(url))
            continue;
        std::string user, password, host, path, name;
        int port = 21;
        if (!ParseURL(url.toStdString(), Options().EMail, user, password, host, port, path, name))
            continue;
        if (host != c.Host || port != c.Port || user != c.UserName || name.empty())
            continue;
        path = IncludeSeperator(path, '/');
        if (path != target)
            FConnection->Rename(path + name, target + name, path);
    }
}

TCustomView* THostView::Partner()
{
    TCustomView* partner = nullptr;
    if (OnTransfer)
        OnTransfer(this, partner);
    return partner;
}

void THostView::StartDropTimer(TDropWork Work)
{
    if (FDropTimer)
        delete FDropTimer;
    FDropWork = Work;
    FDropTimer = new QTimer(this);
    FDropTimer->setSingleShot(true);
    FDropTimer->setInterval(DropTimerMs);
    connect(FDropTimer, &QTimer::timeout, this, &THostView::DropTimer);
    FDropTimer->start();
}

void THostView::DropTimer()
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
            TransferTo(other);
        return;
    }
    UploadDropList(*partner, target, list);
}

namespace {

void ClearSelection(TCustomView& View)
{
    if (View.ListView())
        View.ListView()->clearSelection();
}

} // namespace

// The dropped files go up as ordinary uploads from the partner pane's selection,
// one upload per source folder; this pane comes back to its folder afterwards.
void THostView::UploadDropList(TCustomView& PartnerView, const std::string& Target,
                               const std::vector<std::string>& Paths)
{
    QPointer<THostView> self(this);
    QPointer<TCustomView> partner(&PartnerView);
    ClearSelection(PartnerView);
    const std::string remembered = FFolder;
    if (!ChangeFolderAndWait(Target)) {
        // Never upload into another folder than the one the files were dropped on.
        if (self) {
            AddLog("Dropped files not uploaded: the folder " + Target + " cannot be opened", engine::TLogType::Error);
            ChangeFolderAndWait(remembered);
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
                partner->TransferTo(this);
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
        partner->TransferTo(this);
    if (self)
        ChangeFolderAndWait(remembered);
}

} // namespace ui
