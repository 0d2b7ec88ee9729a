#pragma once
// The host pane's side of drag and drop and the clipboard: what a drag out of the
// list offers, which rows take a drop, moves of the pane's own items on the server,
// and the uploads and downloads a drop starts (run from a short timer, after the
// drag loop has returned). The pane owns it; it works through the pane's public
// operations.
#include "ui/dnd/DragDropInfo.h"
#include "ui/views/CustomView.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

namespace ui {

class THostView;
class THostListView;

class THostDropHandler {
public:
    explicit THostDropHandler(THostView& Pane) : FPane(Pane) {}
    ~THostDropHandler();
    THostDropHandler(const THostDropHandler&) = delete;
    THostDropHandler& operator=(const THostDropHandler&) = delete;

    // Hands the list's drag-and-drop hooks to this handler.
    void HookList(THostListView& List);

    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    void DropSource(TDropSourceInfo& DSI);
    bool ItemIsDropTarget(TDragDropInfo& DDI, TPaneItem Item);
    void DragDrop(TDragDropInfo& DDI);
    // A drag out of the list ended in Folder, reported by the program it went to.
    void Dropped(const QString& Folder, TDropEffect Effect);

    // The remote folder (server form) of the folder row a drag rests on, or the
    // pane's folder during a paste; empty otherwise.
    const std::string& DropFolder() const { return FDropFolder; }
    // What the next run of the drop timer does: the target folder first, then the
    // dropped local paths (empty while nothing waits).
    const std::vector<std::string>& DropList() const { return FDropList; }

private:
    enum class TDropWork { Upload, DownloadToFolder };
    void ForgetDropFolder();
    void MoveDroppedUrls(TDragDropInfo& DDI);
    void StartDropTimer(TDropWork Work);
    void DropTimer();
    void UploadDropList(TCustomView& Partner, const std::string& Target, const std::vector<std::string>& Paths);
    TDraggedRemoteItem DescribeDraggedItem(TPaneItem Item) const;
    TCustomView* Partner() const;

    THostView& FPane;
    std::string FDropFolder;
    std::string FDropPaneFolder; // the same folder in pane form
    std::vector<std::string> FDropList;
    QPointer<QTimer> FDropTimer;
    TDropWork FDropWork = TDropWork::Upload;
    bool FPasting = false;
};

} // namespace ui
