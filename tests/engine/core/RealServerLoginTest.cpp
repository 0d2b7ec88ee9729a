// Log-in, detection and logout against real FTP servers on loopback.
#include "EngineTestSupport.h"

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "tests/support/FtpServerFixture.h"

#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

class RealServerLogin : public ::testing::TestWithParam<ServerKind> {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    void SetUp() override
    {
        std::string why = RealFtpServer::UnavailableReason(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        enginetest::EnsureApp();
        server = RealFtpServer::start(GetParam());
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        SocketTimeOut = 10000;
        QuickLogout = false;
        namespace fs = std::filesystem;
        // A parameterised test's name holds a "/": keep the folder one level deep so it goes away whole.
        std::string testName = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& ch : testName)
            if (ch == '/')
                ch = '_';
        logDir = fs::temp_directory_path() / ("ostrand-reallogin-" + std::to_string(getpid()) + "-" + testName);
        fs::create_directories(logDir);
        SetDebugLogFile(logDir / "Debug.txt");
        DebugMode = true;
    }
    void TearDown() override
    {
        DebugMode = false;
        SetDebugLogFile({});
        std::error_code ec;
        std::filesystem::remove_all(logDir, ec);
    }

    std::string debugText() const
    {
        std::ifstream in(logDir / "Debug.txt", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::unique_ptr<RealFtpServer> server;
    std::filesystem::path logDir;
    QObject owner;
};

TEST_P(RealServerLogin, LogsInSeesUnixAndQuits)
{
    TFTPComponent c(&owner);
    enginetest::PointAt(c, *server, server->user(), server->password());
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1)) << r.LogText();
    ASSERT_TRUE(r.Completions[0].Success) << r.LogText() << server->log();
    EXPECT_TRUE(c.LoggedIn.load());
    EXPECT_EQ(c.ServerType.load(), 11);
    EXPECT_TRUE(r.LogHas("\r\nServer Type: UNIX (standard)", TLogType::Info));
    EXPECT_TRUE(r.LogHas("PASS xxxxx", TLogType::Command));
    // The probe runs in binary mode: pyftpdlib refuses "REST" in ASCII mode, and
    // both servers resume binary transfers.
    EXPECT_TRUE(c.CanResume.load()) << r.LogText();
    EXPECT_TRUE(r.LogHas("\r\nServer can resume broken downloads\r\n", TLogType::Info)) << r.LogText();
    c.Logout();
    ASSERT_TRUE(r.WaitForCompletions(2));
    EXPECT_TRUE(r.Completions[1].Success) << r.LogText();
    EXPECT_TRUE(r.LogHas("QUIT", TLogType::Command));
    EXPECT_TRUE(r.LogContains("221"));
    EXPECT_TRUE(r.HasEvent("Disconnect"));
    EXPECT_FALSE(c.Connected());
    EXPECT_FALSE(r.LogContains(server->password()));
    EXPECT_EQ(debugText().find(server->password()), std::string::npos);
}

// Whoever waits for the connections to be idle (the end of an unattended run)
// hears when one has settled: never while a command of a batch is still queued
// or running, and only once every event of the batch has been delivered, also the
// log lines the thread posted without waking the window's thread.
TEST_P(RealServerLogin, SettlesOnceItsCommandsAreDoneAndAllTheyToldIsDelivered)
{
    TFTPComponent c(&owner);
    enginetest::PointAt(c, *server, server->user(), server->password());
    EventRecorder r(c);
    struct Seen {
        size_t Completions;
        size_t LogLines;
        bool Settled;
    };
    std::vector<Seen> seen;
    QObject::connect(&ConnectionSettling(), &TConnectionSettling::Settled, &owner, [&](TFTPComponent* Connection) {
        if (Connection == &c)
            seen.push_back({r.Completions.size(), r.Log.size(), c.Settled()});
    });
    EXPECT_TRUE(c.Settled()) << "nothing was asked yet";
    c.Login();
    c.GetCurrentFolder();
    c.NoOp();
    EXPECT_FALSE(c.Settled());
    // (The thread went idle once before, when it started: that report may come now,
    // and says the connection is not settled.)
    const auto settled = [&] {
        return std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.Settled; }) != seen.end();
    };
    ASSERT_TRUE(enginetest::PumpUntil(settled)) << r.LogText();
    EXPECT_FALSE(c.Busy());
    // Nothing of the batch came after it (the thread went on from one command to the
    // next without settling in between).
    enginetest::PumpFor(50);
    EXPECT_EQ(r.Completions.size(), 3u);
    for (const Seen& s : seen)
        if (s.Settled) {
            EXPECT_EQ(s.Completions, 3u) << r.LogText();
            EXPECT_EQ(s.LogLines, r.Log.size()) << r.LogText();
        }
}

TEST_P(RealServerLogin, WrongPasswordIsACleanFailure)
{
    TFTPComponent c(&owner);
    enginetest::PointAt(c, *server, server->user(), "definitely-wrong-8731");
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1, 20000)) << r.LogText();
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
    EXPECT_TRUE(r.LogContains("530")) << r.LogText();
    EXPECT_TRUE(r.LogHas("Failed to Log in to Host", TLogType::Error));
    EXPECT_FALSE(c.Connected());
    EXPECT_FALSE(r.LogContains("definitely-wrong-8731"));
    EXPECT_EQ(debugText().find("definitely-wrong-8731"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Servers, RealServerLogin, ::testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const auto& info) { return std::string(testsupport::KindName(info.param)); });

} // namespace
