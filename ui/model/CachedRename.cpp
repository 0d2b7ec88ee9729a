/*
 * Carries one confirmed rename through the cached folder listings in separate steps. The
 * constructor splits both paths and looks up the old and new folders' listings. It also finds the
 * entry's index in the old listing. TakeOut removes that entry and, for a folder, rewrites the
 * cached paths below it; PutIn then adds the same entry to the new listing. TakeOut needs Found()
 * to be true first, and PutIn needs TakeOut to have run.
 */
#include "ui/model/CachedRename.h"

#include <algorithm>

namespace ui {

TRenamedPath SplitRenamedPath(std::string Path, char Seperator)
{
    // Both slash styles become backslash first, so one find_last_of covers "/", "\" and ":". For
    // example, "/pub/a.txt" with '/' gives Folder "/pub/" and Name "a.txt".
    std::replace(Path.begin(), Path.end(), '/', '\\');
    const size_t p = Path.find_last_of("\\:");
    TRenamedPath result;
    // With no separator in the path, Folder is empty and the whole path is the Name.
    result.Folder = p == std::string::npos ? std::string() : Path.substr(0, p + 1);
    result.Name = p == std::string::npos ? Path : Path.substr(p + 1);
    std::replace(result.Folder.begin(), result.Folder.end(), '\\', Seperator);
    return result;
}

TCachedRename::TCachedRename(const TFolderCache& Listed, const std::string& OldPath, const std::string& NewPath,
                             char Seperator)
    : FOld(SplitRenamedPath(OldPath, Seperator)),
      FNew(SplitRenamedPath(NewPath, Seperator)),
      FSeperator(Seperator),
      FCaseSensitive(Listed.CaseSensitive()),
      FOldListing(Listed.Listing(FOld.Folder)),
      FNewListing(Listed.Listing(FNew.Folder))
{
    // A missing old listing leaves FAt at -1, so Found() stays false.
    if (FOldListing)
        FAt = FindListingName(*FOldListing, FOld.Name, FCaseSensitive);
}

bool TCachedRename::TakeOut(TFolderCache& Listed, TFolderCache& Known)
{
    // The entry object is kept before Delete, so PutIn can add this same object to the new
    // listing.
    FEntry = FOldListing->ObjectPtr(FAt);
    FOldListing->Delete(FAt);
    if (!(FEntry->Attr & engine::RemoteAttrFolder))
        return false;
    // The trailing separator keeps the prefix "/a/b/" from also being a prefix of a sibling such
    // as "/a/bb/".
    const std::string from = FOld.Folder + FOld.Name + FSeperator;
    const std::string to = FNew.Folder + FNew.Name + FSeperator;
    Listed.ReplacePrefix(from, to);
    Known.ReplacePrefix(from, to);
    return true;
}

bool TCachedRename::PutIn()
{
    // With no cached new listing there is nothing to update, so the move counts as done.
    if (!FNewListing)
        return true;
    // A name already present means that listing is stale, so the entry is not added a second time.
    if (FindListingName(*FNewListing, FNew.Name, FCaseSensitive) >= 0)
        return false;
    FNewListing->Add(FNew.Name, FEntry);
    return true;
}

} // namespace ui
