/*
 * Turns a GIF byte buffer into plain RefGif frames with giflib reading from memory, then replays
 * those frames onto a canvas to give the expected picture after each one. DecodeWithGiflib feeds
 * giflib through a Reader cursor over the caller's buffer, reads the whole file at once, and
 * copies each image's rectangle, indices, colour table, control fields and comments, taking the
 * loop count from the NETSCAPE2.0 application block. ComposeReference takes that output and,
 * before painting each frame, applies the previous frame's disposal, keeping one snapshot per
 * frame.
 */
#include "GIFReference.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace giftest {
namespace {

struct Reader {
    const Bytes* data;
    size_t pos = 0;
};

// giflib's input callback: copies at most len bytes from the cursor and returns how many it
// copied. With 10 bytes left and len 16 it returns 10, and 0 on every later call.
int ReadFromBytes(GifFileType* gif, GifByteType* buf, int len)
{
    auto* r = static_cast<Reader*>(gif->UserData);
    // No underflow is possible here, because pos only ever advances by n, which is at most what is
    // left.
    size_t n = std::min(size_t(len), r->data->size() - r->pos);
    std::memcpy(buf, r->data->data() + r->pos, n);
    r->pos += n;
    return int(n);
}

} // namespace

std::optional<RefGif> DecodeWithGiflib(const Bytes& file)
{
    Reader reader{&file};
    int err = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromBytes, &err);
    if (!gif)
        return std::nullopt;
    // The handle is closed before the empty result is returned, so a refused file leaks nothing.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &err);
        return std::nullopt;
    }
    RefGif out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    // A loop count is taken only when the 11-byte NETSCAPE2.0 block is followed by a sub-block of
    // at least 3 bytes; bytes 1 and 2 are a little-endian count, so {1, 0x2C, 0x01} gives 300. A
    // null comment means comment text is not collected.
    auto scanExtensions = [&](const ExtensionBlock* blocks, int count, std::string* comment) {
        for (int i = 0; i < count; ++i) {
            const ExtensionBlock& b = blocks[i];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount >= 11
                && std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < count
                && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE && blocks[i + 1].ByteCount >= 3)
                out.loop = blocks[i + 1].Bytes[1] | (blocks[i + 1].Bytes[2] << 8);
            if (b.Function == COMMENT_EXT_FUNC_CODE && comment) {
                // giflib keeps each comment sub-block as its own block
                comment->append(reinterpret_cast<const char*>(b.Bytes), size_t(b.ByteCount));
            }
        }
    };
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& img = gif->SavedImages[i];
        RefFrame f;
        f.left = img.ImageDesc.Left;
        f.top = img.ImageDesc.Top;
        f.width = img.ImageDesc.Width;
        f.height = img.ImageDesc.Height;
        f.interlaced = img.ImageDesc.Interlace;
        f.indices.assign(img.RasterBits, img.RasterBits + size_t(f.width) * size_t(f.height));
        // A local table wins over the global one. With neither, colours stays empty and
        // ComposeReference paints every opaque pixel black.
        const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        if (map)
            for (int c = 0; c < map->ColorCount; ++c)
                f.colours.push_back({map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
        GraphicsControlBlock gcb{};
        // Without a graphic-control extension for this image, the RefFrame defaults stay in place:
        // disposal 0, delay 0, transparent -1.
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
            f.disposal = gcb.DisposalMode;
            f.delayCs = gcb.DelayTime;
            f.transparent = gcb.TransparentColor;
        }
        scanExtensions(img.ExtensionBlocks, img.ExtensionBlockCount, &f.comment);
        out.frames.push_back(std::move(f));
    }
    // File-level blocks can still set the loop count, but their comments are not kept.
    scanExtensions(gif->ExtensionBlocks, gif->ExtensionBlockCount, nullptr);
    DGifCloseFile(gif, &err);
    return out;
}

std::vector<std::vector<uint32_t>> ComposeReference(const RefGif& gif, int canvasW, int canvasH)
{
    // Decides the background: only when no frame has a transparent index are unpainted pixels made
    // opaque black in the snapshots.
    bool anyTransparent =
        std::any_of(gif.frames.begin(), gif.frames.end(), [](const RefFrame& f) { return f.transparent >= 0; });
    std::vector<uint32_t> canvas(size_t(canvasW) * size_t(canvasH), 0);
    std::vector<std::vector<uint32_t>> shots;
    std::vector<uint32_t> beforeLast;
    const RefFrame* last = nullptr;
    for (const RefFrame& f : gif.frames) {
        // The previous frame's disposal is applied before this frame is drawn. Values 2 and 4 and
        // up clear its rectangle to 0, value 3 restores the canvas from before it was drawn, and 0
        // or 1 leave it.
        if (last) {
            int d = last->disposal;
            if (d == 2 || d >= 4) {
                for (int y = 0; y < last->height; ++y)
                    for (int x = 0; x < last->width; ++x)
                        canvas[size_t(last->top + y) * size_t(canvasW) + size_t(last->left + x)] = 0;
            } else if (d == 3) {
                canvas = beforeLast;
            }
        }
        // Saved before drawing, so the next frame can restore it if this frame's disposal is 3.
        beforeLast = canvas;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                uint8_t idx = f.indices[size_t(y) * size_t(f.width) + size_t(x)];
                // transparent is -1 when unset, and no uint8_t index equals -1, so nothing is
                // skipped then.
                if (idx == f.transparent)
                    continue;
                // An index past the table's end paints opaque black. Otherwise RGB (0x12, 0x34,
                // 0x56) becomes 0xFF123456.
                RGB c = idx < f.colours.size() ? f.colours[idx] : RGB{};
                canvas[size_t(f.top + y) * size_t(canvasW) + size_t(f.left + x)] =
                    0xFF000000u | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
            }
        auto shot = canvas;
        // Painted pixels always carry alpha 0xFF, so only never-painted zeros are changed here.
        if (!anyTransparent)
            for (auto& p : shot)
                if (p == 0)
                    p = 0xFF000000u;
        shots.push_back(std::move(shot));
        // Points into gif.frames, which is not modified during the loop, so the pointer stays
        // valid.
        last = &f;
    }
    return shots;
}

} // namespace giftest
