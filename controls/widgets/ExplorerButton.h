/*
 * Declares the flat button's public properties as getter and setter pairs over F-prefixed fields;
 * each setter repaints or updates the group as needed. TButtonOption values are bit flags combined
 * into the int TButtonOptions. TButtonState is the look that the mouse handlers and paintEvent
 * move between. The callbacks are std::function fields that callers assign directly and the button
 * calls only when set. The image lists and the menu are held through QPointer, so deleting them
 * elsewhere leaves null fields rather than dangling ones.
 */
#pragma once
// TExplorerButton: the flat toolbar button. It shows an image from one of
// three image lists (normal, hot, disabled) and an optional caption, draws a
// one-pixel bevel only while hot, pressed or latched, latches in radio-style
// groups, and opens a drop-down menu from the whole button or, in the split
// style, from an 11-pixel arrow part at its right edge.
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/widgets/ControlEvents.h"
#include "controls/widgets/ExplorerButtonLayout.h"
#include "controls/widgets/ImageListEx.h"

class QShortcut;

namespace controls {


// Bits for Options; combine them with |.
enum TButtonOption {
    boIconOnly = 1 << 0,
    boPopupMark = 1 << 1,
    boShowBevel = 1 << 2,
    boShowDownPattern = 1 << 3,
    boWordWrap = 1 << 4,
    boSeparatorMark = 1 << 5,
};
using TButtonOptions = int;

// bstDisabled is set and cleared only by paintEvent.
enum TButtonState { bstUp, bstPressed, bstDisabled, bstLatched };

// Mouse events: sender, button, modifier keys, point in the button.
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

class TExplorerButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)
public:
    // Every option except boIconOnly and boWordWrap.
    static constexpr TButtonOptions DefaultOptions = boPopupMark | boShowBevel | boShowDownPattern | boSeparatorMark;

    explicit TExplorerButton(QWidget* parent = nullptr);
    ~TExplorerButton() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);

    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool value);
    TCustomImageList* Images() const { return FImages; }
    void SetImages(TCustomImageList* value);
    TCustomImageList* HotImages() const { return FHotImages; }
    void SetHotImages(TCustomImageList* value);
    TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    QMenu* DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(QMenu* value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout value);
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }
    int Margin() const { return FMargin; }
    void SetMargin(int value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int value);
    TButtonOptions Options() const { return FOptions; }
    void SetOptions(TButtonOptions value);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle value);

    TButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }

    // Fires OnClick (the accelerator key and callers use it).
    void Click();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    // Matches the 25 × 25 geometry set by the constructor.
    QSize sizeHint() const override { return QSize(25, 25); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setList(QPointer<TCustomImageList>& field, TCustomImageList* value);
    void releaseHandling(Qt::MouseButton button, QPoint point);
    void updateHot();
    void updateExclusive();
    void buttonPressed(TExplorerButton* sender);
    void updateShortcut();
    void dropDown();

    // Shared across a group: buttonPressed copies it from the sender.
    bool FAllowAllUp = false;
    QPointer<TCustomImageList> FImages, FHotImages, FDisabledImages;
    // Set through SetDown, which refuses true while GroupIndex is 0.
    bool FDown = false;
    // True from a left press until its release is handled.
    bool FDragging = false;
    QPointer<QMenu> FDropDownMenu;
    int FGroupIndex = 0;
    int FImageIndex = 0;
    TButtonLayout FLayout = blBitmapTop;
    // -1 means automatic until the first paint stores the computed margin.
    int FMargin = -1;
    int FHelpContext = 0;
    // True for the rest of a press handler, including the time a menu is open.
    bool FMenuDropping = false;
    bool FMouseInControl = false;
    // 11 in the split style, otherwise 0.
    int FArrowWidth = 0;
    TButtonOptions FOptions = DefaultOptions;
    int FSpacing = 4;
    TButtonStyle FStyle = bsNormal;
    TButtonState FState = bstUp;

    QString FCaption, FHint;
    bool FShowHint = true;
    // Set by a left press and cleared by the first release or by a closed menu.
    bool FClickPending = false;
    // A child of the button, rebuilt for each new caption.
    QShortcut* FShortcut = nullptr;
};

} // namespace controls
