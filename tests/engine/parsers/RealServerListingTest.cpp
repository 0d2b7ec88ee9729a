// Listings fetched from real FTP servers on loopback (curl sends "LIST"), parsed with
// the UNIX grammar and checked against the files the server lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/parsers/ListingGroundTruth.h"
#include "tests/engine/parsers/ListingTestSupport.h"
#include "tests/engine/parsers/RunProgram.h"
#include "tests/support/FtpServerFixture.h"

namespace {

using namespace engine;
using namespace listingtest;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

class RealServerListing : public testing::TestWithParam<ServerKind> {};

std::string FetchListing(const RealFtpServer& server, const std::string& path)
{
    ProgramOutput run = RunProgram({"/usr/bin/curl", "--silent", "--show-error", "--max-time", "30", "--user",
                                    server.user() + ":" + server.password(),
                                    "ftp://127.0.0.1:" + std::to_string(server.port()) + path});
    EXPECT_EQ(run.exitCode, 0) << server.log();
    return run.out;
}

TEST_P(RealServerListing, ListingReadsBackAsTheFilesAre)
{
    const std::string why = RealFtpServer::UnavailableReason(GetParam());
    if (!why.empty())
        GTEST_SKIP() << why;
    auto server = RealFtpServer::start(GetParam());
    // pyftpdlib re-encodes names as UTF-8, replacing bytes that are not: such a name
    // comes back changed before any parser sees it.
    SampleTreeOptions options;
    options.invalidUtf8Name = GetParam() != ServerKind::Pyftpdlib;
    const std::vector<std::string> names = MakeSampleTree(server->root(), options);

    const std::string text = FetchListing(*server, "/");
    ASSERT_FALSE(text.empty());
    for (int serverType : {0, 11, 17}) {
        TListingContext context = UtcTodayContext();
        ExpectListingMatchesTree(ParseListingEntries(serverType, text, context), server->root(), names, context,
                                 std::string(testsupport::KindName(GetParam())) + " as server type "
                                     + std::to_string(serverType) + "; listing:\n" + Printable(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerListing, testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             return std::string(testsupport::KindName(info.param));
                         });

} // namespace
