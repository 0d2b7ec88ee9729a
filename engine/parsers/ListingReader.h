#pragma once
// Parses a listing as it arrives, in pieces of any size: every whole line is parsed
// at once and only an unfinished last line is kept for the next piece, so the text
// is never held whole. The entries come out exactly as from one parse of the whole
// text.
#include <cstddef>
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

private:
    void ParseWholeLines(std::string_view Text);

    TListingParser Parser = nullptr;
    TListingContext& Context;
    TListingEntryProc Proc;
    void* CallerContext;
    size_t MaxLineBytes;
    bool HeaderPending = false; // an MVS listing's first line is its column header
    bool SkipLineEnds = false;  // the last piece ended a line: CR and LF right after it end it too
    bool TooLong = false;
    std::string Partial; // the unfinished last line
};

} // namespace engine
