/*
 * Implements the value combo's two halves: the face, which paints the value and the drop-down
 * button and handles keys, focus and the mouse, and the popup frame that carries the list.
 * DropDown works out the popup rectangle, hands the current value to the popup, shows it and gives
 * the list the keys. CloseUp hides it, reads the popup's value back and, when accepted and
 * IsValidValue agrees, stores it and calls Change. The popup reaches back into the combo as its
 * friend: presses, moves, releases and hiding end in UpdateButtonState, StopTracking or CloseUp,
 * and key presses it filters go to the same handleKey as the face.
 */
#include "controls/widgets/ViewCombo.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace controls {

// ---- the popup ----

TPopupWindow::TPopupWindow(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    // FCombo stays null when the owner is not a TCustomViewCombo; every popup handler checks it
    // before calling back.
    FCombo = qobject_cast<TCustomViewCombo*>(owner);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    resize(121, 132);
    hide();
}

void TPopupWindow::CloseUp(bool Accept)
{
    if (FCombo)
        FCombo->CloseUp(Accept);
}

void TPopupWindow::mousePressEvent(QMouseEvent* event)
{
    // A popup also receives presses outside itself. WA_NoMouseReplay stops Qt from replaying the
    // closing press to the face, whose mousePressEvent would otherwise open the list again at
    // once.
    if (!rect().contains(event->position().toPoint()) && FCombo) {
        // A press on the face closes the list; it must not open it again.
        const QPoint global = event->globalPosition().toPoint();
        if (QRect(FCombo->mapToGlobal(QPoint(0, 0)), FCombo->size()).contains(global))
            setAttribute(Qt::WA_NoMouseReplay);
    }
    QFrame::mousePressEvent(event); // a press outside closes the popup
}

void TPopupWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (FCombo && FCombo->FTracking)
        FCombo->UpdateButtonState(FCombo->mapFromGlobal(event->globalPosition().toPoint()));
    QFrame::mouseMoveEvent(event);
}

void TPopupWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (FCombo)
        FCombo->StopTracking(); // the press that opened the list has ended
    QFrame::mouseReleaseEvent(event);
}

void TPopupWindow::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Cleared so that a later close by a press elsewhere is replayed normally. CloseUp clears
    // FDroppedDown before it hides the popup, so a hide it starts itself does not call CloseUp a
    // second time.
    setAttribute(Qt::WA_NoMouseReplay, false);
    // Closed from outside (a click elsewhere): close without accepting.
    if (FCombo && FCombo->FDroppedDown)
        FCombo->CloseUp(false);
}

bool TPopupWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the keys handleKey acted on, so the list never sees Enter, Esc or
    // Alt+Down.
    if (event->type() == QEvent::KeyPress && FCombo)
        if (FCombo->handleKey(static_cast<QKeyEvent*>(event), true))
            return true;
    return QFrame::eventFilter(watched, event);
}

// ---- the face ----

namespace {

// A reader hears the combo as a combo box whose value is the chosen item's text.
class TViewComboAccessible final : public QAccessibleWidget {
public:
    explicit TViewComboAccessible(QWidget* Widget) : QAccessibleWidget(Widget, QAccessible::ComboBox) {}
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Value)
            return static_cast<const TCustomViewCombo*>(widget())->ValueText();
        return QAccessibleWidget::text(Kind);
    }
};

// Returning nullptr for any other object lets Qt try its other factories.
QAccessibleInterface* ViewComboAccessibleFactory(const QString&, QObject* Object)
{
    if (auto* combo = qobject_cast<TCustomViewCombo*>(Object))
        return new TViewComboAccessible(combo);
    return nullptr;
}

} // namespace

TCustomViewCombo::TCustomViewCombo(QWidget* parent) : QWidget(parent)
{
    // The static local installs the factory once per process, on the first combo built; the comma
    // expression only gives it a value to hold.
    static const bool accessible = (QAccessible::installFactory(ViewComboAccessibleFactory), true);
    (void)accessible;
    // The button is as wide as the style's scroll bar.
    FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // paintEvent fills every pixel, so Qt can skip erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(121, 23);
}

TCustomViewCombo::~TCustomViewCombo() = default;

QSize TCustomViewCombo::sizeHint() const
{
    // The designed face is 121 × 23; a taller font gets the room it needs.
    return QSize(121, std::max(23, fontMetrics().height() + 8));
}

// Setting the same alignment again skips the repaint.
void TCustomViewCombo::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TCustomViewCombo::Change()
{
    // The value-change event is built only while an assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, ValueText());
        QAccessible::updateAccessibility(&event);
    }
    if (OnChange)
        OnChange(this);
}

QRect TCustomViewCombo::PopupGeometry() const
{
    PopupPlacement p;
    p.combo = QRect(mapToGlobal(QPoint(0, 0)), size());
    // Falls back from the combo's screen to the primary screen, and then to a fixed 1024 × 768
    // rectangle.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    p.screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    p.dropDownWidth = FDropDownWidth;
    p.extraWidth = GetExtraWidth();
    p.itemHeight = GetItemHeight();
    p.rows = FDropDownRows;
    p.extraHeight = GetExtraHeight();
    p.align = FDropDownAlign;
    return PopupRect(p);
}

void TCustomViewCombo::DropDown()
{
    // Does nothing without a popup or when already open. OnDropDown runs before the geometry is
    // taken, so a handler that changes DropDownRows or DropDownWidth affects this opening.
    if (!FPopup || FDroppedDown)
        return;
    if (OnDropDown)
        OnDropDown(this);
    const QRect geometry = PopupGeometry();
    // The list is set to the current value before it is shown, so it opens on that entry.
    FPopup->SetValue(FValue);
    // The face takes focus first; the list then gets it with PopupFocusReason, which focusOutEvent
    // ignores, so handing over the keys does not close the list.
    setFocus(Qt::OtherFocusReason);
    FPopup->setGeometry(geometry);
    FDroppedDown = true;
    FPopup->show();
    FPopup->raise();
    if (FView)
        FView->setFocus(Qt::PopupFocusReason); // keys go to the list while it is open
    update();
}

void TCustomViewCombo::CloseUp(bool Accept)
{
    if (!FPopup || !FDroppedDown)
        return;
    FDroppedDown = false;
    StopTracking();
    if (FPopup->isVisible())
        FPopup->hide();
    // The value is read back even when not accepted. IsValidValue takes it by non-const reference
    // and may change it. Change fires on every accepted valid value, even one equal to the old
    // one.
    QModelIndex candidate = FPopup->GetValue();
    if (Accept && IsValidValue(candidate)) {
        FValue = candidate;
        Change();
    }
    update();
    // OnCloseUp fires on every close, accepted or not.
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomViewCombo::StopTracking()
{
    FTracking = false;
    // (-1, -1) lies outside any button rectangle, so the button is drawn raised again.
    UpdateButtonState(QPoint(-1, -1));
}

void TCustomViewCombo::UpdateButtonState(QPoint point)
{
    const QRect client = ClientRect();
    // The button takes the right end of the client area. For the 121-wide face the client spans x
    // 2..118, so with a 16-pixel button it covers x 103..118.
    const QRect button(client.right() + 1 - FButtonWidth, client.top(), FButtonWidth, client.height());
    const bool pressed = button.contains(point);
    // Repaints only when the pressed state actually changes.
    if (pressed != FButtonPressed) {
        FButtonPressed = pressed;
        update();
    }
}

void TCustomViewCombo::PaintValue(QPainter& painter, const QRect& rect, bool)
{
    // The text is anchored 4 px in from the left, at the middle, or 4 px in from the right; this
    // base version draws an empty string.
    const int x = FAlignment == taRightJustify ? rect.width() - 4 : FAlignment == taCenter ? rect.width() / 2 : 4;
    painter.drawText(QPoint(rect.left() + x, rect.top() + 2), QString());
}

void TCustomViewCombo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    qDrawWinPanel(&p, rect(), pal, true); // the sunken client edge
    const QRect client = ClientRect();
    // The value is highlighted only while the face has focus and the list is closed.
    const bool selected = hasFocus() && !PopupVisible();
    const int w = client.width() - FButtonWidth;
    const QRect area(client.left(), client.top(), w, client.height());
    const QRect valueRect = area.adjusted(1, 1, -1, -1);
    p.setFont(font());
    if (selected) {
        p.fillRect(area, pal.color(QPalette::Highlight));
        p.setPen(pal.color(QPalette::HighlightedText));
    } else {
        p.fillRect(area, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Text));
    }
    // The clip keeps a subclass's painting off the button and the edge; restore removes it again.
    p.save();
    p.setClipRect(valueRect);
    PaintValue(p, valueRect, selected);
    p.restore();
    if (selected) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = valueRect;
        focus.backgroundColor = pal.color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }

    // The drop-down button.
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = QRect(client.left() + w, client.top(), FButtonWidth, client.height());
    // Focus is shown by the focus frame on the value, not on the button.
    button.state &= ~QStyle::State_HasFocus;
    if (!isEnabled())
        button.state &= ~QStyle::State_Enabled;
    else if (FButtonPressed)
        button.state |= QStyle::State_Sunken;
    else
        button.state |= QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &p, this);
    QStyleOption arrow = button;
    // The arrow is inset 3 px and moves 1 px down and right while pressed, so the button looks
    // pushed in.
    arrow.rect = button.rect.adjusted(3, 3, -3, -3);
    if (FButtonPressed)
        arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}

bool TCustomViewCombo::handleKey(QKeyEvent* event, bool fromPopup)
{
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    // Alt+Down toggles the list, and closing this way accepts the list's value.
    if (alt && key == Qt::Key_Down) {
        if (FDroppedDown)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CloseUp(true); // consumed open or not, so no default button sees it
        return true;
    }
    // Esc is taken only while open; otherwise it goes on to the dialog.
    if (key == Qt::Key_Escape && FDroppedDown) {
        CloseUp(false);
        return true;
    }
    (void)fromPopup; // other keys: the list moves its selection, or the face passes them on
    return false;
}

void TCustomViewCombo::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event, false))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool TCustomViewCombo::event(QEvent* event)
{
    // Enter and Esc must reach the combo, not the dialog's default buttons.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting ShortcutOverride makes Qt deliver the key as a key press to this widget
        // instead of treating it as a shortcut.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (key->key() == Qt::Key_Escape && FDroppedDown)) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TCustomViewCombo::focusInEvent(QFocusEvent* event)
{
    FFocused = true;
    update();
    QWidget::focusInEvent(event);
}

void TCustomViewCombo::focusOutEvent(QFocusEvent* event)
{
    // Opening the popup hands the keys to the list: that is no loss of focus.
    if (event->reason() != Qt::PopupFocusReason) {
        FFocused = false;
        if (FDroppedDown)
            CloseUp(false);
    }
    update();
    QWidget::focusOutEvent(event);
}

void TCustomViewCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && FPopup) {
        // If the face could not take focus and the list is closed, the press is ignored.
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus() && !FDroppedDown)
            return;
        if (FDroppedDown) {
            CloseUp(false);
        } else if (isEnabled()) {
            // Tracking lets moves with the button held update the sunken look. A release ends it,
            // whether it comes here or to the popup.
            FTracking = true;
            UpdateButtonState(event->position().toPoint());
            DropDown();
        }
    }
    QWidget::mousePressEvent(event);
}

void TCustomViewCombo::mouseMoveEvent(QMouseEvent* event)
{
    if (FTracking)
        UpdateButtonState(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void TCustomViewCombo::mouseReleaseEvent(QMouseEvent* event)
{
    StopTracking();
    QWidget::mouseReleaseEvent(event);
}

} // namespace controls
