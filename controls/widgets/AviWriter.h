#pragma once
// Writer of silent 8-bit AVI clips, the counterpart of AviClip: the project's
// clip generator makes its clips with it, and the tests their fixtures.
#include <cstdint>
#include <vector>

#include "controls/widgets/AviClip.h"

namespace controls {

struct AviWriteOptions {
    bool rle8 = true; // BI_RLE8 frames ('00dc'), else BI_RGB ('00db')
    uint32_t microSecPerFrame = 66667;
};

// Frames are palette indexes, top row first, width × height each; the palette
// has at most 256 entries. Returns the whole file.
std::vector<uint8_t> WriteAvi(int32_t width, int32_t height, const std::vector<AviRgb>& palette,
                              const std::vector<std::vector<uint8_t>>& frames, const AviWriteOptions& options = {});

// One BI_RLE8 frame: runs, absolute runs, and (with a previous frame) delta
// skips over unchanged pixels and rows. Frames are top row first.
std::vector<uint8_t> EncodeRle8(const uint8_t* frame, const uint8_t* previous, int32_t width, int32_t height);

} // namespace controls
