// libFuzzer entry for the LZ-Huffman decoder: the first byte picks the
// method, the rest is the packed stream; up to three windows are decoded.
// Built by scripts/fuzz.sh (see tests/sfx/CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "lzh_decoder.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at;
    static uint8_t Read(void* self)
    {
        auto* input = static_cast<Input*>(self);
        return input->at < input->size ? input->data[input->at++] : 0;
    }
};

korvande::LzhDecoder decoder;
uint8_t window[korvande::LzhDecoder::kWindowSize];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Input input{data + 1, size - 1, 0};
    const char method = "456"[data[0] % 3];
    decoder.start(method, static_cast<uint32_t>(input.size), {&Input::Read, &input});
    for (int chunk = 0; chunk < 3; ++chunk)
        if (!decoder.decodeBlock(korvande::LzhDecoder::kWindowSize, window))
            break;
    return 0;
}
