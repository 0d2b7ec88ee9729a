/*
 * Tests the arithmetic and texts of the transfer progress display. MulDiv and PercentDone give
 * rounded, clamped figures that never divide by zero. FormatDuration and RateText format times and
 * byte rates, and TransferRate and RemainingSeconds pick a rate and a time left. ProgressTexts
 * turns one TProgressInput into every text of the progress window, status line and captions. The
 * fixture sets the number separators first, because the expected texts contain formatted byte
 * counts.
 */
#include "ui/transfer/ProgressFigures.h"

#include "platform/format/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class ProgressFigures : public ::testing::Test {
protected:
    // "," groups thousands and "." marks decimals, as in "1,500,000" and "1.50 KB".
    void SetUp() override { platform::SetFormatSeparators(",", "."); }
};

TEST_F(ProgressFigures, MulDivRoundsAndReportsAZeroDivisorAsMinusOne)
{
    struct Case {
        // a*b/c is rounded half away from zero: 100/3 = 33.3 gives 33, 200/3 = 66.7 gives 67,
        // 100/200 = 0.5 gives 1 and -0.5 gives -1. A zero divisor or a result that does not fit
        // gives -1.
        std::int64_t a, b, c, result;
    } cases[] = {
        {100, 1, 3, 33},
        {100, 2, 3, 67},
        {100, 1, 200, 1},
        {100, 1, 201, 0},
        {-100, 1, 200, -1},
        {100, 5, 0, -1},
        {0, 0, 0, -1},
        {1536, 100, 1024, 150},
        {100, 6'000'000'000, 12'000'000'000, 50},             // 64-bit sizes: no overflow in the product
        {std::numeric_limits<std::int64_t>::max(), 2, 1, -1}, // result too large
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST_F(ProgressFigures, PercentagesNeverDivideByZero)
{
    EXPECT_EQ(ui::PercentDone(0, 0), 0);
    // 0 of 0 is 0%, unless the third argument asks for 100%. Results are clamped to 0..100.
    EXPECT_EQ(ui::PercentDone(0, 0, true), 100);
    EXPECT_EQ(ui::PercentDone(50, 100), 50);
    EXPECT_EQ(ui::PercentDone(150, 100), 100); // clamped
    EXPECT_EQ(ui::PercentDone(-5, 100), 0);
    EXPECT_EQ(ui::PercentDone(3'000'000'000, 6'000'000'000), 50);
    EXPECT_EQ(ui::RowProgressText(0, 0), "0 bytes copied, 0% done");
    EXPECT_EQ(ui::RowProgressText(1'500'000, 3'000'000), "1,500,000 bytes copied, 50% done");
}

TEST_F(ProgressFigures, Durations)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{-5, "0:00"},    {0, "0:00"},       {59, "0:59"},      {61, "1:01"},
                 {3599, "59:59"}, {3600, "1:00:00"}, {3661, "1:01:01"}, {360000, "100:00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::FormatDuration(c.seconds), c.text) << c.seconds;
}

TEST_F(ProgressFigures, RateTexts)
{
    struct Case {
        std::int64_t rate;
        const char* text;
    } cases[] = {{0, "0 Bytes"},    {1023, "1023 Bytes"}, {1024, "1.00 KB"},
                 {1536, "1.50 KB"}, {10240, "10.00 KB"},  {5'000'000'000, "4882812.50 KB"}};
    for (const Case& c : cases)
        EXPECT_EQ(ui::RateText(c.rate), c.text) << c.rate;
}

TEST_F(ProgressFigures, RateComesFromTheItemThenTheRunThenNothing)
{
    // The item has run 2 s, 1000 bytes past its resume offset of 500.
    EXPECT_EQ(ui::TransferRate(2500, 1500, 500, 10'000, 99'999), 500);
    // The item's first second: the run's totals.
    EXPECT_EQ(ui::TransferRate(999, 1500, 500, 4000, 8000), 2000);
    // The run's first second: no rate.
    EXPECT_EQ(ui::TransferRate(500, 1500, 0, 900, 8000), 0);
    EXPECT_EQ(ui::RemainingSeconds(1000, 0), 0);
    // The result is truncated: 1000/300 = 3.33 gives 3. A zero rate gives 0 instead of a division.
    EXPECT_EQ(ui::RemainingSeconds(1000, 300), 3);
}

TEST_F(ProgressFigures, TextsOfARunningItem)
{
    // One finished, one running, two pending: File 2 of 4.
    ui::TProgressInput in;
    in.SourceName = "big.iso";
    in.Size = 5'000'000'000;
    in.BytesCopied = 1'000'000'000;
    in.StartPos = 0;
    in.ItemElapsedMs = 10'500;
    in.BytesDone = 1'000'001'000;
    in.BytesLeft = 4'000'000'000;
    in.RunElapsedMs = 12'000;
    in.CompletedCount = 1;
    in.PendingCount = 2;
    // The rate is 1e9 bytes over 10 whole seconds = 1e8 per second, shown as 1e8/1024 = 97656.25
    // KB. The item is 1e9 of 5e9 = 20%.
    const ui::TProgressTexts t = ui::ProgressTexts(in);
    EXPECT_EQ(t.FileName, "big.iso");
    EXPECT_EQ(t.CurrentBytes, "1,000,000,000 of 5,000,000,000 bytes copied");
    EXPECT_EQ(t.CurrentPercent, 20);
    EXPECT_EQ(t.CurrentElapsed, "0:10 elapsed");
    EXPECT_EQ(t.CurrentRemaining, "0:40 remaining"); // 4e9 bytes at 1e8 per second
    EXPECT_EQ(t.FileCount, "File 2 of 4");
    // The run's total is done plus left: 1,000,001,000 + 4,000,000,000 = 5,000,001,000.
    EXPECT_EQ(t.TotalBytes, "1,000,001,000 of 5,000,001,000 bytes copied");
    EXPECT_EQ(t.TotalPercent, 20);
    EXPECT_EQ(t.TotalElapsed, "0:12 elapsed");
    // The run's time left also uses the item's rate: 4e9 / 1e8 = 40 s. The run's own 12 s average
    // would give about 48 s.
    EXPECT_EQ(t.TotalRemaining, "0:40 remaining");
    EXPECT_EQ(t.Rate, "97656.25 KB");
    EXPECT_EQ(t.Status, "20% Transferred (file 2/4), 0:40 remaining at 97656.25 KB/sec");
    // The shown caption carries only the percent and the rate. The hidden caption is the full
    // status line with the same suffix.
    EXPECT_EQ(t.ShownCaption, "20% Transferred (97656.25 KB/sec) - Wendrow");
    EXPECT_EQ(t.HiddenCaption, t.Status + " - Wendrow");
}

// A rate and a time left are told only once there is one: not in the first second,
// not from a stalled second, and the run's time left not while a walk still adds files.
TEST_F(ProgressFigures, NoRateOrTimeLeftIsToldBeforeThereIsOne)
{
    struct Case {
        const char* What;
        std::int64_t ItemMs, RunMs, Copied;
        bool MoreToCome;
        const char* Rate;
        const char* CurrentRemaining;
        const char* TotalRemaining;
        const char* Status;
        const char* ShownCaption;
    };
    // At 400 ms there is no rate yet, but the percent (36%) is still shown. A stalled second shows
    // a rate of 0 Bytes and no time left. MoreToCome hides only the run's time left. The measured
    // case is 400000 bytes / 2 s = 200000 per second = 195.31 KB, with 600000 / 200000 = 3 s left.
    const Case cases[] = {
        {"first second", 400, 400, 360'000, false, "", "", "", "36% Transferred (file 1/1)",
         "36% Transferred - Wendrow"},
        {"stalled second", 2'000, 2'000, 0, false, "0 Bytes", "", "", "0% Transferred (file 1/1) at 0 Bytes/sec",
         "0% Transferred (0 Bytes/sec) - Wendrow"},
        {"walk still adding", 2'000, 2'000, 400'000, true, "195.31 KB", "0:03 remaining", "",
         "40% Transferred (file 1/1) at 195.31 KB/sec", "40% Transferred (195.31 KB/sec) - Wendrow"},
        {"measured", 2'000, 2'000, 400'000, false, "195.31 KB", "0:03 remaining", "0:03 remaining",
         "40% Transferred (file 1/1), 0:03 remaining at 195.31 KB/sec", "40% Transferred (195.31 KB/sec) - Wendrow"},
    };
    for (const Case& c : cases) {
        ui::TProgressInput in;
        in.SourceName = "big300M.bin";
        in.Size = 1'000'000;
        in.BytesCopied = c.Copied;
        in.ItemElapsedMs = c.ItemMs;
        in.BytesDone = c.Copied;
        in.BytesLeft = 1'000'000 - c.Copied;
        in.RunElapsedMs = c.RunMs;
        in.MoreToCome = c.MoreToCome;
        const ui::TProgressTexts t = ui::ProgressTexts(in);
        EXPECT_EQ(t.Rate, c.Rate) << c.What;
        EXPECT_EQ(t.CurrentRemaining, c.CurrentRemaining) << c.What;
        EXPECT_EQ(t.TotalRemaining, c.TotalRemaining) << c.What;
        EXPECT_EQ(t.Status, c.Status) << c.What;
        EXPECT_EQ(t.ShownCaption, c.ShownCaption) << c.What;
        EXPECT_EQ(t.HiddenCaption, t.Status + " - Wendrow") << c.What;
    }
}

TEST_F(ProgressFigures, AFreshRunShowsNoRateAndNoRemainingTime)
{
    ui::TProgressInput in;
    in.SourceName = "empty.txt";
    // A default input is all zeros: both percents are 0, no rate or time is shown, and the count
    // still reads File 1 of 1.
    const ui::TProgressTexts t = ui::ProgressTexts(in); // a 0-byte file in the run's first second
    EXPECT_EQ(t.CurrentPercent, 0);
    EXPECT_EQ(t.TotalPercent, 0);
    EXPECT_EQ(t.Rate, "");
    EXPECT_EQ(t.CurrentRemaining, "");
    EXPECT_EQ(t.TotalRemaining, "");
    EXPECT_EQ(t.FileCount, "File 1 of 1");
}

} // namespace
