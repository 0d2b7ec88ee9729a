// Every frame of GIF files written by giflib's encoder, decoded by our decoder
// and by giflib, compared pixel for pixel, then composed frame by frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "GIFReference.h"
#include "GIFTestFiles.h"
#include "controls/gif/GIFComposer.h"
#include "controls/gif/GIFDecoder.h"

using namespace giftest;

namespace {

// Decodes the file with giflib and with TGIFDecoder and compares the screen size, loop count and
// frame count, then for each frame its placement, size, interlacing, delay, disposal,
// transparency, comment, every pixel index, the transparency mask and the colour behind each
// index. Last it composes the frames in order and compares every composed canvas with the
// reference composition. The ASSERTs inside end only this helper, so the calling test goes on with
// its next case.
void ExpectSameAsGiflib(const Bytes& file)
{
    auto ref = DecodeWithGiflib(file);
    ASSERT_TRUE(ref.has_value()) << "giflib refused the test file";
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(file));
    EXPECT_EQ(dec.ErrorCode(), gifErrNone);
    EXPECT_EQ(dec.ScreenWidth(), ref->width);
    EXPECT_EQ(dec.ScreenHeight(), ref->height);
    EXPECT_EQ(dec.LoopCount(), ref->loop);
    // The decoder keeps at most 256 frames, so a file that giflib reads as 300 frames is expected
    // to give 256 here.
    ASSERT_EQ(dec.FrameCount(), std::min<int>(int(ref->frames.size()), 256));

    // Decoder frames are numbered from 1 while the reference vector starts at 0, hence the n - 1
    // below.
    for (int n = 1; n <= dec.FrameCount(); ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const TGIFFrame& f = dec.Frame(n);
        const RefFrame& r = ref->frames[size_t(n - 1)];
        EXPECT_EQ(int(f.FLeft), r.left);
        EXPECT_EQ(int(f.FTop), r.top);
        // Width and height are fatal checks because the pixel loop below indexes both images with
        // these sizes; a mismatch would compare the wrong rows.
        ASSERT_EQ(f.FWidth, r.width);
        ASSERT_EQ(f.FHeight, r.height);
        EXPECT_EQ(f.FInterlaced, r.interlaced);
        // The file stores hundredths of a second and the decoder milliseconds: a delay of 7 in the
        // file is expected as 70.
        EXPECT_EQ(f.FDelay, uint32_t(r.delayCs) * 10);
        // Disposal values 4 to 7 are expected to read as 2, while 0, 1, 2 and 3 keep their value;
        // for example a raw 5 is compared against 2.
        int mapped = r.disposal == 0 || r.disposal == 1 || r.disposal == 3 ? r.disposal : 2;
        EXPECT_EQ(f.FDisposal, mapped);
        // A negative reference transparent index means the frame has none.
        EXPECT_EQ(f.FTransparent, r.transparent >= 0);
        EXPECT_EQ(f.FComment, r.comment);
        // Mismatches are counted rather than asserted per pixel, so a bad frame reports three
        // numbers instead of thousands of failures.
        int wrongPixels = 0, wrongMask = 0, wrongColour = 0;
        for (int y = 0; y < f.FHeight; ++y)
            for (int x = 0; x < f.FWidth; ++x) {
                uint8_t want = r.indices[size_t(y) * size_t(r.width) + size_t(x)];
                if (f.PixelAt(x, y) != want)
                    ++wrongPixels;
                // The mask is expected to be set exactly where the pixel's index equals the
                // frame's transparent index, and nowhere when there is none.
                if (f.TransparentAt(x, y) != (r.transparent >= 0 && want == r.transparent))
                    ++wrongMask;
                // An index past the end of the reference colour table is expected to show as a
                // value-initialised RGB{}.
                RGB c = want < r.colours.size() ? r.colours[want] : RGB{};
                // Indexing by any value up to 255 requires FPalette to hold an entry for every
                // byte value, whatever size the file's table had.
                const TGIFRGB& got = f.FPalette[want];
                if (got.Red != c.r || got.Green != c.g || got.Blue != c.b)
                    ++wrongColour;
            }
        EXPECT_EQ(wrongPixels, 0);
        EXPECT_EQ(wrongMask, 0);
        EXPECT_EQ(wrongColour, 0);
    }

    // Composition, frame after frame, as the control steps through a first pass.
    auto shots = ComposeReference(*ref, dec.ImageWidth(), dec.ImageHeight());
    TGIFComposer comp;
    // Reset ties the composer to this decoder, whose image size can exceed the screen size (see
    // FramesOutsideTheScreenEnlargeTheImage).
    comp.Reset(dec);
    for (int n = 1; n <= dec.FrameCount(); ++n) {
        SCOPED_TRACE("composed frame " + std::to_string(n));
        // The previous frame is disposed before the next is drawn, in the same order the control
        // follows; frame 1 has nothing to dispose.
        if (n > 1) {
            ASSERT_TRUE(comp.DisposeFrame(n - 1));
        }
        ASSERT_TRUE(comp.DrawFrame(n));
        int wrong = 0;
        // Composed pixels are compared element by element with the reference snapshot taken after
        // frame n.
        for (size_t i = 0; i < comp.Pixels().size(); ++i)
            if (comp.Pixels()[i] != shots[size_t(n - 1)][i])
                ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

// Builds a frame of w x h seeded noise whose indices stay below colours, so the same seed always
// gives the same file.
FrameRecipe Frame(int l, int t, int w, int h, int colours, uint32_t seed)
{
    FrameRecipe f;
    f.left = l;
    f.top = t;
    f.width = w;
    f.height = h;
    f.pixels = Noise(size_t(w) * size_t(h), colours, seed);
    return f;
}

// Smooth runs make long LZW strings (and the code-equals-next-free case).
std::vector<uint8_t> Gradient(int w, int h)
{
    // Each value is (x / 7 + y / 5) mod 256; for x = 14, y = 10 that is 2 + 2 = 4, so rows hold
    // runs of seven equal pixels.
    std::vector<uint8_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x / 7 + y / 5) % 256);
    return p;
}

} // namespace

// Depth 1 to 8 in both versions: a 1 << bits table (8 entries at bits 3) with noise using every
// entry, so ColorBits must echo the depth.
TEST(GIFAgainstGiflib, StillImagesOfEveryDepthAndBothVersions)
{
    for (int bits = 1; bits <= 8; ++bits)
        for (bool gif89 : {false, true}) {
            SCOPED_TRACE("bits " + std::to_string(bits) + (gif89 ? " 89a" : " 87a"));
            GifRecipe g;
            g.width = 37;
            g.height = 23;
            g.gif89 = gif89;
            g.globalMap = Palette(1 << bits, uint32_t(bits));
            g.frames.push_back(Frame(0, 0, 37, 23, 1 << bits, uint32_t(bits * 7)));
            Bytes file = EncodeWithGiflib(g);
            ExpectSameAsGiflib(file);
            TGIFDecoder dec;
            ASSERT_TRUE(dec.Decode(file));
            EXPECT_EQ(dec.Version(), gif89 ? TGIFVersion::gvGIF89a : TGIFVersion::gvGIF87a);
            EXPECT_EQ(dec.ColorBits(), bits);
        }
}

// 60000 pixels of 256-colour noise overflow the 4096-entry LZW table several times, and the
// gradient frame then builds long strings.
TEST(GIFAgainstGiflib, LargeImagesFillTheCodeTable)
{
    GifRecipe g;
    g.width = 300;
    g.height = 200;
    g.globalMap = Palette(256, 5);
    g.frames.push_back(Frame(0, 0, 300, 200, 256, 99)); // noise: many table resets
    FrameRecipe smooth = Frame(0, 0, 300, 200, 256, 1);
    smooth.pixels = Gradient(300, 200);
    g.frames.push_back(smooth);
    ExpectSameAsGiflib(EncodeWithGiflib(g));
}

// Heights from 1 to 9 leave some of the four interlace passes empty or one row long; 16, 17 and 31
// cross pass boundaries.
TEST(GIFAgainstGiflib, InterlacedImagesOfEveryShortHeightKeepAllRows)
{
    for (int h : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 31}) {
        SCOPED_TRACE("height " + std::to_string(h));
        GifRecipe g;
        g.width = 8;
        g.height = h;
        g.globalMap = Palette(16, 3);
        FrameRecipe f = Frame(0, 0, 8, h, 16, uint32_t(h));
        // Column 0 carries y mod 16, so a row put back in the wrong place shows up in the check
        // below.
        for (int y = 0; y < h; ++y)
            f.pixels[size_t(y) * 8] = uint8_t(y % 16); // each row distinct
        f.interlaced = true;
        g.frames.push_back(f);
        Bytes file = EncodeWithGiflib(g);
        ExpectSameAsGiflib(file);
        TGIFDecoder dec;
        ASSERT_TRUE(dec.Decode(file));
        for (int y = 0; y < h; ++y)
            EXPECT_EQ(dec.Frame(1).PixelAt(0, y), y % 16) << "row " << y;
    }
}

// A full-screen first frame with delay and comment, then one 20 x 15 frame per disposal value 0 to
// 4, each moved by (3d, 2d), with transparent index 3 or 5, local tables for d = 2 and 3,
// interlacing for d = 1, and disposal 4 to test its mapping.
TEST(GIFAgainstGiflib, AnimationWithTransparencyEveryDisposalLocalTablesAndLoop)
{
    GifRecipe g;
    g.width = 40;
    g.height = 30;
    g.globalMap = Palette(32, 11);
    g.loop = 3;
    FrameRecipe bg = Frame(0, 0, 40, 30, 32, 1);
    bg.control = true;
    bg.delay = 7;
    bg.comment = "first";
    g.frames.push_back(bg);
    for (int d = 0; d <= 4; ++d) {
        FrameRecipe f = Frame(3 * d, 2 * d, 20, 15, 16, uint32_t(40 + d));
        f.control = true;
        f.disposal = d;
        f.delay = 10 * d;
        f.transparent = d % 2 ? 3 : 5;
        if (d == 2 || d == 3)
            f.localMap = Palette(16, uint32_t(70 + d));
        if (d == 1)
            f.interlaced = true;
        // The comment runs past 255 bytes, so it is stored in several sub-blocks that the decoder
        // must join into one string.
        if (d == 3)
            f.comment = "a comment that is long enough to need more than one sub-block of data; "
                        "sub-blocks hold at most two hundred and fifty-five bytes each, so this "
                        "text goes on a little longer than that, to make sure both are joined.";
        g.frames.push_back(f);
    }
    // 30 + 10 and 20 + 10 meet the right and bottom edges of the 40 x 30 screen exactly.
    FrameRecipe opaque = Frame(30, 20, 10, 10, 32, 5); // reaches the edges of the screen
    opaque.control = true;
    opaque.disposal = 3;
    g.frames.push_back(opaque);
    // Without a control block this frame takes the default delay, disposal and transparency.
    g.frames.push_back(Frame(1, 1, 5, 5, 32, 6));
    ExpectSameAsGiflib(EncodeWithGiflib(g));
}

TEST(GIFAgainstGiflib, DisposalsWithoutAnyTransparencyLeaveBlack)
{
    GifRecipe g;
    g.width = 16;
    g.height = 16;
    g.globalMap = Palette(4, 2);
    // Frames at (2d, d) stay inside the 16 x 16 screen (d = 3 ends at 14, 11); the order puts
    // restore-previous and background disposals after each other.
    for (int d : {2, 3, 1, 2, 0}) {
        FrameRecipe f = Frame(d * 2, d, 8, 8, 4, uint32_t(d + 3));
        f.control = true;
        f.disposal = d;
        g.frames.push_back(f);
    }
    ExpectSameAsGiflib(EncodeWithGiflib(g));
}

// The second frame reaches 6 + 12 = 18 and 8 + 9 = 17, so the image is expected to grow past the
// 10 x 10 screen to cover it.
TEST(GIFAgainstGiflib, FramesOutsideTheScreenEnlargeTheImage)
{
    GifRecipe g;
    g.width = 10;
    g.height = 10;
    g.globalMap = Palette(8, 4);
    g.frames.push_back(Frame(0, 0, 10, 10, 8, 1));
    g.frames.push_back(Frame(6, 8, 12, 9, 8, 2));
    Bytes file = EncodeWithGiflib(g);
    ExpectSameAsGiflib(file);
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(file));
    EXPECT_EQ(dec.ImageWidth(), 18);
    EXPECT_EQ(dec.ImageHeight(), 17);
}

// Files from another real encoder: ffmpeg's GIF writer crops frames to what
// changed and marks unchanged pixels transparent, with its own palettes.
TEST(GIFAgainstGiflib, AnimationsWrittenByFfmpeg)
{
    // The test is skipped rather than failed where no ffmpeg can be found on the path.
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ffmpeg is not installed";
    namespace fs = std::filesystem;
    // The process id keeps directories of parallel runs apart.
    fs::path dir = fs::temp_directory_path() / ("gif-ffmpeg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A plain looped test pattern, a transparent one whose palette is made from frame differences
    // and whose frames are cropped to changed rectangles, and a 64-colour Bayer-dithered one.
    const std::vector<std::pair<std::string, std::string>> recipes = {
        {"plain.gif", "-f lavfi -i testsrc=size=96x64:rate=10:duration=1.5 -loop 2"},
        {"transparent.gif",
         "-f lavfi -i testsrc2=size=80x60:rate=8:duration=1 -vf "
         "\"split[a][b];[a]palettegen=reserve_transparent=1:stats_mode=diff[p];[b][p]paletteuse=diff_mode=rectangle\" "
         "-loop 0"},
        {"dithered.gif", "-t 1 -f lavfi -i mandelbrot=size=120x90:rate=5 -vf "
                         "\"split[a][b];[a]palettegen=max_colors=64[p];[b][p]paletteuse=dither=bayer\""},
    };
    for (const auto& [name, args] : recipes) {
        SCOPED_TRACE(name);
        fs::path out = dir / name;
        // timeout bounds a stuck encoder, -nostdin and the redirect keep it off the terminal, -y
        // overwrites, and the quotes keep the path one argument.
        std::string cmd = "timeout 20 ffmpeg -nostdin -v error -y " + args + " '" + out.string() + "' </dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(out, std::ios::binary);
        // The whole output file is read into memory as the bytes to decode.
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(file.empty());
        ExpectSameAsGiflib(file);
    }
    fs::remove_all(dir);
}
