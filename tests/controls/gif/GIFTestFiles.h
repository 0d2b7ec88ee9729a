// Makes GIF files for the tests: well-formed ones through giflib's encoder,
// and hand-built ones (raw blocks and codes) for damaged and unusual input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

using Bytes = std::vector<uint8_t>;
struct RGB {
    uint8_t r = 0, g = 0, b = 0;
};

struct FrameRecipe {
    int left = 0, top = 0, width = 1, height = 1;
    bool interlaced = false;
    std::vector<RGB> localMap;   // empty: no local table (size must be a power of two)
    std::vector<uint8_t> pixels; // width x height, rows top-down
    bool control = false;        // write a graphic-control extension
    int disposal = 0, delay = 0, transparent = -1;
    std::string comment; // written before the frame when not empty
};

struct GifRecipe {
    int width = 1, height = 1;
    bool gif89 = true;
    std::vector<RGB> globalMap; // empty: no global table
    int loop = -1;              // -1: no NETSCAPE2.0 block
    std::vector<FrameRecipe> frames;
};

// Encodes with giflib (EGif*); throws std::runtime_error on a giflib error.
Bytes EncodeWithGiflib(const GifRecipe& recipe);

// Deterministic pseudo-random data.
std::vector<uint8_t> Noise(size_t count, int colours, uint32_t seed);
std::vector<RGB> Palette(int count, uint32_t seed);

// Raw building blocks for hand-made files.
struct Raw {
    Bytes bytes;
    Raw& Add(std::initializer_list<int> b);
    Raw& Add(const Bytes& b);
    Raw& Word(int v);
    Raw& Header(const char* version, int w, int h, int globalBits = 0); // + zero-filled global table
    Raw& Control(int disposal, int delay, int transparent);             // graphic-control extension
    Raw& Descriptor(int l, int t, int w, int h, int packed = 0);
    // LZW data with a fixed code width (clears often enough that it never grows):
    // the minimum code size byte, sub-blocks of at most blockSize, the end code
    // unless left out, and the zero-length block unless left out.
    Raw& Image(int minCodeSize, const std::vector<int>& pixels, int blockSize = 255, bool endCode = true,
               bool terminator = true);
    // Explicit codes of explicit widths, in sub-blocks, with the zero-length block.
    Raw& Codes(int minCodeSize, const std::vector<std::pair<int, int>>& codesAndWidths, int blockSize = 255);
    Raw& Trailer() { return Add({0x3B}); }
};

} // namespace giftest
