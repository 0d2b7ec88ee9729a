#pragma once
// The host pane's folder cache: pane-form folder -> its parsed listing, or no
// listing for a folder that is known but not listed yet. Keys compare exactly on
// servers whose names are case-sensitive ("/Pub/" and "/pub/" are two folders) and
// without regard to case on "\" servers. The same class keeps the set of known
// folders of the folder tree (entries without listings).
#include "engine/core/FTPEvents.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

using engine::TRemoteListing;

class TFolderCache {
public:
    explicit TFolderCache(bool CaseSensitive = true) : FCaseSensitive(CaseSensitive) {}

    bool CaseSensitive() const { return FCaseSensitive; }
    // Re-keys the entries; folders that become equal keep the one that has a listing.
    void SetCaseSensitive(bool Value);

    bool Contains(const std::string& Folder) const;
    bool HasListing(const std::string& Folder) const;
    std::shared_ptr<TRemoteListing> Listing(const std::string& Folder) const;

    // Known, not listed; nothing when the folder is already there.
    void AddKnown(const std::string& Folder);
    // Stores (or replaces) the folder's listing.
    void SetListing(const std::string& Folder, std::shared_ptr<TRemoteListing> Listing);
    bool Remove(const std::string& Folder);
    void Clear();
    int Count() const { return static_cast<int>(FEntries.size()); }
    // Changes whenever a folder comes, goes or is renamed (not when a listing does).
    unsigned Generation() const { return FGeneration; }

    // The folders in key order, as they were added.
    std::vector<std::string> Folders() const;
    // Every folder that begins with OldPrefix gets NewPrefix in its place.
    void ReplacePrefix(const std::string& OldPrefix, const std::string& NewPrefix);

private:
    struct Entry {
        std::string Folder;
        std::shared_ptr<TRemoteListing> Listing;
    };
    std::string Key(const std::string& Folder) const;

    bool FCaseSensitive;
    std::map<std::string, Entry> FEntries;
    unsigned FGeneration = 0;
};

// The index of the entry listed under Name (the whole listed name, exactly or
// without regard to case), or -1.
int FindListingName(const TRemoteListing& Listing, const std::string& Name, bool CaseSensitive);
// Whether the listing holds a folder (or a file) shown as Caption: a link's entry
// holds its target too, which is no part of the caption.
bool ListingShowsCaption(const TRemoteListing& Listing, const std::string& Caption, bool IsFolder, bool CaseSensitive);

// Bounded log of one connection: adding line 801 drops the oldest.
template <class TType>
class TBoundedLog {
public:
    static constexpr int MaxLines = 800;
    void Add(std::string Line, TType Type)
    {
        FLines.emplace_back(std::move(Line), Type);
        while (static_cast<int>(FLines.size()) > MaxLines)
            FLines.pop_front();
    }
    void Clear() { FLines.clear(); }
    int Count() const { return static_cast<int>(FLines.size()); }
    const std::string& Strings(int i) const { return FLines.at(i).first; }
    TType Type(int i) const { return FLines.at(i).second; }

private:
    std::deque<std::pair<std::string, TType>> FLines;
};

} // namespace ui
