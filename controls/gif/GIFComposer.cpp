/*
 * Paints decoded GIF frames onto one 0xAARRGGBB canvas of the decoder's image size. Reset must
 * come first and keeps a pointer to the decoder, which must outlive every later call. For each
 * frame in turn, DrawFrame paints it, and DisposeFrame then applies its disposal before the next
 * frame is drawn. FSaved has one slot per frame, filled only for "restore previous" frames.
 */
#include "controls/gif/GIFComposer.h"

#include <algorithm>

namespace {
uint32_t Argb(const TGIFRGB& c)
{
    // Always opaque: red 0x12, green 0x34, blue 0x56 gives 0xFF123456.
    return 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
}
} // namespace

void TGIFComposer::Reset(const TGIFDecoder& decoder)
{
    FDecoder = &decoder;
    FWidth = decoder.ImageWidth();
    FHeight = decoder.ImageHeight();
    FHasMask = decoder.HasTransparency();
    FPixels.assign(size_t(FWidth) * size_t(FHeight), FHasMask ? kTransparent : kBlack);
    FSaved.assign(size_t(decoder.FrameCount()), {});
}

const TGIFFrame* TGIFComposer::FrameOf(int number) const
{
    // Frame numbers are 1-based; before any Reset every number is refused.
    if (!FDecoder || number < 1 || number > FDecoder->FrameCount())
        return nullptr;
    return &FDecoder->Frame(number);
}

void TGIFComposer::FillRect(const TGIFFrame& f, uint32_t value)
{
    for (int y = 0; y < f.FHeight; ++y) {
        uint32_t* row = &FPixels[(size_t(f.FTop) + size_t(y)) * size_t(FWidth) + f.FLeft];
        std::fill(row, row + f.FWidth, value);
    }
}

bool TGIFComposer::DrawFrame(int number)
{
    const TGIFFrame* f = FrameOf(number);
    if (!f)
        return false;
    // Frames lie inside the image: its size is enlarged to every frame's edges.
    if (f->FDisposal == 3) {
        // The area under the frame is saved before it is painted, so DisposeFrame can put it back.
        auto& saved = FSaved[size_t(number - 1)];
        saved.resize(size_t(f->FWidth) * size_t(f->FHeight));
        for (int y = 0; y < f->FHeight; ++y) {
            const uint32_t* row = &FPixels[(size_t(f->FTop) + size_t(y)) * size_t(FWidth) + f->FLeft];
            std::copy(row, row + f->FWidth, saved.begin() + ptrdiff_t(size_t(y) * size_t(f->FWidth)));
        }
    }
    uint32_t colours[256];
    // All 256 entries are converted because an index may lie past FPaletteCount; the zero-padded
    // palette makes such pixels black.
    for (int i = 0; i < 256; ++i)
        colours[i] = Argb(f->FPalette[size_t(i)]);
    for (int y = 0; y < f->FHeight; ++y) {
        uint32_t* out = &FPixels[(size_t(f->FTop) + size_t(y)) * size_t(FWidth) + f->FLeft];
        const uint8_t* in = &f->FPixels[size_t(y) * size_t(f->FWidth)];
        // Masked pixels are left untouched, so whatever lay below shows through rather than being
        // cleared.
        if (f->FTransparent) {
            const uint8_t* mask = &f->FMask[size_t(y) * size_t(f->FWidth)];
            for (int x = 0; x < f->FWidth; ++x)
                if (!mask[x])
                    out[x] = colours[in[x]];
        } else {
            for (int x = 0; x < f->FWidth; ++x)
                out[x] = colours[in[x]];
        }
    }
    return true;
}

bool TGIFComposer::DisposeFrame(int number)
{
    const TGIFFrame* f = FrameOf(number);
    if (!f)
        return false;
    if (f->FDisposal == 2) {
        // The file's background colour is not used: black, or transparent when
        // the image has transparency.
        FillRect(*f, FHasMask ? kTransparent : kBlack);
    } else if (f->FDisposal == 3) {
        const auto& saved = FSaved[size_t(number - 1)];
        // The area is restored only when this frame's area was saved since the last Reset;
        // otherwise the canvas stays as drawn.
        if (saved.size() == size_t(f->FWidth) * size_t(f->FHeight)) {
            for (int y = 0; y < f->FHeight; ++y) {
                uint32_t* row = &FPixels[(size_t(f->FTop) + size_t(y)) * size_t(FWidth) + f->FLeft];
                auto from = saved.begin() + ptrdiff_t(size_t(y) * size_t(f->FWidth));
                std::copy(from, from + f->FWidth, row);
            }
        }
    }
    return true;
}
