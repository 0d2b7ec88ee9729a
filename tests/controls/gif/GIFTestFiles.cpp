/*
 * Builds GIF byte streams for the tests in two ways. EncodeWithGiflib drives giflib's encoder from
 * a GifRecipe, writing through WriteToBytes into a vector. It emits the screen descriptor and an
 * optional loop block, then for each frame a comment, a graphic-control extension, the image
 * descriptor and its rows in the order interlacing needs. Noise and Palette give repeatable
 * pseudo-random data from a seed. Raw appends hand-written blocks through chainable calls, with
 * Image and Codes packing LZW codes least-significant bit first through PackBits and splitting
 * them into length-prefixed sub-blocks.
 */
#include "GIFTestFiles.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace giftest {
namespace {

// giflib's output callback: appends every byte and reports the full length as written.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int len)
{
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// Returns null for an empty list, so the caller writes no table. Otherwise the caller owns the
// result and frees it with GifFreeMapObject.
ColorMapObject* MakeMap(const std::vector<RGB>& colours)
{
    if (colours.empty())
        return nullptr;
    std::vector<GifColorType> c(colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        c[i] = {colours[i].r, colours[i].g, colours[i].b};
    return GifMakeMapObject(int(colours.size()), c.data());
}

// Turns any result other than GIF_OK into an exception whose text names the step and giflib's
// error.
void Check(int rc, GifFileType* gif, const char* what)
{
    if (rc != GIF_OK)
        throw std::runtime_error(std::string("giflib: ") + what + ": " + GifErrorString(gif->Error));
}

// Packs codes least-significant bit first. Each code goes above the pending bits, and whole bytes
// are flushed. With width 3, codes 4 and 1 give acc 12 and 6 bits, with nothing written yet; a
// further 5 makes acc 332 and 9 bits, which pushes 0x4C and leaves acc 1 with 1 bit.
void PackBits(Bytes& data, uint32_t& acc, int& accBits, int code, int width)
{
    acc |= uint32_t(code) << accBits;
    accBits += width;
    while (accBits >= 8) {
        data.push_back(uint8_t(acc & 0xFF));
        acc >>= 8;
        accBits -= 8;
    }
}

} // namespace

Bytes EncodeWithGiflib(const GifRecipe& recipe)
{
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &err);
    if (!gif)
        throw std::runtime_error("EGifOpen failed");
    EGifSetGifVersion(gif, recipe.gif89);
    ColorMapObject* global = MakeMap(recipe.globalMap);
    // The colour resolution follows the global table's bits per pixel, or is 8 when there is no
    // global table.
    int colourRes = global ? global->BitsPerPixel : 8;
    Check(EGifPutScreenDesc(gif, recipe.width, recipe.height, colourRes, 0, global), gif, "screen");
    GifFreeMapObject(global);
    if (recipe.loop >= 0) {
        Check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "app");
        Check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "app id");
        // The loop count is split little-endian, so 300 gives {1, 0x2C, 0x01}.
        uint8_t sub[3] = {1, uint8_t(recipe.loop & 0xFF), uint8_t(recipe.loop >> 8)};
        Check(EGifPutExtensionBlock(gif, 3, sub), gif, "app loop");
        Check(EGifPutExtensionTrailer(gif), gif, "app end");
    }
    for (const FrameRecipe& f : recipe.frames) {
        if (!f.comment.empty())
            Check(EGifPutComment(gif, f.comment.c_str()), gif, "comment");
        if (f.control) {
            // The aggregate follows giflib's field order: disposal, user-input flag (always false
            // here), delay, transparent index.
            GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
            GifByteType ext[4];
            size_t n = EGifGCBToExtension(&gcb, ext);
            Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext), gif, "gce");
        }
        ColorMapObject* local = MakeMap(f.localMap);
        Check(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local), gif, "image");
        GifFreeMapObject(local);
        // The source rows in the order they are written. Interlaced, height 5 gives 0, 4, 2, 1, 3:
        // row 0 from the first pass, row 4 from the second, row 2 from the third, and the odd rows
        // from the fourth.
        std::vector<int> rows;
        if (f.interlaced) {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int p = 0; p < 4; ++p)
                for (int r = start[p]; r < f.height; r += step[p])
                    rows.push_back(r);
        } else {
            for (int r = 0; r < f.height; ++r)
                rows.push_back(r);
        }
        for (int r : rows) {
            // pixels must hold width × height entries. Each row is copied because EGifPutLine
            // takes a non-const buffer.
            std::vector<GifPixelType> line(f.pixels.begin() + ptrdiff_t(r) * f.width,
                                           f.pixels.begin() + ptrdiff_t(r + 1) * f.width);
            Check(EGifPutLine(gif, line.data(), f.width), gif, "line");
        }
        // giflib keeps its copy of a local table until the next image replaces
        // it, and forgets it when that image has none: free it here.
        GifFreeMapObject(gif->Image.ColorMap);
        gif->Image.ColorMap = nullptr;
    }
    if (EGifCloseFile(gif, &err) != GIF_OK)
        throw std::runtime_error("EGifCloseFile failed");
    return out;
}

std::vector<uint8_t> Noise(size_t count, int colours, uint32_t seed)
{
    std::vector<uint8_t> v(count);
    // Scrambles the seed and adds 1, so seed 0 still starts from a non-zero state (1). The
    // xorshift steps then produce a fixed sequence for each seed. colours must be at least 1, and
    // the results lie in 0 to colours-1.
    uint32_t x = seed * 2654435761u + 1;
    for (auto& p : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        p = uint8_t(x % uint32_t(colours));
    }
    return v;
}

std::vector<RGB> Palette(int count, uint32_t seed)
{
    // Consecutive triples of full-range bytes become the red, green and blue of each entry.
    auto n = Noise(size_t(count) * 3, 256, seed);
    std::vector<RGB> p(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        p[size_t(i)] = {n[size_t(i) * 3], n[size_t(i) * 3 + 1], n[size_t(i) * 3 + 2]};
    return p;
}

Raw& Raw::Add(std::initializer_list<int> b)
{
    for (int v : b)
        bytes.push_back(uint8_t(v));
    return *this;
}
Raw& Raw::Add(const Bytes& b)
{
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}
// Little-endian 16-bit value, so 300 becomes 0x2C 0x01.
Raw& Raw::Word(int v)
{
    return Add({v & 0xFF, (v >> 8) & 0xFF});
}

// version must supply 6 characters. With globalBits 2 the packed byte is 0x81 and a 12-byte zero
// table follows; with 0 there is no table flag and no table. Background index and aspect are 0.
Raw& Raw::Header(const char* version, int w, int h, int globalBits)
{
    for (int i = 0; i < 6; ++i)
        bytes.push_back(uint8_t(version[i]));
    Word(w).Word(h);
    Add({globalBits ? 0x80 | (globalBits - 1) : 0, 0, 0});
    if (globalBits)
        bytes.resize(bytes.size() + (size_t(3) << globalBits), 0);
    return *this;
}

Raw& Raw::Control(int disposal, int delay, int transparent)
{
    // Introducer, label and length 4, then disposal in bits 2 to 4 and the transparency flag in
    // bit 0. Disposal 2 with transparent 5 packs to 0x09.
    Add({0x21, 0xF9, 4, (disposal << 2) | (transparent >= 0 ? 1 : 0)});
    Word(delay);
    return Add({transparent >= 0 ? transparent : 0, 0});
}

Raw& Raw::Descriptor(int l, int t, int w, int h, int packed)
{
    // The image separator, then the four little-endian words, then the packed byte as given.
    Add({0x2C});
    Word(l).Word(t).Word(w).Word(h);
    return Add({packed});
}

// Each block gets a length prefix: 600 bytes with blockSize 255 become blocks of 255, 255 and 90.
// Empty data writes only the optional zero terminator.
static void SubBlocks(Bytes& out, const Bytes& data, int blockSize, bool terminator)
{
    for (size_t i = 0; i < data.size(); i += size_t(blockSize)) {
        size_t n = std::min(data.size() - i, size_t(blockSize));
        out.push_back(uint8_t(n));
        out.insert(out.end(), data.begin() + ptrdiff_t(i), data.begin() + ptrdiff_t(i + n));
    }
    if (terminator)
        out.push_back(0);
}

Raw& Raw::Image(int minCodeSize, const std::vector<int>& pixels, int blockSize, bool endCode, bool terminator)
{
    // Clear is 1 << minCodeSize, end is clear + 1, and every code is minCodeSize + 1 bits wide. A
    // clear precedes each run of clear - 2 pixels, at least 1. With minCodeSize 2 that is 3-bit
    // codes 4, p, p, 4, p, p, and so on, then 5.
    const int clear = 1 << minCodeSize, width = minCodeSize + 1;
    const int run = std::max(1, clear - 2);
    Bytes data;
    uint32_t acc = 0;
    int accBits = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % size_t(run) == 0)
            PackBits(data, acc, accBits, clear, width);
        PackBits(data, acc, accBits, pixels[i], width);
    }
    if (endCode)
        PackBits(data, acc, accBits, clear + 1, width);
    // The bits left over go out as one last byte, its upper bits zero.
    if (accBits)
        data.push_back(uint8_t(acc));
    bytes.push_back(uint8_t(minCodeSize));
    SubBlocks(bytes, data, blockSize, terminator);
    return *this;
}

// Each pair is packed exactly as given, with no clear or end code added, so a test can write any
// code sequence and widths it wants.
Raw& Raw::Codes(int minCodeSize, const std::vector<std::pair<int, int>>& codes, int blockSize)
{
    Bytes data;
    uint32_t acc = 0;
    int accBits = 0;
    for (auto [code, width] : codes)
        PackBits(data, acc, accBits, code, width);
    if (accBits)
        data.push_back(uint8_t(acc));
    bytes.push_back(uint8_t(minCodeSize));
    SubBlocks(bytes, data, blockSize, true);
    return *this;
}

} // namespace giftest
