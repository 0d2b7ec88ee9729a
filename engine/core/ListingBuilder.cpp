#include "engine/core/ListingBuilder.h"

#include <string>

namespace engine {

void TListingBuilder::Add(std::string_view name, const TRemoteEntry& entry)
{
    if (!FListing)
        FListing = std::make_unique<TRemoteListing>();
    if (!FBlock || FBlock->size() == FBlock->capacity()) {
        FBlock = std::make_shared<std::vector<TRemoteEntry>>();
        FBlock->reserve(EntriesABlock);
    }
    FBlock->push_back(entry);
    FListing->Add(std::string(name), std::shared_ptr<TRemoteEntry>(FBlock, &FBlock->back()));
    ++FCount;
}

std::unique_ptr<TRemoteListing> TListingBuilder::Take()
{
    std::unique_ptr<TRemoteListing> listing = std::move(FListing);
    Clear();
    return listing ? std::move(listing) : std::make_unique<TRemoteListing>();
}

void TListingBuilder::Clear()
{
    FListing.reset();
    FBlock.reset();
    FCount = 0;
}

} // namespace engine
