#pragma once
// A rename the server confirmed, carried into the cached listings without listing
// again: the entry leaves its old folder's listing and joins the new folder's; a
// renamed folder takes the cached and known folders below it along. The steps are
// separate so that the pane can stop a fill that indexes a listing before it changes.
#include "ui/model/FolderCache.h"

#include <memory>
#include <string>

namespace ui {

// A path of a confirmed rename as folder (ending in Seperator) and name: "/", "\"
// and ":" all end a folder, so the paths of every server style split alike.
struct TRenamedPath {
    std::string Folder;
    std::string Name;
};
TRenamedPath SplitRenamedPath(std::string Path, char Seperator);

class TCachedRename {
public:
    TCachedRename(const TFolderCache& Listed, const std::string& OldPath, const std::string& NewPath, char Seperator);

    // The old folder's listing holds the entry; nothing changes otherwise.
    bool Found() const { return FAt >= 0; }
    // Takes the entry out of the old folder's listing; true when it is a folder,
    // whose folders in Listed and Known have moved to the new name.
    bool TakeOut(TFolderCache& Listed, TFolderCache& Known);
    // Puts the entry into the new folder's listing; false when that listing holds
    // the name already (it is out of date: the folder is to be listed again).
    bool PutIn();

    const std::string& OldFolder() const { return FOld.Folder; }
    const std::string& NewFolder() const { return FNew.Folder; }
    // Whether Listing is one of the two the rename changes.
    bool Changes(const std::shared_ptr<TRemoteListing>& Listing) const
    {
        return Listing == FOldListing || Listing == FNewListing;
    }

private:
    TRenamedPath FOld, FNew;
    char FSeperator;
    bool FCaseSensitive;
    std::shared_ptr<TRemoteListing> FOldListing, FNewListing;
    int FAt = -1;
    std::shared_ptr<engine::TRemoteEntry> FEntry;
};

} // namespace ui
