/*
 * Implements the TAnimate widget on top of TAnimatePlayer. loadClip decodes the chosen source into
 * an AviClip, and SetOpen hands that clip to the player and copies its size and frame count. Play,
 * Seek and Stop become 0-based play requests. The player calls back directly on each frame change,
 * which rebuilds the indexed QImage that paintEvent draws, and it reports start and end later
 * through the event queue. Stop raises OnStop itself and counts its own request in FStopCount, so
 * notifyStop swallows that request's queued report.
 */
#include "controls/widgets/Animate.h"

#include <QEvent>
#include <QFile>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace controls {

int CommonAviId(TCommonAVI avi)
{
    // Indexed by the enum's position, so aviNone gives 0 and aviCopyFile, the sixth value, gives
    // 161; the table's order must follow TCommonAVI.
    static const int ids[] = {0, 150, 151, 152, 160, 161, 162, 163, 164};
    return ids[avi];
}

TAnimate::TAnimate(QWidget* parent) : QWidget(parent)
{
    resize(100, 80);
    FPlayer.onStart = [this] { notifyStart(); };
    FPlayer.onStop = [this] { notifyStop(); };
    FPlayer.onFrame = [this] { rebuildFrame(); };
}

TAnimate::~TAnimate()
{
    // Cleared before the members are destroyed, so no frame change reaches rebuildFrame on a
    // widget being torn down.
    FPlayer.onFrame = nullptr;
}

std::shared_ptr<const AviClip> TAnimate::loadClip() const
{
    auto clip = std::make_shared<AviClip>();
    // Reads a whole resource into memory and parses it; false when it cannot be opened or the
    // bytes are not a playable clip.
    auto fromResource = [&](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray bytes = file.readAll();
        return clip->Load(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    };
    bool ok;
    // Sources are tried in a fixed order: a common clip wins over a file name, which wins over a
    // resource name; with none of these set, ResId names the resource, e.g. id 7 opens ":/avi/7".
    if (FCommonAVI != aviNone)
        ok = fromResource(QStringLiteral(":/ostrand/clips/%1.avi").arg(CommonAviId(FCommonAVI)));
    else if (!FFileName.isEmpty())
        ok = clip->LoadFile(FFileName.toStdString());
    else if (!FResName.isEmpty())
        ok = fromResource(QStringLiteral(":/avi/") + FResName);
    else
        ok = fromResource(QStringLiteral(":/avi/%1").arg(FResId));
    // A null result leaves the widget closed; checkOpen turns that into EAnimateError.
    return ok ? clip : nullptr;
}

void TAnimate::SetOpen(bool value)
{
    if (value == FOpen)
        return;
    if (value) {
        // Opening can fail quietly: FOpen stays false and no OnOpen is sent.
        std::shared_ptr<const AviClip> clip = loadClip();
        if (clip) {
            FPlayer.Open(clip);
            // The decoded clip is the truth: a header that disagrees with its
            // frames cannot leave a stale count behind.
            FFrameCount = clip->FrameCount();
            FFrameWidth = clip->Width();
            FFrameHeight = clip->Height();
            FStartFrame = 1;
            // StopFrame is 16-bit, so a clip of 40000 frames still stops at 32767; StartFrame goes
            // back to the first frame.
            FStopFrame = int16_t(std::min(FFrameCount, 32767));
            FOpen = true;
            DoOpen();
            adjustToClip();
        }
    } else {
        // A running play is stopped first, so OnStop comes before OnClose.
        if (FActive)
            Stop();
        // Close clears the clip and calls onFrame, which empties FFrameImage.
        FPlayer.Close();
        FOpen = false;
        DoClose();
        update();
    }
}

void TAnimate::checkOpen()
{
    // Opens on demand, so Play and Seek work without setting Open first; an already open clip is
    // left as it is.
    SetOpen(true);
    if (!FOpen)
        throw EAnimateError();
}

void TAnimate::Play(int FromFrame, int ToFrame, int Count)
{
    checkOpen();
    FActive = true;
    // Frames become 0-based and Count 0 becomes the player's endless -1, e.g. Play(1, 10, 3) asks
    // for frames 0 to 9 three times. A refused request leaves the widget inactive and reports
    // nothing.
    if (!FPlayer.Play(Count == 0 ? -1 : Count, FromFrame - 1, ToFrame - 1))
        FActive = false;
}

void TAnimate::Seek(int Frame)
{
    checkOpen();
    // A one-frame request: the player shows the frame and posts its end at once, and since Seek
    // does not count it in FStopCount, that report reaches OnStop.
    FPlayer.Play(1, Frame - 1, Frame - 1);
}

void TAnimate::Stop()
{
    // Only an accepted request will report its end; counting a refused one
    // would swallow a later genuine stop.
    bool accepted = FPlayer.Play(1, FStartFrame - 1, FStartFrame - 1);
    // Active clears at once instead of waiting for the queued report; DoStop then raises OnStop
    // directly.
    FActive = false;
    if (accepted)
        ++FStopCount;
    DoStop();
}

void TAnimate::Reset()
{
    // Closing and then seeking reopens the clip from its current source and shows its first frame;
    // Seek throws EAnimateError if the source cannot be opened.
    SetOpen(false);
    Seek(1);
}

void TAnimate::SetActive(bool value)
{
    if (value == FActive)
        return;
    // Starting replays the stored StartFrame to StopFrame range Repetitions times, 0 meaning
    // endless.
    if (value)
        Play(FStartFrame, FStopFrame, FRepetitions);
    else
        Stop();
}

void TAnimate::SetCommonAVI(TCommonAVI value)
{
    if (value == FCommonAVI)
        return;
    // The sources exclude each other: choosing one clears the others, so loadClip sees only this
    // one.
    FCommonAVI = value;
    FFileName.clear();
    FResName.clear();
    FResId = 0;
    if (value != aviNone)
        Reset();
    else
        SetOpen(false);
}

void TAnimate::SetFileName(const QString& value)
{
    // File names compare case-insensitively, so a change of case alone does nothing.
    if (value.compare(FFileName, Qt::CaseInsensitive) == 0)
        return;
    const QString oldName = FFileName, oldResName = FResName;
    const TCommonAVI oldCommon = FCommonAVI;
    const int oldResId = FResId;
    // If opening the new file throws, the previous source fields come back before the error is
    // passed on; the clip stays closed, because Reset closed it first.
    try {
        FFileName = value;
        FCommonAVI = aviNone;
        FResName.clear();
        FResId = 0;
        if (!value.isEmpty())
            Reset();
        else
            SetOpen(false);
    } catch (...) {
        FFileName = oldName;
        FCommonAVI = oldCommon;
        FResName = oldResName;
        FResId = oldResId;
        throw;
    }
}

void TAnimate::SetResName(const QString& value)
{
    if (value == FResName)
        return;
    FResName = value;
    FFileName.clear();
    FCommonAVI = aviNone;
    if (!value.isEmpty())
        Reset();
    else
        SetOpen(false);
}

void TAnimate::SetResId(int value)
{
    if (value == FResId)
        return;
    FResId = value;
    FResName.clear();
    FFileName.clear();
    FCommonAVI = aviNone;
    // Any id, 0 included, reopens, because the id is the last source loadClip falls back to.
    Reset();
}

void TAnimate::SetRepetitions(int value)
{
    if (value == FRepetitions)
        return;
    FRepetitions = value;
    // Stopping shows StartFrame; the new value is used at the next start.
    Stop();
}

void TAnimate::SetStartFrame(int16_t value)
{
    if (value == FStartFrame)
        return;
    FStartFrame = value;
    Stop(); // stopping shows the start frame
}

void TAnimate::SetStopFrame(int16_t value)
{
    if (value == FStopFrame)
        return;
    FStopFrame = value;
    Stop();
}

void TAnimate::SetCenter(bool value)
{
    if (value == FCenter)
        return;
    FCenter = value;
    // Centering only changes drawing here, but it goes through recreate: the clip reopens and a
    // running play restarts.
    recreate();
}

void TAnimate::SetTimers(bool value)
{
    if (value == FTimers)
        return;
    FTimers = value; // frames always come from the event loop's timer here
    recreate();
}

void TAnimate::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    recreate();
}

void TAnimate::SetAutoSize(bool value)
{
    FAutoSize = value;
    adjustToClip();
}

// What recreating the system control's window did: the clip is closed and
// opened again, and a running play starts over.
void TAnimate::recreate()
{
    const bool wasOpen = FOpen, wasActive = FActive;
    if (wasOpen) {
        SetOpen(false);
        SetOpen(true);
    }
    if (wasActive && FOpen) {
        // Closing has already stopped the play; clearing FActive makes sure SetActive(true) does
        // not return early. If the reopened clip cannot play, the error is dropped and the widget
        // stays inactive.
        FActive = false;
        try {
            SetActive(true);
        } catch (const EAnimateError&) {
        }
    }
    // Rebuilt last so that a Transparent change reaches the colour table.
    rebuildFrame();
}

void TAnimate::adjustToClip()
{
    updateGeometry();
    if (FAutoSize && FOpen) {
        // A layout sizes the widget from sizeHint, refreshed by updateGeometry above, so only a
        // widget outside a layout is resized to the frame.
        bool managed = parentWidget() && parentWidget()->layout() && parentWidget()->layout()->indexOf(this) >= 0;
        if (!managed)
            resize(FFrameWidth, FFrameHeight);
    }
    update();
}

QSize TAnimate::sizeHint() const
{
    // Without a clip the hint is the 100x80 size set in the constructor.
    return FOpen ? QSize(FFrameWidth, FFrameHeight) : QSize(100, 80);
}

QRect TAnimate::FrameRect() const
{
    if (!FCenter)
        return QRect(0, 0, FFrameWidth, FFrameHeight);
    // E.g. a 100x80 widget and a 60x40 frame draw at (20, 20); a frame larger than the widget gets
    // a negative offset.
    return QRect((width() - FFrameWidth) / 2, (height() - FFrameHeight) / 2, FFrameWidth, FFrameHeight);
}

void TAnimate::rebuildFrame()
{
    const AviClip* clip = FPlayer.Clip();
    if (!clip) {
        FFrameImage = QImage();
        update();
        return;
    }
    const int w = clip->Width(), h = clip->Height();
    QImage image(w, h, QImage::Format_Indexed8);
    QList<QRgb> colours;
    // The key is taken from frame 0 even while a later frame is shown, and every palette entry of
    // that same colour, not only that index, gets alpha 0.
    const AviRgb key = clip->Palette()[clip->FrameIndexes(0)[0]];
    for (const AviRgb& c : clip->Palette()) {
        bool clear = FTransparent && c == key; // the first frame's top-left colour shows through
        colours.push_back(qRgba(c.r, c.g, c.b, clear ? 0 : 255));
    }
    image.setColorTable(colours);
    const std::vector<uint8_t>& indexes = clip->FrameIndexes(FPlayer.CurrentFrame());
    // Copied row by row because QImage pads each scan line to 4 bytes: a 30-pixel row takes 32
    // bytes there, while the clip's rows are packed.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), &indexes[size_t(y) * w], size_t(w));
    FFrameImage = image;
    update();
}

void TAnimate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With Transparent set the background is not filled, so the parent shows through the clear
    // colour.
    if (!FTransparent)
        p.fillRect(rect(), palette().color(backgroundRole()));
    if (!FFrameImage.isNull())
        p.drawImage(FrameRect().topLeft(), FFrameImage);
}

void TAnimate::mousePressEvent(QMouseEvent* event)
{
    FPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void TAnimate::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press on this widget and a left release inside it; releasing outside
    // cancels it.
    bool click = FPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FPressed = false;
    if (click && OnClick)
        OnClick(this);
    QWidget::mouseReleaseEvent(event);
}

void TAnimate::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
    QWidget::mouseDoubleClickEvent(event);
}

void TAnimate::changeEvent(QEvent* event)
{
    // The background fill reads the palette, so a palette change needs a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void TAnimate::notifyStart()
{
    DoStart();
}

void TAnimate::notifyStop()
{
    // Each stop request the widget made itself has already raised OnStop in Stop, so its queued
    // report only lowers the count; other ends, such as a play running out or a Seek, reach
    // DoStop.
    if (FStopCount == 0)
        DoStop();
    else
        --FStopCount;
}

void TAnimate::DoOpen()
{
    if (OnOpen)
        OnOpen(this);
}

void TAnimate::DoClose()
{
    if (OnClose)
        OnClose(this);
}

void TAnimate::DoStart()
{
    if (OnStart)
        OnStart(this);
}

void TAnimate::DoStop()
{
    if (OnStop)
        OnStop(this);
    // Set after the handler, so OnStop still sees Active true when a play ends on its own.
    FActive = false;
}

} // namespace controls
