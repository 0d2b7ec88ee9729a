// libFuzzer target for the GIF decoder and composer. Built only with clang
// (-DOSTRAND_FUZZ=ON); run for example:
//   gif_fuzz -rss_limit_mb=2048 -max_len=65536 corpus/
#include <cstddef>
#include <cstdint>

#include "controls/gif/GIFComposer.h"
#include "controls/gif/GIFDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TGIFDecoder decoder;
    // Keep the memory of one run small; the limits are the same rules at any size.
    decoder.MaxCanvasPixels = 1 << 22;
    decoder.MaxDecodedPixels = 1 << 24;
    decoder.FirstImageOnly = size > 0 && (data[size - 1] & 1);
    if (!decoder.Decode({data, size}))
        return 0;
    TGIFComposer composer;
    composer.Reset(decoder);
    for (int n = 1; n <= decoder.FrameCount(); ++n) {
        if (n > 1)
            composer.DisposeFrame(n - 1);
        composer.DrawFrame(n);
    }
    return 0;
}
