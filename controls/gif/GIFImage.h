// The animated GIF image control: loads a GIF from a file or from bytes,
// keeps the composed picture of the current animation step, draws it at its
// natural size, centred, stretched (keeping the aspect ratio or not) or tiled,
// and plays the animation with the file's delays, disposals and loop count.
// Decoding and composition are TGIFDecoder and TGIFComposer; this class only
// adds timing, painting and the properties.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "controls/gif/GIFComposer.h"
#include "controls/gif/GIFDecoder.h"
#include "controls/gif/TimerEx.h"

class QIODevice;

class TGIFImage : public QWidget {
public:
    using TNotifyEvent = std::function<void(TGIFImage* sender)>;
    using TProgressEvent =
        std::function<void(TGIFImage* sender, int64_t processed, int64_t total, int percent, bool& keepOnProcessing)>;
    // Milliseconds from any fixed start; replaced by tests.
    using TTickCount = std::function<int64_t()>;

    explicit TGIFImage(QWidget* parent = nullptr);
    ~TGIFImage() override;

    // Loading. False leaves the control cleared (a missing file: code 7, and
    // the shown image stays). Errors opening or reading the file throw.
    bool LoadFromFile(const QString& fileName);
    bool LoadFromStream(std::span<const uint8_t> bytes);
    bool LoadFromStream(QIODevice& stream);
    void Clear();
    uint8_t ErrorCode() const { return FErrorCode; }

    // The file's bytes as stored with a form: a 32-bit little-endian length,
    // then the GIF. ReadData loads them when the length is positive.
    std::vector<uint8_t> WriteData() const;
    void ReadData(std::span<const uint8_t> property);
    const std::vector<uint8_t>& Data() const { return FData; }
    void Assign(const TGIFImage* source);
    QImage GetFirstBitmap(); // frame 1's pixels with its palette; null when empty

    // Properties.
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    int CurrentFrame() const { return FCurrentFrame; }
    void SetCurrentFrame(int value);
    bool DoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool value) { FDoubleBuffered = value; } // Qt always double-buffers
    bool FirstImageOnly() const { return FFirstImageOnly; }
    void SetFirstImageOnly(bool value) { FFirstImageOnly = value; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool value);
    bool Opaque() const { return FOpaque; }
    void SetOpaque(bool value);
    int Speed() const { return FSpeed; }
    void SetSpeed(int value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool StretchRatio() const { return FStretchRatio; }
    void SetStretchRatio(bool value);
    bool StretchBigOnly() const { return FStretchBigOnly; }
    void SetStretchBigOnly(bool value);
    bool Tile() const { return FTile; }
    void SetTile(bool value);
    bool Threaded() const { return FThreaded; }
    void SetThreaded(bool value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority value);
    bool Visible() const { return FVisible; } // the control's own: it keeps its place but draws nothing
    void SetVisible(bool value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    TGIFVersion Version() const { return FVersion; }

    TNotifyEvent OnChanging, OnChange, OnWrapAnimation;
    TNotifyEvent OnClick, OnDblClick; // left button released over the control; double click
    TProgressEvent OnProgress;

    // State read by users and tests.
    bool Empty() const { return FEmpty; }
    bool Animated() const { return FAnimated; }
    int FrameCount() const { return FFrameCount; }
    int LoopCount() const { return FLoopCount; }
    int LoopsDone() const { return FLoopsDone; }
    int ImageWidth() const { return FImageWidth; }
    int ImageHeight() const { return FImageHeight; }
    bool HasTransparency() const { return FHasTransparency; }
    const TGIFFrame& Frame(int number) const { return FDecoder.Frame(number); }
    const TGIFComposer& Composition() const { return FComposer; }
    TTimerEx* AnimationTimer() const { return FTimer; }
    void SetTickCount(TTickCount tickCount) { FTickCount = std::move(tickCount); }

    // The rectangle the picture is drawn into, in control coordinates.
    QRect GetDestRect() const;
    // Paints the control as it looks now (also used to render it off screen).
    void PaintTo(QPainter& painter);
    // The animation step: the timer's OnTimer.
    void NextFrame();
    // Draws the control now (each animation step).
    void Repaint();

protected:
    virtual bool Decode();
    virtual void DoChanging();
    virtual void DoChange();
    virtual void DoProgress(int64_t processed, int64_t total, int percent, bool& keepOnProcessing);
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ClearFrames();
    void AfterLoad();
    void DrawFrame();
    void DisposeFrame(int number);
    void SetTimer(bool run, uint32_t interval);
    uint32_t FrameInterval(int number) const; // max(delay, 50) scaled by Speed
    bool UpdateOpaque();                      // true when the opaque flag changed
    bool StretchingFor(int width, int height) const;
    bool LoadWorkingStream();

    bool FAnimated = false;
    bool FAnimate = false;
    bool FAutoSize = false;
    bool FCenter = false;
    int FCurrentFrame = 0;
    std::vector<uint8_t> FData; // the loaded file's bytes
    bool FDoubleBuffered = true;
    bool FEmpty = true;
    bool FFirstImageOnly = false;
    int FImageWidth = 0, FImageHeight = 0;
    bool FLoop = false;
    int FFrameCount = 0;
    int FLoopCount = 1;
    bool FOpaque = false;
    int FSpeed = 100;
    bool FStretch = false, FStretchRatio = false, FStretchBigOnly = false;
    bool FThreaded = false;
    TThreadPriority FThreadPriority = tpNormal;
    bool FTile = false;
    bool FHasTransparency = false;
    bool FVisible = true;
    QColor FColor;
    TGIFVersion FVersion = TGIFVersion::gvGIF87a;
    int FColorBits = 0;
    int FLoopsDone = 1;
    bool FFirstStep = true;
    bool FRepainting = false;
    bool FCoverOpaque = false;
    std::vector<uint8_t> FStream; // working bytes, empty outside a load
    TTimerEx* FTimer = nullptr;
    uint8_t FErrorCode = gifErrNone;
    TGIFDecoder FDecoder;
    TGIFComposer FComposer;
    QImage FFirstBitmap;
    TTickCount FTickCount;
};
