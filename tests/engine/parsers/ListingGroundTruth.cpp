/*
 * Builds a folder on disk whose names, sizes, modes and times are awkward for listing grammars,
 * then checks a parsed listing of it entry by entry against lstat. MakeSampleTree returns the
 * names as a listing shows them, and ExpectListingMatchesTree looks each one up among the parsed
 * entries and compares its attributes, size and date. Expected dates come from
 * ExpectedListingDate, worked out in UTC with gmtime_r, so the context passed in should hold today
 * in UTC, as UtcTodayContext gives. An entry counts as old only when its mtime is exactly kOld;
 * every other time counts as recent.
 */
#include "tests/engine/parsers/ListingGroundTruth.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "tests/engine/parsers/ListingTestSupport.h"

namespace listingtest {

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr std::time_t kOld = 984652200;                        // 2001-03-15 10:30:00 UTC
constexpr long long kBigSize = 5LL * 1024 * 1024 * 1024 + 123; // a sparse file past 32 bits

std::time_t RecentTime()
{
    const std::time_t now = std::time(nullptr);
    // Subtracting now % 60 drops the seconds, so a listing that shows only minutes still compares
    // equal; two days back keeps the date before today, so ExpectedListingDate keeps today's year.
    return now - 2 * 24 * 3600 - (now % 60); // two days ago, on a whole minute
}

void SetTime(const fs::path& path, std::time_t when)
{
    timespec times[2] = {{when, 0}, {when, 0}};
    // AT_SYMLINK_NOFOLLOW sets the time of the link itself rather than of plain.txt; a failed
    // ASSERT here returns only from SetTime, not from the caller.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void WriteFile(const fs::path& path, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
}

// Must agree with the times MakeSampleTree sets: any entry not given kOld is one given
// RecentTime().
bool IsRecent(std::time_t mtime)
{
    return mtime != kOld;
}

uint16_t ExpectedAttr(const struct stat& st)
{
    uint16_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= RemoteAttrFolder;
    if (S_ISLNK(st.st_mode))
        attr |= RemoteAttrLink;
    // Owner, group, other order, so mode bit i maps to RemoteAttrOwnerRead shifted left by i, from
    // owner read at shift 0 to other execute at shift 8.
    const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (int i = 0; i < 9; ++i)
        if (st.st_mode & bits[i])
            attr |= static_cast<uint16_t>(RemoteAttrOwnerRead << i);
    return attr;
}

} // namespace

std::vector<std::string> MakeSampleTree(const fs::path& folder, const SampleTreeOptions& options)
{
    std::vector<std::string> names;
    auto file = [&](const std::string& name, size_t size, std::time_t when, mode_t mode) {
        WriteFile(folder / name, size);
        // The mode is set after writing, so read-only files such as the 0444 one can still be
        // filled.
        chmod((folder / name).c_str(), mode);
        // The time is set last, because writing the file would move its mtime again.
        SetTime(folder / name, when);
        names.push_back(name);
    };
    file("plain.txt", 1024, kOld, 0644);
    file("recent.txt", 77, RecentTime(), 0640);
    file("with  two  blanks.txt", 3, kOld, 0600);
    file("-dash", 1, RecentTime(), 0755);
    file("arrow -> inside", 12, kOld, 0644);
    file("Jan 5 2001", 5, kOld, 0444);
    file("trailing blank ", 6, RecentTime(), 0666);
    if (options.invalidUtf8Name)
        file("caf\xE9-\xFF\xFE.bin", 9, kOld, 0644);
    {
        const fs::path big = folder / "big.iso";
        // EXPECT rather than ASSERT, so a failed open or ftruncate still lets the rest of the tree
        // be built.
        int fd = open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(ftruncate(fd, kBigSize), 0);
        close(fd);
        SetTime(big, kOld);
        names.push_back("big.iso");
    }
    // The relative target is shown as "lnk -> plain.txt", which ExpectListingMatchesTree maps back
    // to "lnk" for lstat.
    fs::create_symlink("plain.txt", folder / "lnk");
    SetTime(folder / "lnk", RecentTime());
    names.push_back("lnk -> plain.txt");
    for (const char* dir : {"My Folder", "sub"}) {
        fs::create_directory(folder / dir);
        WriteFile(folder / dir / "inner.txt", 4);
        chmod((folder / dir).c_str(), 0755);
        // Set after inner.txt is written, since adding an entry changes the folder's mtime.
        SetTime(folder / dir, std::string(dir) == "sub" ? kOld : RecentTime());
        names.push_back(dir);
    }
    return names;
}

// For recent entries the year is guessed from today: a month and day later than today fall in the
// year before. With today 2026-06-15, 20 December gives 2025-12-20 and 10 June gives 2026-06-10,
// each with hour and minute.
TDateTime ExpectedListingDate(std::time_t mtime, bool recent, const TListingContext& context)
{
    std::tm utc{};
    gmtime_r(&mtime, &utc);
    if (!recent)
        return At(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    const int month = utc.tm_mon + 1, day = utc.tm_mday;
    int year = context.TodayYear;
    if (month > context.TodayMonth || (month == context.TodayMonth && day > context.TodayDay))
        --year;
    return At(year, month, day, utc.tm_hour, utc.tm_min);
}

void ExpectListingMatchesTree(const std::vector<TParsedEntry>& parsed, const fs::path& folder,
                              const std::vector<std::string>& expectedNames, const TListingContext& context,
                              const std::string& label)
{
    // A repeated name keeps only its last entry here; the count check at the end still catches the
    // extra.
    std::map<std::string, const TParsedEntry*> byName;
    for (const TParsedEntry& e : parsed)
        byName[e.Name] = &e;
    for (const std::string& shown : expectedNames) {
        SCOPED_TRACE(label + ": " + Printable(shown));
        auto it = byName.find(shown);
        if (it == byName.end()) {
            std::string names;
            for (const TParsedEntry& e : parsed)
                names += " \"" + Printable(e.Name) + "\"";
            ADD_FAILURE() << "not listed; the listing gave:" << names;
            // Continue, so the remaining names are still checked and reported.
            continue;
        }
        // lstat must see the link itself, so its name is taken without the " -> plain.txt" part.
        const std::string onDisk = shown.rfind("lnk -> ", 0) == 0 ? "lnk" : shown; // the one link
        struct stat st {};
        ASSERT_EQ(lstat((folder / onDisk).c_str(), &st), 0);
        const TRemoteEntry& entry = it->second->Entry;
        // Old entries are listed with their year and no time of day.
        EXPECT_EQ(entry.Attr, ExpectedAttr(st) | (IsRecent(st.st_mtime) ? 0 : RemoteAttrDateOnly));
        // Folders are expected with size 0 whatever st_size says.
        EXPECT_EQ(entry.Size, S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size));
        EXPECT_EQ(DateText(entry.Date), DateText(ExpectedListingDate(st.st_mtime, IsRecent(st.st_mtime), context)));
    }
    // Catches entries that are not in the expected list, as well as duplicates.
    EXPECT_EQ(parsed.size(), expectedNames.size()) << label << ": entries besides the expected ones";
}

TListingContext UtcTodayContext()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return TListingContext::ForDay(static_cast<uint16_t>(utc.tm_year + 1900), static_cast<uint16_t>(utc.tm_mon + 1),
                                   static_cast<uint16_t>(utc.tm_mday));
}

} // namespace listingtest
