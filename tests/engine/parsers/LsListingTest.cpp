// Listings written by the real "ls -l", in the layouts servers that run it send: with
// and without owner and group columns, numeric ids, the dot folders, and the Chinese
// month form. Each parsed entry is checked against the file system.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/parsers/ListingGroundTruth.h"
#include "tests/engine/parsers/ListingTestSupport.h"
#include "tests/engine/parsers/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using namespace listingtest;

class LsListing : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ostrand-ls-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        names_ = MakeSampleTree(folder_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string Ls(std::vector<std::string> options, const std::string& locale = "C")
    {
        std::vector<std::string> argv{"/bin/ls"};
        argv.insert(argv.end(), options.begin(), options.end());
        ProgramOutput run = RunProgram(argv, {"LC_ALL=" + locale, "TZ=UTC", "QUOTING_STYLE=literal"}, folder_);
        EXPECT_EQ(run.exitCode, 0);
        return run.out;
    }

    fs::path folder_;
    std::vector<std::string> names_;
};

TEST_F(LsListing, LongListingsReadBackAsTheFilesAre)
{
    const std::vector<std::vector<std::string>> layouts = {
        {"-l"}, {"-la"}, {"-ln"}, {"-lg"}, {"-lo"}, {"-lgo"}, {"-l", "--time-style=locale"},
    };
    for (const auto& layout : layouts) {
        const std::string text = Ls(layout);
        for (int serverType : {0, 11, 17, 21}) {
            TListingContext context = UtcTodayContext();
            std::vector<TParsedEntry> parsed = ParseListingEntries(serverType, text, context);
            ExpectListingMatchesTree(parsed, folder_, names_, context,
                                     "ls " + layout[0] + " as server type " + std::to_string(serverType));
        }
    }
}

TEST_F(LsListing, AUtf8LocaleListsTheSameBytes)
{
    const std::string text = Ls({"-l", "-N"}, "C.UTF-8");
    TListingContext context = UtcTodayContext();
    ExpectListingMatchesTree(ParseListingEntries(11, text, context), folder_, names_, context, "ls -l in C.UTF-8");
}

TEST_F(LsListing, ChineseMonthFormReadsItsDates)
{
    // Old entries as "2001<year> 3<month> 15<day>", recent ones as "3<month> 15 10:30",
    // with the GB2312 characters for year, month and day.
    const std::string style = "--time-style=+%Y\xC4\xEA %-m\xD4\xC2 %e\xC8\xD5\n%-m\xD4\xC2 %e %H:%M";
    const std::string text = Ls({"-l", style});
    ASSERT_NE(text.find("\xD4\xC2"), std::string::npos);
    TListingContext context = UtcTodayContext();
    ExpectListingMatchesTree(ParseListingEntries(11, text, context), folder_, names_, context,
                             "ls -l with GB2312 dates");
}

} // namespace
