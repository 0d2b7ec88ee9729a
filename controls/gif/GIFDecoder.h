// Reads GIF87a and GIF89a data held in memory into a list of frames: 8-bit
// pixels with their palette, an optional transparency mask, position, delay
// and disposal, plus the file's screen size, global table and loop count.
// Plain C++ with no widgets, so the animated image control and the tests
// share one decoder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

enum class TGIFVersion { gvGIF87a, gvGIF89a };

// Error codes left behind by a load (read by the control's users).
enum : uint8_t {
    gifErrNone = 0,
    gifErrAborted = 1,     // the progress handler stopped the load
    gifErrNoData = 2,      // empty input
    gifErrBadData = 3,     // not GIF, damaged structure, no image, canvas too large
    gifErrFrameRange = 5,  // frame number out of range
    gifErrFileNotFound = 7 // file does not exist
};

struct TGIFRGB {
    uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const TGIFRGB&) const = default;
};
using TGIFPalette = std::array<TGIFRGB, 256>;

// Six bytes as they follow 0x21 0xF9: block size, packed flags, delay
// (hundredths, little-endian), transparent index, terminator.
using TGIFGraphicControl = std::array<uint8_t, 6>;

struct TGIFFrame {
    uint32_t FLeft = 0, FTop = 0;
    int32_t FWidth = 0, FHeight = 0;
    int FColorBits = 0;    // bits of the local table, 0 when the global one is used
    uint32_t FDelay = 0;   // milliseconds
    uint8_t FDisposal = 0; // 0 none, 1 keep, 2 background, 3 previous
    bool FLocalPalette = false;
    bool FInterlaced = false;
    bool FTransparent = false;
    uint8_t FTransparentIndex = 0;
    TGIFRGB FTransparentColor;
    std::string FComment;
    TGIFPalette FPalette{};       // the local table, or a copy of the global one (zero padded)
    int FPaletteCount = 0;        // entries in use: 2^local bits, or 2^(file colour bits at this frame)
    std::vector<uint8_t> FPixels; // FWidth x FHeight palette indices, rows top-down
    std::vector<uint8_t> FMask;   // same layout, 1 where transparent; only for transparent frames

    uint8_t PixelAt(int x, int y) const { return FPixels[size_t(y) * size_t(FWidth) + size_t(x)]; }
    bool TransparentAt(int x, int y) const
    {
        return FTransparent && FMask[size_t(y) * size_t(FWidth) + size_t(x)] != 0;
    }
};

class TGIFDecoder {
public:
    // Limits that keep a small hostile file from claiming gigabytes.
    static constexpr int kMaxFrames = 256;
    static constexpr int kMaxFrameSide = 16384;
    static constexpr uint64_t kMaxCanvasPixels = uint64_t(1) << 26;  // 64 Mi pixels composed
    static constexpr uint64_t kMaxDecodedPixels = uint64_t(1) << 28; // all frames together

    // A screen larger than MaxCanvasPixels fails the load; a frame that would
    // enlarge the image past it, or pass MaxDecodedPixels for all frames, is
    // dropped with the frames after it.
    uint64_t MaxCanvasPixels = kMaxCanvasPixels;
    uint64_t MaxDecodedPixels = kMaxDecodedPixels;

    // sender, bytes processed, bytes in all, percent, keep processing
    using TProgressEvent =
        std::function<void(TGIFDecoder& sender, int64_t processed, int64_t total, int percent, bool& keepOnProcessing)>;

    bool FirstImageOnly = false;
    TProgressEvent OnProgress;

    // Decodes the whole input; on failure the frame list is empty and
    // ErrorCode() says why (2 no data, 3 bad data, 1 stopped by OnProgress).
    bool Decode(std::span<const uint8_t> data);
    void Clear();

    const std::vector<std::unique_ptr<TGIFFrame>>& Frames() const { return FFrames; }
    int FrameCount() const { return int(FFrames.size()); }
    const TGIFFrame& Frame(int number) const { return *FFrames.at(size_t(number - 1)); } // 1-based
    TGIFVersion Version() const { return FVersion; }
    int ScreenWidth() const { return FScreenWidth; }
    int ScreenHeight() const { return FScreenHeight; }
    int ImageWidth() const { return FImageWidth; }
    int ImageHeight() const { return FImageHeight; }
    int ColorBits() const { return FColorBits; }
    const TGIFPalette& GlobalPalette() const { return FGlobalPalette; }
    int LoopCount() const { return FLoopCount; }
    bool HasTransparency() const { return FHasTransparency; }
    uint8_t ErrorCode() const { return FErrorCode; }

private:
    struct TStream;
    struct TLZW;

    bool DecodeFrame(TGIFFrame& frame, TStream& stream, const TGIFGraphicControl& gce);
    void DecodeLZW(TGIFFrame& frame, TStream& stream);
    void DoProgress(const TStream& stream);
    void ReadExtension(TStream& stream, uint8_t label, TGIFGraphicControl& gce, std::string& comment);

    std::vector<std::unique_ptr<TGIFFrame>> FFrames;
    TGIFVersion FVersion = TGIFVersion::gvGIF87a;
    int FScreenWidth = 0, FScreenHeight = 0;
    int FImageWidth = 0, FImageHeight = 0;
    int FColorBits = 0;
    TGIFPalette FGlobalPalette{};
    int FLoopCount = 1;
    bool FHasTransparency = false;
    bool FKeepOnProcessing = true;
    uint8_t FErrorCode = gifErrNone;
    uint64_t FDecodedPixels = 0;
};
