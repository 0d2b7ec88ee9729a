#pragma once
// Drop effects and the modifier-key table that chooses between them. The table is
// this program's own (Shift moves, Ctrl copies, Ctrl+Shift links, Alt keeps the
// default), not Qt's proposed action, which would make Alt alone a link.
#include <cstdint>
#include <optional>

#include <Qt>

namespace ui {

enum class TDropEffect : uint8_t { None = 0, Copy = 1, Move = 2, Link = 3 };

// A set of effects; bit n stands for the effect of ordinal n.
class TAllowedEffects {
public:
    constexpr TAllowedEffects() = default;
    constexpr TAllowedEffects(std::initializer_list<TDropEffect> effects)
    {
        for (TDropEffect e : effects)
            bits_ |= Bit(e);
    }
    constexpr bool Contains(TDropEffect e) const { return (bits_ & Bit(e)) != 0; }
    constexpr TAllowedEffects With(TDropEffect e) const
    {
        TAllowedEffects s = *this;
        s.bits_ |= Bit(e);
        return s;
    }
    constexpr uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const TAllowedEffects&) const = default;

private:
    static constexpr uint8_t Bit(TDropEffect e) { return uint8_t(1u << static_cast<uint8_t>(e)); }
    uint8_t bits_ = 0;
};

// The effect bits exchanged with other processes (the preferred-effect payload).
enum : uint32_t { OleEffectNone = 0, OleEffectCopy = 1, OleEffectMove = 2, OleEffectLink = 4 };

// Always holds none; copy, move and link follow bits 1, 2 and 4.
TAllowedEffects AllowedEffectsFromDropEffect(uint32_t oleEffects);
uint32_t DropEffectToOle(TDropEffect effect);
uint32_t AllowedEffectsToOle(TAllowedEffects allowed);

// Key-state bits: buttons and modifiers of one drag-over.
enum : uint32_t {
    KeyStateLeftButton = 0x01,
    KeyStateRightButton = 0x02,
    KeyStateShift = 0x04,
    KeyStateCtrl = 0x08,
    KeyStateMiddleButton = 0x10,
    KeyStateAlt = 0x20,
};
uint32_t KeyStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

// Shift alone: move; Ctrl alone: copy; Ctrl and Shift: link; anything else (no
// modifier, or any combination with Alt): DefaultEffect.
TDropEffect DropEffectFromKeyState(uint32_t keyState, TDropEffect defaultEffect);

enum TShiftStateFlag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = uint8_t;
TShiftState ShiftStateFromKeyState(uint32_t keyState);

// The default effect of a drop, from the preferred effect bits the source offered
// (nullopt: it offered none) and what the drop allows. Without a preference the
// first allowed of copy, move and link is preferred.
TDropEffect DefaultEffectFromPreferred(std::optional<uint32_t> preferred, TAllowedEffects allowed);

// The effect a drop target reports after taking a virtual file: 0 and 2 mean move,
// 1 copy, 4 link; any other value leaves Current.
TDropEffect PerformedEffect(uint32_t reported, TDropEffect current);

// Conversions to and from Qt's drop actions.
Qt::DropAction ToQtAction(TDropEffect effect);
TDropEffect EffectFromQtAction(Qt::DropAction action);
Qt::DropActions ToQtActions(TAllowedEffects allowed);

} // namespace ui
