/*
 * Converts between this program's drop effects, the numeric effect bits exchanged with other
 * processes, key states and Qt's drop actions. An effect is chosen by passing the key state to
 * DropEffectFromKeyState, with a default taken from DefaultEffectFromPreferred. The result is then
 * turned into Qt actions for the drag loop and read back from them afterwards.
 */
#include "ui/dnd/DropEffects.h"

namespace ui {

TAllowedEffects AllowedEffectsFromDropEffect(uint32_t oleEffects)
{
    // Starting from none keeps none in every result, even for 0.
    TAllowedEffects set{TDropEffect::None};
    if (oleEffects & OleEffectCopy)
        set = set.With(TDropEffect::Copy);
    if (oleEffects & OleEffectMove)
        set = set.With(TDropEffect::Move);
    if (oleEffects & OleEffectLink)
        set = set.With(TDropEffect::Link);
    return set;
}

uint32_t DropEffectToOle(TDropEffect effect)
{
    switch (effect) {
    case TDropEffect::Copy:
        return OleEffectCopy;
    case TDropEffect::Move:
        return OleEffectMove;
    case TDropEffect::Link:
        return OleEffectLink;
    case TDropEffect::None:
        break;
    }
    // None has no bit of its own, so it maps to 0.
    return OleEffectNone;
}

uint32_t AllowedEffectsToOle(TAllowedEffects allowed)
{
    uint32_t bits = 0;
    // None contributes nothing, so a set holding only none gives 0.
    for (TDropEffect e : {TDropEffect::Copy, TDropEffect::Move, TDropEffect::Link})
        if (allowed.Contains(e))
            bits |= DropEffectToOle(e);
    return bits;
}

uint32_t KeyStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    uint32_t state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= KeyStateShift;
    if (modifiers & Qt::ControlModifier)
        state |= KeyStateCtrl;
    if (modifiers & Qt::AltModifier)
        state |= KeyStateAlt;
    if (buttons & Qt::LeftButton)
        state |= KeyStateLeftButton;
    if (buttons & Qt::RightButton)
        state |= KeyStateRightButton;
    if (buttons & Qt::MiddleButton)
        state |= KeyStateMiddleButton;
    return state;
}

TDropEffect DropEffectFromKeyState(uint32_t keyState, TDropEffect defaultEffect)
{
    // Buttons are masked out, so only the three modifiers decide. Ctrl+Shift with the left button
    // (0x0D) masks to 0x0C and gives link, while Ctrl+Alt (0x28) matches no case and falls to the
    // default.
    switch (keyState & (KeyStateShift | KeyStateCtrl | KeyStateAlt)) {
    case KeyStateShift:
        return TDropEffect::Move;
    case KeyStateCtrl:
        return TDropEffect::Copy;
    case KeyStateShift | KeyStateCtrl:
        return TDropEffect::Link;
    default:
        return defaultEffect;
    }
}

TShiftState ShiftStateFromKeyState(uint32_t keyState)
{
    // The flag values differ from the key-state bits (Alt is 0x20 there and 2 here), so each bit
    // is mapped one by one.
    TShiftState s = 0;
    if (keyState & KeyStateShift)
        s |= ssShift;
    if (keyState & KeyStateCtrl)
        s |= ssCtrl;
    if (keyState & KeyStateAlt)
        s |= ssAlt;
    if (keyState & KeyStateLeftButton)
        s |= ssLeft;
    if (keyState & KeyStateRightButton)
        s |= ssRight;
    if (keyState & KeyStateMiddleButton)
        s |= ssMiddle;
    return s;
}

TDropEffect DefaultEffectFromPreferred(std::optional<uint32_t> preferred, TAllowedEffects allowed)
{
    uint32_t bits;
    // A preference is used as given. If it names only effects that are not allowed, the checks
    // below give none: preferred 2 with only copy allowed gives none.
    if (preferred) {
        bits = *preferred;
    } else if (allowed.Contains(TDropEffect::Copy)) {
        bits = OleEffectCopy;
    } else if (allowed.Contains(TDropEffect::Move)) {
        bits = OleEffectMove;
    } else if (allowed.Contains(TDropEffect::Link)) {
        bits = OleEffectLink;
    } else {
        bits = 0;
    }
    // When several bits are set, copy wins, then move, then link: preferred 3 with move and link
    // allowed gives move.
    if ((bits & OleEffectCopy) && allowed.Contains(TDropEffect::Copy))
        return TDropEffect::Copy;
    if ((bits & OleEffectMove) && allowed.Contains(TDropEffect::Move))
        return TDropEffect::Move;
    if ((bits & OleEffectLink) && allowed.Contains(TDropEffect::Link))
        return TDropEffect::Link;
    return TDropEffect::None;
}

TDropEffect PerformedEffect(uint32_t reported, TDropEffect current)
{
    switch (reported) {
    case 0:
    case OleEffectMove:
        return TDropEffect::Move;
    case OleEffectCopy:
        return TDropEffect::Copy;
    case OleEffectLink:
        return TDropEffect::Link;
    default:
        return current;
    }
}

Qt::DropAction ToQtAction(TDropEffect effect)
{
    switch (effect) {
    case TDropEffect::Copy:
        return Qt::CopyAction;
    case TDropEffect::Move:
        return Qt::MoveAction;
    case TDropEffect::Link:
        return Qt::LinkAction;
    case TDropEffect::None:
        break;
    }
    return Qt::IgnoreAction;
}

TDropEffect EffectFromQtAction(Qt::DropAction action)
{
    // Several bits can come back from a drag loop: copy wins over move over link.
    if (action & Qt::CopyAction)
        return TDropEffect::Copy;
    if (action & Qt::MoveAction)
        return TDropEffect::Move;
    if (action & Qt::LinkAction)
        return TDropEffect::Link;
    return TDropEffect::None;
}

Qt::DropActions ToQtActions(TAllowedEffects allowed)
{
    // Adds the Qt action of each allowed effect; none adds nothing, so a set holding only none
    // gives an empty set.
    Qt::DropActions actions;
    for (TDropEffect e : {TDropEffect::Copy, TDropEffect::Move, TDropEffect::Link})
        if (allowed.Contains(e))
            actions |= ToQtAction(e);
    return actions;
}

} // namespace ui
