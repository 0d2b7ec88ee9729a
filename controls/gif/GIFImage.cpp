/*
 * Plays a GIF inside a widget. The bytes come from a file, a span or a device and go through
 * TGIFDecoder, whose frames TGIFComposer draws and disposes into one composed picture. PaintTo
 * shows that picture at natural size, centred, stretched or tiled. A TTimerEx, created only when
 * needed, calls NextFrame, which disposes the previous frame, draws the current one, repaints and
 * re-arms the timer with the frame's delay less the drawing time. FCurrentFrame, FLoopsDone and
 * FFirstStep are shared by NextFrame, the property setters and paintEvent, and ClearFrames resets
 * them.
 */
#include "controls/gif/GIFImage.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TGIFImage::TGIFImage(QWidget* parent) : QWidget(parent), FTickCount(SteadyMilliseconds)
{
    resize(105, 105);
    FColor = palette().color(QPalette::Window);
}

TGIFImage::~TGIFImage()
{
    SetTimer(false, 0);
}

// ---- loading ---------------------------------------------------------------

bool TGIFImage::LoadFromFile(const QString& fileName)
{
    // A missing file returns before anything is cleared, so the picture already shown stays and
    // only the error code changes.
    if (!QFileInfo::exists(fileName)) {
        FErrorCode = gifErrFileNotFound;
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot open file \"" + fileName.toStdString() + "\". "
                                 + file.errorString().toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot read file \"" + fileName.toStdString() + "\". "
                                 + file.errorString().toStdString());
    FStream.assign(bytes.begin(), bytes.end());
    return LoadWorkingStream();
}

bool TGIFImage::LoadFromStream(std::span<const uint8_t> bytes)
{
    FStream.assign(bytes.begin(), bytes.end());
    return LoadWorkingStream();
}

bool TGIFImage::LoadFromStream(QIODevice& stream)
{
    // Random-access devices are rewound so the whole content is read; a sequential device is read
    // from where it stands.
    if (!stream.isSequential())
        stream.seek(0);
    QByteArray bytes = stream.readAll();
    FStream.assign(bytes.begin(), bytes.end());
    return LoadWorkingStream();
}

bool TGIFImage::LoadWorkingStream()
{
    bool ok = false;
    try {
        ok = Decode();
    } catch (...) {
        ok = false;
    }
    // Clear does not touch FErrorCode, so the code that Decode set before failing or throwing is
    // the one left for ErrorCode().
    if (!ok) {
        Clear();
        return false;
    }
    FErrorCode = gifErrNone;
    return true;
}

void TGIFImage::ClearFrames()
{
    FEmpty = true;
    SetTimer(false, 0);
    FDecoder.Clear();
    FData.clear();
    FFrameCount = 0;
    // Frame numbers start at 1, and FLoopsDone counts the loop in progress, so both reset to 1.
    // FFirstStep makes the first NextFrame skip drawing, because AfterLoad has already drawn frame
    // 1.
    FCurrentFrame = 1;
    FLoopCount = 1;
    FLoopsDone = 1;
    FFirstStep = true;
    FColorBits = 0;
    FHasTransparency = false;
    // Dropping the cached bitmap makes GetFirstBitmap rebuild it from the next file.
    FFirstBitmap = QImage();
}

void TGIFImage::Clear()
{
    ClearFrames();
    FComposer = TGIFComposer();
    FImageWidth = FImageHeight = 0;
    FStream.clear();
    UpdateOpaque();
    update();
}

bool TGIFImage::Decode()
{
    // Set first so that an exception thrown anywhere below leaves "bad data" as the code.
    FErrorCode = gifErrBadData;
    ClearFrames();
    // FData keeps the file's bytes for WriteData and Assign, while FStream is emptied once
    // decoding ends.
    FData = FStream;
    FDecoder.FirstImageOnly = FFirstImageOnly;
    FDecoder.OnProgress = [this](TGIFDecoder&, int64_t processed, int64_t total, int percent, bool& keep) {
        DoProgress(processed, total, percent, keep);
    };
    bool ok = FDecoder.Decode(FStream);
    // Detached so that the decoder holds no callback into this control after the load.
    FDecoder.OnProgress = nullptr;
    if (!ok) {
        FErrorCode = FDecoder.ErrorCode();
        FStream.clear();
        return false;
    }
    // Still "bad data" until the picture is ready: preparing it may fail too.
    FErrorCode = gifErrBadData;
    FVersion = FDecoder.Version();
    FLoopCount = FDecoder.LoopCount();
    FColorBits = FDecoder.ColorBits();
    FHasTransparency = FDecoder.HasTransparency();
    FFrameCount = FDecoder.FrameCount();
    FImageWidth = FDecoder.ImageWidth();
    FImageHeight = FDecoder.ImageHeight();
    AfterLoad();
    FStream.clear();
    FErrorCode = gifErrNone;
    update();
    return true;
}

// Prepares the composition (black, transparent where the file has
// transparency) and shows frame 1.
void TGIFImage::AfterLoad()
{
    // The composer must be reset before DrawFrame below, which asks it for frame FCurrentFrame (1
    // after ClearFrames).
    FComposer.Reset(FDecoder);
    if (FAutoSize)
        setGeometry(x(), y(), FImageWidth, FImageHeight);
    FAnimated = FFrameCount > 1;
    FEmpty = false;
    // Run after FEmpty turns false, so the opaque flag reflects the new first frame.
    UpdateOpaque();
    DoChanging();
    DrawFrame();
    DoChange();
}

std::vector<uint8_t> TGIFImage::WriteData() const
{
    std::vector<uint8_t> out;
    uint32_t n = uint32_t(FData.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
    out.insert(out.end(), FData.begin(), FData.end());
    return out;
}

void TGIFImage::ReadData(std::span<const uint8_t> property)
{
    if (property.size() < 4)
        return;
    int32_t n = int32_t(uint32_t(property[0]) | uint32_t(property[1]) << 8 | uint32_t(property[2]) << 16
                        | uint32_t(property[3]) << 24);
    // A length with the top bit set reads as negative here and loads nothing.
    if (n <= 0)
        return;
    // The length is cut to the bytes actually present: a length of 5 followed by 3 bytes loads
    // those 3.
    size_t count = std::min(size_t(n), property.size() - 4);
    LoadFromStream(property.subspan(4, count));
}

void TGIFImage::Assign(const TGIFImage* source)
{
    if (!source || source->FEmpty) {
        Clear();
        return;
    }
    // Copied first because loading clears FData; when source is this control, a span over FData
    // would otherwise point at emptied storage.
    std::vector<uint8_t> bytes = source->FData;
    LoadFromStream(bytes);
}

QImage TGIFImage::GetFirstBitmap()
{
    if (FEmpty || FFrameCount == 0)
        return QImage();
    if (FFirstBitmap.isNull()) {
        const TGIFFrame& f = FDecoder.Frame(1);
        // Uses frame 1's own size, which can differ from the logical image size. Rows are copied
        // FWidth bytes at a time from the row-major FPixels.
        QImage image(f.FWidth, f.FHeight, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (const TGIFRGB& c : f.FPalette)
            table.append(qRgb(c.Red, c.Green, c.Blue));
        image.setColorTable(table);
        for (int y = 0; y < f.FHeight; ++y)
            std::copy_n(&f.FPixels[size_t(y) * size_t(f.FWidth)], f.FWidth, image.scanLine(y));
        FFirstBitmap = image;
    }
    return FFirstBitmap;
}

// ---- events ----------------------------------------------------------------

void TGIFImage::DoChanging()
{
    if (OnChanging)
        OnChanging(this);
}

void TGIFImage::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TGIFImage::DoProgress(int64_t processed, int64_t total, int percent, bool& keepOnProcessing)
{
    if (OnProgress)
        OnProgress(this, processed, total, percent, keepOnProcessing);
}

// ---- frames and animation --------------------------------------------------

void TGIFImage::DrawFrame()
{
    // Neither method clears FErrorCode on success, so a range error stays until the next
    // successful load.
    if (FFrameCount == 0 || !FComposer.DrawFrame(FCurrentFrame))
        FErrorCode = gifErrFrameRange;
}

void TGIFImage::DisposeFrame(int number)
{
    if (FFrameCount == 0 || !FComposer.DisposeFrame(number))
        FErrorCode = gifErrFrameRange;
}

uint32_t TGIFImage::FrameInterval(int number) const
{
    // Delays below 50 are raised to 50, and Speed scales inversely. A delay of 10 at Speed 200
    // gives 50 * 100 / 200 = 25; the result never drops below 1.
    uint64_t delay = std::max<uint64_t>(FDecoder.Frame(number).FDelay, 50);
    return uint32_t(std::max<uint64_t>(delay * 100 / uint64_t(FSpeed), 1));
}

void TGIFImage::SetTimer(bool run, uint32_t interval)
{
    if (!run) {
        delete FTimer; // safe from inside the timer's own tick
        FTimer = nullptr;
        return;
    }
    if (!FTimer) {
        // Created on demand with the current thread settings, so a change made to them while no
        // timer exists still applies.
        FTimer = new TTimerEx(this);
        FTimer->SetThreaded(FThreaded);
        FTimer->SetThreadPriority(FThreadPriority);
        FTimer->SetOnTimer([this](TTimerEx*) { NextFrame(); });
    }
    FTimer->SetInterval(interval);
}

void TGIFImage::NextFrame()
{
    if (FEmpty || !FAnimate || !FTimer || FFrameCount == 0)
        return;
    const int64_t started = FTickCount();
    if (FCurrentFrame > FFrameCount || FCurrentFrame < 1)
        FCurrentFrame = 1;
    DoChanging();
    // Frame 1 is drawn by AfterLoad (or by SetAnimate), so the first tick only schedules the next
    // one.
    if (FFirstStep) {
        FFirstStep = false; // frame 1 is already drawn
    } else {
        // Before frame 1 is drawn again, the last frame is disposed, which closes the previous
        // loop.
        DisposeFrame(FCurrentFrame == 1 ? FFrameCount : FCurrentFrame - 1);
        DrawFrame();
        Repaint();
    }
    // Signed arithmetic: drawing that took longer than the frame's time gives
    // the shortest interval, never a wrapped-around huge one.
    if (FTimer) {
        int64_t spent = FTickCount() - started;
        // With a 100 ms interval and 30 ms spent drawing, the next tick comes in 70 ms. With 150
        // ms spent, the result is -50, which is clamped to 1.
        int64_t interval = int64_t(FrameInterval(FCurrentFrame)) - std::max<int64_t>(spent, 0);
        FTimer->SetInterval(uint32_t(std::clamp<int64_t>(interval, 1, INT32_MAX)));
    }
    ++FCurrentFrame;
    const bool wrapped = FCurrentFrame > FFrameCount;
    // The loops are counted only when Loop is off and LoopCount is positive. With LoopCount 2, the
    // first wrap makes FLoopsDone 2 and restarts at frame 1; the second wrap makes it 3 and stops.
    // LoopCount 0 always takes the plain wrap branch below.
    if (!FLoop && FLoopCount > 0 && wrapped) {
        ++FLoopsDone;
        if (FLoopsDone > FLoopCount)
            SetTimer(false, 0); // the last frame stays; FCurrentFrame stands one past it
        else
            FCurrentFrame = 1;
    } else if (wrapped || FCurrentFrame < 1) {
        FCurrentFrame = 1;
    }
    DoChange();
    // OnWrapAnimation fires on every wrap, including the one that ends the last loop.
    if (wrapped && OnWrapAnimation)
        OnWrapAnimation(this);
}

void TGIFImage::SetAnimate(bool value)
{
    if (value == FAnimate)
        return;
    FAnimate = value;
    FLoopsDone = 1;
    uint32_t interval = 0;
    if (value && FFrameCount > 1)
        interval = FCurrentFrame >= 1 && FCurrentFrame <= FFrameCount ? FrameInterval(FCurrentFrame) : 1;
    SetTimer(value && FAnimated && !FEmpty, interval);
    // NextFrame advances after drawing, so the frame last shown is FCurrentFrame - 1. That frame
    // is disposed before frame 1 is drawn again.
    if (!value && FCurrentFrame >= 2) {
        DisposeFrame(FCurrentFrame - 1);
        FCurrentFrame = 1;
        DrawFrame();
        update();
    }
}

void TGIFImage::SetCurrentFrame(int value)
{
    if (value == FCurrentFrame)
        return;
    if (FFrameCount == 0 || value < 1 || value > FFrameCount) {
        FErrorCode = gifErrFrameRange;
        return;
    }
    DoChanging();
    // After the loop count ran out the number stands past the last frame:
    // nothing to dispose then.
    if (FCurrentFrame >= 1 && FCurrentFrame <= FFrameCount)
        DisposeFrame(FCurrentFrame);
    FCurrentFrame = value;
    DrawFrame();
    Repaint();
    DoChange();
}

void TGIFImage::SetLoop(bool value)
{
    if (value == FLoop)
        return;
    FLoop = value;
    // Restarts only when the loops had run out (FLoopsDone above LoopCount). A control still
    // playing its loops keeps its place.
    if (value && FFrameCount > 0 && FLoopCount > 0 && FLoopCount < FLoopsDone) {
        FCurrentFrame = 1;
        FLoopsDone = 1;
        SetTimer(FAnimate && FAnimated && !FEmpty, FrameInterval(1));
    }
}

void TGIFImage::SetSpeed(int value)
{
    if (value == FSpeed)
        return;
    // Values below 1 become 1, which keeps the division in FrameInterval defined. The comparison
    // above uses the value before this change, so asking for 0 again repeats this step.
    FSpeed = std::max(value, 1);
    // The next frame comes at once and the new speed applies from it.
    if (FAnimate && FFrameCount > 1 && FTimer)
        FTimer->SetInterval(1);
}

void TGIFImage::SetThreaded(bool value)
{
    FThreaded = value;
    if (FTimer)
        FTimer->SetThreaded(value);
}

void TGIFImage::SetThreadPriority(TThreadPriority value)
{
    FThreadPriority = value;
    if (FTimer)
        FTimer->SetThreadPriority(value);
}

// ---- look ------------------------------------------------------------------

void TGIFImage::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    FAutoSize = value;
    if (value && !FEmpty) {
        setGeometry(x(), y(), FImageWidth, FImageHeight);
        update();
    }
}

void TGIFImage::SetCenter(bool value)
{
    FCenter = value;
    update();
}
void TGIFImage::SetOpaque(bool value)
{
    FOpaque = value;
    update();
}
void TGIFImage::SetStretch(bool value)
{
    FStretch = value;
    update();
}
void TGIFImage::SetStretchRatio(bool value)
{
    FStretchRatio = value;
    update();
}
void TGIFImage::SetStretchBigOnly(bool value)
{
    FStretchBigOnly = value;
    update();
}
void TGIFImage::SetTile(bool value)
{
    FTile = value;
    update();
}
void TGIFImage::SetColor(const QColor& value)
{
    FColor = value;
    update();
}

void TGIFImage::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    update();
}

bool TGIFImage::StretchingFor(int w, int h) const
{
    // For an image of 100x50 with StretchBigOnly, a control of 200x100 is not stretched because it
    // is larger both ways. A control of 80x100 is stretched because it is narrower.
    if (!FStretch && !FStretchRatio)
        return false;
    if (w == FImageWidth && h == FImageHeight)
        return false;
    return !(FStretchBigOnly && w >= FImageWidth && h >= FImageHeight);
}

QRect TGIFImage::GetDestRect() const
{
    if (FImageWidth == 0 || FImageHeight == 0)
        return QRect();
    const int w = width(), h = height();
    const bool stretching = StretchingFor(w, h);
    // Ratio-only stretching fits the smaller scale and centres along the other axis. For 100x50 in
    // 300x100: sx is 3 and sy is 2, the margin is (300 - 200) / 2 = 50, and the result spans x 50
    // to 249.
    if (stretching && FStretchRatio && !FStretch) {
        // Single precision, edges to the nearest integer with halves to even.
        float sx = float(w) / float(FImageWidth), sy = float(h) / float(FImageHeight);
        if (sx > sy) {
            float margin = (float(w) - float(FImageWidth) * sy) / 2;
            int left = int(std::nearbyint(margin)), right = int(std::nearbyint(float(w) - margin));
            // QRect built from two points includes both corners, hence right - 1 and bottom - 1.
            return QRect(QPoint(left, 0), QPoint(right - 1, h - 1));
        }
        float margin = (float(h) - float(FImageHeight) * sx) / 2;
        int top = int(std::nearbyint(margin)), bottom = int(std::nearbyint(float(h) - margin));
        return QRect(QPoint(0, top), QPoint(w - 1, bottom - 1));
    }
    if (stretching || FTile)
        return rect();
    if (FCenter)
        return QRect((w - FImageWidth) / 2, (h - FImageHeight) / 2, FImageWidth, FImageHeight);
    return QRect(0, 0, FImageWidth, FImageHeight);
}

bool TGIFImage::UpdateOpaque()
{
    const bool transparentLook = FEmpty || FFrameCount == 0 || FDecoder.Frame(1).FTransparent;
    // The widget is marked as painting every pixel only when it is visible, frame 1 is not
    // transparent, and the picture covers the whole rectangle. Tiling and plain stretching always
    // cover it.
    FCoverOpaque = FVisible && !transparentLook && GetDestRect().intersected(rect()) == rect();
    const bool changed = testAttribute(Qt::WA_OpaquePaintEvent) != FCoverOpaque;
    setAttribute(Qt::WA_OpaquePaintEvent, FCoverOpaque);
    // The caller uses the result: a change means the current paint was set up with the old
    // attribute.
    return changed;
}

void TGIFImage::PaintTo(QPainter& painter)
{
    if (!FVisible)
        return;
    if (FOpaque && !FCoverOpaque)
        painter.fillRect(rect(), FColor);
    if (FEmpty || FFrameCount == 0)
        return;
    // The transparency of the composition shows only when frame 1 is
    // transparent; otherwise its transparent parts are drawn black.
    const bool useMask = FDecoder.Frame(1).FTransparent;
    // QImage wraps the composer's buffer without copying it, so the composer must not change while
    // the painter draws. RGB32 ignores the alpha byte.
    const QImage composed(reinterpret_cast<const uchar*>(FComposer.Pixels().data()), FComposer.Width(),
                          FComposer.Height(), FComposer.Width() * 4,
                          useMask ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (StretchingFor(width(), height())) {
        painter.drawImage(GetDestRect(), composed);
    } else if (FTile) {
        // One extra tile per axis covers partial tiles at the edges. A width of 250 with a
        // 100-pixel image gives columns 0, 1 and 2.
        for (int row = 0; row <= height() / FImageHeight; ++row)
            for (int col = 0; col <= width() / FImageWidth; ++col)
                painter.drawImage(QPoint(col * FImageWidth, row * FImageHeight), composed);
    } else {
        painter.drawImage(GetDestRect().topLeft(), composed);
    }
}

void TGIFImage::paintEvent(QPaintEvent*)
{
    if (UpdateOpaque())
        update();
    {
        // The painter is scoped so that it ends before SetTimer runs below.
        QPainter painter(this);
        PaintTo(painter);
    }
    // Every paint (re)arms the timer for the current frame.
    uint32_t interval = 1;
    if (FAnimate && FFrameCount > 1 && FCurrentFrame >= 1 && FCurrentFrame <= FFrameCount)
        interval = FrameInterval(FCurrentFrame);
    // The timer keeps running while loops remain, while Loop is on, or when LoopCount is 0. Once
    // the loops are used up, painting no longer restarts it.
    SetTimer(FAnimated && FAnimate && !FEmpty && (FLoopsDone <= FLoopCount || FLoop || FLoopCount == 0), interval);
}

void TGIFImage::Repaint()
{
    // A parentless control is a window of its own here, so it repaints too.
    if (FRepainting || !FVisible || !isVisible())
        return;
    // The flag blocks recursive repaints triggered from painting or handlers. It is reset on the
    // exception path too, so later repaints still happen.
    FRepainting = true;
    try {
        UpdateOpaque();
        // Only the part of the picture inside the widget is repainted, not the whole widget.
        repaint(GetDestRect().intersected(rect()));
    } catch (...) {
        FRepainting = false;
        throw;
    }
    FRepainting = false;
}

void TGIFImage::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the control, so dragging off
    // before release cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TGIFImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
