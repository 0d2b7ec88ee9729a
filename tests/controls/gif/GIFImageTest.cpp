// The animated image control: frame timing with an injected clock, looping,
// frame selection, loading, and how it paints in each drawing mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/EventPump.h"
#include "GIFTestFiles.h"
#include "controls/gif/GIFImage.h"

using testsupport::PumpFor;
using testsupport::PumpUntil;

using namespace giftest;

namespace {

// Frames of one colour each (palette entry = frame number), delays in
// hundredths, all covering the whole w x h screen.
Bytes Animation(int frames, std::vector<int> delays = {}, int loop = -1, int w = 4, int h = 4)
{
    // Frame i is filled with index i + 1, so the composition's colour tells which frame is
    // showing; missing delays are 0.
    GifRecipe g;
    g.width = w;
    g.height = h;
    g.globalMap = Palette(16, 3);
    g.loop = loop;
    for (int i = 0; i < frames; ++i) {
        FrameRecipe f;
        f.width = w;
        f.height = h;
        f.pixels.assign(size_t(w) * size_t(h), uint8_t(i + 1));
        f.control = true;
        f.delay = i < int(delays.size()) ? delays[size_t(i)] : 0;
        g.frames.push_back(f);
    }
    return EncodeWithGiflib(g);
}

// A clock the test moves: each read adds `step` milliseconds.
struct FakeClock {
    // Starts at 1000 and moves by step after each read, so two reads around one drawing measure
    // step milliseconds.
    int64_t now = 1000;
    int64_t step = 0;
    int64_t operator()()
    {
        int64_t t = now;
        now += step;
        return t;
    }
};

// The background is filled before painting, so anything the control leaves transparent or
// unpainted shows through in that colour.
QImage Render(TGIFImage& image, QColor background = Qt::red)
{
    QImage out(image.width(), image.height(), QImage::Format_ARGB32_Premultiplied);
    out.fill(background);
    QPainter p(&out);
    image.PaintTo(p);
    return out;
}

// Packs the palette entry as an opaque ARGB value, to compare with QImage pixels and the
// composition.
uint32_t Colour(const TGIFImage& image, int frame, int index)
{
    const TGIFRGB& c = image.Frame(frame).FPalette[size_t(index)];
    return 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
}

} // namespace

TEST(TGIFImage, NewControlDefaults)
{
    TGIFImage image;
    EXPECT_EQ(image.width(), 105);
    EXPECT_EQ(image.height(), 105);
    EXPECT_TRUE(image.Empty());
    EXPECT_TRUE(image.DoubleBuffered());
    EXPECT_EQ(image.Speed(), 100);
    EXPECT_FALSE(image.Animate());
    EXPECT_TRUE(image.Visible());
    EXPECT_EQ(image.Version(), TGIFVersion::gvGIF87a);
    EXPECT_EQ(image.AnimationTimer(), nullptr);
}

TEST(TGIFImage, FrameIntervalFollowsDelaySpeedAndDrawingTime)
{
    struct Case {
        int delayCs, speed, drawMs;
        uint32_t want;
    };
    // The table shows delays under 5 hundredths taken as 50 ms, scaled by 100 / speed and reduced
    // by drawing time, with 1 ms as the floor: delay 20 at speed 200 gives 100, delay 0 drawn in 7
    // ms gives 43, delay 0 at speed 1000 is 5 ms and drawing 6 ms gives 1.
    for (const Case& c : {Case{0, 100, 0, 50}, Case{1, 100, 0, 50}, Case{4, 100, 0, 50}, Case{20, 100, 0, 200},
                          Case{20, 200, 0, 100}, Case{20, 50, 0, 400}, Case{20, 100, 30, 170}, Case{0, 100, 7, 43},
                          // drawing slower than the frame: the shortest interval, not a wrapped one
                          Case{20, 100, 500, 1}, Case{0, 1000, 6, 1}}) {
        TGIFImage image;
        FakeClock clock;
        // std::ref makes the control read this clock, so changing step below takes effect.
        image.SetTickCount(std::ref(clock));
        ASSERT_TRUE(image.LoadFromStream(Animation(2, {c.delayCs, c.delayCs})));
        image.SetSpeed(c.speed);
        image.SetAnimate(true);
        ASSERT_NE(image.AnimationTimer(), nullptr);
        // The step is set only after animation starts, so only the drawing done in NextFrame is
        // timed with drawMs.
        clock.step = c.drawMs;
        image.NextFrame();
        ASSERT_NE(image.AnimationTimer(), nullptr);
        EXPECT_EQ(image.AnimationTimer()->Interval(), c.want)
            << "delay " << c.delayCs << " speed " << c.speed << " draw " << c.drawMs;
    }
}

TEST(TGIFImage, SpeedIsAtLeastOne)
{
    TGIFImage image;
    for (int v : {0, -5}) {
        // Resetting to 50 first shows that 0 and -5 are each raised to 1, not left at an earlier
        // value.
        image.SetSpeed(50);
        image.SetSpeed(v);
        EXPECT_EQ(image.Speed(), 1);
    }
}

TEST(TGIFImage, LoopCountTwoPlaysTwoPassesThenLoopRestarts)
{
    TGIFImage image;
    FakeClock clock;
    image.SetTickCount(std::ref(clock));
    ASSERT_TRUE(image.LoadFromStream(Animation(3, {}, 2)));
    EXPECT_EQ(image.LoopCount(), 2);
    int wraps = 0;
    image.OnWrapAnimation = [&](TGIFImage*) { ++wraps; };
    image.SetAnimate(true);
    std::vector<int> shown;
    // The loop ends as soon as the control drops its timer after the last pass.
    for (int tick = 0; tick < 20 && image.AnimationTimer(); ++tick) {
        image.NextFrame();
        shown.push_back(image.Composition().PixelAt(0, 0) == Colour(image, 1, 1)   ? 1
                        : image.Composition().PixelAt(0, 0) == Colour(image, 2, 2) ? 2
                                                                                   : 3);
    }
    // The first tick only arms the next one; then frames 2, 3, 1, 2, 3.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(wraps, 2);
    EXPECT_EQ(image.AnimationTimer(), nullptr);
    // After the last pass CurrentFrame is one past the last of the three frames.
    EXPECT_EQ(image.CurrentFrame(), 4);
    // Turning Loop on goes back to frame 1 and creates a timer again.
    image.SetLoop(true);
    EXPECT_EQ(image.CurrentFrame(), 1);
    ASSERT_NE(image.AnimationTimer(), nullptr);
    image.NextFrame();
    EXPECT_EQ(image.Composition().PixelAt(0, 0), Colour(image, 1, 1));
}

TEST(TGIFImage, LoopCountZeroAndLoopPlayWithoutEnd)
{
    for (bool loopProperty : {false, true}) {
        TGIFImage image;
        // With the Loop property on, a file asking for a single pass still plays without end.
        ASSERT_TRUE(image.LoadFromStream(Animation(2, {}, loopProperty ? 1 : 0)));
        image.SetLoop(loopProperty);
        image.SetAnimate(true);
        for (int i = 0; i < 25; ++i)
            image.NextFrame();
        EXPECT_NE(image.AnimationTimer(), nullptr);
    }
}

TEST(TGIFImage, SingleFrameNeverCreatesATimer)
{
    QWidget parent;
    parent.resize(50, 50);
    // The parent owns the control and deletes it when it goes out of scope.
    auto* image = new TGIFImage(&parent);
    ASSERT_TRUE(image->LoadFromStream(Animation(1)));
    image->SetAnimate(true);
    parent.show();
    PumpFor(50);
    EXPECT_EQ(image->AnimationTimer(), nullptr);
    EXPECT_FALSE(image->Animated());
}

TEST(TGIFImage, ThePlayedAnimationEndsOnItsLastFrameOnScreen)
{
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded timer" : "window timer");
        QWidget parent;
        parent.resize(60, 60);
        auto* image = new TGIFImage(&parent);
        image->SetThreaded(threaded);
        ASSERT_TRUE(image->LoadFromStream(Animation(4, {}, 3, 8, 8)));
        // Speed 1000 makes the expected run a few dozen milliseconds, well inside the pump's
        // deadline.
        image->SetSpeed(1000); // 5 ms frames
        int wraps = 0;
        image->OnWrapAnimation = [&](TGIFImage*) { ++wraps; };
        image->SetAnimate(true);
        parent.show();
        // Waits for all three passes to end and the timer to go, for both the threaded and the
        // window timer.
        ASSERT_TRUE(PumpUntil([&] { return wraps == 3 && !image->AnimationTimer(); }));
        EXPECT_EQ(image->Composition().PixelAt(0, 0), Colour(*image, 4, 4));
        QImage shot = image->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shot.pixel(1, 1), Colour(*image, 4, 4));
    }
}

TEST(TGIFImage, CurrentFrameOutOfRangeSetsErrorFive)
{
    TGIFImage image;
    ASSERT_TRUE(image.LoadFromStream(Animation(3)));
    // 0, 4 and -1 all fall outside 1 to 3: each sets the error and leaves frame 1 showing.
    for (int n : {0, 4, -1}) {
        image.SetCurrentFrame(n);
        EXPECT_EQ(image.ErrorCode(), gifErrFrameRange);
        EXPECT_EQ(image.CurrentFrame(), 1);
    }
    int changes = 0;
    image.OnChange = [&](TGIFImage*) { ++changes; };
    // A valid frame number changes the frame, raises OnChange once and composes that frame.
    image.SetCurrentFrame(3);
    EXPECT_EQ(image.CurrentFrame(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(image.Composition().PixelAt(0, 0), Colour(image, 3, 3));
}

TEST(TGIFImage, SwitchingAnimateOffReturnsToFrameOne)
{
    TGIFImage image;
    ASSERT_TRUE(image.LoadFromStream(Animation(5)));
    image.SetAnimate(true);
    // The first tick only arms the timer, so three ticks show frames 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        image.NextFrame(); // frame 3 on screen
    EXPECT_EQ(image.Composition().PixelAt(0, 0), Colour(image, 3, 3));
    image.SetAnimate(false);
    EXPECT_EQ(image.CurrentFrame(), 1);
    EXPECT_EQ(image.AnimationTimer(), nullptr);
    EXPECT_EQ(image.Composition().PixelAt(0, 0), Colour(image, 1, 1));
}

TEST(TGIFImage, LoadingFailuresAndAMissingFile)
{
    TGIFImage image;
    ASSERT_TRUE(image.LoadFromStream(Animation(2)));
    // A missing file fails with its own error code but keeps the image already loaded.
    EXPECT_FALSE(image.LoadFromFile("/nonexistent/folder/picture.gif"));
    EXPECT_EQ(image.ErrorCode(), gifErrFileNotFound);
    EXPECT_FALSE(image.Empty()); // the shown image stays
    EXPECT_EQ(image.FrameCount(), 2);

    // A failed load from a stream empties the control, unlike a failed file load.
    EXPECT_FALSE(image.LoadFromStream(Bytes{}));
    EXPECT_EQ(image.ErrorCode(), gifErrNoData);
    EXPECT_TRUE(image.Empty());
    EXPECT_FALSE(image.LoadFromStream(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'}));
    EXPECT_EQ(image.ErrorCode(), gifErrBadData);

    // A handler that clears keep aborts the load, and the control is left empty.
    image.OnProgress = [](TGIFImage*, int64_t, int64_t, int, bool& keep) { keep = false; };
    EXPECT_FALSE(image.LoadFromStream(Animation(2)));
    EXPECT_EQ(image.ErrorCode(), gifErrAborted);
    EXPECT_TRUE(image.Empty());
}

TEST(TGIFImage, LoadFromFileAndFormData)
{
    QTemporaryDir dir;
    QString name = dir.filePath("logo.gif");
    Bytes file = Animation(2, {}, 5);
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
    }
    TGIFImage image;
    ASSERT_TRUE(image.LoadFromFile(name));
    EXPECT_EQ(image.ErrorCode(), gifErrNone);
    EXPECT_EQ(image.LoopCount(), 5);
    EXPECT_EQ(image.Version(), TGIFVersion::gvGIF89a);

    TGIFImage copy;
    // Copying through WriteData and ReadData keeps the original file bytes unchanged.
    copy.ReadData(image.WriteData());
    EXPECT_EQ(copy.FrameCount(), 2);
    EXPECT_EQ(copy.Data(), file);
    TGIFImage assigned;
    assigned.Assign(&image);
    EXPECT_EQ(assigned.FrameCount(), 2);
    // Assigning nullptr clears the control.
    assigned.Assign(nullptr);
    EXPECT_TRUE(assigned.Empty());
    QImage first = image.GetFirstBitmap();
    ASSERT_FALSE(first.isNull());
    // The first bitmap is an indexed image, so its pixel index is the frame's palette index 1.
    EXPECT_EQ(first.pixelIndex(0, 0), 1);
}

TEST(TGIFImage, DestinationRectangles)
{
    struct Case {
        const char* name;
        int imgW, imgH, ctlW, ctlH;
        bool center, stretch, ratio, bigOnly, tile;
        QRect want;
    };
    for (const Case& c : {
             // Centring puts (100 - 40) / 2 = 30 and (100 - 30) / 2 = 35 at the top left, going
             // negative when the image is larger; the ratio cases scale 100 x 50 by 2 to 200 x 100
             // and centre it at y = 50.
             Case{"natural", 40, 30, 100, 100, false, false, false, false, false, QRect(0, 0, 40, 30)},
             Case{"centred", 40, 30, 100, 100, true, false, false, false, false, QRect(30, 35, 40, 30)},
             Case{"centred larger", 120, 90, 100, 80, true, false, false, false, false, QRect(-10, -5, 120, 90)},
             Case{"ratio", 100, 50, 200, 200, false, false, true, false, false, QRect(0, 50, 200, 100)},
             Case{"ratio wide", 50, 100, 200, 200, false, false, true, false, false, QRect(50, 0, 100, 200)},
             Case{"stretch", 40, 30, 100, 100, false, true, false, false, false, QRect(0, 0, 100, 100)},
             Case{"big only, small image", 40, 30, 100, 100, false, true, false, true, false, QRect(0, 0, 40, 30)},
             Case{"big only, large image", 140, 130, 100, 100, false, true, false, true, false, QRect(0, 0, 100, 100)},
             Case{"tile", 40, 40, 100, 90, false, false, false, false, true, QRect(0, 0, 100, 90)},
         }) {
        TGIFImage image;
        image.resize(c.ctlW, c.ctlH);
        ASSERT_TRUE(image.LoadFromStream(Animation(1, {}, -1, c.imgW, c.imgH))) << c.name;
        image.SetCenter(c.center);
        image.SetStretch(c.stretch);
        image.SetStretchRatio(c.ratio);
        image.SetStretchBigOnly(c.bigOnly);
        image.SetTile(c.tile);
        Render(image); // painting settles whether stretching is in effect
        EXPECT_EQ(image.GetDestRect(), c.want) << c.name;
    }
}

TEST(TGIFImage, TileDrawsThreeColumnsAndThreeRows)
{
    GifRecipe g;
    g.width = g.height = 40;
    g.globalMap = Palette(4, 1);
    FrameRecipe f;
    f.width = f.height = 40;
    f.pixels.assign(1600, 1);
    // A different index at (0, 0) marks where each tile starts.
    f.pixels[0] = 2; // a marker at each tile's corner
    g.frames = {f};
    TGIFImage image;
    image.resize(100, 90);
    ASSERT_TRUE(image.LoadFromStream(EncodeWithGiflib(g)));
    image.SetTile(true);
    QImage shot = Render(image);
    // 40-pixel tiles in a 100 x 90 control start at 0, 40 and 80 across and down, the third ones
    // clipped.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(shot.pixel(col * 40, row * 40), Colour(image, 1, 2)) << row << "," << col;
}

TEST(TGIFImage, TransparentFirstFrameShowsWhatIsBehindUnlessOpaque)
{
    GifRecipe g;
    g.width = g.height = 4;
    g.globalMap = {{0, 0, 255}, {0, 255, 0}};
    FrameRecipe f;
    f.width = f.height = 4;
    f.pixels = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    f.control = true;
    f.transparent = 0;
    g.frames = {f};
    TGIFImage image;
    image.resize(4, 4);
    ASSERT_TRUE(image.LoadFromStream(EncodeWithGiflib(g)));
    QImage shot = Render(image, Qt::red);
    // Index 0 is transparent, so the red background shows at (0, 0).
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(1, 0), qRgb(0, 255, 0));
    // Opaque fills transparent pixels with the control's colour instead of leaving them to the
    // background.
    image.SetOpaque(true);
    image.SetColor(Qt::yellow);
    shot = Render(image, Qt::red);
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 0));
    // An invisible control paints nothing, so even opaque pixels show the red background.
    image.SetVisible(false);
    shot = Render(image, Qt::red);
    EXPECT_EQ(shot.pixel(1, 0), qRgb(255, 0, 0));
}

TEST(TGIFImage, BackgroundDisposalWithoutTransparencyLeavesBlack)
{
    GifRecipe g;
    g.width = g.height = 6;
    g.globalMap = Palette(4, 9);
    FrameRecipe a;
    a.width = a.height = 6;
    a.pixels.assign(36, 1);
    FrameRecipe b;
    b.left = b.top = 2;
    b.width = b.height = 2;
    b.pixels.assign(4, 2);
    b.control = true;
    // Frame b is disposed to background, and since no frame is transparent its 2 x 2 area is
    // expected to turn black.
    b.disposal = 2;
    FrameRecipe c;
    c.width = c.height = 1;
    c.pixels = {3};
    g.frames = {a, b, c};
    TGIFImage image;
    image.resize(6, 6);
    ASSERT_TRUE(image.LoadFromStream(EncodeWithGiflib(g)));
    image.SetAnimate(true);
    image.NextFrame(); // arms
    image.NextFrame(); // frame 2
    image.NextFrame(); // frame 3, after frame 2's disposal
    QImage shot = Render(image);
    EXPECT_EQ(shot.pixel(2, 2), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(3, 3), qRgb(0, 0, 0));
    // Pixels outside frame b's area keep frame a's colour, and (0, 0) holds frame c's single
    // pixel.
    EXPECT_EQ(shot.pixel(5, 5), Colour(image, 1, 1));
    EXPECT_EQ(shot.pixel(0, 0), Colour(image, 3, 3));
}

TEST(TGIFImage, AutoSizeTakesTheImageSize)
{
    TGIFImage image;
    image.move(7, 9);
    image.SetAutoSize(true);
    ASSERT_TRUE(image.LoadFromStream(Animation(1, {}, -1, 33, 21)));
    // AutoSize keeps the position and takes the 33 x 21 image size.
    EXPECT_EQ(image.geometry(), QRect(7, 9, 33, 21));
}

TEST(TGIFImage, ClickEvents)
{
    TGIFImage image;
    image.resize(20, 20);
    int clicks = 0, doubles = 0;
    image.OnClick = [&](TGIFImage*) { ++clicks; };
    image.OnDblClick = [&](TGIFImage*) { ++doubles; };
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    // Only the left button counts as a click; the right-button click leaves the counter at 1.
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    QTest::mouseDClick(&image, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubles, 1);
}
