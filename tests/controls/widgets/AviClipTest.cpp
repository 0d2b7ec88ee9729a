// The clip reader: round trips through the project's writer, the committed
// clips against ffmpeg's decoding, and damaged files that must fail cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "ClipArt.h"
#include "controls/widgets/AviClip.h"
#include "controls/widgets/AviWriter.h"

using controls::AviClip;
using controls::AviRgb;

namespace {

const std::string ClipDir = std::string(OSTRAND_SOURCE_DIR) + "/assets/clips/";

// Entry i is (i, 255 − i, i × 7 cut to a byte), so entry 5 is {5, 250, 35}, the value
// RoundTripsThroughTheWriter checks. Above i = 36 the blue wraps: 37 × 7 = 259 becomes 3.
std::vector<AviRgb> greyPalette(int n)
{
    std::vector<AviRgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return p;
}

// Frames that exercise every RLE8 form: long runs, odd and even literal
// stretches, unchanged stretches and rows (deltas), and a frame equal to the
// one before it.
std::vector<std::vector<uint8_t>> fixtureFrames(int w, int h, int count)
{
    // The fixed seed gives the same frames on every run, so a failing frame number stays the same
    // between runs.
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> frames;
    // One buffer, starting all 3, carries over from frame to frame. Each frame is a copy of it
    // after a few changes, so most pixels match the frame before and the writer can use deltas.
    std::vector<uint8_t> f(size_t(w) * h, 3);
    for (int i = 0; i < count; ++i) {
        // Frames 3, 7, 11… skip the changes and are exact copies of the frame before them.
        if (i % 4 != 3) { // every fourth frame repeats the previous one
            int rows = 1 + int(rng() % 3);
            for (int r = 0; r < rows; ++r) {
                // Each changed stretch starts at x0, and the loop bound below cuts it at the row
                // end. About one pixel in three gets a random index from 0 to 39, and the rest get
                // 9. This mixes runs of 9 with short literal stretches and keeps every index
                // inside greyPalette(40).
                int y = int(rng() % h), x0 = int(rng() % w), len = 1 + int(rng() % w);
                for (int x = x0; x < std::min(w, x0 + len); ++x)
                    f[size_t(y) * w + x] = (rng() % 3 == 0) ? uint8_t(rng() % 40) : uint8_t(9);
            }
            // With w = 300 the top row of frame 0 reads 0…255 and then 0…43, with no two
            // neighbours equal. That gives a literal stretch longer than one RLE8 count byte can
            // hold.
            if (i == 0)
                for (int x = 0; x < w; ++x)
                    f[x] = uint8_t(x % 256); // a literal stretch longer than 255
        }
        frames.push_back(f);
    }
    return frames;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened gives an empty vector, which
    // then fails the byte comparison with the generator.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// ffmpeg's decoding of a clip as RGB24 frames, or empty when ffmpeg is absent.
std::vector<uint8_t> ffmpegRgb(const std::string& path)
{
    // The path is wrapped in single quotes for the shell, and stderr is thrown away. Stdout
    // carries every frame as packed RGB24, one after another.
    std::string cmd = "ffmpeg -v error -nostdin -i '" + path + "' -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::vector<uint8_t> out;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe)
        return out;
    // Reads in 64 KiB pieces until end of stream. If ffmpeg fails, the output is short or empty,
    // and the size assertion in expectMatchesFfmpeg reports it.
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.insert(out.end(), buf, buf + n);
    pclose(pipe);
    return out;
}

bool haveFfmpeg()
{
    // True only when the ffmpeg command exits with status 0.
    return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

std::string tempPath(const std::string& name)
{
    // The process id in the name keeps test processes that run at the same time from writing to
    // the same file.
    return (std::filesystem::temp_directory_path() / ("ostrand-avi-" + std::to_string(getpid()) + "-" + name)).string();
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void expectMatchesFfmpeg(const AviClip& clip, const std::string& path)
{
    std::vector<uint8_t> reference = ffmpegRgb(path);
    // Bytes in one RGB24 frame. For example, 300 × 9 × 3 = 8100.
    size_t frameBytes = size_t(clip.Width()) * clip.Height() * 3;
    // The size is checked first, so the frame comparisons below never run past the end of
    // reference.
    ASSERT_EQ(reference.size(), frameBytes * clip.FrameCount()) << path;
    for (int i = 0; i < clip.FrameCount(); ++i) {
        std::vector<uint8_t> ours = clip.FrameRgb(i);
        // Frame i is compared with the slice of ffmpeg's output that starts at i × frameBytes.
        ASSERT_TRUE(std::equal(ours.begin(), ours.end(), reference.begin() + i * frameBytes)) << path << " frame " << i;
    }
}

size_t findTag(const std::vector<uint8_t>& bytes, const char* tag)
{
    // Returns the first match found by a plain scan, or npos. Callers add offsets straight onto
    // the result.
    for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], tag, 4) == 0)
            return i;
    return std::string::npos;
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // memcpy stores the value in the host's byte order. This matches the little-endian AVI fields
    // only on a little-endian machine.
    std::memcpy(&b[at], &v, 4);
}
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    std::memcpy(&b[at], &v, 2);
}

// A 21 × 7 frame with 40 colours and 6 frames. The odd width gives rows whose length is odd.
std::vector<uint8_t> smallClip(bool rle8 = true)
{
    controls::AviWriteOptions o;
    o.rle8 = rle8;
    return controls::WriteAvi(21, 7, greyPalette(40), fixtureFrames(21, 7, 6), o);
}

} // namespace

TEST(AviClip, RoundTripsThroughTheWriter)
{
    struct Case {
        int w, h;
        bool rle8;
    };
    // 1 × 1 is the smallest frame, 300 wide forces literal stretches longer than 255, and 17 × 13
    // gives odd rows. Two sizes also run uncompressed.
    for (Case c : {Case{1, 1, true}, Case{3, 2, true}, Case{300, 9, true}, Case{17, 13, true}, Case{17, 13, false},
                   Case{300, 9, false}}) {
        auto frames = fixtureFrames(c.w, c.h, 9);
        controls::AviWriteOptions o;
        o.rle8 = c.rle8;
        o.microSecPerFrame = 50000;
        AviClip clip;
        std::string error;
        // Writes and loads entirely in memory. On failure, the error text is printed.
        ASSERT_TRUE(clip.Load(controls::WriteAvi(c.w, c.h, greyPalette(40), frames, o), &error)) << error;
        EXPECT_EQ(clip.Width(), c.w);
        EXPECT_EQ(clip.Height(), c.h);
        EXPECT_EQ(clip.IsRle8(), c.rle8);
        EXPECT_EQ(clip.MicroSecPerFrame(), 50000u);
        EXPECT_EQ(clip.HeaderTotalFrames(), 9u);
        ASSERT_EQ(clip.FrameCount(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(clip.FrameIndexes(i), frames[i]) << c.w << "x" << c.h << " frame " << i;
        EXPECT_EQ(clip.Palette()[5], (AviRgb{5, 250, 35}));
        // Index 200 lies past the 40 stored entries.
        EXPECT_EQ(clip.Palette()[200], AviRgb{}); // past the stored table: black
    }
}

TEST(AviClip, HeaderSitsWhereTheControlReadsIt)
{
    // The main header's frame count, width and height at byte offsets 48, 64, 68.
    std::vector<uint8_t> b = smallClip();
    // The RIFF header (12 bytes), the hdrl LIST header (12) and the avih tag and size (8) put the
    // main header at byte 32. Total frames is its fifth 32-bit field (32 + 16 = 48), and width and
    // height are its ninth and tenth (64 and 68).
    uint32_t frames, width, height;
    std::memcpy(&frames, &b[48], 4);
    std::memcpy(&width, &b[64], 4);
    std::memcpy(&height, &b[68], 4);
    EXPECT_EQ(frames, 6u);
    EXPECT_EQ(width, 21u);
    EXPECT_EQ(height, 7u);
}

TEST(AviClip, Rle8DecoderRules)
{
    // 4 × 3 frame, rows stored bottom-up; the buffer starts as the previous frame (all 7).
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool ok;
        std::vector<uint8_t> bottomUp;
    };
    // Decoding writes into a copy of this buffer, so a pixel the data never touches keeps the
    // value 7.
    const std::vector<uint8_t> prev(12, 7);
    // Trace of the first case: {2,1} writes two 1s at the start of the bottom row, {0,0} moves to
    // the next row, {4,2} fills that row with 2, and {0,1} ends the bitmap. In the odd absolute
    // run, the 0 after 5, 6, 8 is a pad byte. In the delta case, {0,2,2,1} moves from (1,0) to
    // (3,1), that is index 7.
    Case cases[] = {
        {"run and end of line", {2, 1, 0, 0, 4, 2, 0, 1}, true, {1, 1, 7, 7, 2, 2, 2, 2, 7, 7, 7, 7}},
        {"absolute odd run is padded", {0, 3, 5, 6, 8, 0, 1, 9, 0, 1}, true, {5, 6, 8, 9, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"delta keeps the previous pixels", {1, 1, 0, 2, 2, 1, 1, 3, 0, 1}, true, {1, 7, 7, 7, 7, 7, 7, 3, 7, 7, 7, 7}},
        {"data ends without end of bitmap", {1, 4}, true, {4, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"run past the row end", {5, 1, 0, 1}, false, {}},
        {"run past the top", {0, 2, 0, 3, 1, 1, 0, 1}, false, {}},
        {"delta left of the frame then a pixel", {0, 2, 250, 0, 1, 1}, false, {}},
        {"absolute run past the data", {0, 5, 1, 2}, false, {}},
        {"delta cut short", {0, 2, 1}, false, {}},
        {"end of line past the top is harmless", {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, true, prev},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> px = prev;
        EXPECT_EQ(controls::DecodeRle8(c.data.data(), c.data.size(), 4, 3, px.data()), c.ok) << c.name;
        // After a failed decode the buffer's contents are not checked.
        if (c.ok) {
            EXPECT_EQ(px, c.bottomUp) << c.name;
        }
    }
}

TEST(AviClip, CommittedClipsAreTheGeneratorsAndMatchFfmpeg)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    for (const clipgen::ClipRecipe& recipe : clipgen::ProjectClips()) {
        std::string path = ClipDir + recipe.fileName;
        std::vector<uint8_t> committed = readFile(path);
        // The committed file must match the generator's output byte for byte, so the clips can
        // always be rebuilt.
        EXPECT_EQ(committed, clipgen::MakeClip(recipe)) << recipe.fileName << " differs from the generator's output";
        AviClip clip;
        std::string error;
        ASSERT_TRUE(clip.LoadFile(path, &error)) << recipe.fileName << ": " << error;
        EXPECT_EQ(clip.FrameCount(), recipe.frames);
        expectMatchesFfmpeg(clip, path);
    }
}

TEST(AviClip, ClipsHoldTheFramesTheirCallersUse)
{
    AviClip copy, activity;
    ASSERT_TRUE(copy.LoadFile(ClipDir + "161.avi"));
    ASSERT_TRUE(activity.LoadFile(ClipDir + "Activity.ftp"));
    EXPECT_GE(copy.FrameCount(), 26);     // the progress window plays up to frame 26
    EXPECT_GE(activity.FrameCount(), 10); // the toolbar clip rests on frame 10
}

TEST(AviClip, FixturesMatchFfmpeg)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    for (bool rle8 : {true, false}) {
        std::string path = tempPath(rle8 ? "rle.avi" : "raw.avi");
        controls::AviWriteOptions o;
        o.rle8 = rle8;
        // A 300-wide fixture with 12 frames covers both the long literal stretches and the
        // repeated frames.
        writeFile(path, controls::WriteAvi(300, 9, greyPalette(40), fixtureFrames(300, 9, 12), o));
        AviClip clip;
        ASSERT_TRUE(clip.LoadFile(path));
        expectMatchesFfmpeg(clip, path);
        std::filesystem::remove(path);
    }
}

TEST(AviClip, DamagedFilesFailCleanly)
{
    const std::vector<uint8_t> good = smallClip();
    const std::vector<uint8_t> goodRaw = smallClip(false);
    // findTag gives the tag's position, and + 8 skips the tag and its size to reach the chunk
    // data. In strf that data is the bitmap header: size at 0, width at 4, height at 8, bit count
    // at 14, compression at 16.
    const size_t strf = findTag(good, "strf") + 8;
    const size_t strh = findTag(good, "strh") + 8;
    // The first frame chunk. Its size is at + 4 and its data starts at + 8.
    const size_t frame = findTag(good, "00dc");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of its base, so changes never build up from one case to
    // the next.
    auto with = [&](const char* name, auto change, const std::vector<uint8_t>& base) {
        std::vector<uint8_t> b = base;
        change(b);
        cases.push_back({name, b});
    };
    cases.push_back({"empty", {}});
    cases.push_back({"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'A', 'V', 'I', ' '}});
    with(
        "wave, not AVI", [](auto& b) { std::memcpy(&b[8], "WAVE", 4); }, good);
    with(
        "no main header", [](auto& b) { std::memcpy(&b[24], "avix", 4); }, good);
    with(
        "audio stream", [&](auto& b) { std::memcpy(&b[strh], "auds", 4); }, good);
    with(
        "4-bit frames", [&](auto& b) { put16(b, strf + 14, 4); }, good);
    with(
        "unknown compression", [&](auto& b) { put32(b, strf + 16, 2); }, good);
    with(
        "zero width", [&](auto& b) { put32(b, strf + 4, 0); }, good);
    with(
        "huge width", [&](auto& b) { put32(b, strf + 4, 100000); }, good);
    // A negative height marks a bitmap stored top-down, which is combined here with RLE8.
    with(
        "negative height with RLE", [&](auto& b) { put32(b, strf + 8, uint32_t(-7)); }, good);
    with(
        "bitmap header size past the chunk", [&](auto& b) { put32(b, strf, 5000); }, good);
    // A size close to 4 GiB, far past the end of the file.
    with(
        "frame chunk size past the file", [&](auto& b) { put32(b, frame + 4, 0xFFFFFFF0u); }, good);
    with(
        "no frames",
        [&](auto& b) {
            // Each pass searches from the start again, because a renamed chunk no longer matches.
            // This turns every frame chunk into a chunk of another stream.
            for (size_t at = findTag(b, "00dc"); at != std::string::npos; at = findTag(b, "00dc"))
                std::memcpy(&b[at], "01wb", 4);
        },
        good);
    with(
        "palette change", [&](auto& b) { std::memcpy(&b[frame], "00pc", 4); }, good);
    with(
        "RLE run past the row",
        [&](auto& b) {
            // The first RLE pair asks for a run of 200 pixels in a row only 21 wide.
            b[frame + 8] = 200;
            b[frame + 9] = 1;
        },
        good);
    with(
        "uncompressed frame too short",
        [&](auto& b) {
            size_t at = findTag(b, "00db");
            // The uncompressed frame chunk claims only 8 bytes, fewer than one 21 × 7 frame needs.
            put32(b, at + 4, 8);
        },
        goodRaw);
    // A second stream list.
    {
        std::vector<uint8_t> b = good;
        // "strl" sits 8 bytes into its LIST, so − 8 is the list header. The whole list, header (8)
        // plus listSize, is copied and inserted ahead of itself.
        size_t strl = findTag(b, "strl") - 8;
        uint32_t listSize;
        std::memcpy(&listSize, &b[strl + 4], 4);
        std::vector<uint8_t> copy(b.begin() + strl, b.begin() + strl + 8 + listSize);
        b.insert(b.begin() + strl, copy.begin(), copy.end());
        put32(b, 16, uint32_t(b.size())); // hdrl size: too big is fine, the RIFF cuts it
        cases.push_back({"two streams", b});
    }
    // Every damaged input must fail, name a reason, and leave the clip empty with no frames.
    for (const Case& c : cases) {
        AviClip clip;
        std::string error;
        EXPECT_FALSE(clip.Load(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(clip.IsEmpty()) << c.name;
        EXPECT_EQ(clip.FrameCount(), 0) << c.name;
    }
}

TEST(AviClip, TruncationsAndFlippedBytesNeverReadOutside)
{
    const std::vector<uint8_t> good = smallClip();
    const size_t movieStart = findTag(good, "movi");
    const size_t indexStart = findTag(good, "idx1");
    // Every prefix length is tried. Only cuts that fall strictly between the "movi" tag and the
    // index must fail; every other length only has to return.
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        AviClip clip;
        bool ok = clip.Load(cut);
        if (length < indexStart && length > movieStart) {
            EXPECT_FALSE(ok) << "cut at " << length;
        }
    }
    // 3000 rounds, each overwriting 1 to 4 random bytes of a good clip, with a fixed seed.
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = good;
        for (int k = 1 + int(rng() % 4); k > 0; --k)
            b[rng() % b.size()] = uint8_t(rng());
        AviClip clip;
        if (clip.Load(b)) {
            // Any load that succeeds must give at least one frame, and every frame must hold
            // exactly width × height indexes.
            ASSERT_GT(clip.FrameCount(), 0);
            for (int i = 0; i < clip.FrameCount(); ++i)
                ASSERT_EQ(clip.FrameIndexes(i).size(), size_t(clip.Width()) * clip.Height());
        }
    }
}

TEST(AviClip, MissingFileFails)
{
    AviClip clip;
    std::string error;
    EXPECT_FALSE(clip.LoadFile("/nonexistent/clip.avi", &error));
    EXPECT_FALSE(error.empty());
}
