#pragma once
// A folder of files chosen to be hard for listing grammars, and the check of a parsed
// listing of it against what the file system says about each entry.
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/parsers/ListingParsers.h"

namespace listingtest {

struct SampleTreeOptions {
    bool invalidUtf8Name = true; // a server that re-encodes names cannot list this one as it is
};

// Fills folder with the sample entries. Old entries are dated 15 March 2001 10:30
// UTC, recent ones two days before now; returns the names made (links as "name -> target").
std::vector<std::string> MakeSampleTree(const std::filesystem::path& folder, const SampleTreeOptions& options = {});

// The date the listing of an entry dated mtime should give (times in UTC): minutes for
// recent entries, whole days for old ones, with today as the parse context has it.
engine::TDateTime ExpectedListingDate(std::time_t mtime, bool recent, const engine::TListingContext& context);

// Checks every expected name against the parsed listing with lstat of folder's
// entries: kind, permission bits, size and date. Adds GoogleTest failures naming what
// differs. label names the listing's source in messages.
void ExpectListingMatchesTree(const std::vector<engine::TParsedEntry>& parsed, const std::filesystem::path& folder,
                              const std::vector<std::string>& expectedNames, const engine::TListingContext& context,
                              const std::string& label);

// Today in UTC, as the servers and "ls" under TZ=UTC see it.
engine::TListingContext UtcTodayContext();

} // namespace listingtest
