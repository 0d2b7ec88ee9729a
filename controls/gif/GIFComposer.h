// Composes decoded GIF frames into one picture the way the animated image
// control shows them: black where nothing opaque was drawn, transparent there
// too when any frame of the file is transparent. Plain C++, shared by the
// control and the frame dump of the benchmark.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/gif/GIFDecoder.h"

class TGIFComposer {
public:
    // Pixels are 0xAARRGGBB with alpha 0 or 255; a transparent pixel is 0.
    static constexpr uint32_t kTransparent = 0x00000000u;
    static constexpr uint32_t kBlack = 0xFF000000u;

    // Sizes the composition to the decoder's image and clears it.
    void Reset(const TGIFDecoder& decoder);
    // Both return false, changing nothing, for a number outside 1..FrameCount.
    bool DrawFrame(int number);
    bool DisposeFrame(int number);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool HasMask() const { return FHasMask; }
    const std::vector<uint32_t>& Pixels() const { return FPixels; }
    uint32_t PixelAt(int x, int y) const { return FPixels[size_t(y) * size_t(FWidth) + size_t(x)]; }

private:
    const TGIFFrame* FrameOf(int number) const;
    void FillRect(const TGIFFrame& f, uint32_t value);

    const TGIFDecoder* FDecoder = nullptr;
    int FWidth = 0, FHeight = 0;
    bool FHasMask = false;
    std::vector<uint32_t> FPixels;
    // What lay under each "restore previous" frame before it was drawn.
    std::vector<std::vector<uint32_t>> FSaved;
};
