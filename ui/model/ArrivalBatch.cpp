/*
 * Merges an arriving entry into a cached listing by name, and batches the resulting row insertions
 * and in-place changes behind a TPace so that they reach the view together.
 */
#include "ui/model/ArrivalBatch.h"

#include "engine/files/FTPUtils.h"
#include "ui/model/FolderCache.h"

#include <memory>
#include <utility>

namespace ui {

TArrivedEntry PutArrivedEntry(engine::TRemoteListing& Listing, const std::string& Name, int32_t Attr, int64_t Size,
                              double Date, const std::vector<std::string>* Masks, bool CaseSensitive)
{
    TArrivedEntry result;
    result.Folder = Attr & engine::RemoteAttrFolder;
    // Folders always show; other names show only when they pass the masks.
    result.Shows = result.Folder || MatchesMaskList(Name, Masks);
    result.At = FindListingName(Listing, Name, CaseSensitive);
    std::shared_ptr<engine::TRemoteEntry> entry = result.At >= 0 ? Listing.ObjectPtr(result.At) : nullptr;
    // Showed is computed from the old entry's attributes and stored name, read before they are
    // overwritten below.
    result.Showed =
        entry && ((entry->Attr & engine::RemoteAttrFolder) || MatchesMaskList(Listing.Strings(result.At), Masks));
    // A new entry object is made only when the name is not already in the listing.
    if (!entry)
        entry = std::make_shared<engine::TRemoteEntry>();
    entry->Attr = static_cast<uint16_t>(Attr);
    entry->Size = Size;
    entry->Date = Date;
    if (result.At >= 0) {
        // The name is set again so that a case-insensitive match takes the new spelling.
        Listing.SetString(result.At, Name);
        Listing.SetObject(result.At, entry);
    } else {
        Listing.Add(Name, entry);
    }
    return result;
}

TArrivalBatch::TArrivalBatch(int IntervalMs, TShow Show)
    : FShow(std::move(Show)),
      FPace(IntervalMs, [this] { this->Show(); })
{}

void TArrivalBatch::Offer(bool Now)
{
    if (Now || FPace.Due())
        Show();
}

void TArrivalBatch::Show()
{
    FPace.Happened();
    if (!Waiting())
        return;
    // The rows and the change flag are taken and cleared before FShow runs, so anything added
    // during it waits for the next batch.
    FShow(std::exchange(FRows, {}), std::exchange(FChanged, false));
}

void TArrivalBatch::Drop()
{
    FPace.Cancel();
    FRows.clear();
    FChanged = false;
}

} // namespace ui
