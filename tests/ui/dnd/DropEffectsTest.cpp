// The effect rules: key state, preferred effect, the effect a target reports.
#include <gtest/gtest.h>

#include "ui/dnd/DropEffects.h"

using namespace ui;

namespace {

const TAllowedEffects kCopyMove{TDropEffect::None, TDropEffect::Copy, TDropEffect::Move};

TEST(DropEffects, KeyStateChoosesTheEffectAndAltKeepsTheDefault)
{
    // The default is None, so None in the table marks a fallback to it.
    struct Case {
        uint32_t keyState;
        TDropEffect expected;
    } cases[] = {
        {0, TDropEffect::None},
        {KeyStateLeftButton | KeyStateMiddleButton, TDropEffect::None},
        {KeyStateShift, TDropEffect::Move},
        {KeyStateCtrl | KeyStateRightButton, TDropEffect::Copy},
        {KeyStateCtrl | KeyStateShift, TDropEffect::Link},
        {KeyStateAlt, TDropEffect::None}, // not a link, as Qt's own rule would have it
        {KeyStateCtrl | KeyStateAlt, TDropEffect::None},
        {KeyStateShift | KeyStateAlt, TDropEffect::None},
        {KeyStateCtrl | KeyStateShift | KeyStateAlt, TDropEffect::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DropEffectFromKeyState(c.keyState, TDropEffect::None), c.expected) << "key state " << c.keyState;
}

TEST(DropEffects, QtModifiersAndButtonsBecomeTheKeyStateAndShiftState)
{
    uint32_t state = KeyStateFromQt(Qt::ControlModifier | Qt::AltModifier, Qt::RightButton | Qt::MiddleButton);
    EXPECT_EQ(state, KeyStateCtrl | KeyStateAlt | KeyStateRightButton | KeyStateMiddleButton);
    EXPECT_EQ(ShiftStateFromKeyState(state), ssCtrl | ssAlt | ssRight | ssMiddle);
    EXPECT_EQ(ShiftStateFromKeyState(KeyStateShift | KeyStateLeftButton), ssShift | ssLeft);
}

TEST(DropEffects, OleBitsAndSetsConvertBothWays)
{
    TAllowedEffects all = AllowedEffectsFromDropEffect(OleEffectCopy | OleEffectMove | OleEffectLink);
    EXPECT_TRUE(all.Contains(TDropEffect::None));
    EXPECT_TRUE(all.Contains(TDropEffect::Link));
    EXPECT_EQ(AllowedEffectsFromDropEffect(0), TAllowedEffects{TDropEffect::None});
    EXPECT_EQ(AllowedEffectsFromDropEffect(OleEffectMove), (TAllowedEffects{TDropEffect::None, TDropEffect::Move}));
    EXPECT_EQ(AllowedEffectsToOle(kCopyMove), OleEffectCopy | OleEffectMove);
    EXPECT_EQ(DropEffectToOle(TDropEffect::Link), 4u);
    EXPECT_EQ(ToQtActions(kCopyMove), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(EffectFromQtAction(Qt::MoveAction), TDropEffect::Move);
    EXPECT_EQ(EffectFromQtAction(Qt::IgnoreAction), TDropEffect::None);
}

TEST(DropEffects, DefaultEffectFollowsThePreferenceWithinWhatIsAllowed)
{
    struct Case {
        std::optional<uint32_t> preferred;
        TAllowedEffects allowed;
        TDropEffect expected;
    } cases[] = {
        {5u, kCopyMove, TDropEffect::Copy}, // copy and link preferred, copy allowed
        {std::nullopt, TAllowedEffects{TDropEffect::None, TDropEffect::Move}, TDropEffect::Move},
        {std::nullopt, kCopyMove, TDropEffect::Copy},
        {0u, kCopyMove, TDropEffect::None}, // a readable zero means no default
        {OleEffectLink, kCopyMove, TDropEffect::None},
        {OleEffectMove, kCopyMove, TDropEffect::Move},
        {std::nullopt, TAllowedEffects{TDropEffect::None}, TDropEffect::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultEffectFromPreferred(c.preferred, c.allowed), c.expected)
            << "preferred " << c.preferred.value_or(99) << " allowed " << int(c.allowed.Bits());
}

TEST(DropEffects, ReportedEffectOfATargetMapsZeroAndTwoToMoveAndKeepsUnknownValues)
{
    EXPECT_EQ(PerformedEffect(0, TDropEffect::Copy), TDropEffect::Move);
    EXPECT_EQ(PerformedEffect(2, TDropEffect::Copy), TDropEffect::Move);
    EXPECT_EQ(PerformedEffect(1, TDropEffect::Move), TDropEffect::Copy);
    EXPECT_EQ(PerformedEffect(4, TDropEffect::Copy), TDropEffect::Link);
    EXPECT_EQ(PerformedEffect(5, TDropEffect::Copy), TDropEffect::Copy);
    EXPECT_EQ(PerformedEffect(5, TDropEffect::Move), TDropEffect::Move);
}

} // namespace
