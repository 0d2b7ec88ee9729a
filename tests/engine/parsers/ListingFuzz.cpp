// libFuzzer target: the first byte picks the server type, the rest is the listing.
// Built only with clang and OSTRAND_FUZZ=ON (see tests/engine/parsers.cmake).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/parsers/ListingParsers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace engine;
    if (size == 0)
        return 0;
    const int serverType = data[0] % ListingServerTypeCount;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    ParseListingText(
        serverType, text, context,
        [](void*, std::string_view name, uint16_t attr, int64_t size, TDateTime) {
            // Touch every byte of the name so a name outside the text is caught.
            volatile unsigned sum = attr + static_cast<unsigned>(size);
            for (char c : name)
                sum = sum + static_cast<unsigned char>(c);
        },
        nullptr);
    return 0;
}
