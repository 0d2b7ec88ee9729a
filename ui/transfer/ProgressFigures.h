#pragma once
// The figures and texts of the transfer progress window and the transfer lists,
// worked out from plain numbers so the window only copies them into its labels.
// Sizes, byte counts and rates are 64-bit.
#include <cstdint>
#include <string>

namespace ui {

// Number * Numerator / Denominator rounded to the nearest integer (halves away
// from zero), with a 128-bit intermediate; -1 when Denominator is 0 or the result
// does not fit.
std::int64_t MulDiv(std::int64_t Number, std::int64_t Numerator, std::int64_t Denominator);

// 100 * Done / Total by MulDiv, clamped to 0..100. An empty total (a 0-byte file)
// reads 0%, or 100% once Finished.
int PercentDone(std::int64_t Done, std::int64_t Total, bool Finished = false);

// "m:ss" below an hour, "h:mm:ss" from an hour on; negative counts as 0.
std::string FormatDuration(std::int64_t Seconds);

// Bytes per second: "1023 Bytes", "1.00 KB", "1.50 KB".
std::string RateText(std::int64_t BytesPerSecond);

// "File %d of %d": the running file's number and the run's file count.
std::string FileCountText(int CompletedCount, int PendingCount);

// "%.0n of %.0n bytes copied".
std::string BytesCopiedText(std::int64_t Copied, std::int64_t Total);

// A running item's status column: "%.0n bytes copied, %d%% done".
std::string RowProgressText(std::int64_t BytesCopied, std::int64_t Size);

// The transfer rate: from the running item once it has run a whole second (its own
// bytes, resumed part excluded), else from the run's totals once the run has, else 0.
std::int64_t TransferRate(std::int64_t ItemElapsedMs, std::int64_t BytesCopied, std::int64_t StartPos,
                          std::int64_t RunElapsedMs, std::int64_t BytesDone);

// Whether TransferRate has measured anything: a whole second of the item or the run.
bool RateMeasured(std::int64_t ItemElapsedMs, std::int64_t RunElapsedMs);

// Seconds left for Bytes at Rate; 0 without a rate.
std::int64_t RemainingSeconds(std::int64_t Bytes, std::int64_t Rate);

// Everything the progress window shows for a running item.
struct TProgressInput {
    std::string SourceName;
    std::int64_t Size = 0;
    std::int64_t BytesCopied = 0; // resume offset included
    std::int64_t StartPos = 0;
    std::int64_t ItemElapsedMs = 0;
    // The item's queue, over the current run.
    std::int64_t BytesDone = 0;
    std::int64_t BytesLeft = 0;
    std::int64_t RunElapsedMs = 0;
    int CompletedCount = 0;
    int PendingCount = 0;
    bool MoreToCome = false; // a walk still adds items to the run: its total is not known
};

struct TProgressTexts {
    std::string FileName;         // lblFileName
    std::string CurrentBytes;     // lblCurrentBytes
    int CurrentPercent = 0;       // pbCurrent
    std::string CurrentElapsed;   // lblCurrentElapsed
    std::string CurrentRemaining; // lblCurrentRemaining; empty until it can be told
    std::string FileCount;        // lblFileCount
    std::string TotalBytes;       // lblTotalBytes
    int TotalPercent = 0;         // pbTotal
    std::string TotalElapsed;     // lblTotalElapsed
    std::string TotalRemaining;   // lblTotalRemaining; empty until it can be told
    std::string Rate;             // the rate text; empty until measured
    std::string Status;           // the main window's status panel
    std::string ShownCaption;     // the window's caption while it is showing
    std::string HiddenCaption;    // its caption while hidden
};

TProgressTexts ProgressTexts(const TProgressInput& Input);

} // namespace ui
