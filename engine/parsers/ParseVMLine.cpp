// The IBM VM (CMS) listing: "NAME TYPE mode ... size ...", dated today.
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

#include <string>

namespace engine {

// Lines with fewer than eight words are consumed with no entry and still return true.
bool ParseVMLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    std::string_view line = ParserReadLine(Cursor, Context);
    if (line.empty())
        return false;
    TListingWords words(line);
    if (words.Count < 8)
        return true;
    // Words 0 and 1 are not adjacent in the line, so the name is built in a local string: "PROFILE
    // EXEC" gives "PROFILE.EXEC".
    std::string name(words.Word(0));
    name += '.';
    name.append(words.Word(1));
    // Word 3 is the size column; ParseNumber gives -1 when it holds no digits.
    Proc(CallerContext, name, RemoteAttrDateOnly, ParseNumber(words.Word(3)),
         MakeListingDate(Context, Context.TodayYear, Context.TodayMonth, Context.TodayDay, 0, 0));
    return true;
}

} // namespace engine
