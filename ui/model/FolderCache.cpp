/*
 * Keeps the host pane's folder-to-listing map keyed by a folded or exact folder name, depending on
 * the server's case rule. Each change to the set of folders bumps a generation counter that views
 * can poll, while replacing a listing leaves it alone. Renames and case-rule switches rebuild the
 * map from a swapped-out copy, so keys always match the current rule. Two free helpers search one
 * listing for a whole name or for a shown caption.
 */
#include "ui/model/FolderCache.h"

#include "engine/files/FTPUtils.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Qt's full case folding, so non-ASCII letters that differ only in case map to one key.
std::string Fold(const std::string& s)
{
    return QString::fromStdString(s).toCaseFolded().toStdString();
}

bool Ascii(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Compares two names under the cache's case rule, without building keys.
bool SameName(const std::string& a, const std::string& b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    // Plain ASCII names (nearly all) compare without making strings: a name looked up
    // in a large listing is compared with each of its entries.
    if (Ascii(a) && Ascii(b))
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   // Casts to unsigned char first, since std::tolower on a negative char is
                   // undefined.
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::string TFolderCache::Key(const std::string& Folder) const
{
    return FCaseSensitive ? Folder : Fold(Folder);
}

void TFolderCache::SetCaseSensitive(bool Value)
{
    if (Value == FCaseSensitive)
        return;
    FCaseSensitive = Value;
    ++FGeneration;
    // Swapping the map out and inserting back makes every key follow the new rule. Old entries
    // come in old key order, so when several fold to one key, a later one replaces an unlisted
    // winner and a listed winner stays.
    std::map<std::string, Entry> old;
    old.swap(FEntries);
    for (auto& [key, entry] : old) {
        auto [it, inserted] = FEntries.try_emplace(Key(entry.Folder), entry);
        if (!inserted && !it->second.Listing)
            it->second = entry;
    }
}

bool TFolderCache::Contains(const std::string& Folder) const
{
    return FEntries.count(Key(Folder)) != 0;
}

bool TFolderCache::HasListing(const std::string& Folder) const
{
    return Listing(Folder) != nullptr;
}

std::shared_ptr<TRemoteListing> TFolderCache::Listing(const std::string& Folder) const
{
    auto it = FEntries.find(Key(Folder));
    return it == FEntries.end() ? nullptr : it->second.Listing;
}

void TFolderCache::AddKnown(const std::string& Folder)
{
    // Bumps the generation only when the folder is new; an existing entry keeps its listing.
    if (FEntries.try_emplace(Key(Folder), Entry{Folder, nullptr}).second)
        ++FGeneration;
}

void TFolderCache::SetListing(const std::string& Folder, std::shared_ptr<TRemoteListing> Listing)
{
    // A new folder counts as a change of folders; replacing the listing of a known one does not
    // bump the generation.
    auto [it, inserted] = FEntries.try_emplace(Key(Folder), Entry{Folder, nullptr});
    it->second.Listing = std::move(Listing);
    if (inserted)
        ++FGeneration;
}

bool TFolderCache::Remove(const std::string& Folder)
{
    if (FEntries.erase(Key(Folder)) == 0)
        return false;
    ++FGeneration;
    return true;
}

void TFolderCache::Clear()
{
    FEntries.clear();
    // Bumps even when the map was already empty.
    ++FGeneration;
}

std::vector<std::string> TFolderCache::Folders() const
{
    std::vector<std::string> out;
    out.reserve(FEntries.size());
    // Returns each entry's stored spelling, the one it was first added with, rather than its
    // folded key.
    for (const auto& [key, entry] : FEntries)
        out.push_back(entry.Folder);
    return out;
}

void TFolderCache::ReplacePrefix(const std::string& OldPrefix, const std::string& NewPrefix)
{
    // Bumps on every call, even when no folder matches. The prefix is compared under the cache's
    // case rule, and each rebuilt key follows the new name. When two folders end with one key, the
    // one later in old key order wins.
    ++FGeneration;
    std::map<std::string, Entry> old;
    old.swap(FEntries);
    for (auto& [key, entry] : old) {
        if (entry.Folder.size() >= OldPrefix.size()
            && SameName(entry.Folder.substr(0, OldPrefix.size()), OldPrefix, FCaseSensitive))
            entry.Folder = NewPrefix + entry.Folder.substr(OldPrefix.size());
        FEntries.insert_or_assign(Key(entry.Folder), std::move(entry));
    }
}

int FindListingName(const TRemoteListing& Listing, const std::string& Name, bool CaseSensitive)
{
    // Linear scan that returns the first match, so with case ignored, "README" and "readme" yield
    // whichever comes first.
    for (int i = 0; i < Listing.Count(); ++i)
        if (SameName(Listing.Strings(i), Name, CaseSensitive))
            return i;
    return -1;
}

bool ListingShowsCaption(const TRemoteListing& Listing, const std::string& Caption, bool IsFolder, bool CaseSensitive)
{
    for (int i = 0; i < Listing.Count(); ++i) {
        const engine::TRemoteEntry* entry = Listing.Objects(i);
        // Skips entries without an object and entries of the other kind, so a file never matches a
        // folder's caption.
        if (!entry || ((entry->Attr & engine::RemoteAttrFolder) != 0) != IsFolder)
            continue;
        const std::string caption =
            (entry->Attr & engine::RemoteAttrLink) ? LinkName(Listing.Strings(i)) : Listing.Strings(i);
        if (caption == Caption || (!CaseSensitive && AsciiLowerCase(caption) == AsciiLowerCase(Caption)))
            return true;
    }
    return false;
}

} // namespace ui
