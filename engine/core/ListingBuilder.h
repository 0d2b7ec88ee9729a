#pragma once
// Gathers the entries of a listing as they are parsed, at a small cost each: entries
// live in blocks their pointers share (no allocation of its own per entry), and the
// names wait in chunks that grow without copying what they hold. The listing is made
// in one allocation of its final size when it is whole, each chunk going back to the
// system once its names have moved: the peak is the listing's own size, not twice it.
#include "engine/core/FTPEvents.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class TListingBuilder {
public:
    void Add(std::string_view name, const TRemoteEntry& entry);
    // A name the listing gave that is no entry (TRemoteListing::LeftOutNames).
    void LeaveOut(std::string_view name);
    // Entries added so far (a reference that follows them, for a limit to watch).
    const int64_t& Count() const { return FCount; }
    // The listing of everything added, in order; the builder is empty again.
    std::unique_ptr<TRemoteListing> Take();
    void Clear();

    // Memory straight from the system (mmap), returned to it when freed: the heap
    // would keep a freed chunk for later.
    template <class T>
    struct TSystemPages {
        using value_type = T;
        TSystemPages() = default;
        template <class U>
        TSystemPages(const TSystemPages<U>&)
        {}
        T* allocate(size_t n);
        void deallocate(T* p, size_t n);
        template <class U>
        bool operator==(const TSystemPages<U>&) const
        {
            return true;
        }
    };

private:
    static constexpr size_t EntriesABlock = 4096;
    static constexpr size_t ItemsAChunk = 16384;
    using TItem = std::pair<std::string, std::shared_ptr<TRemoteEntry>>;
    using TChunk = std::vector<TItem, TSystemPages<TItem>>;
    std::vector<TChunk> FChunks;
    std::shared_ptr<std::vector<TRemoteEntry>> FBlock;
    int64_t FCount = 0;
    std::vector<std::string> FLeftOut;
};

} // namespace engine
