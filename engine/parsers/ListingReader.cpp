#include "engine/parsers/ListingReader.h"

#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

namespace engine {

namespace {
bool EndsLine(char c)
{
    return c == '\n' || c == '\r' || c == '\0';
}
bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// The length of the text's whole lines: up to and including its last line end.
size_t WholeLinesLength(std::string_view text)
{
    for (size_t i = text.size(); i > 0; --i)
        if (EndsLine(text[i - 1]))
            return i;
    return 0;
}
} // namespace

TListingReader::TListingReader(int ServerType, TListingContext& Context, TListingEntryProc Proc, void* CallerContext,
                               size_t MaxLineBytes)
    : Context(Context),
      Proc(Proc),
      CallerContext(CallerContext),
      MaxLineBytes(MaxLineBytes)
{
    if (ServerType >= 0 && ServerType < ListingServerTypeCount)
        Parser = ListingParsers[ServerType];
    HeaderPending = ServerType == ServerTypeIBMMVS;
}

void TListingReader::ParseWholeLines(std::string_view Text)
{
    TListingCursor cursor(Text);
    if (HeaderPending) {
        HeaderPending = false;
        cursor.Pos += PeekLine(cursor).size();
        while (!cursor.AtEnd() && IsLineEnd(*cursor.Pos))
            ++cursor.Pos;
    }
    while (!cursor.AtEnd()) {
        // The same rule for a line that came whole in one piece as for one kept across pieces.
        if (MaxLineBytes > 0 && PeekLine(cursor).size() > MaxLineBytes) {
            TooLong = true;
            return;
        }
        Parser(cursor, Proc, CallerContext, Context);
    }
}

bool TListingReader::Feed(std::string_view Bytes)
{
    if (!Parser || TooLong)
        return !TooLong;
    // A grammar moves past every CR and LF after a line's end: when the last piece
    // ended a line, those at the start of this one belong to that end.
    if (SkipLineEnds) {
        size_t skip = 0;
        while (skip < Bytes.size() && IsLineEnd(Bytes[skip]))
            ++skip;
        Bytes.remove_prefix(skip);
        if (Bytes.empty())
            return true;
        SkipLineEnds = false;
    }
    const size_t whole = WholeLinesLength(Bytes);
    if (whole > 0) {
        if (Partial.empty()) {
            ParseWholeLines(Bytes.substr(0, whole));
        } else {
            Partial.append(Bytes.data(), whole);
            ParseWholeLines(Partial);
            Partial.clear();
        }
        Bytes.remove_prefix(whole);
        SkipLineEnds = true;
        if (TooLong) {
            Partial.clear();
            Partial.shrink_to_fit();
            return false;
        }
    }
    if (!Bytes.empty())
        SkipLineEnds = false; // a line has begun: its end is to come
    if (MaxLineBytes > 0 && Partial.size() + Bytes.size() > MaxLineBytes) {
        TooLong = true;
        Partial.clear();
        Partial.shrink_to_fit();
        return false;
    }
    Partial.append(Bytes);
    return true;
}

void TListingReader::Finish(std::string_view Last)
{
    if (!Parser || TooLong)
        return;
    if (SkipLineEnds)
        while (!Last.empty() && IsLineEnd(Last.front()))
            Last.remove_prefix(1);
    if (Partial.empty()) {
        // Parsed where it lies: a whole text given here is never copied.
        if (!Last.empty())
            ParseWholeLines(Last);
    } else {
        Partial.append(Last);
        ParseWholeLines(Partial);
    }
    Partial.clear();
}

} // namespace engine
