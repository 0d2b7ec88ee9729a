// Damaged, truncated and hostile input: the decoder keeps to the image, its
// tables and the data blocks, and refuses to allocate what a file only claims.
#include <gtest/gtest.h>

#include "GIFTestFiles.h"
#include "controls/gif/GIFComposer.h"
#include "controls/gif/GIFDecoder.h"

using namespace giftest;

namespace {

Bytes SmallAnimation()
{
    GifRecipe g;
    g.width = 12;
    g.height = 9;
    g.globalMap = Palette(16, 8);
    g.loop = 2;
    for (int i = 0; i < 3; ++i) {
        FrameRecipe f;
        f.left = i;
        f.top = i;
        f.width = 10;
        f.height = 7;
        f.interlaced = i == 1;
        f.pixels = Noise(70, 16, uint32_t(i + 1));
        f.control = true;
        f.disposal = i + 1;
        f.transparent = i == 2 ? 4 : -1;
        f.comment = i == 0 ? "hello" : "";
        if (i == 2)
            f.localMap = Palette(16, 9);
        g.frames.push_back(f);
    }
    return EncodeWithGiflib(g);
}

// Decodes and composes every frame, which touches every byte the decoder made.
void DecodeAndCompose(const Bytes& file)
{
    TGIFDecoder dec;
    if (!dec.Decode(file)) {
        EXPECT_EQ(dec.FrameCount(), 0);
        EXPECT_NE(dec.ErrorCode(), gifErrNone);
        return;
    }
    EXPECT_GT(dec.FrameCount(), 0);
    TGIFComposer comp;
    comp.Reset(dec);
    for (int n = 1; n <= dec.FrameCount(); ++n) {
        if (n > 1)
            comp.DisposeFrame(n - 1);
        comp.DrawFrame(n);
    }
}

} // namespace

TEST(GIFDamagedInput, EveryTruncationOfAnAnimation)
{
    Bytes full = SmallAnimation();
    TGIFDecoder whole;
    ASSERT_TRUE(whole.Decode(full));
    ASSERT_EQ(whole.FrameCount(), 3);
    int lastFrames = 0;
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + ptrdiff_t(n));
        TGIFDecoder dec;
        bool ok = dec.Decode(cut);
        if (n == 0) {
            EXPECT_EQ(dec.ErrorCode(), gifErrNoData);
        }
        if (ok) {
            // Frames only ever come in: a longer prefix never loses one.
            EXPECT_GE(dec.FrameCount(), lastFrames) << n;
            lastFrames = dec.FrameCount();
        }
        DecodeAndCompose(cut);
    }
}

TEST(GIFDamagedInput, FlippedBytesNeverReadOutsideTheInput)
{
    Bytes full = SmallAnimation();
    auto noise = Noise(full.size() * 8, 256, 77);
    size_t k = 0;
    for (int round = 0; round < 400; ++round) {
        Bytes bad = full;
        for (int flips = 0; flips < 1 + round % 6; ++flips) {
            size_t at = noise[k++ % noise.size()] * 7919u % bad.size();
            bad[at] = noise[k++ % noise.size()];
        }
        DecodeAndCompose(bad);
    }
}

TEST(GIFDamagedInput, EmptyAndOneByteFirstSubBlocks)
{
    Raw empty, tiny;
    // A zero-length first block ends the data: the descriptor that follows is
    // not taken for image data.
    empty.Header("GIF89a", 2, 1, 1).Control(0, 0, 0).Descriptor(0, 0, 2, 1).Add({2, 0});
    empty.Descriptor(0, 0, 2, 1).Image(2, {1, 1}).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(empty.bytes));
    ASSERT_EQ(dec.FrameCount(), 2);
    EXPECT_TRUE(dec.Frame(1).TransparentAt(0, 0));
    EXPECT_TRUE(dec.Frame(1).TransparentAt(1, 0));
    EXPECT_EQ(dec.Frame(2).FPixels, (std::vector<uint8_t>{1, 1}));

    // Blocks of one byte: codes straddle two and three blocks.
    tiny.Header("GIF89a", 7, 3, 3)
        .Descriptor(0, 0, 7, 3)
        .Image(3, {0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6}, 1)
        .Trailer();
    ASSERT_TRUE(dec.Decode(tiny.bytes));
    EXPECT_EQ(dec.Frame(1).FPixels,
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6}));
}

TEST(GIFDamagedInput, ShortNetscapeBlocks)
{
    for (Bytes app :
         {Bytes{3, 'N', 'E', 'T', 1, 1, 0}, Bytes{11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 1, 1, 0},
          Bytes{11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 2, 1, 9, 0},
          Bytes{11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0}}) {
        Raw r;
        r.Header("GIF89a", 1, 1, 1).Add({0x21, 0xFF}).Add(app).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
        TGIFDecoder dec;
        dec.Decode(r.bytes);
        EXPECT_EQ(dec.LoopCount(), 1);
    }
}

TEST(GIFDamagedInput, DamagedCodesEndTheFrameAsIfItsDataEnded)
{
    // min code size 2: clear 4, end 5, first free 6; codes are 3 bits wide.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<uint8_t> want; // the 4 pixels of a 4x1 frame
    };
    for (const Case& c : {
             Case{"code far past the next free one", {{4, 3}, {1, 3}, {7, 3}, {2, 3}}, {1, 0, 0, 0}},
             Case{"first code after clear is undefined", {{4, 3}, {6, 3}, {1, 3}}, {0, 0, 0, 0}},
             Case{"end code first", {{5, 3}, {1, 3}, {1, 3}}, {0, 0, 0, 0}},
             Case{
                 "repeated clears are skipped", {{4, 3}, {4, 3}, {4, 3}, {2, 3}, {3, 3}, {6, 3}, {5, 3}}, {2, 3, 2, 3}},
             Case{"code equal to the next free one", {{4, 3}, {1, 3}, {6, 3}, {1, 3}, {5, 3}}, {1, 1, 1, 1}},
             Case{"no clear code at the start", {{2, 3}, {2, 3}, {6, 3}, {5, 3}}, {2, 2, 2, 2}},
         }) {
        Raw r;
        r.Header("GIF89a", 4, 1, 2).Control(0, 0, 3).Descriptor(0, 0, 4, 1).Codes(2, c.codes);
        r.Descriptor(0, 0, 1, 1).Image(2, {2}).Trailer(); // a second frame must still be found
        TGIFDecoder dec;
        ASSERT_TRUE(dec.Decode(r.bytes)) << c.name;
        ASSERT_EQ(dec.FrameCount(), 2) << c.name;
        EXPECT_EQ(dec.Frame(1).FPixels, c.want) << c.name;
        EXPECT_EQ(dec.Frame(2).FPixels, (std::vector<uint8_t>{2})) << c.name;
    }
}

TEST(GIFDamagedInput, LongChainsStayInsideTheStack)
{
    // Codes that each extend the previous string by one pixel build a 4000-long
    // chain; the code-equals-next-free case walks it in full.
    std::vector<std::pair<int, int>> codes{{256, 9}, {7, 9}};
    int next = 258, width = 9;
    for (int i = 0; i < 3800; ++i) {
        codes.push_back({next, width});
        ++next;
        if (next == (1 << width) && width < 12)
            ++width;
    }
    Raw r;
    r.Header("GIF89a", 1000, 1, 8).Descriptor(0, 0, 1000, 1).Codes(8, codes).Trailer();
    TGIFDecoder dec;
    ASSERT_TRUE(dec.Decode(r.bytes));
    for (uint8_t p : dec.Frame(1).FPixels)
        ASSERT_EQ(p, 7);
}

TEST(GIFDamagedInput, HugeCanvasIsRefusedNotAllocated)
{
    Raw screen, offset;
    screen.Header("GIF89a", 65535, 65535, 1).Descriptor(0, 0, 1, 1).Image(2, {1}).Trailer();
    TGIFDecoder dec;
    EXPECT_FALSE(dec.Decode(screen.bytes));
    EXPECT_EQ(dec.ErrorCode(), gifErrBadData);

    // A small screen with a frame placed far away: that frame is dropped.
    offset.Header("GIF89a", 2, 2, 1).Descriptor(0, 0, 2, 2).Image(2, {1, 1, 1, 1});
    offset.Descriptor(65535, 65535, 16384, 16384).Image(2, {1}).Trailer();
    ASSERT_TRUE(dec.Decode(offset.bytes));
    EXPECT_EQ(dec.FrameCount(), 1);
    EXPECT_EQ(dec.ImageWidth(), 2);
}

TEST(GIFDamagedInput, TooManyPixelsInAllIsRefused)
{
    // Many large frames claim far more pixels than their few bytes hold; the
    // frames past the budget are dropped instead of allocated. (A small budget
    // here; the default one is the same rule at 256 Mi pixels.)
    Raw r;
    r.Header("GIF89a", 100, 100, 1);
    for (int i = 0; i < 256; ++i)
        r.Descriptor(0, 0, 100, 100).Add({2, 1, 0x0C, 0}); // clear, one pixel, end of data
    r.Trailer();
    TGIFDecoder dec;
    dec.MaxDecodedPixels = 100 * 100 * 7 + 50;
    ASSERT_TRUE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.FrameCount(), 7);
    dec.MaxCanvasPixels = 100 * 99;
    EXPECT_FALSE(dec.Decode(r.bytes));
    EXPECT_EQ(dec.ErrorCode(), gifErrBadData);
}
