/*
 * Stream layers for transfers. The ASCII stream turns CR LF into LF when writing downloads and LF
 * into CR LF when reading uploads. The listing stream counts and parses listing bytes and throws
 * EListingStopped past a limit. The chunked stream strips HTTP chunk framing before writing to
 * Target. The ASCII and chunked streams keep state across calls, so blocks must arrive in order,
 * and the ASCII stream needs Finish to flush a CR it is holding.
 */
#include "engine/core/TransferStreams.h"

#include "platform/format/Format.h"

#include <algorithm>
#include <cstring>

namespace engine {

void TAsciiFileTransferStream::Write(const char* buffer, int64_t count)
{
    FBuffer.clear();
    FBuffer.reserve(static_cast<size_t>(count) + 1);
    int64_t i = 0;
    // A CR held from the last block is dropped when this block starts with an LF, else written as
    // a lone CR.
    if (FPendingCR && count > 0) {
        FPendingCR = false;
        if (buffer[0] != '\n')
            FBuffer += '\r';
    }
    for (; i < count; ++i) {
        const char c = buffer[i];
        // Example: "a" CR LF "b" is written as "a" LF "b"; a CR not followed by an LF stays.
        if (c == '\r') {
            if (i + 1 == count) {
                FPendingCR = true; // decided by the next block
                continue;
            }
            if (buffer[i + 1] == '\n')
                continue;
        }
        FBuffer += c;
    }
    if (!FBuffer.empty())
        TFileTransferStream::Write(FBuffer.data(), static_cast<int64_t>(FBuffer.size()));
}

void TAsciiFileTransferStream::Finish()
{
    if (FPendingCR) {
        FPendingCR = false;
        TFileTransferStream::Write("\r", 1);
    }
    TFileTransferStream::Finish();
}

int64_t TAsciiFileTransferStream::Read(char* buffer, int64_t count)
{
    // Every byte read may grow into two. The transfer loop reads whole blocks; a
    // buffer too small for that is filled without conversion rather than overrun.
    if (count < 2)
        return TFileTransferStream::Read(buffer, count);
    // Reading only half the room leaves space for each byte to become two; for example, count 4096
    // reads 2048.
    const int64_t want = count / 2;
    FBuffer.resize(static_cast<size_t>(want));
    const int64_t n = TFileTransferStream::Read(FBuffer.data(), want);
    int64_t out = 0;
    for (int64_t i = 0; i < n; ++i) {
        const char c = FBuffer[static_cast<size_t>(i)];
        // FLastReadCR carries over between calls, so a CR LF already in the file gains no second
        // CR, even across blocks.
        if (c == '\n' && !FLastReadCR)
            buffer[out++] = '\r';
        buffer[out++] = c;
        FLastReadCR = c == '\r';
    }
    return out;
}

void TListingTransferStream::Write(const char* buffer, int64_t count)
{
    // After a stop, later writes are ignored without throwing again.
    if (!Reason.empty())
        return;
    Received += count;
    if (Received > Limits.Bytes) {
        Reason = platform::Format("The listing was stopped after %.0n bytes: no real folder's listing is that long",
                                  static_cast<double>(Limits.Bytes));
    } else if (!ParseEnded) {
        bool lineFits = true;
        try {
            lineFits = Reader.Feed(std::string_view(buffer, static_cast<size_t>(count)));
        } catch (const std::exception&) {
            // After a parse failure, bytes are still counted against the byte limit but are no
            // longer fed to the reader.
            ParseEnded = true; // what was parsed is kept
        }
        if (!lineFits)
            Reason = "The listing was stopped: the server sent a line longer than any folder entry";
        else if (Entries > Limits.Entries)
            Reason = platform::Format("The listing was stopped after %.0n entries: no real folder holds that many",
                                      static_cast<double>(Limits.Entries));
    }
    if (!Reason.empty())
        throw EListingStopped(Reason);
}

void TListingTransferStream::Finish()
{
    if (!Reason.empty() || ParseEnded)
        return;
    try {
        Reader.Finish();
    } catch (const std::exception&) {
        ParseEnded = true;
    }
}

void TChunkedDecodingStream::Write(const char* buffer, int64_t count)
{
    int64_t i = 0;
    // Once the state is Done or Bad, the rest of the input is ignored.
    while (i < count && State != Done && State != Bad) {
        if (State == Data) {
            int64_t n = std::min(Left, count - i);
            Target.Write(buffer + i, n);
            i += n;
            Left -= n;
            if (Left == 0)
                State = DataEnd;
            continue;
        }
        char c = buffer[i++];
        // CR bytes are dropped anywhere in a framing line; an LF ends the line.
        if (c != '\n') {
            if (c != '\r')
                Line += c;
            if (Line.size() > 4096)
                State = Bad;
            continue;
        }
        // A whole line.
        if (State == SizeLine) {
            size_t end = Line.find(';');
            std::string hex = Line.substr(0, end);
            hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
            // A size of at most 15 hex digits stays below 2^60, within int64_t. Example: "1a;ext"
            // gives 26 data bytes.
            if (hex.empty() || hex.size() > 15
                || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                State = Bad;
            } else {
                Left = static_cast<int64_t>(std::stoull(hex, nullptr, 16));
                State = Left == 0 ? Trailer : Data;
            }
        } else if (State == DataEnd) {
            // The data of each chunk must be followed by an empty line.
            State = Line.empty() ? SizeLine : Bad;
        } else if (State == Trailer) {
            // Trailer lines are skipped until an empty one ends the body.
            if (Line.empty())
                State = Done;
        }
        Line.clear();
    }
}

} // namespace engine
