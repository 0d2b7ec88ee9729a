/*
 * Implements the flat toolbar button as a small state machine. Mouse presses, moves and releases
 * move FState between up, pressed and latched. FDragging marks a left press in progress,
 * FClickPending lets the release fire OnClick, and paintEvent itself sets and clears the disabled
 * state. Grouped buttons latch through updateExclusive, which hands the pressing button to every
 * sibling's buttonPressed. A press that opens the drop-down menu runs the menu's modal loop inside
 * mousePressEvent with FMenuDropping set throughout; dropDown then finishes the press through
 * releaseHandling, because the release that ends it does not reach the button.
 */
#include "controls/widgets/ExplorerButton.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include "controls/widgets/ImageListEx.h"

namespace controls {

namespace {

// The 8 × 8 checker of the latched look: button face, with the pixels whose
// column and row are both even or both odd in the button highlight. One
// pixmap for all buttons, made again when the colours change.
QPixmap checkerPixmap(const QColor& face, const QColor& highlight)
{
    static QPixmap pixmap;
    static QColor madeFace, madeHighlight;
    // Only one colour pair is cached, so buttons painted with different palettes rebuild the
    // pixmap in turn.
    if (pixmap.isNull() || face != madeFace || highlight != madeHighlight) {
        QImage image(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixelColor(x, y, (x + y) % 2 == 0 ? highlight : face);
        pixmap = QPixmap::fromImage(image);
        madeFace = face;
        madeHighlight = highlight;
    }
    return pixmap;
}

// A one-pixel edge on all four sides: raised (light top-left, dark
// bottom-right) or sunken (the other way round).
void drawEdge(QPainter& p, const QRect& r, bool sunken, const QPalette& pal)
{
    const QColor topLeft = sunken ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    const QColor bottomRight = sunken ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    p.setPen(topLeft);
    // QRect right() and bottom() are the last pixels inside, so all four lines stay within r.
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

} // namespace

TExplorerButton::TExplorerButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus); // windowless in spirit: it never takes the focus
    // The same 25 × 25 size that sizeHint reports.
    setGeometry(0, 0, 25, 25);
    setAttribute(Qt::WA_Hover);
}

TExplorerButton::~TExplorerButton() = default;

void TExplorerButton::SetCaption(const QString& value)
{
    // Returning early keeps the shortcut from being rebuilt for an unchanged caption.
    if (value == FCaption)
        return;
    FCaption = value;
    updateShortcut();
    update();
}

void TExplorerButton::SetHint(const QString& value)
{
    FHint = value;
    // The tooltip shows the hint only while ShowHint is on. Both setters recompute it, so the
    // order in which they are called does not matter.
    setToolTip(FShowHint ? FHint : QString());
}

void TExplorerButton::SetShowHint(bool value)
{
    FShowHint = value;
    setToolTip(FShowHint ? FHint : QString());
}

void TExplorerButton::setList(QPointer<TCustomImageList>& field, TCustomImageList* value)
{
    // Setting the same list again leaves its connections as they are.
    if (field == value)
        return;
    // Drops every connection from the old list to this button, so the old list's changes no longer
    // repaint it.
    if (field)
        disconnect(field, nullptr, this, nullptr);
    field = value;
    if (value) {
        connect(value, &TCustomImageList::Changed, this, qOverload<>(&QWidget::update));
        // update only schedules a paint. By the time the paint runs, the QPointer field of a
        // deleted list is null, so nothing from it is drawn.
        connect(value, &QObject::destroyed, this, qOverload<>(&QWidget::update));
    }
    update();
}

void TExplorerButton::SetImages(TCustomImageList* value)
{
    setList(FImages, value);
}
void TExplorerButton::SetHotImages(TCustomImageList* value)
{
    setList(FHotImages, value);
}
void TExplorerButton::SetDisabledImages(TCustomImageList* value)
{
    setList(FDisabledImages, value);
}

void TExplorerButton::SetAllowAllUp(bool value)
{
    // The new value reaches the rest of the group through updateExclusive, because each sibling
    // copies the sender's AllowAllUp.
    if (value == FAllowAllUp)
        return;
    FAllowAllUp = value;
    updateExclusive();
}

void TExplorerButton::SetGroupIndex(int value)
{
    // Joining a group also syncs AllowAllUp and raises a sibling of the new group if both are
    // down.
    if (value == FGroupIndex)
        return;
    FGroupIndex = value;
    updateExclusive();
}

void TExplorerButton::SetDown(bool value)
{
    // A button outside any group never goes down.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // Without AllowAllUp, a latched button is raised only when a sibling of its group latches and
    // calls buttonPressed.
    if (FDown && !FAllowAllUp)
        return; // a latched button goes up only when all may be up
    FDown = value;
    FState = value ? bstLatched : bstUp;
    update();
    // Only a button going down raises the others of its group.
    if (value)
        updateExclusive();
}

void TExplorerButton::updateExclusive()
{
    // Only direct children of the same parent count as the group; a button without a parent has
    // none.
    if (FGroupIndex == 0 || !parentWidget())
        return;
    const auto siblings = parentWidget()->findChildren<TExplorerButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (TExplorerButton* other : siblings)
        if (other != this)
            other->buttonPressed(this);
}

void TExplorerButton::buttonPressed(TExplorerButton* sender)
{
    if (sender->FGroupIndex != FGroupIndex)
        return;
    // The sender may not be down when this is called from SetGroupIndex or SetAllowAllUp; then
    // this only copies AllowAllUp.
    if (sender->FDown && FDown) {
        FDown = false;
        FState = bstUp;
        update();
    }
    // The whole group thus ends up sharing the last sender's AllowAllUp.
    FAllowAllUp = sender->FAllowAllUp;
}

void TExplorerButton::SetDropDownMenu(QMenu* value)
{
    FDropDownMenu = value;
    // The menu changes the picture only when the popup mark is shown.
    if (FOptions & boPopupMark)
        update();
}

void TExplorerButton::SetImageIndex(int value)
{
    if (value == FImageIndex)
        return;
    FImageIndex = value;
    update();
}

void TExplorerButton::SetLayout(TButtonLayout value)
{
    if (value == FLayout)
        return;
    FLayout = value;
    update();
}

void TExplorerButton::SetMargin(int value)
{
    // -1 asks for the automatic margin that paintEvent fills in; values below -1 are ignored.
    if (value == FMargin || value < -1)
        return;
    FMargin = value;
    update();
}

void TExplorerButton::SetSpacing(int value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    update();
}

void TExplorerButton::SetOptions(TButtonOptions value)
{
    FOptions = value;
    // An icon-only button draws no caption. If it has no hint, its caption, passed through
    // StripAccelerators, becomes the tooltip and ShowHint is turned on.
    if ((value & boIconOnly) && FHint.isEmpty()) {
        SetHint(StripAccelerators(FCaption));
        SetShowHint(true);
    }
    update();
}

void TExplorerButton::SetStyle(TButtonStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    // Layout, hit tests and painting reserve this width for the arrow part.
    FArrowWidth = value == bsSplitMenu ? 11 : 0;
    update();
}

void TExplorerButton::Click()
{
    // Nothing happens when no handler is set.
    if (OnClick)
        OnClick(this);
}

void TExplorerButton::updateShortcut()
{
    // Deleting null is harmless, so the old shortcut is removed without a check.
    delete FShortcut;
    FShortcut = nullptr;
    // The shortcut comes from the caption's marked letter: "&Open" gives Alt+O, and a caption
    // without a marked letter gets no shortcut.
    QKeySequence key = QKeySequence::mnemonic(FCaption);
    if (key.isEmpty())
        return;
    FShortcut = new QShortcut(key, this);
    connect(FShortcut, &QShortcut::activated, this, [this] {
        // A disabled button ignores its shortcut. The shortcut fires OnClick without changing
        // Down.
        if (isEnabled())
            Click();
    });
}

void TExplorerButton::updateHot()
{
    // Reads the cursor position directly, because after a modal menu or a release no enter or
    // leave event may have arrived.
    bool hot = isEnabled() && isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (hot != FMouseInControl) {
        FMouseInControl = hot;
        update();
    }
}

void TExplorerButton::enterEvent(QEnterEvent*)
{
    // A disabled button is never hot; changeEvent sets the hot flag again when the button is
    // enabled.
    if (isEnabled() && !FMouseInControl) {
        FMouseInControl = true;
        update();
    }
}

void TExplorerButton::leaveEvent(QEvent*)
{
    if (isEnabled() && FMouseInControl) {
        FMouseInControl = false;
        update();
    }
}

void TExplorerButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Enabling the button under a resting cursor makes it hot at once.
        FMouseInControl = isEnabled() && rect().contains(mapFromGlobal(QCursor::pos()));
        update();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void TExplorerButton::mousePressEvent(QMouseEvent* event)
{
    // Presses that arrive while the menu's nested event loop, opened by an earlier press, is still
    // running are ignored.
    if (FMenuDropping)
        return;
    const QPoint pos = event->position().toPoint();
    // OnMouseDown fires for every mouse button, even when the press only highlights.
    if (OnMouseDown)
        OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
    if (!FMouseInControl && isEnabled()) {
        FMouseInControl = true; // a press the enter notice did not precede only highlights
        update();
        return;
    }
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // FDragging lets moves and the release track this press. FMenuDropping stays set for the rest
    // of this handler, menu included, so the release handling run inside it fires no click.
    FDragging = true;
    FMenuDropping = true;
    FClickPending = true;
    // For example, with width 40 and the 11-pixel arrow, presses at x ≥ 29 hit the arrow part.
    const bool onArrow = FStyle == bsSplitMenu && pos.x() >= width() - FArrowWidth;
    // A latched button and a press on the arrow keep their look. Other presses show as pressed,
    // painted at once before a menu can block.
    if (!FDown && !onArrow) {
        FState = bstPressed;
        repaint();
    }
    // In the split style only the arrow opens the menu; otherwise any left press does, provided a
    // menu is set.
    if (!(FStyle == bsSplitMenu && !onArrow) && FDropDownMenu)
        dropDown();
    FMenuDropping = false;
}

void TExplorerButton::dropDown()
{
    // Paints before exec blocks, so the sunken arrow part shows while the menu is open.
    repaint();
    QMenu* menu = FDropDownMenu;
    // A press that closes the menu over this button must not open it again.
    menu->installEventFilter(this);
    // Places the menu below the button, one pixel left of its left edge. exec returns only when
    // the menu closes.
    menu->exec(mapToGlobal(QPoint(-1, height())));
    // The filter is removed only if the same menu is still set.
    if (menu == FDropDownMenu)
        menu->removeEventFilter(this);
    // The release that closes the menu goes to the menu, so the press is finished here at the
    // cursor's current position. Because FMenuDropping is still set, a toggled group button fires
    // no click.
    FClickPending = false;
    releaseHandling(Qt::LeftButton, mapFromGlobal(QCursor::pos()));
}

bool TExplorerButton::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press or double click over this button is marked, and the event still goes on to
    // the menu. WA_NoMouseReplay stops Qt from passing the closing press on to the widget below.
    if (watched == FDropDownMenu
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && rect().contains(mapFromGlobal(mouse->globalPosition().toPoint())))
            FDropDownMenu->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QWidget::eventFilter(watched, event);
}

void TExplorerButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(this, event->modifiers(), pos.x(), pos.y());
    if (!FDragging)
        return;
    TButtonState state;
    // While the press lasts, leaving the button raises it and coming back presses it again; a
    // latched button keeps its look.
    if (rect().contains(pos))
        state = FDown ? bstLatched : bstPressed;
    else
        state = FDown ? bstLatched : bstUp;
    if (state != FState) {
        FState = state;
        update();
    }
}

void TExplorerButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A release over the fixed 11-pixel arrow strip ends the press with no click, no OnMouseUp
        // and no release handling.
        if (FStyle == bsSplitMenu && QRect(width() - 11, 0, 11, height()).contains(pos)) {
            FDragging = false; // the arrow part's release belongs to the menu
            FClickPending = false;
            return;
        }
        // Only ungrouped buttons click here. Grouped ones click in releaseHandling, and only when
        // their Down actually changes.
        const bool click = FClickPending && FGroupIndex == 0 && rect().contains(pos);
        FClickPending = false;
        if (click)
            Click();
    }
    // OnMouseUp fires after any click.
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
    releaseHandling(event->button(), pos);
}

void TExplorerButton::releaseHandling(Qt::MouseButton button, QPoint point)
{
    if (FDragging && button == Qt::LeftButton) {
        FDragging = false;
        // The arrow part does not count as inside: with width 40 and arrow 11, x must run from 0
        // to 28.
        const bool inside =
            point.x() >= 0 && point.x() < width() - FArrowWidth && point.y() >= 0 && point.y() < height();
        if (FGroupIndex == 0) {
            FState = bstUp;
            update();
        } else if (inside) {
            const bool was = FDown;
            SetDown(!FDown);
            if (!FMenuDropping && FDown != was)
                Click();
        } else {
            // Released outside: the look returns to latched or up.
            FState = FDown ? bstLatched : bstUp;
            update();
        }
    }
    // Runs for every release, so the hot look matches where the cursor ended up.
    updateHot();
}

void TExplorerButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event); // double clicks arrive as plain presses
}

void TExplorerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();

    // The disabled state is entered and left only here, so it follows enabled changes from the
    // next paint on. Once re-enabled, a grouped button that is down shows latched again.
    if (!isEnabled()) {
        FState = bstDisabled;
        FDragging = false;
    } else if (FState == bstDisabled) {
        FState = FDown && FGroupIndex != 0 ? bstLatched : bstUp;
    }
    const bool pressedLook = FState == bstPressed || FState == bstLatched;
    const bool hot = FMouseInControl && FState != bstDisabled;

    QRect r = rect();
    // The bevel shows only with boShowBevel and only while hot, pressed or latched. In the split
    // style the arrow part is also sunken while its menu is open.
    if ((FOptions & boShowBevel) && (pressedLook || hot)) {
        if (FStyle == bsSplitMenu) {
            drawEdge(p, QRect(width() - 11, 0, 11, height()), pressedLook || FMenuDropping, pal);
            drawEdge(p, QRect(0, 0, width() - 11, height()), pressedLook, pal);
        } else {
            drawEdge(p, r, pressedLook, pal);
        }
    }
    // Content stays inside the one-pixel bevel.
    r.adjust(1, 1, -1, -1);
    // The checker marks a latched button only while the mouse is elsewhere.
    if (FState == bstLatched && !hot && (FOptions & boShowDownPattern))
        p.fillRect(r, QBrush(checkerPixmap(pal.color(QPalette::Button), pal.color(QPalette::Light))));
    // Pressed content moves one pixel down and right.
    if (pressedLook)
        r.translate(1, 1);

    // Layout.
    TCustomImageList* sizing = FImages ? FImages.data() : FHotImages ? FHotImages.data() : FDisabledImages.data();
    const QSize imageSize = sizing ? QSize(sizing->Width(), sizing->Height()) : QSize(0, 0);
    QSize captionSize(0, 0);
    const int textFlags = Qt::AlignHCenter | Qt::TextShowMnemonic | ((FOptions & boWordWrap) ? Qt::TextWordWrap : 0);
    // The caption is measured in the width left beside the arrow part, wrapping words when
    // boWordWrap is set.
    if (!(FOptions & boIconOnly) && !FCaption.isEmpty())
        captionSize = fontMetrics().boundingRect(QRect(0, 0, r.width() - FArrowWidth, 0), textFlags, FCaption).size();
    ButtonLayoutInput in;
    in.client = r;
    in.arrowWidth = FArrowWidth;
    in.image = imageSize;
    in.caption = captionSize;
    in.popupMark = FOptions & boPopupMark;
    in.style = FStyle;
    in.layout = FLayout;
    in.margin = FMargin;
    in.spacing = FSpacing;
    const ButtonLayoutResult layout = LayoutButton(in);
    // SetMargin schedules one more paint. After that FMargin is no longer -1, so this happens only
    // once.
    if (FMargin == -1 && layout.margin != -1)
        SetMargin(layout.margin); // the automatic margin is kept from the first paint on

    // Image.
    TCustomImageList* list;
    // There is no fallback: if the list chosen for the state is not set, no image is drawn.
    if (FState == bstDisabled)
        list = FDisabledImages;
    else if (FState == bstLatched || hot)
        list = FHotImages;
    else
        list = FImages;
    if (list)
        list->Draw(p, layout.imagePos.x(), layout.imagePos.y(), FImageIndex, true);

    // Caption.
    QRect caption = layout.captionRect;
    if (pressedLook)
        caption.translate(1, 1);
    const int drawFlags = Qt::AlignCenter | Qt::TextShowMnemonic | ((FOptions & boWordWrap) ? Qt::TextWordWrap : 0);
    if (!(FOptions & boIconOnly) && !FCaption.isEmpty()) {
        // Disabled text is embossed: a light copy one pixel down and right, then the dark text
        // over it.
        if (FState == bstDisabled) {
            p.setPen(pal.color(QPalette::Light));
            p.drawText(caption.translated(1, 1), drawFlags, FCaption);
            p.setPen(pal.color(QPalette::Dark));
        } else {
            p.setPen(pal.color(QPalette::ButtonText));
        }
        p.drawText(caption, drawFlags, FCaption);
    }

    // Marks.
    auto drawPixels = [&](const std::vector<QPoint>& pixels) {
        auto plot = [&](QPoint offset, const QColor& c) {
            p.setPen(c);
            for (const QPoint& px : pixels)
                p.drawPoint(px + offset);
        };
        if (FState == bstDisabled) {
            plot(QPoint(1, 1), pal.color(QPalette::Light));
            plot(QPoint(0, 0), pal.color(QPalette::Dark));
        } else {
            plot(QPoint(0, 0), pal.color(QPalette::ButtonText));
        }
    };
    QPoint anchor;
    // The mark sits right of the caption when the image is on the left. Otherwise it sits one
    // pixel right of the image, at half the image's height.
    if (FLayout == blBitmapLeft)
        anchor = QPoint(layout.captionRect.left() + layout.captionRect.width(),
                        layout.captionRect.top() + layout.captionRect.height() / 2);
    else
        anchor = QPoint(layout.imagePos.x() + imageSize.width() + 1, layout.imagePos.y() + imageSize.height() / 2);
    // The popup arrow takes precedence over the separator. In the split style it sits in the arrow
    // part, 9 pixels from the right edge.
    if ((FOptions & boPopupMark) && FDropDownMenu) {
        QPoint arrow = FStyle == bsSplitMenu ? QPoint(width() - 9, height() / 2) : anchor;
        if (pressedLook || FMenuDropping)
            arrow += QPoint(1, 1);
        drawPixels(PopupArrowPixels(arrow));
    } else if (FOptions & boSeparatorMark) {
        std::vector<QPoint> line;
        // A vertical line running down from the anchor, as many pixels long as SeparatorLength
        // gives for this height and margin.
        for (int i = 0; i < SeparatorLength(height(), FMargin); ++i)
            line.emplace_back(anchor.x(), anchor.y() + i);
        drawPixels(line);
    }
}

} // namespace controls
