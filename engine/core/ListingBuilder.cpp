#include "engine/core/ListingBuilder.h"

#include <new>
#include <sys/mman.h>

namespace engine {

template <class T>
T* TListingBuilder::TSystemPages<T>::allocate(size_t n)
{
    void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<T*>(p);
}

template <class T>
void TListingBuilder::TSystemPages<T>::deallocate(T* p, size_t n)
{
    ::munmap(p, n * sizeof(T));
}

// Every user of the builder frees chunks through these.
template struct TListingBuilder::TSystemPages<TListingBuilder::TItem>;

void TListingBuilder::Add(std::string_view name, const TRemoteEntry& entry)
{
    if (!FBlock || FBlock->size() == FBlock->capacity()) {
        FBlock = std::make_shared<std::vector<TRemoteEntry>>();
        FBlock->reserve(EntriesABlock);
    }
    FBlock->push_back(entry);
    if (FChunks.empty() || FChunks.back().size() == FChunks.back().capacity()) {
        FChunks.emplace_back();
        FChunks.back().reserve(ItemsAChunk);
    }
    FChunks.back().emplace_back(std::string(name), std::shared_ptr<TRemoteEntry>(FBlock, &FBlock->back()));
    ++FCount;
}

void TListingBuilder::LeaveOut(std::string_view name)
{
    FLeftOut.emplace_back(name);
}

std::unique_ptr<TRemoteListing> TListingBuilder::Take()
{
    auto listing = std::make_unique<TRemoteListing>();
    listing->LeftOutNames = std::move(FLeftOut);
    listing->Reserve(static_cast<int>(FCount));
    // Each name moves once, and each chunk goes back as soon as it is empty.
    for (TChunk& chunk : FChunks) {
        for (TItem& item : chunk)
            listing->Add(std::move(item.first), std::move(item.second));
        TChunk().swap(chunk);
    }
    Clear();
    return listing;
}

void TListingBuilder::Clear()
{
    FChunks.clear();
    FChunks.shrink_to_fit();
    FBlock.reset();
    FCount = 0;
    FLeftOut.clear();
}

} // namespace engine
