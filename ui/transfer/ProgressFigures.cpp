/*
 * Works out the figures and texts of a progress display from one TProgressInput. Rates are bytes
 * over whole seconds elapsed, and times left are bytes left over the rate. A rate appears only
 * once a second has passed, and the run's time left appears only once no more items are to come.
 * Percentages use rounded 128-bit arithmetic, so large sizes cannot overflow.
 */
#include "ui/transfer/ProgressFigures.h"

#include "platform/format/Format.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {
const char* const ProgramName = "Wendrow";
}

std::int64_t MulDiv(std::int64_t Number, std::int64_t Numerator, std::int64_t Denominator)
{
    if (Denominator == 0)
        return -1;
    // The product of two 64-bit values always fits in 128 bits, so nothing is lost before the
    // division.
    __int128 product = static_cast<__int128>(Number) * Numerator;
    const bool negative = (product < 0) != (Denominator < 0);
    unsigned __int128 magnitude =
        product < 0 ? static_cast<unsigned __int128>(-product) : static_cast<unsigned __int128>(product);
    const unsigned __int128 divisor = Denominator < 0
                                          ? static_cast<unsigned __int128>(-static_cast<__int128>(Denominator))
                                          : static_cast<unsigned __int128>(Denominator);
    // Adding half the divisor rounds half away from zero: MulDiv(100, 1, 3) gives 33, and
    // MulDiv(100, 2, 3) gives 67.
    unsigned __int128 quotient = (magnitude + divisor / 2) / divisor;
    // -1 also marks a zero denominator, so a caller cannot tell overflow from a true result of -1.
    if (quotient > static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()))
        return -1;
    const auto value = static_cast<std::int64_t>(quotient);
    return negative ? -value : value;
}

int PercentDone(std::int64_t Done, std::int64_t Total, bool Finished)
{
    // With no known total, only the finished flag decides: 100 or 0.
    if (Total <= 0)
        return Finished ? 100 : 0;
    // Clamping keeps a Done above Total at 100, and turns MulDiv's -1 into 0.
    return static_cast<int>(std::clamp<std::int64_t>(MulDiv(100, Done, Total), 0, 100));
}

std::string FormatDuration(std::int64_t Seconds)
{
    Seconds = std::max<std::int64_t>(Seconds, 0);
    if (Seconds < 3600)
        return Format("%d:%0.2d", Seconds / 60, Seconds % 60);
    return Format("%d:%0.2d:%0.2d", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
}

std::string RateText(std::int64_t BytesPerSecond)
{
    if (BytesPerSecond < 1024)
        return std::to_string(BytesPerSecond) + " Bytes";
    // 1536 bytes a second gives MulDiv(1536, 100, 1024) = 150 hundredths, shown as "1.50 KB".
    const std::int64_t hundredths = MulDiv(BytesPerSecond, 100, 1024);
    return Format("%d.%0.2d KB", hundredths / 100, hundredths % 100);
}

std::string FileCountText(int CompletedCount, int PendingCount)
{
    // The item in progress is counted in neither total: 2 completed and 3 pending gives "File 3 of
    // 6".
    return Format("File %d of %d", CompletedCount + 1, CompletedCount + PendingCount + 1);
}

std::string BytesCopiedText(std::int64_t Copied, std::int64_t Total)
{
    return Format("%.0n of %.0n bytes copied", static_cast<double>(Copied), static_cast<double>(Total));
}

std::string RowProgressText(std::int64_t BytesCopied, std::int64_t Size)
{
    return Format("%.0n bytes copied, %d%% done", static_cast<double>(BytesCopied), PercentDone(BytesCopied, Size));
}

std::int64_t TransferRate(std::int64_t ItemElapsedMs, std::int64_t BytesCopied, std::int64_t StartPos,
                          std::int64_t RunElapsedMs, std::int64_t BytesDone)
{
    // Elapsed times are cut to whole seconds, so the item's own rate is used only after a full
    // second. Before that, the run's average is used.
    const std::int64_t itemSeconds = ItemElapsedMs / 1000;
    const std::int64_t runSeconds = RunElapsedMs / 1000;
    std::int64_t rate = 0;
    // Example: 2500 ms with 5,000,000 bytes copied from StartPos 1,000,000 gives 4,000,000 / 2 =
    // 2,000,000 bytes a second.
    if (itemSeconds > 0)
        rate = (BytesCopied - StartPos) / itemSeconds;
    else if (runSeconds > 0)
        rate = BytesDone / runSeconds;
    // A copy position behind StartPos would give a negative rate, so the rate is held at 0.
    return std::max<std::int64_t>(rate, 0);
}

std::int64_t RemainingSeconds(std::int64_t Bytes, std::int64_t Rate)
{
    return Rate > 0 ? std::max<std::int64_t>(Bytes, 0) / Rate : 0;
}

bool RateMeasured(std::int64_t ItemElapsedMs, std::int64_t RunElapsedMs)
{
    return ItemElapsedMs >= 1000 || RunElapsedMs >= 1000;
}

TProgressTexts ProgressTexts(const TProgressInput& In)
{
    TProgressTexts t;
    // The run's total is what is done plus what is left, so it grows as the walk adds more items.
    const std::int64_t total = In.BytesDone + In.BytesLeft;
    const bool measured = RateMeasured(In.ItemElapsedMs, In.RunElapsedMs);
    const std::int64_t rate =
        TransferRate(In.ItemElapsedMs, In.BytesCopied, In.StartPos, In.RunElapsedMs, In.BytesDone);
    // A time left is told only from a rate measured above zero, and for the run only
    // once its walk has added everything.
    const bool currentTold = measured && rate > 0;
    const bool totalTold = currentTold && !In.MoreToCome;
    // This is worked out even when it is not shown, because both the status line and
    // TotalRemaining use the same text.
    const std::string totalRemaining = FormatDuration(RemainingSeconds(In.BytesLeft, rate));
    t.FileName = In.SourceName;
    t.CurrentBytes = BytesCopiedText(In.BytesCopied, In.Size);
    t.CurrentPercent = PercentDone(In.BytesCopied, In.Size);
    t.CurrentElapsed = FormatDuration(In.ItemElapsedMs / 1000) + " elapsed";
    if (currentTold)
        t.CurrentRemaining = FormatDuration(RemainingSeconds(In.Size - In.BytesCopied, rate)) + " remaining";
    t.FileCount = FileCountText(In.CompletedCount, In.PendingCount);
    t.TotalBytes = BytesCopiedText(In.BytesDone, total);
    t.TotalPercent = PercentDone(In.BytesDone, total);
    t.TotalElapsed = FormatDuration(In.RunElapsedMs / 1000) + " elapsed";
    if (totalTold)
        t.TotalRemaining = totalRemaining + " remaining";
    if (measured)
        t.Rate = RateText(rate);
    t.Status = Format("%d%% Transferred (file %d/%d)", t.TotalPercent, In.CompletedCount + 1,
                      In.CompletedCount + In.PendingCount + 1);
    if (totalTold)
        t.Status += Format(", %s remaining at %s/sec", totalRemaining, t.Rate);
    else if (measured)
        t.Status += Format(" at %s/sec", t.Rate);
    // With the window shown, the caption carries only the percent and the rate. A hidden window's
    // caption carries the whole status line.
    t.ShownCaption = measured ? Format("%d%% Transferred (%s/sec) - %s", t.TotalPercent, t.Rate, ProgramName)
                              : Format("%d%% Transferred - %s", t.TotalPercent, ProgramName);
    t.HiddenCaption = t.Status + " - " + ProgramName;
    return t;
}

} // namespace ui
