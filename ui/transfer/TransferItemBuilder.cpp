/*
 * Turns item identities and their plans into transfer items, and builds the lone item of an HTTP
 * fetch. The batch gives what all items share, and the planner decides per identity whether an
 * item is made and where it goes. Each item goes to the sink the moment it is built.
 */
#include "ui/transfer/TransferItemBuilder.h"

namespace ui {

void BuildTransferItems(const TPaneSelection& Selection, const TTransferBatch& Batch, const TItemPlanner& Plan,
                        const TItemSink& Sink)
{
    for (const TPaneItemId& id : Selection) {
        // Without a planner the default plan is Queue with empty folder and name and StartPos 0,
        // so the item gets the batch's folder and the source's name.
        const TItemPlan plan = Plan ? Plan(id) : TItemPlan{};
        // Items already handed to Sink stay with it; only later identities are dropped.
        if (plan.Kind == TItemPlan::Stop)
            return;
        if (plan.Kind == TItemPlan::Skip)
            continue;
        auto item = std::make_unique<engine::TTransferItem>();
        item->Login = Batch.Login;
        item->Direction = Batch.Direction;
        item->IsFolder = id.IsFolder;
        if (!id.IsFolder)
            item->SourceFolder = Batch.SourceFolderOf ? Batch.SourceFolderOf(id.Folder) : id.Folder;
        item->SourceName = id.Name;
        item->DestFolder = plan.DestFolder.empty() ? Batch.DestFolder : plan.DestFolder;
        if (!plan.DestName.empty())
            item->SetDestName(plan.DestName);
        // A folder carries size and date 0 whatever the identity holds.
        item->Size = id.IsFolder ? 0 : id.Size;
        item->Date = id.IsFolder ? 0 : id.Date;
        item->StartPos = plan.StartPos;
        item->SourceView = Batch.SourceView;
        item->DestView = Batch.DestView;
        Sink(std::move(item));
    }
}

std::vector<std::unique_ptr<engine::TTransferItem>>
BuildTransferItems(const TPaneSelection& Selection, const TTransferBatch& Batch, const TItemPlanner& Plan)
{
    std::vector<std::unique_ptr<engine::TTransferItem>> items;
    BuildTransferItems(Selection, Batch, Plan,
                       [&items](std::unique_ptr<engine::TTransferItem> Item) { items.push_back(std::move(Item)); });
    return items;
}

TPaneItemId FileIdentity(const std::string& Folder, const std::string& Name, std::int64_t Size, double Date)
{
    TPaneItemId id;
    id.Folder = Folder;
    id.Name = Name;
    // Path is a plain concatenation, so Folder needs its trailing separator: "/a/" and "b" give
    // "/a/b".
    id.Path = Folder + Name;
    id.Size = Size;
    id.Date = Date;
    return id;
}

std::unique_ptr<engine::TTransferItem> BuildHttpTransferItem(const std::string& Url, const std::string& DestFolder,
                                                             const std::string& DestName)
{
    auto item = std::make_unique<engine::TTransferItem>();
    item->IsHTTP = true;
    // When the address cannot be split, no item is returned and DestFolder is never set.
    if (!item->SetURL(Url))
        return nullptr;
    item->DestFolder = DestFolder;
    item->SetDestName(DestName);
    return item;
}

} // namespace ui
