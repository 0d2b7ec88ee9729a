#pragma once
// Gathers the entries of a listing as they are parsed, at a small cost each: the
// listing is built in place (its items live in blocks, so adding never moves what
// is there), and entries live in blocks their pointers share (no allocation of its
// own per entry). Taking the listing when it is whole moves nothing.
#include "engine/core/FTPEvents.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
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

private:
    static constexpr size_t EntriesABlock = 4096;
    std::unique_ptr<TRemoteListing> FListing;
    std::shared_ptr<std::vector<TRemoteEntry>> FBlock;
    int64_t FCount = 0;
    std::vector<std::string> FLeftOut;
};

} // namespace engine
