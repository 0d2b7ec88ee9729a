#pragma once
// The clips this project draws: the eight common clips of the animation
// control and the toolbar's activity clip.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ClipCanvas.h"

namespace clipgen {

struct ClipRecipe {
    std::string fileName;
    int width, height, frames;
    uint32_t microSecPerFrame;
    std::function<void(ClipCanvas&, int frame, int frames)> draw;
};

std::vector<ClipRecipe> ProjectClips();
// The finished AVI file of one clip.
std::vector<uint8_t> MakeClip(const ClipRecipe& recipe);

} // namespace clipgen
