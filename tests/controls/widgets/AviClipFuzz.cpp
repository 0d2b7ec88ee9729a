// libFuzzer target for the clip reader: the input is a whole AVI file. Built
// only with clang (-DOSTRAND_FUZZ=ON); run for example:
//   avi_fuzz -rss_limit_mb=2048 -max_len=65536 corpus/
#include <cstddef>
#include <cstdint>

#include "controls/widgets/AviClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    controls::AviClip clip;
    if (!clip.Load(data, size))
        return 0;
    // Every frame as the player would draw it.
    for (int32_t i = 0; i < clip.FrameCount(); ++i)
        clip.FrameRgb(i);
    return 0;
}
