/*
 * Builds at compile time the table from server type to line grammar, dates a fresh context by the
 * local clock, and runs a grammar over a whole listing through TListingReader. ParseListingEntries
 * ties these together: its callback filters each entry with AcceptListingEntry and appends it to
 * the vector passed as the caller's context.
 */
#include "engine/parsers/ListingParsers.h"

#include <ctime>

#include "engine/parsers/ListingReader.h"
#include "engine/parsers/ListingText.h"

namespace engine {

namespace {

constexpr std::array<TListingParser, ListingServerTypeCount> MakeListingParsers()
{
    std::array<TListingParser, ListingServerTypeCount> table{};
    // Every type starts with the Unix grammar; only the types below take another, and type 1 takes
    // none.
    for (auto& parser : table)
        parser = ParseUnixLine;
    table[ServerTypeNotRelevant] = nullptr;
    table[5] = ParseVMLine;   // IBM VM
    table[12] = ParseVMSLine; // VMS MultiNet
    table[13] = ParseVMSLine; // VMS UCX
    table[17] = ParseNTLine;  // Microsoft NT
    table[ServerTypeIBMMVS] = ParseMVSLine;
    table[43] = ParseOS2Line; // IBM OS2 WARP
    table[45] = ParseOS2Line; // OS2200
    table[49] = ParseOS2Line; // IBM OS2
    return table;
}

} // namespace

// constinit requires constant initialization, so the table is filled before any dynamic
// initializer can read it.
constinit const std::array<TListingParser, ListingServerTypeCount> ListingParsers = MakeListingParsers();

TListingContext TListingContext::ForDay(uint16_t year, uint16_t month, uint16_t day)
{
    TListingContext context;
    context.TodayYear = year;
    context.TodayMonth = month;
    context.TodayDay = day;
    return context;
}

TListingContext TListingContext::ForToday()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ForDay(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                  static_cast<uint16_t>(local.tm_mday));
}

TListingParser GetListingParser(int ServerType, TListingContext& Context)
{
    // The context is reset even when no grammar is returned.
    Context = TListingContext::ForToday();
    if (ServerType < 0 || ServerType >= ListingServerTypeCount)
        return nullptr;
    return ListingParsers[ServerType];
}

bool ParseListingText(int ServerType, std::string_view Text, TListingContext& Context, TListingEntryProc Proc,
                      void* CallerContext)
{
    TListingReader reader(ServerType, Context, Proc, CallerContext);
    if (!reader.HasGrammar())
        return false;
    reader.Finish(Text);
    return true;
}

bool AcceptListingEntry(std::string_view Name, uint16_t Attr, int64_t& Size)
{
    if (Name.empty())
        return false;
    // Only a folder named "." or ".." matches: shorter than three bytes, starting and ending with
    // a dot.
    if ((Attr & RemoteAttrFolder) && Name.size() < 3 && Name.front() == '.' && Name.back() == '.')
        return false;
    if (Size < 0)
        Size = 0;
    return true;
}

std::vector<TParsedEntry> ParseListingEntries(int ServerType, std::string_view Text, TListingContext& Context)
{
    std::vector<TParsedEntry> entries;
    ParseListingText(
        ServerType, Text, Context,
        [](void* target, std::string_view name, uint16_t attr, int64_t size, TDateTime date) {
            if (!AcceptListingEntry(name, attr, size))
                return;
            // The name is copied because its view may point into a buffer that lives only during
            // the callback; the lambda captures nothing, so it converts to the plain function
            // pointer the reader takes.
            static_cast<std::vector<TParsedEntry>*>(target)->push_back({std::string(name), {attr, size, date}});
        },
        &entries);
    return entries;
}

} // namespace engine
