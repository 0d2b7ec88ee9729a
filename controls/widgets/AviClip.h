#pragma once
// Reader of silent AVI clips: one video stream of 8-bit palette frames, stored
// uncompressed (BI_RGB) or run-length encoded (BI_RLE8), no sound. Every frame
// is decoded when the clip is loaded, so any frame can be shown at once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace controls {

struct AviRgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const AviRgb&) const = default;
};

class AviClip {
public:
    // Limits that keep a hostile file from asking for unbounded memory.
    static constexpr int32_t MaxSide = 4096;
    static constexpr int32_t MaxFrames = 10000;
    static constexpr uint64_t MaxDecodedBytes = 256ull * 1024 * 1024;

    // Parses and decodes a whole clip. On failure returns false, leaves *this
    // empty and puts a short reason in *error (when given).
    bool Load(const uint8_t* data, size_t size, std::string* error = nullptr);
    bool Load(const std::vector<uint8_t>& bytes, std::string* error = nullptr)
    {
        return Load(bytes.data(), bytes.size(), error);
    }
    bool LoadFile(const std::filesystem::path& path, std::string* error = nullptr);

    bool IsEmpty() const { return frames_.empty(); }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t FrameCount() const { return static_cast<int32_t>(frames_.size()); }
    // The frame count, width and height the main header states (fields
    // dwTotalFrames, dwWidth, dwHeight); the decoded values above are the truth.
    uint32_t HeaderTotalFrames() const { return headerTotalFrames_; }
    uint32_t HeaderWidth() const { return headerWidth_; }
    uint32_t HeaderHeight() const { return headerHeight_; }
    uint32_t MicroSecPerFrame() const { return microSecPerFrame_; }
    bool IsRle8() const { return rle8_; }

    const std::vector<AviRgb>& Palette() const { return palette_; } // always 256 entries
    // Palette indexes of frame `index` (0-based), top row first, Width() per row.
    const std::vector<uint8_t>& FrameIndexes(int32_t index) const { return frames_.at(index); }
    // The frame as packed RGB, top row first (3 bytes a pixel).
    std::vector<uint8_t> FrameRgb(int32_t index) const;

private:
    void Clear();

    int32_t width_ = 0, height_ = 0;
    uint32_t headerTotalFrames_ = 0, headerWidth_ = 0, headerHeight_ = 0;
    uint32_t microSecPerFrame_ = 0;
    bool rle8_ = false;
    std::vector<AviRgb> palette_;
    std::vector<std::vector<uint8_t>> frames_;
};

// Decodes one BI_RLE8 frame onto `pixels` (bottom-up rows of `width`, as the
// format stores them), which holds the previous frame: skipped pixels keep it.
// Returns false for data that writes outside the frame or stops inside an
// escape. Running out of data without an end-of-bitmap mark ends the frame.
bool DecodeRle8(const uint8_t* data, size_t size, int32_t width, int32_t height, uint8_t* pixels);

} // namespace controls
