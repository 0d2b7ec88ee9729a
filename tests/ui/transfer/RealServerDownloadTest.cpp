// The download rules with a real server and the real engine: names from the
// server's listing are planned, fetched and dated; nothing lands outside the
// chosen folder, existing files are resumed only when the user says so, and
// keeping the server's date leaves every byte in place.
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/TransferPlanning.h"

#include "tests/engine/core/EngineTestSupport.h"
#include "tests/platform/config/TempFolder.h"
#include "tests/support/FtpServerFixture.h"
#include "tests/ui/transfer/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace testsupport::answers;
using testsupport::ReadText;
using testsupport::RealFtpServer;
using testsupport::ScriptedPrompts;
using testsupport::ServerKind;
using testsupport::TempFolder;
using testsupport::WriteText;

// The seed is fixed, so each run writes the same bytes; each generated value is cut to one char,
// so the bytes cover the whole range and any change made on the way fails the full comparison.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

// Only direct entries are listed, so a test can show nothing stray was made beside the expected
// names.
std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class RealServerDownload : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        enginetest::EnsureApp();
        engine::SocketTimeOut = 15000;
        server = RealFtpServer::start(GetParam());
        // The chosen folder has its own parent temporary folder, so the test can check that
        // nothing was written beside it.
        target = fs::path(outside.path()) / "chosen";
        fs::create_directory(target);
        // The engine writes as this process; the server reads as itself.
        fs::permissions(server->root(), fs::perms::all);
        c = std::make_unique<engine::TFTPComponent>();
        c->Host = server->host();
        c->Port = server->port();
        c->UserName = server->user();
        c->Password = server->password();
        c->Passive = true;
        // The recorder is attached before Login, so the log-in is its first completion and each
        // later wait counts on from there.
        r = std::make_unique<enginetest::EventRecorder>(*c);
        c->OnProcessList = [this](engine::TFTPComponent*, const std::string&,
                                  std::unique_ptr<engine::TRemoteListing> list) { listing = std::move(list); };
        c->Login();
        ASSERT_TRUE(r->WaitForCompletions(1));
        ASSERT_TRUE(r->Completions[0].Success) << r->LogText();
    }
    // The component goes first, while the server member still runs; the fixture's members are
    // destroyed only after TearDown.
    void TearDown() override { c.reset(); }

    // Waits for this many completions past those already recorded and checks only the last: after
    // the log-in, Run(1) waits for two and returns whether the second succeeded.
    bool Run(std::size_t commands)
    {
        const std::size_t wanted = r->Completions.size() + commands;
        EXPECT_TRUE(r->WaitForCompletions(wanted, 60000)) << r->LogText();
        return r->Completions.size() >= wanted && r->Completions[wanted - 1].Success;
    }

    // Plans and runs the download of every file of the server's root; returns the
    // server names that were left out.
    std::set<std::string> DownloadAll(const ui::TConversionOptions& conversions, ui::TTransferDecider& decider)
    {
        c->List(ServerRoot(), "*.*");
        EXPECT_TRUE(Run(1)) << r->LogText();
        std::set<std::string> leftOut;
        if (!listing)
            return leftOut;
        for (int i = 0; i < listing->Count(); ++i) {
            const std::string name = listing->Strings(i);
            const engine::TRemoteEntry& entry = *listing->Objects(i);
            // The decider may prompt during planning, so scripted answers are used in listing
            // order.
            const ui::TFilePlan plan =
                ui::PlanDownloadFile(name, entry.Size, entry.Date, target.string(), conversions, decider, true);
            if (!plan.Queue) {
                leftOut.insert(name);
                continue;
            }
            const std::string local = plan.DestFolder + plan.DestName;
            // Here a start past zero comes from a shorter local file, such as data.bin's 100000
            // bytes, and becomes a download resumed at that byte.
            if (plan.StartPos > 0)
                c->ResumeDownload(ServerRoot(), name, local, 2, entry.Size, plan.StartPos);
            else
                c->Download(ServerRoot(), name, local, 2, entry.Size);
            EXPECT_TRUE(Run(2)) << name << r->LogText();
            // What the progress window does when the item ends done.
            if (ui::ShouldPreserveDate(true, true, false, true, entry.Date)) {
                EXPECT_TRUE(ui::SetFileDate(local, entry.Date)) << local;
            }
            // Dates are kept under the destination name, because after name conversion that is the
            // file the checks read.
            dates[plan.DestName] = entry.Date;
        }
        return leftOut;
    }

    std::string ServerRoot() const { return GetParam() == ServerKind::Vsftpd ? "" : "/"; }

    TempFolder outside;
    fs::path target;
    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<engine::TFTPComponent> c;
    std::unique_ptr<enginetest::EventRecorder> r;
    std::unique_ptr<engine::TRemoteListing> listing;
    std::map<std::string, ui::TDateTime> dates;
};

TEST_P(RealServerDownload, NamesStayInTheChosenFolderAndExistingFilesAreAskedAbout)
{
    const std::string text = "a back-slash is part of this name on the server\n";
    const std::string big = RandomBytes(300000, 3);
    // On the server the back-slash is an ordinary character, so this is one file named a\b.txt;
    // only b.txt is expected in the chosen folder.
    WriteText(server->root() / "a\\b.txt", text);
    WriteText(server->root() / "data.bin", big);
    WriteText(target / "data.bin", big.substr(0, 100000)); // an earlier, broken-off copy

    // Yes answers the restart question for data.bin; any further question would get Closed.
    ScriptedPrompts prompts({Yes}); // resume data.bin
    ui::TDecisionOptions options;
    // Only .txt is a text type, so data.bin may be resumed and gets the restart question.
    options.FileTypes = {".txt"};
    ui::TTransferDecider decider(options, prompts);
    EXPECT_TRUE(DownloadAll({}, decider).empty());

    EXPECT_EQ(prompts.asked, std::vector<std::string>{"restart:data.bin"});
    EXPECT_TRUE(r->LogContains("REST 100000")) << r->LogText();
    EXPECT_EQ(NamesIn(target), (std::set<std::string>{"b.txt", "data.bin"}));
    EXPECT_EQ(NamesIn(outside.path()), std::set<std::string>{"chosen"});
    EXPECT_EQ(ReadText(target / "b.txt"), text);
    // The first 100000 bytes stayed from the earlier copy and the rest came from the server, yet
    // the whole must match the original.
    EXPECT_TRUE(ReadText(target / "data.bin") == big);

    // The server's dates are on the files, and their contents are whole.
    for (const auto& [name, date] : dates) {
        const ui::TLocalTarget local = ui::ExamineLocalTarget((target / name).string());
        // The tolerance is one second in day units: the date read back may differ by less than
        // that.
        EXPECT_NEAR(local.Date, date, 1.0 / 86400) << name;
    }
}

TEST_P(RealServerDownload, ConvertedNamesAreTheOnesCheckedAndWritten)
{
    WriteText(server->root() / "my_file name.TXT", "new contents\n");
    WriteText(target / "My File Name.txt", "the user's own file\n");

    ui::TConversionOptions conversions;
    // With these settings the server's name is expected to become "My File Name.txt", the name of
    // the user's existing file.
    conversions.SpacesDown = 2;
    conversions.CharDown = " ";
    conversions.CaseDown = 3;
    ScriptedPrompts prompts({No}); // keep the user's file
    ui::TDecisionOptions options;
    options.FileTypes = {".txt"};
    ui::TTransferDecider decider(options, prompts);
    // The No answer leaves the file out, and the left-out set holds the server's name, not the
    // converted one.
    EXPECT_EQ(DownloadAll(conversions, decider), std::set<std::string>{"my_file name.TXT"});
    // The question names the converted name: the existence check uses the file the download would
    // write.
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"overwrite:My File Name.txt"});
    EXPECT_EQ(ReadText(target / "My File Name.txt"), "the user's own file\n");

    fs::remove(target / "My File Name.txt");
    // Reset lets a new batch ask again; with no local file now, no question comes.
    decider.Reset();
    EXPECT_TRUE(DownloadAll(conversions, decider).empty());
    EXPECT_EQ(ReadText(target / "My File Name.txt"), "new contents\n");
    EXPECT_EQ(NamesIn(target), std::set<std::string>{"My File Name.txt"});
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerDownload, ::testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const auto& info) { return std::string(testsupport::KindName(info.param)); });

} // namespace
