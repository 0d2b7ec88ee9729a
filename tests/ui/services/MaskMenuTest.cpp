#include "ui/services/MaskMenu.h"

#include <gtest/gtest.h>

namespace {

TEST(MaskMenu, PresetCaptionsGiveTheirPatterns)
{
    const QStringList expected{"*.zip;*.arj;*.a??;*.rar;*.r??;*.z", "*.gif;*.jpg;*.bmp;*.png",
                               "*.htm;*.html;*.asp;*.shtml", "*.*"};
    ASSERT_EQ(ui::MaskPresetCaptions().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ui::MaskFromMenuCaption(ui::MaskPresetCaptions()[i]), expected[i]);
    // Without parentheses: the text after "&", the digit and the blank.
    EXPECT_EQ(ui::MaskFromMenuCaption("&5 *.txt;*.log"), "*.txt;*.log");
    EXPECT_EQ(ui::MaskFromMenuCaption("  &6 *.c  "), "*.c");
    // A caption with " (" but no closing parenthesis still drops its last character.
    EXPECT_EQ(ui::MaskFromMenuCaption("&1 Odd (*.x"), "*.");
}

TEST(MaskMenu, RecentMasksNewestFirstFourAtMost)
{
    struct Step {
        QString record;
        QStringList after;
    };
    const Step steps[] = {
        {"*.txt", {"*.txt"}},
        {"*.c", {"*.c", "*.txt"}},
        {"*.h", {"*.h", "*.c", "*.txt"}},
        {"*.txt", {"*.txt", "*.h", "*.c"}},          // an equal mask moves up, nothing is dropped
        {"*.TXT", {"*.TXT", "*.txt", "*.h", "*.c"}}, // letter case counts
        {"a*", {"a*", "*.TXT", "*.txt", "*.h"}},     // the fifth is dropped
        {"a*", {"a*", "*.TXT", "*.txt", "*.h"}},     // already at the head
        {"*.h", {"*.h", "a*", "*.TXT", "*.txt"}},    // from the bottom to the top
        {"", {"", "*.h", "a*", "*.TXT"}},            // a cancelled empty field is kept as the dialog gave it
    };
    ui::TRecentMasks masks;
    EXPECT_FALSE(masks.SeparatorVisible());
    for (const Step& step : steps) {
        masks.Record(step.record);
        QStringList now;
        for (int i = 0; i < masks.Count(); ++i)
            now << masks.Mask(i);
        EXPECT_EQ(now, step.after) << step.record.toStdString();
    }
    EXPECT_TRUE(masks.SeparatorVisible());
    EXPECT_EQ(masks.Caption(0), "&5 ");
    EXPECT_EQ(masks.Caption(1), "&6 *.h");
    EXPECT_EQ(masks.Caption(3), "&8 *.TXT");
}

TEST(MaskMenu, TypedMasksComeBackExactly)
{
    // A caption read back with the preset rule would turn "old (2019)" into "2019";
    // the menu keeps the mask itself.
    ui::TRecentMasks masks;
    masks.Record("report (2019)*");
    masks.Record("R&D*");
    masks.Record(" *.txt ");
    EXPECT_EQ(masks.Mask(2), "report (2019)*");
    EXPECT_EQ(masks.Mask(1), "R&D*");
    EXPECT_EQ(masks.Caption(1), "&6 R&&D*"); // shows one "&", not a mnemonic
    EXPECT_EQ(masks.Mask(0), " *.txt ");
}

} // namespace
