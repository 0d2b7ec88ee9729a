// The decoder's reading rules on small hand-made files.
#include <gtest/gtest.h>

#include "GIFTestFiles.h"
#include "controls/gif/GIFDecoder.h"

using namespace giftest;

namespace {

// Returns count copies of value, for the pixel lists that Raw::Image takes.
std::vector<int> Pixels(int count, int value)
{
    return std::vector<int>(size_t(count), value);
}

// Cycles through the indices 0 to colours - 1; Ramp(10, 4) gives 0, 1, 2, 3, 0, 1, 2, 3, 0, 1.
std::vector<int> Ramp(int count, int colours)
{
    std::vector<int> v(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        v[size_t(i)] = i % colours;
    return v;
}

} // namespace

TEST(GIFDecoder, VersionIsTakenFromTheFifthByteOnly)
{
    // A '9' as fifth byte is expected to read as 89a even in "GIF99x", and a '7' or '0' as 87a,
    // whatever the other bytes are.
    for (auto [version, want] :
         {std::pair{"GIF89a", TGIFVersion::gvGIF89a}, std::pair{"GIF87a", TGIFVersion::gvGIF87a},
          std::pair{"GIF99x", TGIFVersion::gvGIF89a}, std::pair{"GIF80a", TGIFVersion::gvGIF87a}}) {
        Raw r;
        r.Header(version, 2, 2, 1).Descriptor(0, 0, 2, 2).Image(2, Pixels(4, 1)).Trailer();
        TGIFDecoder dec;
        ASSERT_TRUE(dec.Decode(r.bytes)) << version;
        EXPECT_EQ(dec.Version(), want) << version;
    }
}

// With no colour bits given the header has no global table: ColorBits is 0, the palette counts one
// entry, every entry is black, and pixel indices are still stored as read.
TEST(GIFDecoder, WithoutAnyColourTableThePaletteIsBlackWithOneEntry)
{
    Raw r;
    r.Header("GIF89a", 3, 1).Descriptor(0, 0, 3, 1).Image(2, {0, 1, 2}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    const TGIFFrame& f = dec.Frame(1);
    EXPECT_EQ(dec.ColorBits(), 0);
    EXPECT_EQ(f.FPaletteCount, 1);
    EXPECT_FALSE(f.FLocalPalette);
    for (const TGIFRGB& c : f.FPalette)
        EXPECT_EQ(c, TGIFRGB{});
    EXPECT_EQ(f.PixelAt(2, 0), 2);
}

TEST(GIFDecoder, LoopCountFromTheNetscapeBlock)
{
    // -1 writes no NETSCAPE block and is expected to read as a loop count of 1; 0, 1, 3 and 65535
    // are expected back unchanged.
    for (int loop : {-1, 0, 1, 3, 65535}) {
        GifRecipe g;
        g.width = g.height = 2;
        g.globalMap = Palette(2, 1);
        g.loop = loop;
        FrameRecipe f;
        f.width = f.height = 2;
        f.pixels = {0, 1, 1, 0};
        g.frames = {f, f};
        TGIFDecoder dec;
        ASSERT_TRUE(dec.Decode(EncodeWithGiflib(g)));
        EXPECT_EQ(dec.LoopCount(), loop < 0 ? 1 : loop);
    }
}

TEST(GIFDecoder, GraphicControlAppliesToTheNextImageOnly)
{
    Raw r;
    // Control takes disposal, delay in hundredths and transparent index (-1 for none), as the
    // expectations below bear out: Control(1, 7, 2) gives disposal 1, 70 ms and index 2.
    r.Header("GIF89a", 4, 1, 2)
        .Control(1, 7, 2)
        .Descriptor(0, 0, 4, 1)
        .Image(2, {0, 1, 2, 3})
        .Descriptor(0, 0, 4, 1)
        .Image(2, {0, 1, 2, 3})
        .Control(4, 0, -1)
        .Descriptor(0, 0, 4, 1)
        .Image(2, {0, 1, 2, 3})
        .Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    ASSERT_EQ(dec.FrameCount(), 3);
    EXPECT_EQ(dec.Frame(1).FDelay, 70u);
    EXPECT_EQ(dec.Frame(1).FDisposal, 1);
    EXPECT_TRUE(dec.Frame(1).FTransparent);
    EXPECT_EQ(dec.Frame(1).FTransparentIndex, 2);
    EXPECT_TRUE(dec.Frame(1).TransparentAt(2, 0));
    EXPECT_FALSE(dec.Frame(1).TransparentAt(1, 0));
    // The second image has no control block of its own, so it gets default values rather than
    // those of the first.
    EXPECT_EQ(dec.Frame(2).FDelay, 0u);
    EXPECT_EQ(dec.Frame(2).FDisposal, 0);
    EXPECT_FALSE(dec.Frame(2).FTransparent);
    // Without transparency no mask is built at all.
    EXPECT_TRUE(dec.Frame(2).FMask.empty());
    EXPECT_EQ(dec.Frame(3).FDisposal, 2); // 4 in the file reads as 2
    // One transparent frame is enough for the decoder as a whole to report transparency.
    EXPECT_TRUE(dec.HasTransparency());
}

TEST(GIFDecoder, DisposalValuesMap)
{
    for (auto [raw, want] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 2}, {6, 2}, {7, 2}}) {
        Raw r;
        r.Header("GIF89a", 1, 1, 1).Control(raw, 0, -1).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
        TGIFDecoder dec;
        ASSERT_TRUE(dec.Decode(r.bytes));
        EXPECT_EQ(dec.Frame(1).FDisposal, want) << raw;
    }
}

// The comment written before the second frame attaches only to that frame; the ones before and
// after stay empty.
TEST(GIFDecoder, CommentsBelongToTheNextImage)
{
    GifRecipe g;
    g.width = g.height = 1;
    g.globalMap = Palette(2, 1);
    FrameRecipe f;
    f.pixels = {1};
    g.frames = {f, f, f};
    g.frames[1].comment = "second";
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(EncodeWithGiflib(g)));
    EXPECT_EQ(dec.Frame(1).FComment, "");
    EXPECT_EQ(dec.Frame(2).FComment, "second");
    EXPECT_EQ(dec.Frame(3).FComment, "");
}

TEST(GIFDecoder, OneRowInterlacedImage)
{
    Raw r;
    // 0x40 is the interlace flag of the descriptor; with one row only the first interlace pass
    // holds data.
    r.Header("GIF89a", 5, 1, 3).Descriptor(0, 0, 5, 1, 0x40).Image(3, {1, 2, 3, 4, 5}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_TRUE(dec.Frame(1).FInterlaced);
    EXPECT_EQ(dec.Frame(1).FPixels, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(GIFDecoder, TransparentFrameCutHalfwayHasTransparentLowerPixels)
{
    Raw r;
    // 4x4, transparent index 9 never used; the data holds 8 pixels and then ends.
    r.Header("GIF89a", 4, 4, 4).Control(0, 0, 9).Descriptor(0, 0, 4, 4).Image(4, Pixels(8, 3), 255, false).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    const TGIFFrame& f = dec.Frame(1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(f.TransparentAt(x, y), y >= 2) << x << "," << y;
            EXPECT_EQ(f.PixelAt(x, y), y >= 2 ? 0 : 3);
        }
}

TEST(GIFDecoder, ExtraPixelsAreDiscardedAndTheNextFrameStillReads)
{
    Raw r;
    // Ten pixels go into a 2 x 2 frame: the first four are kept, the other six dropped, and the
    // frame after is still found.
    r.Header("GIF89a", 2, 2, 2).Descriptor(0, 0, 2, 2).Image(2, Ramp(10, 4));
    r.Descriptor(0, 0, 2, 1).Image(2, {3, 2}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    ASSERT_EQ(dec.FrameCount(), 2);
    EXPECT_EQ(dec.Frame(1).FPixels, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(dec.Frame(2).FPixels, (std::vector<uint8_t>{3, 2}));
}

TEST(GIFDecoder, FirstImageOnlyLoadsOneFrame)
{
    Raw r;
    r.Header("GIF89a", 1, 1, 1);
    for (int i = 0; i < 3; ++i)
        r.Descriptor(0, 0, 1, 1).Image(2, {1});
    r.Trailer();
    TGIFDecoder dec;
    // FirstImageOnly stops the load after the first frame, so three images give one.
    dec.FirstImageOnly = true;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
}

TEST(GIFDecoder, AtMost256Frames)
{
    Raw r;
    r.Header("GIF89a", 1, 1, 1);
    // Alternating indices in 300 frames; everything after the 256th is left out.
    for (int i = 0; i < 300; ++i)
        r.Descriptor(0, 0, 1, 1).Image(2, {i & 1});
    r.Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 256);
}

TEST(GIFDecoder, OversizedSecondFrameIsDroppedAndTheFirstKept)
{
    Raw r;
    r.Header("GIF89a", 2, 2, 1).Descriptor(0, 0, 2, 2).Image(2, {1, 0, 0, 1});
    // A 20000-pixel-wide frame is dropped while the load still succeeds with no error code.
    r.Descriptor(0, 0, 20000, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
    EXPECT_EQ(dec.ErrorCode(), gifErrNone);
}

TEST(GIFDecoder, MinimumCodeSizeAbove11DropsTheFrame)
{
    Raw r;
    r.Header("GIF89a", 1, 1, 1).Descriptor(0, 0, 1, 1).Image(2, {1});
    // 12 as the minimum code size, then one data block holding a zero byte and the terminator; the
    // frame is dropped and the first frame stays.
    r.Descriptor(0, 0, 1, 1).Add({12, 1, 0, 0}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
}

TEST(GIFDecoder, WideCodesOfMinimumSize11)
{
    Raw r;
    // Minimum code size 11 starts with 12-bit codes, which still carry byte values such as 200 and
    // 255.
    r.Header("GIF89a", 3, 1, 1).Descriptor(0, 0, 3, 1).Image(11, {1, 200, 255}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.Frame(1).FPixels, (std::vector<uint8_t>{1, 200, 255}));
}

TEST(GIFDecoder, LoadFailures)
{
    struct Case {
        const char* name;
        Bytes bytes;
        uint8_t code;
    };
    // Each file breaks one rule; every case must fail with no frames and its listed error code.
    Raw noImage, zeroWidth, shortHeader, shortScreen, shortGlobal, notGif;
    noImage.Header("GIF89a", 1, 1, 1).Trailer();
    zeroWidth.Header("GIF89a", 1, 1, 1).Descriptor(0, 0, 1, 1).Image(2, {1});
    zeroWidth.Descriptor(0, 0, 0, 1).Image(2, {1}).Trailer();
    shortHeader.Add({'G', 'I', 'F', '8'});
    // Six signature bytes and only three of the seven screen-descriptor bytes.
    shortScreen.Add({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1});
    // Eight colour bits ask for a 768-byte global table; 100 of its bytes are cut off.
    shortGlobal.Header("GIF89a", 1, 1, 8);
    shortGlobal.bytes.resize(shortGlobal.bytes.size() - 100);
    // Only the signature is wrong; the rest is a valid file.
    notGif.Header("PNG89a", 1, 1, 1).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    for (const Case& c :
         {Case{"empty", {}, gifErrNoData}, Case{"no image", noImage.bytes, gifErrBadData},
          Case{"zero width", zeroWidth.bytes, gifErrBadData}, Case{"short header", shortHeader.bytes, gifErrBadData},
          Case{"short screen", shortScreen.bytes, gifErrBadData},
          Case{"short global table", shortGlobal.bytes, gifErrBadData}, Case{"not gif", notGif.bytes, gifErrBadData}}) {
        TGIFDecoder dec;
        EXPECT_FALSE(dec.Decode(c.bytes)) << c.name;
        EXPECT_EQ(dec.ErrorCode(), c.code) << c.name;
        EXPECT_EQ(dec.FrameCount(), 0) << c.name;
    }
}

TEST(GIFDecoder, ShortLocalTableLeavesBlackEntries)
{
    Raw r;
    // 0x80 | 7 declares a local table of 2^(7 + 1) = 256 entries, of which the file holds one.
    r.Header("GIF89a", 1, 1).Descriptor(0, 0, 1, 1, 0x80 | 7);
    r.Add({10, 20, 30}); // one entry of 256, then the file ends
    TGIFDecoder dec;
    // The image data is missing too: the frame is kept with index 0.
    ASSERT_TRUE(dec.Decode(r.bytes));
    const TGIFFrame& f = dec.Frame(1);
    EXPECT_EQ(f.FPaletteCount, 256);
    EXPECT_EQ(f.FPalette[0], (TGIFRGB{10, 20, 30}));
    EXPECT_EQ(f.FPalette[1], TGIFRGB{});
    // ColorBits follows the depth of this local table, as the header has no global one.
    EXPECT_EQ(dec.ColorBits(), 8);
}

TEST(GIFDecoder, UnknownExtensionLabelsAreScannedNotSkipped)
{
    Raw r;
    // Label 0x99 is unknown: the pair (0x21 0x99) is consumed and the loop goes
    // on with the next two bytes, so the image right behind it is found.
    r.Header("GIF89a", 1, 1, 1).Add({0x21, 0x99}).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
}

TEST(GIFDecoder, PlainTextAndOtherApplicationBlocksAreSkipped)
{
    Raw r;
    r.Header("GIF89a", 1, 1, 1);
    // The plain-text block's header and data bytes are all 0x2C, the image separator; they must be
    // skipped as blocks, not scanned for separators.
    r.Add({0x21, 0x01, 12}).Add(Bytes(12, 0x2C)).Add({3, 0x2C, 0x2C, 0x2C, 0});
    // An application block with an identifier other than NETSCAPE, whose data holds separator,
    // trailer and extension bytes, must be skipped without changing the loop count.
    r.Add({0x21, 0xFF, 11}).Add(Bytes{'X', 'M', 'P', ' ', 'D', 'a', 't', 'a', 'X', 'M', 'P'});
    r.Add({2, 0x2C, 0x3B, 1, 0x21, 0});
    r.Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
    EXPECT_EQ(dec.LoopCount(), 1);
}

TEST(GIFDecoder, ProgressHandlerCanStopTheLoad)
{
    Raw r;
    r.Header("GIF89a", 1, 1, 1).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    int calls = 0;
    int64_t lastTotal = 0;
    // The second call clears keep, which ends the load as aborted with no frames; total is the
    // size of the whole input.
    dec.OnProgress = [&](TGIFDecoder&, int64_t, int64_t total, int percent, bool& keep) {
        ++calls;
        lastTotal = total;
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 100);
        if (calls == 2)
            keep = false;
    };
    EXPECT_FALSE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.ErrorCode(), gifErrAborted);
    EXPECT_EQ(dec.FrameCount(), 0);
    EXPECT_EQ(lastTotal, int64_t(r.bytes.size()));
}

TEST(GIFDecoder, ProgressInsideLargeFramesEvery32ndRow)
{
    // Two-colour noise keeps the compressed data large enough that the row progress inside the
    // frame is reached.
    GifRecipe g;
    g.width = 400;
    g.height = 300;
    g.globalMap = Palette(2, 1);
    FrameRecipe f;
    f.width = 400;
    f.height = 300;
    f.pixels = Noise(400 * 300, 2, 1);
    g.frames = {f};
    Bytes file = EncodeWithGiflib(g);
    TGIFDecoder dec;
    int calls = 0;
    dec.OnProgress = [&](TGIFDecoder&, int64_t, int64_t, int, bool&) { ++calls; };
    ASSERT_TRUE(dec.Decode(file));
    // rows 0, 32, ..., 288 (10), plus the block loop's calls (2) and the final one
    EXPECT_EQ(calls, 10 + 2 + 1);
}

TEST(GIFDecoder, ANewLoadForgetsThePreviousFile)
{
    Raw first, second;
    // Eight colour bits give a 256-entry global table, followed by a NETSCAPE block whose
    // sub-block {1, 5, 0} asks for 5 loops.
    first.Header("GIF89a", 1, 1, 8)
        .Add({0x21, 0xFF, 11})
        .Add(Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'});
    first.Add({3, 1, 5, 0, 0}).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    // Bytes 13 to 780 are the global table (6 signature bytes and 7 descriptor bytes before it,
    // 256 x 3 bytes long), filled with 0x77.
    for (size_t i = 13; i < 13 + 768; ++i)
        first.bytes[i] = 0x77;
    second.Header("GIF87a", 1, 1, 1).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(first.bytes));
    EXPECT_EQ(dec.LoopCount(), 5);
    // The second file has neither table nor NETSCAPE block, so the loop count and palettes must
    // not keep the first file's values.
    ASSERT_TRUE(dec.Decode(second.bytes));
    EXPECT_EQ(dec.LoopCount(), 1);
    EXPECT_EQ(dec.GlobalPalette()[200], TGIFRGB{});
    EXPECT_EQ(dec.Frame(1).FPalette[200], TGIFRGB{});
}
