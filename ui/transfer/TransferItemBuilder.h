#pragma once
// The one place transfer items are made. Every road that queues a transfer (a
// pane's selection through the buttons, the menus, Send To or a drop; the command
// line; Connect to URL; the automation server) names what moves as item
// identities and says over which log-in it goes and where to; the items come from
// here. What a road asks or checks per item (the overwrite question, whether the
// file is still listed) is its planner's business: the builder only turns a plan
// into an item.
#include "engine/core/LoginRecord.h"
#include "engine/transfer/TransferItem.h"
#include "ui/model/PaneSelection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// What every item of one batch shares.
struct TTransferBatch {
    engine::TLoginRecord Login; // of the connection the items go over (a pane's, the command line's)
    uint8_t Direction = engine::tdDownload;
    std::string DestFolder; // ends in its separator; a plan may name another
    // The source folder as the transfer names it (a host pane writes its folder in
    // the server's own form); none: the identity's folder as it is.
    std::function<std::string(const std::string& Folder)> SourceFolderOf;
    engine::TTransferDestView* SourceView = nullptr; // the pane the items come from
    engine::TTransferDestView* DestView = nullptr;   // told about each new file after a success
};

// What becomes of one identity.
struct TItemPlan {
    enum TKind { Queue, Skip, Stop };
    TKind Kind = Queue;     // Skip: no item for it; Stop: none for it or any after it
    std::string DestFolder; // empty: the batch's
    std::string DestName;   // empty: the source's name
    std::int64_t StartPos = 0;

    static TItemPlan Skipped() { return Of(Skip); }
    static TItemPlan Stopped() { return Of(Stop); }
    static TItemPlan Queued(std::string Folder, std::string Name, std::int64_t From = 0)
    {
        TItemPlan plan;
        plan.DestFolder = std::move(Folder);
        plan.DestName = std::move(Name);
        plan.StartPos = From;
        return plan;
    }

private:
    static TItemPlan Of(TKind Kind)
    {
        TItemPlan plan;
        plan.Kind = Kind;
        return plan;
    }
};

using TItemPlanner = std::function<TItemPlan(const TPaneItemId& Id)>;
using TItemSink = std::function<void(std::unique_ptr<engine::TTransferItem> Item)>;

// One item per identity of Selection, in order, each handed to Sink as soon as it
// is made (so a queue may start it while the next is planned). Plan decides each
// (no planner: every identity goes into Batch.DestFolder under its own name). An
// identity's folder, name, size and date are the source's; a folder identity is a
// folder to make at the destination, named by the plan, with no source folder.
void BuildTransferItems(const TPaneSelection& Selection, const TTransferBatch& Batch, const TItemPlanner& Plan,
                        const TItemSink& Sink);
std::vector<std::unique_ptr<engine::TTransferItem>>
BuildTransferItems(const TPaneSelection& Selection, const TTransferBatch& Batch, const TItemPlanner& Plan = {});

// The identity of a file named by path (a local path, or a path on a server),
// with its size and date (0: not known, and no date is set on the copy).
TPaneItemId FileIdentity(const std::string& Folder, const std::string& Name, std::int64_t Size = 0, double Date = 0);

// The item that fetches the HTTP address Url into DestFolder as DestName; none when
// the address cannot be split (or would carry a line break into the request).
std::unique_ptr<engine::TTransferItem> BuildHttpTransferItem(const std::string& Url, const std::string& DestFolder,
                                                             const std::string& DestName);

} // namespace ui
