/*
 * Builds a complete AVI file in memory from palette frames. WriteAvi first encodes every frame: as
 * BI_RLE8 through EncodeRle8, each frame against the one before it, or as bottom-up BI_RGB rows
 * padded to four bytes. It then writes the RIFF tree: a header list with avih, strh and strf
 * (bitmap header plus palette), the movi list with one chunk per frame, and an idx1 index. Bytes
 * is the only output buffer, and its open/close pairs must nest, since each close patches the size
 * of the chunk it was given and outer sizes then include everything written inside.
 */
#include "controls/widgets/AviWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace controls {

namespace {

// Growing byte buffer that writes integers little-endian. tag copies exactly four characters, so
// every id passed must have at least four.
class Bytes {
public:
    void tag(const char* t) { out.insert(out.end(), t, t + 4); }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    }
    void u16(uint16_t v)
    {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    }
    void u8(uint8_t v) { out.push_back(v); }
    // Opens a chunk (or a list when `listType` is given) and returns where its size goes.
    size_t open(const char* id, const char* listType = nullptr)
    {
        tag(id);
        size_t at = out.size();
        u32(0);
        if (listType)
            tag(listType);
        return at;
    }
    void close(size_t sizeAt)
    {
        // The size counts from just after the size field, so for a list it includes the four-byte
        // list type. For example, open("avih") followed by 56 bytes of fields gives 56.
        uint32_t size = uint32_t(out.size() - sizeAt - 4);
        std::memcpy(&out[sizeAt], &size, 4); // little-endian hosts only, as the project targets
        // An odd-sized chunk gets one zero pad byte. That byte is not counted in its own size but
        // is counted by any enclosing chunk closed later.
        if (size & 1)
            out.push_back(0);
    }
    std::vector<uint8_t> out;
};

// A null previous frame counts as changed, so the first frame encodes every row.
bool rowUnchanged(const uint8_t* frame, const uint8_t* previous, int32_t width, int32_t row)
{
    return previous && std::memcmp(frame + size_t(row) * width, previous + size_t(row) * width, size_t(width)) == 0;
}

void encodeRow(std::vector<uint8_t>& out, const uint8_t* cur, const uint8_t* prev, int32_t width)
{
    // Length of the stretch from x that equals the previous frame, or 0 when there is no previous
    // frame.
    auto unchangedFrom = [&](int32_t x) {
        int32_t n = 0;
        while (prev && x + n < width && cur[x + n] == prev[x + n])
            ++n;
        return n;
    };
    // Length of the run of cur[x]: at least 1, and at most 255 because the count is one byte.
    auto runFrom = [&](int32_t x) {
        int32_t n = 1;
        while (x + n < width && n < 255 && cur[x + n] == cur[x])
            ++n;
        return n;
    };
    int32_t x = 0;
    while (x < width) {
        int32_t same = unchangedFrom(x);
        if (x + same == width)
            return; // the rest of the row stays as it was
        // A delta escape costs four bytes, so shorter unchanged stretches are cheaper sent as
        // pixels. For example, with width 10 and pixels 0 to 5 unchanged, this emits 0,2,6,0 and
        // goes on at x = 6.
        if (same >= 4) {
            int32_t skip = std::min(same, 255);
            out.insert(out.end(), {0, 2, uint8_t(skip), 0});
            x += skip;
            continue;
        }
        int32_t run = runFrom(x);
        if (run >= 2) {
            out.insert(out.end(), {uint8_t(run), cur[x]});
            x += run;
            continue;
        }
        // Literal pixels up to the next run, unchanged stretch or row end.
        int32_t n = 1;
        while (x + n < width && n < 255 && runFrom(x + n) < 2 && unchangedFrom(x + n) < 4)
            ++n;
        // Absolute mode needs at least 3 pixels, because counts 0, 1 and 2 after a zero byte are
        // the end-of-line, end-of-bitmap and delta escapes. Its pixel data is padded to an even
        // length.
        if (n >= 3) {
            out.push_back(0);
            out.push_back(uint8_t(n));
            out.insert(out.end(), cur + x, cur + x + n);
            if (n & 1)
                out.push_back(0);
        } else {
            // One or two lone pixels go out as runs of length 1.
            for (int32_t k = 0; k < n; ++k)
                out.insert(out.end(), {1, cur[x + k]});
        }
        x += n;
    }
}

} // namespace

std::vector<uint8_t> EncodeRle8(const uint8_t* frame, const uint8_t* previous, int32_t width, int32_t height)
{
    std::vector<uint8_t> out;
    int32_t y = 0; // rows from the bottom
    while (y < height) {
        int32_t row = height - 1 - y; // top-first index of stored row y
        // A block of up to 255 unchanged rows becomes one vertical delta. If the block reaches the
        // top row, the frame simply ends.
        if (rowUnchanged(frame, previous, width, row)) {
            int32_t k = 0;
            while (y + k < height && k < 255 && rowUnchanged(frame, previous, width, height - 1 - (y + k)))
                ++k;
            if (y + k == height)
                break;
            // Delta 0,2,0,k moves k rows up at the same column, which is 0 after the end-of-line
            // written for the row before.
            out.insert(out.end(), {0, 2, 0, uint8_t(k)});
            y += k;
            continue;
        }
        encodeRow(out, frame + size_t(row) * width, previous ? previous + size_t(row) * width : nullptr, width);
        ++y;
        // The last row gets no end-of-line; the end-of-bitmap follows instead.
        if (y < height)
            out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<uint8_t> WriteAvi(int32_t width, int32_t height, const std::vector<AviRgb>& palette,
                              const std::vector<std::vector<uint8_t>>& frames, const AviWriteOptions& options)
{
    if (width <= 0 || height <= 0 || palette.size() > 256 || frames.empty())
        throw std::invalid_argument("WriteAvi: bad clip");
    const size_t frameSize = size_t(width) * size_t(height);
    // BI_RGB rows are padded to a multiple of 4 bytes: width 5 gives 8.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);

    std::vector<std::vector<uint8_t>> encoded;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].size() != frameSize)
            throw std::invalid_argument("WriteAvi: frame size");
        if (options.rle8) {
            encoded.push_back(EncodeRle8(frames[i].data(), i ? frames[i - 1].data() : nullptr, width, height));
        } else {
            // Rows are stored bottom-up, so stored row y takes top-first row height-1-y.
            std::vector<uint8_t> raw(stride * size_t(height), 0);
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(&raw[size_t(y) * stride], &frames[i][size_t(height - 1 - y) * width], size_t(width));
            encoded.push_back(std::move(raw));
        }
    }
    // The largest encoded frame goes into the suggested buffer sizes of avih and strh and, for
    // RLE, into biSizeImage.
    size_t biggest = 0;
    for (auto& e : encoded)
        biggest = std::max(biggest, e.size());

    Bytes b;
    size_t riff = b.open("RIFF", "AVI ");
    size_t hdrl = b.open("LIST", "hdrl");
    size_t avih = b.open("avih");
    b.u32(options.microSecPerFrame);
    b.u32(0);    // max bytes per second
    b.u32(0);    // padding granularity
    b.u32(0x10); // has index
    b.u32(uint32_t(frames.size()));
    b.u32(0); // initial frames
    b.u32(1); // streams
    b.u32(uint32_t(biggest));
    b.u32(uint32_t(width));
    b.u32(uint32_t(height));
    for (int i = 0; i < 4; ++i)
        b.u32(0);
    b.close(avih);
    size_t strl = b.open("LIST", "strl");
    size_t strh = b.open("strh");
    b.tag("vids");
    if (options.rle8)
        b.tag("mrle");
    else
        b.u32(0);
    b.u32(0);                        // flags
    b.u16(0);                        // priority
    b.u16(0);                        // language
    b.u32(0);                        // initial frames
    // Rate divided by scale is frames per second: 1000000 / 66667 gives about 15.
    b.u32(options.microSecPerFrame); // scale
    b.u32(1000000);                  // rate
    b.u32(0);                        // start
    b.u32(uint32_t(frames.size()));
    b.u32(uint32_t(biggest));
    b.u32(0xFFFFFFFFu); // quality
    b.u32(0);           // sample size
    // Frame rectangle as left, top, right and bottom, each 16 bits.
    b.u16(0);
    b.u16(0);
    b.u16(uint16_t(width));
    b.u16(uint16_t(height));
    b.close(strh);
    size_t strf = b.open("strf");
    // BITMAPINFOHEADER fields: size 40, positive height for bottom-up rows, 1 plane, 8 bits,
    // compression 1 (BI_RLE8) or 0 (BI_RGB), image size, two resolutions, colours used and colours
    // important.
    b.u32(40);
    b.u32(uint32_t(width));
    b.u32(uint32_t(height));
    b.u16(1);
    b.u16(8);
    b.u32(options.rle8 ? 1 : 0);
    b.u32(uint32_t(options.rle8 ? biggest : stride * size_t(height)));
    b.u32(0);
    b.u32(0);
    b.u32(uint32_t(palette.size()));
    b.u32(0);
    // Palette entries are written in RGBQUAD order: blue, green, red, reserved.
    for (const AviRgb& c : palette) {
        b.u8(c.b);
        b.u8(c.g);
        b.u8(c.r);
        b.u8(0);
    }
    b.close(strf);
    b.close(strl);
    b.close(hdrl);

    size_t movi = b.open("LIST", "movi");
    // Index offsets are measured from the 'movi' list type, which sits four bytes after the list's
    // size field.
    const size_t moviTag = movi + 4;
    std::vector<std::pair<uint32_t, uint32_t>> index; // offset, size
    for (auto& e : encoded) {
        // Each offset points at the chunk's id. The size recorded is the unpadded data length.
        index.emplace_back(uint32_t(b.out.size() - moviTag), uint32_t(e.size()));
        size_t chunk = b.open(options.rle8 ? "00dc" : "00db");
        b.out.insert(b.out.end(), e.begin(), e.end());
        b.close(chunk);
    }
    b.close(movi);
    size_t idx1 = b.open("idx1");
    for (size_t i = 0; i < index.size(); ++i) {
        auto [offset, size] = index[i];
        b.tag(options.rle8 ? "00dc" : "00db");
        b.u32(i == 0 || !options.rle8 ? 0x10 : 0); // key frame: RLE frames after the first are deltas
        b.u32(offset);
        b.u32(size);
    }
    b.close(idx1);
    b.close(riff);
    return std::move(b.out);
}

} // namespace controls
