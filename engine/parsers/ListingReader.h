#pragma once
// Parses a listing as it arrives, in pieces of any size: every whole line is parsed
// at once and only an unfinished last line is kept for the next piece, so the text
// is never held whole. The entries come out exactly as from one parse of the whole
// text.
//
// A line may end in CR or NUL alone, but a name cannot hold either: a line that ends
// so and is followed at once by text that gives no entry was cut inside its name (a
// name "a<CR>b" would come out as "a"). Such an entry is left out, and said so,
// rather than reported under a name that is another file's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/parsers/ListingTypes.h"

namespace engine {

class TListingReader {
public:
    // Parses with the grammar of ServerType (nothing is parsed for a type without
    // one: see HasGrammar). A line longer than MaxLineBytes (0: no limit) stops the
    // reader instead of being kept.
    TListingReader(int ServerType, TListingContext& Context, TListingEntryProc Proc, void* CallerContext,
                   size_t MaxLineBytes = 0);

    bool HasGrammar() const { return Parser != nullptr; }
    // Parses the whole lines the bytes complete. False once a line has outgrown the
    // limit: from then on nothing more is parsed.
    bool Feed(std::string_view Bytes);
    // The text has ended with Last (the lines of a whole text, or nothing): parses
    // them and a last line that had no line end.
    void Finish(std::string_view Last = {});
    bool LineTooLong() const { return TooLong; }
    // Called with the whole name (its line break or NUL and the text after it) of each
    // entry left out because its name holds a line break or NUL.
    using TLeftOutProc = void (*)(void* CallerContext, std::string_view Name);
    void ReportLeftOutNames(TLeftOutProc LeftOut) { this->LeftOut = LeftOut; }

private:
    struct TEntry {
        std::string_view Name; // in the text parsed, or in Owned once that text goes
        std::string Owned;
        uint16_t Attr = 0;
        int64_t Size = 0;
        TDateTime Date = 0;
    };
    // Whether the text after a held entry's line end goes on with its name.
    enum class TAfterHeld { None, Unknown, Continues, NewLine };

    void ParseWholeLines(std::string_view Text);
    static void Capture(void* Self, std::string_view Name, uint16_t Attr, int64_t Size, TDateTime Date);
    void Forward(const TEntry& Entry);
    // The next piece's first bytes (after Skipped line ends) settle an unknown AfterHeld.
    void NoteNextBytes(std::string_view Bytes, size_t Skipped);
    void ReleaseHeld();
    // The text parsed goes: a held entry's name is copied.
    void KeepHeldName();

    TListingParser Parser = nullptr;
    TListingContext& Context;
    TListingEntryProc Proc;
    void* CallerContext;
    size_t MaxLineBytes;
    bool HeaderPending = false; // an MVS listing's first line is its column header
    bool SkipLineEnds = false;  // the last piece ended a line: CR and LF right after it end it too
    bool TooLong = false;
    std::string Partial; // the unfinished last line
    TLeftOutProc LeftOut = nullptr;
    std::string_view Text; // the text being parsed
    bool HoldLine = false; // the line being parsed ends in CR or NUL alone
    bool Captured = false; // it gave an entry
    TEntry Held;           // an entry whose line ended in CR or NUL alone
    TAfterHeld AfterHeld = TAfterHeld::None;
    char HeldBreak = 0; // the CR or NUL that ended its line
};

} // namespace engine
