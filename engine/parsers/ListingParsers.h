#pragma once
// The listing grammars of the server families, the table that picks one by server
// type, and the loop that runs a grammar over a whole "LIST" reply.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsers/ListingTypes.h"
#include "engine/parsers/RemoteEntry.h"

namespace engine {

constexpr int ListingServerTypeCount = 53;
// Server types whose listings need the loop's attention.
constexpr int ServerTypeNotRelevant = 1;
constexpr int ServerTypeIBMMVS = 19;

// One grammar per server family. Each consumes one line at the cursor.
bool ParseUnixLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);
bool ParseNTLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);
bool ParseVMLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);
bool ParseVMSLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);
bool ParseMVSLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);
bool ParseOS2Line(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context);

// The grammar of each server type (0 to 52); nullptr for "Not Relevant".
extern const std::array<TListingParser, ListingServerTypeCount> ListingParsers;

// The grammar for a server type (nullptr for type 1 and any type outside 0..52), and
// a fresh context for the listing whose today is the current local date.
TListingParser GetListingParser(int ServerType, TListingContext& Context);

// Runs the grammar of ServerType over a whole listing, line by line until the end of
// the text; for IBM MVS the first line (the column header) is skipped. Returns false
// when the server type has no grammar. Context holds today and the parse's state.
bool ParseListingText(int ServerType, std::string_view Text, TListingContext& Context, TListingEntryProc Proc,
                      void* CallerContext);

// The receiver's rule for a reported entry: false for an empty name and for the
// folders "." and ".."; a negative size becomes 0.
bool AcceptListingEntry(std::string_view Name, uint16_t Attr, int64_t& Size);

// A whole listing parsed into the entries a parsed listing keeps, in order.
struct TParsedEntry {
    std::string Name;
    TRemoteEntry Entry;
};
std::vector<TParsedEntry> ParseListingEntries(int ServerType, std::string_view Text, TListingContext& Context);

} // namespace engine
