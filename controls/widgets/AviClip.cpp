/*
 * Parses a RIFF AVI held in memory into decoded 8-bit frames. ChunkWalker walks one bounded region
 * at a time; the header list yields the main header and one StreamFormat per stream list, and the
 * movie list collects the frame chunks of stream 0. Load accepts only a single video stream of
 * 8-bit uncompressed or RLE8 frames with a fixed palette. It decodes every frame onto one shared
 * canvas, so empty and RLE delta frames keep earlier pixels, and it stores each frame as palette
 * indexes with the top row first. Any failure leaves the clip cleared and, when asked, an error
 * text.
 */
#include "controls/widgets/AviClip.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>

namespace controls {

namespace {

constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiRle8 = 1;

uint32_t le32(const uint8_t* p)
{
    // p[3] is widened before shifting, so bit 31 lands in an unsigned value rather than an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
bool isTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// A chunk inside a bounded region: its four-character code and body.
struct Chunk {
    const uint8_t* id;
    const uint8_t* body;
    uint32_t size;
};

// Walks the chunks of one region; a chunk that claims more than the region
// holds stops the walk and marks the region as damaged.
class ChunkWalker {
public:
    ChunkWalker(const uint8_t* begin, size_t size) : p_(begin), end_(begin + size) {}
    std::optional<Chunk> Next()
    {
        // Fewer than 8 bytes cannot hold an id and a size, so the walk ends without marking
        // damage.
        if (size_t(end_ - p_) < 8)
            return std::nullopt;
        Chunk c{p_, p_ + 8, le32(p_ + 4)};
        // Compared with the bytes left after the header rather than by adding to a pointer, so a
        // size near 4 GB cannot overflow.
        if (c.size > size_t(end_ - c.body)) {
            damaged_ = true;
            return std::nullopt;
        }
        // A missing pad byte after the last chunk is harmless; the pointer
        // never moves past the region's end.
        size_t step = std::min(size_t(c.size) + (c.size & 1), size_t(end_ - c.body));
        // E.g. a 5-byte chunk with room behind it moves the walk 14 bytes on: 8 of header, 5 of
        // body and 1 of padding.
        p_ = c.body + step;
        return c;
    }
    bool Damaged() const { return damaged_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
    bool damaged_ = false;
};

struct StreamFormat {
    bool isVideo = false;
    bool isAudio = false;
    bool hasFormat = false;
    int32_t width = 0, height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    std::vector<AviRgb> palette;
};

struct Parsed {
    uint32_t microSecPerFrame = 0, totalFrames = 0, width = 0, height = 0;
    bool hasMainHeader = false;
    std::vector<StreamFormat> streams;
    std::vector<Chunk> frames; // chunks of stream 0 in file order
    bool paletteChange = false;
};

bool fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return false;
}

bool parseStreamList(const uint8_t* data, size_t size, Parsed& out, std::string* error)
{
    StreamFormat fmt;
    ChunkWalker walk(data, size);
    while (auto c = walk.Next()) {
        if (isTag(c->id, "strh")) {
            // The stream type is the first four bytes of the stream header; an "strf" is read only
            // after an "strh" that said "vids".
            if (c->size < 8)
                return fail(error, "stream header too short");
            fmt.isVideo = isTag(c->body, "vids");
            fmt.isAudio = isTag(c->body, "auds");
        } else if (isTag(c->id, "strf") && fmt.isVideo) {
            if (c->size < 40)
                return fail(error, "bitmap header too short");
            const uint8_t* b = c->body;
            // BITMAPINFOHEADER fields sit at fixed offsets: width at 4, height at 8, bit count at
            // 14, compression at 16 and colours used at 32. The colour table starts after
            // headerSize bytes, which may be more than 40.
            uint32_t headerSize = le32(b);
            if (headerSize < 40 || headerSize > c->size)
                return fail(error, "bad bitmap header size");
            fmt.width = int32_t(le32(b + 4));
            fmt.height = int32_t(le32(b + 8));
            fmt.bitCount = le16(b + 14);
            fmt.compression = le32(b + 16);
            uint32_t used = le32(b + 32);
            // 0 colours used means a full table, and larger claims are cut to 256. The count is
            // then cut to what the chunk holds, e.g. 40 header bytes plus 400 give 100 entries.
            if (used == 0 || used > 256)
                used = 256;
            size_t available = (c->size - headerSize) / 4;
            if (available < used)
                used = uint32_t(available); // a short table: the rest stays black
            fmt.palette.assign(256, AviRgb{});
            for (uint32_t i = 0; i < used; ++i) {
                const uint8_t* q = b + headerSize + 4 * i;
                // Entries are stored blue, green, red, reserved.
                fmt.palette[i] = AviRgb{q[2], q[1], q[0]};
            }
            fmt.hasFormat = true;
        }
    }
    if (walk.Damaged())
        return fail(error, "stream list damaged");
    // Each stream list adds one entry, even one without a format, so Load can count the streams.
    out.streams.push_back(std::move(fmt));
    return true;
}

bool parseHeaderList(const uint8_t* data, size_t size, Parsed& out, std::string* error)
{
    ChunkWalker walk(data, size);
    while (auto c = walk.Next()) {
        if (isTag(c->id, "avih")) {
            if (c->size < 40)
                return fail(error, "main header too short");
            out.microSecPerFrame = le32(c->body);
            // Main-header fields: microseconds per frame at 0, total frames at 16, width at 32 and
            // height at 36.
            out.totalFrames = le32(c->body + 16);
            out.width = le32(c->body + 32);
            out.height = le32(c->body + 36);
            out.hasMainHeader = true;
        } else if (isTag(c->id, "LIST") && c->size >= 4 && isTag(c->body, "strl")) {
            if (!parseStreamList(c->body + 4, c->size - 4, out, error))
                return false;
        }
    }
    if (walk.Damaged())
        return fail(error, "header list damaged");
    return true;
}

// The data chunks of 'movi', also inside 'rec ' lists.
bool parseMovie(const uint8_t* data, size_t size, Parsed& out, std::string* error, int depth = 0)
{
    ChunkWalker walk(data, size);
    while (auto c = walk.Next()) {
        if (isTag(c->id, "LIST")) {
            // Nested "rec " lists are followed at most two levels deep; other lists are skipped.
            if (depth < 2 && c->size >= 4 && isTag(c->body, "rec "))
                if (!parseMovie(c->body + 4, c->size - 4, out, error, depth + 1))
                    return false;
            continue;
        }
        if (c->id[0] != '0' || c->id[1] != '0')
            continue; // other streams (there are none in a valid clip) and JUNK
        // "00pc" marks a palette change; "00db" and "00dc" are frames of stream 0.
        if (c->id[2] == 'p' && c->id[3] == 'c')
            out.paletteChange = true;
        else if (c->id[2] == 'd' && (c->id[3] == 'b' || c->id[3] == 'c'))
            out.frames.push_back(*c);
        // Checked on each chunk, so an oversized movie list fails as soon as it passes the limit.
        if (out.frames.size() > size_t(AviClip::MaxFrames))
            return fail(error, "too many frames");
    }
    if (walk.Damaged())
        return fail(error, "movie list damaged");
    return true;
}

} // namespace

// Draws one RLE8 frame over pixels, which still hold the previous frame. A non-zero count repeats
// the next byte; a 0 escape ends a line, ends the bitmap, moves by a delta or copies a literal
// run. A write outside width by height fails the frame.
bool DecodeRle8(const uint8_t* data, size_t size, int32_t width, int32_t height, uint8_t* pixels)
{
    size_t i = 0;
    int64_t x = 0, y = 0; // y counts rows from the bottom, as stored
    auto put = [&](uint8_t index) {
        if (x < 0 || x >= width || y < 0 || y >= height)
            return false;
        pixels[size_t(y) * size_t(width) + size_t(x)] = index;
        ++x;
        return true;
    };
    // Data that runs out without an end-of-bitmap code still counts as a complete frame.
    while (i + 1 < size) {
        uint8_t count = data[i], value = data[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                if (!put(value))
                    return false;
            continue;
        }
        switch (value) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // delta
            if (i + 2 > size)
                return false;
            // A delta moves right by the first byte and up by the second, since rows count from
            // the bottom.
            x += data[i];
            y += data[i + 1];
            i += 2;
            break;
        default: // absolute run of `value` bytes, padded to a 16-bit boundary
            if (i + value > size)
                return false;
            for (int k = 0; k < value; ++k)
                if (!put(data[i + k]))
                    return false;
            // E.g. a 3-byte literal run uses 4 bytes, the last one padding.
            i += value + (value & 1);
            break;
        }
    }
    return true;
}

void AviClip::Clear()
{
    *this = AviClip();
}

bool AviClip::Load(const uint8_t* data, size_t size, std::string* error)
{
    // Cleared first, so every failure below leaves an empty clip.
    Clear();
    if (size < 12 || !isTag(data, "RIFF") || !isTag(data + 8, "AVI "))
        return fail(error, "not a RIFF AVI file");
    // The RIFF size counts the "AVI " tag, hence the 4 subtracted below; e.g. a 1000-byte file
    // that claims 5000 gets a 988-byte body.
    size_t riffSize = le32(data + 4);
    if (riffSize < 4)
        return fail(error, "RIFF size too small");
    // A RIFF size past the end of the file is cut to what the file holds.
    size_t bodySize = std::min(riffSize - 4, size - 12);

    Parsed parsed;
    bool haveMovie = false;
    ChunkWalker walk(data + 12, bodySize);
    while (auto c = walk.Next()) {
        // Only top-level LIST chunks are read; other chunks at this level are skipped.
        if (!isTag(c->id, "LIST") || c->size < 4)
            continue;
        if (isTag(c->body, "hdrl")) {
            if (!parseHeaderList(c->body + 4, c->size - 4, parsed, error))
                return false;
        } else if (isTag(c->body, "movi")) {
            if (!parseMovie(c->body + 4, c->size - 4, parsed, error))
                return false;
            haveMovie = true;
        }
    }
    if (walk.Damaged())
        return fail(error, "file damaged");
    if (!parsed.hasMainHeader)
        return fail(error, "no main header");
    // Exactly one stream list is accepted, so a clip with a sound stream fails here.
    if (parsed.streams.size() != 1)
        return fail(error, "a silent clip has exactly one stream");
    const StreamFormat& fmt = parsed.streams[0];
    if (fmt.isAudio || !fmt.isVideo || !fmt.hasFormat)
        return fail(error, "no video stream");
    if (fmt.bitCount != 8 || (fmt.compression != BiRgb && fmt.compression != BiRle8))
        return fail(error, "only 8-bit uncompressed and RLE8 frames are played");
    if (parsed.paletteChange)
        return fail(error, "palette changes are not played");
    // A negative height means top-down rows, allowed only for uncompressed frames; RLE8 frames
    // must be bottom-up.
    bool topDown = fmt.height < 0 && fmt.compression == BiRgb;
    int64_t w = fmt.width, h = fmt.height < 0 ? -int64_t(fmt.height) : fmt.height;
    if (fmt.height < 0 && !topDown)
        return fail(error, "bad frame height");
    if (w <= 0 || h <= 0 || w > MaxSide || h > MaxSide)
        return fail(error, "bad frame size");
    if (!haveMovie || parsed.frames.empty())
        return fail(error, "no frames");
    uint64_t frameBytes = uint64_t(w) * uint64_t(h);
    // Limits the decoded total before anything is allocated, e.g. 200x200 pixels times 100 frames
    // is 4,000,000 bytes.
    if (frameBytes * parsed.frames.size() > MaxDecodedBytes)
        return fail(error, "clip too large");

    // Uncompressed rows are padded to 4 bytes in the chunk: a 30-pixel row takes 32 bytes there,
    // while the canvas stores 30.
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    // One canvas serves the whole clip, so an empty chunk or a partial RLE8 frame leaves earlier
    // pixels in place.
    std::vector<uint8_t> canvas(frameBytes, 0); // bottom-up, as stored
    std::vector<std::vector<uint8_t>> frames;
    frames.reserve(parsed.frames.size());
    for (const Chunk& c : parsed.frames) {
        if (c.size == 0) {
            // An empty chunk repeats the previous frame.
        } else if (fmt.compression == BiRle8) {
            if (!DecodeRle8(c.body, c.size, int32_t(w), int32_t(h), canvas.data()))
                return fail(error, "bad RLE8 frame");
        } else {
            if (c.size < stride * size_t(h))
                return fail(error, "frame too short");
            for (int64_t row = 0; row < h; ++row)
                std::memcpy(&canvas[size_t(row) * size_t(w)], c.body + size_t(row) * stride, size_t(w));
        }
        std::vector<uint8_t> topFirst(frameBytes);
        for (int64_t row = 0; row < h; ++row) {
            // Flips bottom-up storage, so output row 0 takes canvas row h-1; top-down frames are
            // copied straight.
            int64_t source = topDown ? row : h - 1 - row;
            std::memcpy(&topFirst[size_t(row) * size_t(w)], &canvas[size_t(source) * size_t(w)], size_t(w));
        }
        frames.push_back(std::move(topFirst));
    }

    width_ = int32_t(w);
    height_ = int32_t(h);
    // The header's frame count and size are kept apart from the decoded ones, which can differ.
    headerTotalFrames_ = parsed.totalFrames;
    headerWidth_ = parsed.width;
    headerHeight_ = parsed.height;
    microSecPerFrame_ = parsed.microSecPerFrame;
    rle8_ = fmt.compression == BiRle8;
    palette_ = fmt.palette;
    frames_ = std::move(frames);
    return true;
}

bool AviClip::LoadFile(const std::filesystem::path& path, std::string* error)
{
    Clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(error, "cannot read the file");
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    // The file's length is checked against the decoded-size limit before anything is read.
    if (length < 0 || uint64_t(length) > MaxDecodedBytes)
        return fail(error, "file too large");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), length))
        return fail(error, "cannot read the file");
    return Load(bytes, error);
}

std::vector<uint8_t> AviClip::FrameRgb(int32_t index) const
{
    // at throws std::out_of_range for an index outside the frames.
    const std::vector<uint8_t>& indexes = frames_.at(index);
    std::vector<uint8_t> rgb(indexes.size() * 3);
    for (size_t i = 0; i < indexes.size(); ++i) {
        // Three bytes per pixel in red, green, blue order, looked up in the clip's palette.
        const AviRgb& c = palette_[indexes[i]];
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
    }
    return rgb;
}

} // namespace controls
