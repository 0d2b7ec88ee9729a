// gif_bench: decodes a GIF with the program's decoder.
//   gif_bench --dump DIR FILE   writes each composed frame as DIR/frame-NNN.ppm
//                               (binary PPM, from 000) and prints the frame
//                               count and each frame's delay in milliseconds
//   gif_bench [FILE]            prints decode speed beside giflib's on the same
//                               file (without FILE, on a made-up animation)
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "controls/gif/GIFComposer.h"
#include "controls/gif/GIFDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool ReadFile(const char* name, Bytes& out)
{
    // Reads the whole file into out. Only a failed open returns false.
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes a binary P6 file: header, then RGB rows. Red is taken from bits 16–23 of PixelAt, green
// from 8–15 and blue from 0–7; higher bits are dropped.
bool WritePpm(const std::string& name, const TGIFComposer& comp)
{
    std::ofstream out(name, std::ios::binary);
    out << "P6\n" << comp.Width() << ' ' << comp.Height() << "\n255\n";
    std::vector<char> row(size_t(comp.Width()) * 3);
    for (int y = 0; y < comp.Height(); ++y) {
        for (int x = 0; x < comp.Width(); ++x) {
            uint32_t p = comp.PixelAt(x, y);
            row[size_t(x) * 3] = char((p >> 16) & 0xFF);
            row[size_t(x) * 3 + 1] = char((p >> 8) & 0xFF);
            row[size_t(x) * 3 + 2] = char(p & 0xFF);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    // The stream state reports any failure to open or write.
    return bool(out);
}

// The decoder and composer number frames from 1, while file names count from 000. Before drawing
// frame n, the previous frame's disposal is applied, so each dump shows the composed picture at
// that point. Example: n = 2 disposes frame 1, draws frame 2 and writes frame-001.ppm.
int Dump(const char* dir, const char* file)
{
    Bytes bytes;
    if (!ReadFile(file, bytes)) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return 1;
    }
    TGIFDecoder dec;
    if (!dec.Decode(bytes)) {
        std::fprintf(stderr, "cannot decode %s: error code %d\n", file, dec.ErrorCode());
        return 1;
    }
    TGIFComposer comp;
    comp.Reset(dec);
    std::printf("frames %d\n", dec.FrameCount());
    for (int n = 1; n <= dec.FrameCount(); ++n) {
        if (n > 1)
            comp.DisposeFrame(n - 1);
        comp.DrawFrame(n);
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.ppm", n - 1);
        if (!WritePpm(std::string(dir) + name, comp)) {
            std::fprintf(stderr, "cannot write %s%s\n", dir, name);
            return 1;
        }
        // Prints FDelay as the decoder stores it.
        std::printf("frame %03d delay %u\n", n - 1, dec.Frame(n).FDelay);
    }
    return 0;
}

// ---- speed -----------------------------------------------------------------

int ReadMemory(GifFileType* gif, GifByteType* buf, int len)
{
    // UserData holds the buffer and the read offset. At most the remaining bytes are copied, so
    // near the end giflib gets a short count.
    auto* src = static_cast<std::pair<const Bytes*, size_t>*>(gif->UserData);
    size_t n = std::min(size_t(len), src->first->size() - src->second);
    std::memcpy(buf, src->first->data() + src->second, n);
    src->second += n;
    return int(n);
}

// Reference decode by giflib. DGifSlurp reads every image, and pixels is the sum of the frames'
// rectangles, used for the Mpixel/s figure.
bool DecodeWithGiflib(const Bytes& bytes, uint64_t& pixels)
{
    std::pair<const Bytes*, size_t> src{&bytes, 0};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, ReadMemory, &err);
    if (!gif)
        return false;
    bool ok = DGifSlurp(gif) == GIF_OK;
    pixels = 0;
    if (ok)
        for (int i = 0; i < gif->ImageCount; ++i)
            pixels += uint64_t(gif->SavedImages[i].ImageDesc.Width) * uint64_t(gif->SavedImages[i].ImageDesc.Height);
    DGifCloseFile(gif, &err);
    return ok;
}

int WriteMemory(GifFileType* gif, const GifByteType* data, int len)
{
    // Appends to the byte vector and always reports every byte as written.
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + len);
    return len;
}

// A 480 x 360 animation of 12 frames: smooth gradients with some noise.
Bytes MadeUpAnimation()
{
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, WriteMemory, &err);
    EGifSetGifVersion(gif, true);
    std::vector<GifColorType> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    const int w = 480, h = 360;
    EGifPutScreenDesc(gif, w, h, 8, 0, map);
    GifFreeMapObject(map);
    // A fixed seed makes the same file every run. The top bits pick about one pixel in 16 for
    // noise of 0–31.
    uint32_t seed = 12345;
    std::vector<GifPixelType> line(w);
    for (int f = 0; f < 12; ++f) {
        EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                int noise = (seed >> 16) % 16 == 0 ? int((seed >> 8) & 0x1F) : 0;
                // A diagonal gradient shifted 3 index steps each frame ((9·f)/3), masked to 8
                // bits.
                line[size_t(x)] = GifPixelType(((x + f * 9) / 3 + y / 4 + noise) & 0xFF);
            }
            EGifPutLine(gif, line.data(), w);
        }
    }
    EGifCloseFile(gif, &err);
    return out;
}

template <class F>
double MillisecondsPerRun(F run, int runs)
{
    // Returns the average milliseconds per call, timed with the steady clock.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        run();
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - start;
    return d.count() / runs;
}

int Speed(const char* file)
{
    Bytes bytes;
    if (file) {
        if (!ReadFile(file, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", file);
            return 1;
        }
    } else {
        bytes = MadeUpAnimation();
    }
    TGIFDecoder dec;
    if (!dec.Decode(bytes)) {
        std::fprintf(stderr, "cannot decode: error code %d\n", dec.ErrorCode());
        return 1;
    }
    uint64_t pixels = 0;
    // Counts pixels as the sum of each frame's rectangle, to match the giflib count.
    for (const auto& f : dec.Frames())
        pixels += uint64_t(f->FWidth) * uint64_t(f->FHeight);
    uint64_t refPixels = 0;
    bool refOk = DecodeWithGiflib(bytes, refPixels);

    // Enough runs for about a second of work each.
    double once = MillisecondsPerRun([&] { dec.Decode(bytes); }, 1);
    // The number of runs aims at about a second of work, clamped to 3–2000. Example: 2 ms per
    // decode gives 500 runs; anything under 0.5 ms gives 2000.
    int runs = std::clamp(int(1000.0 / std::max(once, 0.01)), 3, 2000);
    double ours = MillisecondsPerRun([&] { dec.Decode(bytes); }, runs);
    std::printf("file: %s, %zu bytes, %d frames, %llu pixels\n", file ? file : "(made-up 480x360x12 animation)",
                bytes.size(), dec.FrameCount(), static_cast<unsigned long long>(pixels));
    // Pixels per millisecond divided by 1000 is Mpixel/s. Example: 1,000,000 pixels in 2 ms gives
    // 500.
    std::printf("%-8s %10.3f ms/decode %10.1f Mpixel/s %8.1f MB/s\n", "ours", ours, pixels / ours / 1000.0,
                bytes.size() / ours / 1000.0);
    if (refOk) {
        uint64_t p = 0;
        // giflib runs the same number of times, so the ratio compares equal work.
        double ref = MillisecondsPerRun([&] { DecodeWithGiflib(bytes, p); }, runs);
        std::printf("%-8s %10.3f ms/decode %10.1f Mpixel/s %8.1f MB/s\n", "giflib", ref, refPixels / ref / 1000.0,
                    bytes.size() / ref / 1000.0);
        std::printf("ratio ours/giflib time: %.2f\n", ours / ref);
    } else {
        std::printf("giflib refuses this file\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --dump is recognised only as the first argument.
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
        if (argc != 4) {
            std::fprintf(stderr, "usage: gif_bench --dump DIR FILE\n");
            return 2;
        }
        return Dump(argv[2], argv[3]);
    }
    if (argc > 2) {
        std::fprintf(stderr, "usage: gif_bench [FILE] | gif_bench --dump DIR FILE\n");
        return 2;
    }
    return Speed(argc == 2 ? argv[1] : nullptr);
}
