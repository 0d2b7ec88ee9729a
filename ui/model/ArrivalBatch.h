#pragma once
// Files a transfer adds to the folder a host pane shows. Each goes into the
// folder's cached listing at once (PutArrivedEntry); the rows for them join the
// list together, at most once per interval (the last ones of a run, and one no
// queue sent, at once): one insertion and one sort for many files, where a rebuild
// and a sort of the whole list for each made a run's time grow with the square of
// its files.
#include "engine/core/FTPEvents.h"
#include "ui/model/Pace.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// What an arriving entry did to its folder's listing.
struct TArrivedEntry {
    int At = -1;         // the index of the entry it replaced; -1: it was added at the end
    bool Showed = false; // the entry it replaced was shown (a folder, or a name the masks let through)
    bool Shows = false;  // the entry is shown now
    bool Folder = false;
};

// Puts the entry into Listing: an entry of the same name (by the listing's case
// rule) is updated where it is, so the rows shown, which are indexes into the
// listing, stay valid; else it is added at the end. Masks: null shows every name.
TArrivedEntry PutArrivedEntry(engine::TRemoteListing& Listing, const std::string& Name, int32_t Attr, int64_t Size,
                              double Date, const std::vector<std::string>* Masks, bool CaseSensitive);

class TArrivalBatch {
public:
    // Show gets the listing indexes that are no rows yet and whether entries shown changed in place.
    using TShow = std::function<void(std::vector<int> NewRows, bool Changed)>;
    TArrivalBatch(int IntervalMs, TShow Show);

    void AddRow(int ListingIndex) { FRows.push_back(ListingIndex); }
    void AddChange() { FChanged = true; }
    // What waits is shown now when Now (the last file of a run) or the interval
    // allows it, else once the interval is up.
    void Offer(bool Now);
    // Shows what waits now.
    void Show();
    // Forgets what waits: the rows were set anew from the listing, which holds it.
    void Drop();

    bool Waiting() const { return !FRows.empty() || FChanged; }
    TPace& Pace() { return FPace; }

private:
    TShow FShow;
    TPace FPace;
    std::vector<int> FRows; // entries of the shown listing that are no rows yet
    bool FChanged = false;  // entries shown changed in place
};

} // namespace ui
