#pragma once
// The types every listing grammar shares: the cursor over the listing text, the
// per-listing context and the two callback shapes.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/parsers/RemoteEntry.h"

namespace engine {

// A position in a received listing. The text is bytes (names are not assumed to be
// UTF-8) and need not end with a NUL: End bounds every read.
struct TListingCursor {
    const char* Pos = nullptr;
    const char* End = nullptr;

    TListingCursor() = default;
    explicit TListingCursor(std::string_view text) : Pos(text.data()), End(text.data() + text.size()) {}
    bool AtEnd() const { return Pos >= End; }
};

// Receives each line read while a listing is parsed, already formatted for the
// diagnostic log. Set only while debug mode is on.
using TParserLogProc = void (*)(void* logContext, const std::string& message);

// All state of one listing parse. Made when the parse starts and dropped when it
// ends, so parses on different threads share nothing.
struct TListingContext {
    uint16_t TodayYear = 0;
    uint16_t TodayMonth = 0;
    uint16_t TodayDay = 0;
    std::string VMSPendingLine; // a wrapped VMS name waiting for the rest of its line

    TParserLogProc LogLine = nullptr;
    void* LogContext = nullptr;

    // A context whose today is the given date; for tests and replays.
    static TListingContext ForDay(uint16_t year, uint16_t month, uint16_t day);
    // A context whose today is the current local date.
    static TListingContext ForToday();
};

// One parsed entry. Name is valid only during the call: copy it to keep it.
using TListingEntryProc = void (*)(void* callerContext, std::string_view Name, uint16_t Attr, int64_t Size,
                                   TDateTime Date);

// Consumes exactly one line at the cursor and reports at most one entry. Returns
// false for an empty line and for lines its grammar rejects, true otherwise.
using TListingParser = bool (*)(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext,
                                TListingContext& Context);

} // namespace engine
