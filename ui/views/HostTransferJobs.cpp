// The host pane's transfer commands: each takes the selection and starts a job
// (ui/transfer) that walks, asks and queues, or fetches the files itself.
#include "ui/views/HostView.h"

#include "ui/model/PaneStatusText.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/views/TransferPrompts.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace ui {

bool THostView::CopyFrom(TCustomView* Source)
{
    // Uploading needs a connection that is up and logged in; without one nothing is asked and
    // false is returned.
    if (!Source || !FConnection->Connected() || !FConnection->LoggedIn())
        return false;
    // The decider answers the job's questions from the pane's options, asking the user through
    // prompts shown over the list view.
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    TTransferJob(FShare, decider).Upload(*Source);
    return true;
}

bool THostView::TransferTo(TCustomView* Dest)
{
    // The destination pane's own folder is the target; with no pane, false.
    return Dest && TransferInto(Dest, Dest->GetFolder(), TakeSelection());
}

bool THostView::TransferToFolder(const std::string& Folder)
{
    return TransferToFolder(Folder, TakeSelection());
}

bool THostView::TransferToFolder(const std::string& Folder, const TPaneSelection& Selection)
{
    // An empty folder is refused; any other gets a trailing '/' and is downloaded into with no
    // destination pane.
    return !Folder.empty() && TransferInto(nullptr, IncludeSeperator(Folder, '/'), Selection);
}

bool THostView::TransferInto(TCustomView* Dest, const std::string& Folder, const TPaneSelection& Selection)
{
    // Unlike an upload, a download only checks that the connection is up, not that it is logged
    // in.
    if (!FConnection->Connected())
        return false;
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    TTransferJob(FShare, decider).Download(Dest, Folder, Selection);
    return true;
}

bool THostView::DownloadSelected(TCustomView* LocalView, TTransferReason Reason)
{
    // Taken before the first question: the list may change while one is open.
    const TPaneSelection selection = TakeSelection();
    const std::string localFolder = LocalView ? LocalView->GetFolder() : std::string();
    TPaneTransferPrompts prompts(FListView);
    TTransferDecider decider(DecisionOptionsFrom(Options()), prompts);
    auto job = std::make_shared<TActionDownloadJob>(FShare, Reason);
    job->OnEnded = [this](const std::vector<std::string>& Files, TTransferReason Why) {
        if (OnTransferred)
            OnTransferred(this, Files, Why);
    };
    // The pane may be destroyed while Start asks its questions; self is null then, and the job is
    // not stored in it.
    QPointer<THostView> self(this);
    const bool started = job->Start(selection, localFolder, decider);
    // The pane keeps the job only while it is still fetching; a job that ended or only queued
    // within Start is not held here.
    if (self && started && job->Fetching())
        FActionJob = std::move(job);
    // The result tells whether the job started, even when the pane has gone meanwhile.
    return started;
}

} // namespace ui
