/*
 * Collects parsed entries into a listing whose items point into shared fixed-size blocks; Take
 * hands the listing out with the left-out names and resets the builder.
 */
#include "engine/core/ListingBuilder.h"

#include <string>

namespace engine {

void TListingBuilder::Add(std::string_view name, const TRemoteEntry& entry)
{
    if (!FListing)
        FListing = std::make_unique<TRemoteListing>();
    // A block never grows past its reserved capacity, so push_back never reallocates it and
    // pointers already handed to the listing stay valid.
    if (!FBlock || FBlock->size() == FBlock->capacity()) {
        FBlock = std::make_shared<std::vector<TRemoteEntry>>();
        FBlock->reserve(EntriesABlock);
    }
    FBlock->push_back(entry);
    // The aliasing pointer shares ownership of the whole block, which lives as long as any entry
    // in it is referenced.
    FListing->Add(std::string(name), std::shared_ptr<TRemoteEntry>(FBlock, &FBlock->back()));
    ++FCount;
}

void TListingBuilder::LeaveOut(std::string_view name)
{
    FLeftOut.emplace_back(name);
}

std::unique_ptr<TRemoteListing> TListingBuilder::Take()
{
    // With nothing added, Take still returns an empty listing.
    std::unique_ptr<TRemoteListing> listing = FListing ? std::move(FListing) : std::make_unique<TRemoteListing>();
    listing->LeftOutNames = std::move(FLeftOut);
    Clear();
    return listing;
}

void TListingBuilder::Clear()
{
    FListing.reset();
    FBlock.reset();
    FCount = 0;
    FLeftOut.clear();
}

} // namespace engine
