// TAnimate: opening clips, the stop-count rule, plays that run out, the
// "Cannot open AVI" failures and the drawing of a transparent, centred frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "controls/widgets/Animate.h"
#include "controls/widgets/AviWriter.h"

using namespace controls;

namespace {

const QString ClipDir = QStringLiteral(OSTRAND_SOURCE_DIR "/assets/clips/");

struct Counts {
    int open = 0, close = 0, start = 0, stop = 0;
    void attach(TAnimate& a)
    {
        a.OnOpen = [this](QObject*) { ++open; };
        a.OnClose = [this](QObject*) { ++close; };
        a.OnStart = [this](QObject*) { ++start; };
        a.OnStop = [this](QObject*) { ++stop; };
    }
};

void deliver()
{
    QCoreApplication::processEvents();
}

// A clip of `frames` frames, each filled with its own index, in a temporary folder.
QString writeClip(const QTemporaryDir& dir, const QString& name, int frames)
{
    std::vector<std::vector<uint8_t>> f;
    for (int i = 0; i < frames; ++i)
        f.push_back(std::vector<uint8_t>(8 * 6, uint8_t(i + 1)));
    std::vector<AviRgb> palette(64);
    for (int i = 0; i < 64; ++i)
        palette[i] = {uint8_t(i * 4), 0, 0};
    auto bytes = WriteAvi(8, 6, palette, f);
    QString path = dir.filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

} // namespace

TEST(Animate, DefaultsAndCommonClip)
{
    TAnimate a;
    EXPECT_EQ(a.size(), QSize(100, 80));
    EXPECT_TRUE(a.Center());
    EXPECT_TRUE(a.Transparent());
    EXPECT_TRUE(a.AutoSize());
    EXPECT_EQ(a.StartFrame(), 1);
    EXPECT_FALSE(a.Open());
    Counts n;
    n.attach(a);
    a.SetCommonAVI(aviCopyFile);
    EXPECT_TRUE(a.Open());
    EXPECT_EQ(n.open, 1);
    EXPECT_GE(a.FrameCount(), 26);
    EXPECT_EQ(a.StopFrame(), a.FrameCount());
    EXPECT_EQ(a.size(), QSize(a.FrameWidth(), a.FrameHeight())); // auto size
    for (TCommonAVI avi :
         {aviFindFolder, aviFindFile, aviFindComputer, aviCopyFiles, aviRecycleFile, aviEmptyRecycle, aviDeleteFile}) {
        a.SetCommonAVI(avi);
        EXPECT_TRUE(a.Open()) << CommonAviId(avi);
    }
    a.SetCommonAVI(aviNone); // back to none closes the clip
    EXPECT_FALSE(a.Open());
    EXPECT_EQ(n.close, n.open);
}

TEST(Animate, StopGivesOneOnStop)
{
    TAnimate a;
    Counts n;
    n.attach(a);
    a.SetCommonAVI(aviCopyFile);
    deliver();
    n = {};
    n.attach(a);
    a.SetActive(true);
    deliver();
    EXPECT_EQ(n.start, 1);
    EXPECT_TRUE(a.Active());
    a.Stop();
    EXPECT_EQ(n.stop, 1);
    EXPECT_FALSE(a.Active());
    deliver(); // the engine's own stop report of the one-frame play is swallowed
    EXPECT_EQ(n.stop, 1);
    EXPECT_EQ(a.CurrentFrame(), a.StartFrame() - 1);
}

TEST(Animate, StopWithoutClipKeepsTheNextGenuineStop)
{
    TAnimate a;
    Counts n;
    n.attach(a);
    a.Stop(); // nothing open: the engine refuses, so nothing will be reported
    deliver();
    EXPECT_EQ(n.stop, 1);
    a.SetCommonAVI(aviFindFolder);
    deliver();
    a.Play(1, 3, 1);
    for (int i = 0; i < 5; ++i)
        a.Player().Step();
    deliver();
    EXPECT_EQ(n.stop, 3); // the seek of the reset, then the end of the play
    EXPECT_FALSE(a.Active());
}

TEST(Animate, CountedPlayRunsOutEndlessPlayLoops)
{
    TAnimate a;
    Counts n;
    a.SetCommonAVI(aviFindFile);
    deliver();
    n.attach(a);
    a.Play(2, 4, 2);
    EXPECT_EQ(a.CurrentFrame(), 1);
    std::vector<int> seen;
    while (a.Player().IsPlaying() && seen.size() < 20) {
        a.Player().Step();
        seen.push_back(a.CurrentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 1, 2, 3, 3}));
    EXPECT_TRUE(a.Active()); // until the report arrives
    deliver();
    EXPECT_EQ(n.start, 1);
    EXPECT_EQ(n.stop, 1);
    EXPECT_FALSE(a.Active());

    // Ranges the clip does not have are refused: nothing starts, nothing will stop.
    for (auto [from, to] : {std::pair{50, 60}, std::pair{5, 3}, std::pair{0, 2}}) {
        a.Play(from, to, 1);
        EXPECT_FALSE(a.Active()) << from << "-" << to;
    }
    deliver();
    EXPECT_EQ(n.start, 1);
    EXPECT_EQ(n.stop, 1);

    a.SetActive(true); // Repetitions 0: endless, StopFrame = the last frame
    for (int i = 0; i < 3 * a.FrameCount(); ++i)
        a.Player().Step();
    EXPECT_TRUE(a.Player().IsPlaying());
    a.SetStopFrame(0); // changing the range stops
    EXPECT_FALSE(a.Active());
    a.Play(1, 0, 1); // stop frame 0 means the last frame
    while (a.Player().IsPlaying())
        a.Player().Step();
    EXPECT_EQ(a.CurrentFrame(), a.FrameCount() - 1);
}

TEST(Animate, FileClipsAndFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeClip(dir, QStringLiteral("Clip29.avi"), 29);
    TAnimate a;
    a.SetStartFrame(7);
    Counts n;
    n.attach(a);
    a.SetFileName(path);
    EXPECT_EQ(n.open, 1);
    EXPECT_EQ(a.FrameCount(), 29);
    EXPECT_EQ(a.StartFrame(), 1);
    EXPECT_EQ(a.StopFrame(), 29);
    EXPECT_EQ(a.FrameWidth(), 8);
    EXPECT_EQ(a.FrameHeight(), 6);

    a.SetFileName(path.toLower().replace(QStringLiteral("clip29"), QStringLiteral("CLIP29")));
    EXPECT_EQ(a.FileName(), path); // same name in other letter case: nothing happens
    EXPECT_EQ(n.open, 1);

    try {
        a.SetFileName(dir.filePath(QStringLiteral("missing.avi")));
        FAIL() << "no error";
    } catch (const EAnimateError& e) {
        EXPECT_STREQ(e.what(), "Cannot open AVI");
    }
    EXPECT_EQ(a.FileName(), path);
    EXPECT_EQ(a.CommonAVI(), aviNone);

    QString damaged = dir.filePath(QStringLiteral("damaged.avi"));
    std::ofstream(damaged.toStdString()) << "RIFF\x10\0\0\0AVI LIST";
    EXPECT_THROW(a.SetFileName(damaged), EAnimateError);

    TAnimate empty;
    EXPECT_THROW(empty.SetActive(true), EAnimateError);
    EXPECT_FALSE(empty.Active());
    EXPECT_THROW(empty.Seek(1), EAnimateError);
}

TEST(Animate, SeekShowsOneFrame)
{
    TAnimate a;
    a.SetFileName(ClipDir + QStringLiteral("Activity.ftp"));
    a.SetStartFrame(10);
    EXPECT_EQ(a.CurrentFrame(), 9); // stopping shows the start frame
    a.Seek(4);
    EXPECT_EQ(a.CurrentFrame(), 3);
    EXPECT_FALSE(a.Player().IsPlaying());
}

TEST(Animate, TransparentCentredFrame)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    parent.setPalette(pal);
    parent.resize(120, 80);
    auto* a = new TAnimate(&parent);
    a->SetAutoSize(false);
    a->setGeometry(0, 0, 120, 80);
    a->SetFileName(ClipDir + QStringLiteral("Activity.ftp"));
    ASSERT_EQ(a->FrameRect(), QRect(36, 24, 48, 32));
    QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(36, 24), QColor(10, 200, 30));     // the key colour shows the parent
    EXPECT_EQ(shot.pixelColor(36 + 1, 24 + 8), QColor(0, 0, 0)); // the computer's black outline
    a->SetTransparent(false);
    shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(36, 24), QColor(192, 192, 192));
    a->SetCenter(false);
    EXPECT_EQ(a->FrameRect(), QRect(0, 0, 48, 32));
}

TEST(Animate, TimerPlaysTheClipThrough)
{
    TAnimate a;
    Counts n;
    a.SetFileName(ClipDir + QStringLiteral("Activity.ftp"));
    deliver(); // the reset's own one-frame play reports first
    n.attach(a);
    a.Play(1, 4, 1);
    // Waits for the end of the play however slow the machine is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return n.stop == 1; }, 20000));
    EXPECT_EQ(a.CurrentFrame(), 3);
    EXPECT_FALSE(a.Active());
}
