// Decodes a GIF with giflib (the reference decoder) into plain frames, and
// composes them with the standard rules, black standing for the background.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GIFTestFiles.h"

namespace giftest {

struct RefFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> indices; // de-interlaced, rows top-down
    std::vector<RGB> colours;     // the table in use (local or global), as giflib read it
    int disposal = 0, delayCs = 0, transparent = -1;
    std::string comment; // comment extensions before this image
};

struct RefGif {
    int width = 0, height = 0;
    int loop = 1; // 1 without a NETSCAPE2.0 block
    std::vector<RefFrame> frames;
};

// Empty when giflib refuses the file.
std::optional<RefGif> DecodeWithGiflib(const Bytes& file);

// Compositions after frame 1, 2, ... as 0xAARRGGBB; transparent is 0, and
// with no transparent frame at all the background is opaque black.
std::vector<std::vector<uint32_t>> ComposeReference(const RefGif& gif, int canvasW, int canvasH);

} // namespace giftest
