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

void TListingReader::Capture(void* Self, std::string_view Name, uint16_t Attr, int64_t Size, TDateTime Date)
{
    auto* reader = static_cast<TListingReader*>(Self);
    reader->Captured = true;
    reader->ReleaseHeld(); // a line that gives an entry is no rest of a name
    if (!reader->HoldLine) {
        reader->Proc(reader->CallerContext, Name, Attr, Size, Date);
        return;
    }
    // A name a grammar built (a joined VMS name) lives only during this call.
    const bool inText = Name.data() >= reader->Text.data() && Name.data() <= reader->Text.data() + reader->Text.size();
    if (inText) {
        reader->Held.Name = Name;
    } else {
        reader->Held.Owned.assign(Name);
        reader->Held.Name = reader->Held.Owned;
    }
    reader->Held.Attr = Attr;
    reader->Held.Size = Size;
    reader->Held.Date = Date;
}

void TListingReader::Forward(const TEntry& Entry)
{
    Proc(CallerContext, Entry.Name, Entry.Attr, Entry.Size, Entry.Date);
}

void TListingReader::ReleaseHeld()
{
    if (AfterHeld == TAfterHeld::None)
        return;
    AfterHeld = TAfterHeld::None;
    Forward(Held);
}

void TListingReader::KeepHeldName()
{
    if (AfterHeld == TAfterHeld::None || Held.Name.data() == Held.Owned.data())
        return;
    Held.Owned.assign(Held.Name);
    Held.Name = Held.Owned;
}

void TListingReader::NoteNextBytes(std::string_view Bytes, size_t Skipped)
{
    if (AfterHeld != TAfterHeld::Unknown)
        return;
    if (Skipped > 0)
        AfterHeld = TAfterHeld::NewLine;
    else if (!Bytes.empty())
        AfterHeld = Bytes.front() == '\0' ? TAfterHeld::NewLine : TAfterHeld::Continues;
}

void TListingReader::ParseWholeLines(std::string_view Text)
{
    this->Text = Text;
    TListingCursor cursor(Text);
    if (HeaderPending) {
        HeaderPending = false;
        cursor.Pos += PeekLine(cursor).size();
        while (!cursor.AtEnd() && IsLineEnd(*cursor.Pos))
            ++cursor.Pos;
    }
    while (!cursor.AtEnd()) {
        const std::string_view line = PeekLine(cursor);
        // The same rule for a line that came whole in one piece as for one kept across pieces.
        if (MaxLineBytes > 0 && line.size() > MaxLineBytes) {
            TooLong = true;
            return;
        }
        // A line ended by a CR or NUL alone (not the first of a run of line ends): its
        // entry is held until what follows shows whether the name goes on.
        const char* lineEnd = line.data() + line.size();
        HoldLine = lineEnd < cursor.End && (*lineEnd == '\r' || *lineEnd == '\0')
                   && (lineEnd + 1 == cursor.End || !IsLineEnd(lineEnd[1]));
        Captured = false;
        Parser(cursor, &TListingReader::Capture, this, Context);
        if (AfterHeld == TAfterHeld::Continues && !Captured) {
            // The held entry's name went on past its CR or NUL: it names no file of its own.
            AfterHeld = TAfterHeld::None;
            if (LeftOut) {
                std::string name(Held.Name);
                name += HeldBreak;
                name.append(line);
                LeftOut(CallerContext, name);
            }
        }
        ReleaseHeld();
        if (HoldLine && Captured) {
            HeldBreak = *lineEnd;
            AfterHeld = cursor.AtEnd()        ? TAfterHeld::Unknown
                        : *cursor.Pos == '\0' ? TAfterHeld::NewLine
                                              : TAfterHeld::Continues;
        }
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
        NoteNextBytes(Bytes, skip);
        if (Bytes.empty())
            return true;
        SkipLineEnds = false;
    }
    NoteNextBytes(Bytes, 0);
    const size_t whole = WholeLinesLength(Bytes);
    if (whole > 0) {
        if (Partial.empty()) {
            ParseWholeLines(Bytes.substr(0, whole));
        } else {
            Partial.append(Bytes.data(), whole);
            ParseWholeLines(Partial);
        }
        KeepHeldName();
        Partial.clear();
        Bytes.remove_prefix(whole);
        SkipLineEnds = true;
        NoteNextBytes(Bytes, 0); // the rest holds no line end: it goes on with the last line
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
    if (SkipLineEnds) {
        size_t skip = 0;
        while (skip < Last.size() && IsLineEnd(Last[skip]))
            ++skip;
        Last.remove_prefix(skip);
        NoteNextBytes(Last, skip);
    }
    NoteNextBytes(Partial.empty() ? Last : std::string_view(Partial), 0);
    if (Partial.empty()) {
        // Parsed where it lies: a whole text given here is never copied.
        if (!Last.empty())
            ParseWholeLines(Last);
    } else {
        Partial.append(Last);
        ParseWholeLines(Partial);
    }
    ReleaseHeld(); // nothing follows its line
    Partial.clear();
}

} // namespace engine
