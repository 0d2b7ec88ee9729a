#pragma once
// TAnimate: plays a silent AVI clip: one of the common clips, a clip resource
// of the program, or a clip file. It counts the stop reports it causes itself,
// so that one stop gives exactly one OnStop.
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <stdexcept>

#include "controls/widgets/AnimatePlayer.h"
#include "controls/widgets/ControlEvents.h"

namespace controls {

enum TCommonAVI {
    aviNone,
    aviFindFolder,
    aviFindFile,
    aviFindComputer,
    aviCopyFiles,
    aviCopyFile,
    aviRecycleFile,
    aviEmptyRecycle,
    aviDeleteFile
};

// The identifier of a common clip (150 to 164), 0 for aviNone.
int CommonAviId(TCommonAVI avi);

// The error of a clip that cannot be opened.
class EAnimateError : public std::runtime_error {
public:
    EAnimateError() : std::runtime_error("Cannot open AVI") {}
};

class TAnimate : public QWidget {
    Q_OBJECT
public:
    explicit TAnimate(QWidget* parent = nullptr);
    ~TAnimate() override;

    bool Active() const { return FActive; }
    void SetActive(bool value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    TCommonAVI CommonAVI() const { return FCommonAVI; }
    void SetCommonAVI(TCommonAVI value);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& value);
    // A clip resource of the program: ":/avi/<name>", or ":/avi/<id>" by number.
    QString ResName() const { return FResName; }
    void SetResName(const QString& value);
    int ResId() const { return FResId; }
    void SetResId(int value);
    int Repetitions() const { return FRepetitions; }
    void SetRepetitions(int value);
    int16_t StartFrame() const { return FStartFrame; }
    void SetStartFrame(int16_t value);
    int16_t StopFrame() const { return FStopFrame; }
    void SetStopFrame(int16_t value);
    bool Timers() const { return FTimers; }
    void SetTimers(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    int FrameCount() const { return FFrameCount; }
    int FrameHeight() const { return FFrameHeight; }
    int FrameWidth() const { return FFrameWidth; }
    bool Open() const { return FOpen; }
    void SetOpen(bool value);

    // Frames are 1-based; Count 0 repeats endlessly. Play, Seek and Reset
    // throw EAnimateError when no clip can be opened.
    void Play(int FromFrame, int ToFrame, int Count);
    void Reset();
    void Seek(int Frame);
    void Stop();

    TNotifyEvent OnOpen, OnClose, OnStart, OnStop;
    // The toolbar's clip answers clicks and double clicks.
    TNotifyEvent OnClick, OnDblClick;

    // The engine that plays the clip (tests step it frame by frame).
    TAnimatePlayer& Player() { return FPlayer; }
    // 0-based frame shown now.
    int CurrentFrame() const { return FPlayer.CurrentFrame(); }
    // Where the frame is drawn in the client area.
    QRect FrameRect() const;

    QSize sizeHint() const override;

protected:
    virtual void DoOpen();
    virtual void DoClose();
    virtual void DoStart();
    virtual void DoStop();

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::shared_ptr<const AviClip> loadClip() const;
    void checkOpen();
    void recreate();
    void adjustToClip();
    void rebuildFrame();
    void notifyStart();
    void notifyStop();

    bool FActive = false;
    QString FFileName;
    bool FCenter = true;
    TCommonAVI FCommonAVI = aviNone;
    int FFrameCount = 0, FFrameHeight = 0, FFrameWidth = 0;
    bool FOpen = false;
    int FRepetitions = 0;
    int FResId = 0;
    QString FResName;
    bool FTimers = false, FTransparent = true, FAutoSize = true;
    int16_t FStartFrame = 1, FStopFrame = 0;
    int FStopCount = 0;
    bool FPressed = false;

    TAnimatePlayer FPlayer;
    QImage FFrameImage;
};

} // namespace controls
