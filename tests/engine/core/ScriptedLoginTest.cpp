// Log-in, detection, firewall dialogues, failures and logout against the scripted peer.
#include "EngineTestSupport.h"

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "platform/net/NameLookup.h"
#include "tests/support/ScriptedFtpServer.h"

#include <QObject>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::ScriptedFtpServer;

namespace {

// A plain server: welcome, USER/PASS, UNIX SYST, resume allowed, QUIT.
std::string unixScript(const std::string& welcome = "220 Test server ready.", const std::string& extraRules = "")
{
    // The caller's rules come first, ahead of the fixed ones, and the tests rely on the first
    // matching rule answering: "PASS secret$" must stay above "PASS " for the wrong-password case,
    // and a case's own SYST or REST rule wins over the default. So extraRules must end with a
    // comma. The welcome is pasted into a JSON string unescaped, so it may hold no quote or
    // backslash.
    return R"({"welcome": [")" + welcome + R"("], "rules": [)" + extraRules + R"(
        {"match": "USER ", "reply": ["331 Password required."]},
        {"match": "PASS secret$", "reply": ["230 Logged in."]},
        {"match": "PASS ", "reply": ["530 Login incorrect."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "REST 1", "reply": ["350 Restarting at 1."]},
        {"match": "REST 0", "reply": ["350 Restarting at 0."]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},
        {"match": "(HELP|STAT|NOOP|PWD).*", "reply": ["200 OK"]}
    ]})";
}

// Fixture for the log-in tests: SetUp sets the engine-wide settings each test starts from, and
// owned() builds connections whose owner is the fixture's QObject. Tests that want an ownerless
// connection construct TFTPComponent with no owner.
class ScriptedLogin : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    // These settings are set by bare name, not per connection, so a test that changes one
    // (SocketTimeOut before a Logout, say) changes it for every connection still running. The
    // restorer puts them back after each test.
    void SetUp() override
    {
        enginetest::EnsureApp();
        // One attempt only: the retry test sets 3 and then expects three connections, and the
        // abort test uses 0 for unlimited.
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        // In milliseconds: the data-connection test divides it by 1000 to get seconds.
        SocketTimeOut = 10000;
        HidePings = false;
        // Off, so Logout sends QUIT and waits for its reply; the logout tests turn it on only
        // where no QUIT may go out.
        QuickLogout = false;
        // On for the keep-alive test, which expects KeepAliveTick to send a command to the server.
        KeepAliveEnabled = true;
    }

    // A connection owned by a pane (retries, resume probe, QUIT).
    std::unique_ptr<TFTPComponent> owned(ScriptedFtpServer& s, const std::string& user = "alice",
                                         const std::string& password = "secret")
    {
        // The owner is the fixture's QObject, which lives until the fixture goes, longer than the
        // local unique_ptr each test keeps. PointAt fills in the server's address and the
        // credentials given.
        auto c = std::make_unique<TFTPComponent>(&owner);
        enginetest::PointAt(*c, s, user, password);
        return c;
    }

    QObject owner;
};

// Full path for an owned connection: after USER and PASS come SYST for detection and then the
// resume probe (TYPE I, REST 1, REST 0), none of which may reach the log. Logout then sends QUIT,
// and the server's close ends the connection.
TEST_F(ScriptedLogin, LogsInDetectsUnixProbesResumeAndQuits)
{
    auto s = ScriptedFtpServer::start(unixScript());
    auto c = owned(*s);
    EventRecorder r(*c);
    c->Login();
    ASSERT_TRUE(r.WaitForCompletions(1)) << r.LogText();
    EXPECT_TRUE(r.Completions[0].Success) << r.LogText();
    EXPECT_EQ(c->ServerType.load(), 11);
    EXPECT_TRUE(c->CanResume.load());
    EXPECT_TRUE(c->LoggedIn.load());
    EXPECT_TRUE(c->Connected());
    EXPECT_EQ(s->received(),
              (std::vector<std::string>{"USER alice", "PASS secret", "SYST", "TYPE I", "REST 1", "REST 0"}))
        << "the resume probe runs in binary mode";
    // Exactly these events in this order: no Disconnect during a good log-in, and the completion
    // comes last.
    EXPECT_EQ(r.Events, (std::vector<std::string>{"Connect", "LoggedIn", "Completed Login ok"}));
    EXPECT_TRUE(r.LogHas("Attempting to connect to 127.0.0.1, attempt 1\r\n", TLogType::Info));
    EXPECT_TRUE(r.LogHas("220 Test server ready.", TLogType::Reply));
    EXPECT_TRUE(r.LogHas("USER alice", TLogType::Command));
    // The password goes out as typed but is logged masked; the checks below confirm that neither
    // it nor the probe commands reach the log.
    EXPECT_TRUE(r.LogHas("PASS xxxxx", TLogType::Command));
    EXPECT_TRUE(r.LogHas("\r\nServer Type: UNIX (standard)", TLogType::Info));
    EXPECT_TRUE(r.LogHas("\r\nServer can resume broken downloads\r\n", TLogType::Info));
    EXPECT_FALSE(r.LogContains("secret"));
    EXPECT_FALSE(r.LogContains("REST")) << "the resume probe is quiet";
    EXPECT_FALSE(r.LogContains("TYPE"));

    c->Logout();
    ASSERT_TRUE(r.WaitForCompletions(2));
    EXPECT_TRUE(r.Completions[1].Success);
    // The QUIT rule's action is close, so the server drops the line after 221; Disconnect must
    // fire and LoggedIn must clear.
    EXPECT_EQ(s->received().back(), "QUIT");
    EXPECT_TRUE(r.HasEvent("Disconnect"));
    EXPECT_FALSE(c->LoggedIn.load());
    EXPECT_FALSE(c->Connected());
}

// Owned, but SetUp allows one attempt, so the 530 ends the log-in with no retry, and the
// connection is closed before CantLogIn is raised.
TEST_F(ScriptedLogin, WrongPasswordFailsCleanly)
{
    auto s = ScriptedFtpServer::start(unixScript());
    auto c = owned(*s, "alice", "wrong-pw");
    EventRecorder r(*c);
    c->Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.LogHas("530 Login incorrect.", TLogType::Error));
    EXPECT_TRUE(r.LogHas("Failed to Log in to Host", TLogType::Error));
    EXPECT_FALSE(r.LogContains("wrong-pw"));
    EXPECT_EQ(r.Events, (std::vector<std::string>{"Connect", "Disconnect", "CantLogIn", "Completed Login failed"}));
    EXPECT_FALSE(c->Connected());
}

TEST_F(ScriptedLogin, OwnedConnectionRetriesAFailedLogInOwnerlessDoesNot)
{
    // Three attempts with a one-second delay setting: the server should see three connections, and
    // the run should last at least the two pauses between them.
    ConnectRetryCount = 3;
    ConnectRetryDelay = 1;
    auto s = ScriptedFtpServer::start(unixScript());
    {
        auto c = owned(*s, "alice", "wrong");
        EventRecorder r(*c);
        auto start = std::chrono::steady_clock::now();
        c->Login();
        ASSERT_TRUE(r.WaitForCompletions(1, 20000));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(s->connectionsSeen(), 3);
        EXPECT_TRUE(r.LogHas("1 seconds delay before retrying...", TLogType::Info));
        EXPECT_TRUE(r.LogHas("Attempting to connect to 127.0.0.1, attempt 3\r\n", TLogType::Info));
        EXPECT_GE(seconds, 2.4) << "two pauses of 1.25 s";
    }
    // Same server, right password, no owner: only USER, PASS and SYST may arrive on its
    // connection, so there is no resume probe, yet CanResume reads true.
    TFTPComponent ownerless;
    enginetest::PointAt(ownerless, *s, "bob", "secret");
    EventRecorder r(ownerless);
    ownerless.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_TRUE(r.Completions[0].Success);
    EXPECT_TRUE(ownerless.CanResume.load()) << "ownerless connections never ask";
    // received(4) is expected to hold only bob's lines, those of the connection after the three
    // failed attempts.
    EXPECT_EQ(s->received(4), (std::vector<std::string>{"USER bob", "PASS secret", "SYST"}));
}

// The long delay setting makes the pause far outlast the two seconds allowed after Abort, so the
// test passes only if Abort cuts the pause short. The completion must be marked Aborted, and the
// server must never see a second connection.
TEST_F(ScriptedLogin, AbortDuringRetryPauseEndsAtOnce)
{
    ConnectRetryCount = 0; // unlimited
    ConnectRetryDelay = 30;
    auto s = ScriptedFtpServer::start(unixScript());
    auto c = owned(*s, "alice", "wrong");
    EventRecorder r(*c);
    c->Login();
    // Waits until the pause has begun, shown by its log line, before aborting.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return r.LogContains("seconds delay"); }));
    auto start = std::chrono::steady_clock::now();
    c->Abort();
    ASSERT_TRUE(r.WaitForCompletions(1, 30000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(r.Completions[0].Aborted);
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
    EXPECT_TRUE(r.LogHas("Action aborted by user.", TLogType::Info));
    EXPECT_EQ(s->connectionsSeen(), 1);
}

// One detection case: the welcome line, rules spliced ahead of unixScript's defaults, the server
// type expected afterwards, and the commands expected after USER and PASS.
struct DetectionCase {
    const char* name;
    std::string welcome;
    std::string rules;
    int expectedType;
    std::vector<std::string> expectedSent; // after USER/PASS
};

// Parameterised over DetectionCase, reusing ScriptedLogin's SetUp and its settings restore.
class Detection : public ScriptedLogin, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(Detection, GivesTheServerType)
{
    const DetectionCase& d = GetParam();
    // The case's rules come first in the script, so a SYST or HELP rule here answers instead of
    // the default "215 UNIX Type: L8".
    auto s = ScriptedFtpServer::start(unixScript(d.welcome, d.rules));
    TFTPComponent c; // ownerless: no resume probe in the way
    enginetest::PointAt(c, *s, "alice", "secret");
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1)) << r.LogText();
    ASSERT_TRUE(r.Completions[0].Success) << r.LogText();
    EXPECT_EQ(c.ServerType.load(), d.expectedType) << r.LogText();
    auto sent = s->received();
    // Checked first so that begin() + 2 below stays within the vector.
    ASSERT_GE(sent.size(), 2u);
    // Skips USER and PASS; the rest must match exactly, so an extra or missing probe command fails
    // the case.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 2, sent.end()), d.expectedSent);
    EXPECT_FALSE(r.LogContains("HELP")) << "the HELP probe is quiet";
}

// In ServU and WarFtpd the welcome alone decides the type, so nothing follows PASS. In
// MultiLineSyst the telling words sit in a middle line of a multi-line reply. When SYST is
// refused, HELP is sent, and a HELP reply with nothing recognised leaves the same type as the
// plain Unix case. The last argument names each test after its case; gtest requires those names to
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Families, Detection,
    ::testing::Values(
        DetectionCase{"ServU", "220 Serv-U FTP Server v2.5 for WinSock ready...", "", 34, {}},
        DetectionCase{"WarFtpd", "220 WAR-FTPD 1.65 Ready", "", 48, {}},
        DetectionCase{"Unix", "220 Hello", "", 11, {"SYST"}},
        DetectionCase{
            "WindowsNT", "220 Hello", R"({"match": "SYST", "reply": ["215 Windows_NT version 4.0"]},)", 17, {"SYST"}},
        DetectionCase{
            "VmsMultiNet", "220 Hello", R"({"match": "SYST", "reply": ["215 VMS MultiNet V4.1"]},)", 12, {"SYST"}},
        DetectionCase{
            "VmsAlone", "220 Hello", R"({"match": "SYST", "reply": ["215 VMS OpenVMS V7.1"]},)", 13, {"SYST"}},
        DetectionCase{"MultiLineSyst",
                      "220 Hello",
                      R"({"match": "SYST", "reply": ["215-Welcome", "215-OS/400 is the remote system", "215 end"]},)",
                      18,
                      {"SYST"}},
        DetectionCase{"HelpNcsa",
                      "220 Hello",
                      R"({"match": "SYST", "reply": ["500 Unknown command"]},
                         {"match": "HELP", "reply": ["214-Commands:", "214-NCSA Telnet FTP server", "214 end"]},)",
                      7,
                      {"SYST", "HELP"}},
        DetectionCase{"HelpWithoutPattern",
                      "220 Hello",
                      R"({"match": "SYST", "reply": ["500 Unknown command"]},
                         {"match": "HELP", "reply": ["214 Nothing to see"]},)",
                      11,
                      {"SYST", "HELP"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Besides setting the type, detecting this SYST reply is expected to switch Passive on for the
// connection.
TEST_F(ScriptedLogin, MvsDetectionSwitchesPassiveOn)
{
    auto s = ScriptedFtpServer::start(
        unixScript("220 Hello", R"({"match": "SYST", "reply": ["215 MVS is the operating system of this server."]},)"));
    TFTPComponent c;
    enginetest::PointAt(c, *s, "alice", "secret");
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_EQ(c.ServerType.load(), 19);
    EXPECT_TRUE(c.Passive.load());
    EXPECT_TRUE(r.LogHas("\r\nServer Type: IBM MVS", TLogType::Info));
}

// ServerType set before Login skips SYST, and being ownerless skips the resume probe. Only USER
// and PASS arrive, and no Server Type line is logged.
TEST_F(ScriptedLogin, TypeSetByCallerSkipsDetection)
{
    auto s = ScriptedFtpServer::start(unixScript());
    TFTPComponent c;
    enginetest::PointAt(c, *s, "alice", "secret");
    c.ServerType = 1;
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_EQ(s->received(), (std::vector<std::string>{"USER alice", "PASS secret"}));
    EXPECT_FALSE(r.LogContains("Server Type"));
}

// This REST rule comes before unixScript's REST 1 and REST 0, so every REST gets 501. CanResume
// ends false, the refusal is reported in words, and the 501 reply itself stays out of the log.
TEST_F(ScriptedLogin, ResumeRefusedIsReported)
{
    auto s = ScriptedFtpServer::start(unixScript("220 Hello", R"({"match": "REST", "reply": ["501 No resuming."]},)"));
    auto c = owned(*s);
    EventRecorder r(*c);
    c->Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_FALSE(c->CanResume.load());
    EXPECT_TRUE(r.LogHas("\r\nServer unable to resume broken downloads\r\n", TLogType::Info));
    EXPECT_FALSE(r.LogContains("501"));
}

// The first ACCT rule has once, so it answers 331 a single time and the next ACCT falls through to
// the 230 rule. The client must send the account when USER gets 332 and again when PASS does.
// PointAt's defaults give user u and password p, as the expected list shows.
TEST_F(ScriptedLogin, AccountDemandedBeforeAndAfterThePassword)
{
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["332 Need account."]},
        {"match": "ACCT ", "reply": ["331 Password now."], "once": true},
        {"match": "PASS ", "reply": ["332 Account again."]},
        {"match": "ACCT ", "reply": ["230 Fine."]},
        {"match": "SYST", "reply": ["215 UNIX"]}]})");
    TFTPComponent c;
    enginetest::PointAt(c, *s);
    c.Account = "acc";
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_TRUE(r.Completions[0].Success) << r.LogText();
    EXPECT_EQ(s->received(), (std::vector<std::string>{"USER u", "ACCT acc", "PASS p", "ACCT acc", "SYST"}));
}

// Replies may span packets or share one. The whole welcome, with its codeless and bare-code lines,
// must be read as one reply ending at 230 Final, and the two replies packed after PASS must be
// split apart.
TEST_F(ScriptedLogin, OddRepliesAreReadAsOne)
{
    // The welcome arrives one byte at a time, with a line without code and a
    // "220" alone inside; the final line's code counts.
    auto s = ScriptedFtpServer::start(
        R"({"welcome_raw": "220-First\r\nno code here\r\n220\r\nabc still not\r\n230 Final\r\n",
        "welcome_split": true, "rules": [
        {"match": "USER ", "raw": "331 Password\r\n"},
        {"match": "PASS ", "raw": "230-Two replies\r\n230 in one packet\r\n215 UNIX Type: L8\r\n"},
        {"match": "SYST", "reply": []}]})");
    TFTPComponent c;
    enginetest::PointAt(c, *s);
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_TRUE(r.Completions[0].Success) << r.LogText();
    EXPECT_TRUE(r.LogHas("no code here", TLogType::Reply));
    EXPECT_TRUE(r.LogHas("220", TLogType::Reply));
    EXPECT_TRUE(r.LogHas("230 Final", TLogType::Reply));
    // The SYST reply came early, with the PASS reply, and is taken as the answer to SYST.
    EXPECT_EQ(c.ServerType.load(), 11);
    // welcome_split sends a byte at a time, so CR and LF arrive apart; neither may produce an
    // empty reply line.
    for (const auto& l : r.Log)
        EXPECT_FALSE(l.Text.empty() && l.Type == TLogType::Reply) << "no empty line from a split CR LF";
}

// A welcome whose code is not of class two ends the log-in as a connect failure; the reply is
// logged as an error beside the failure message.
TEST_F(ScriptedLogin, WelcomeNotOfClassTwoFailsToConnect)
{
    auto s = ScriptedFtpServer::start(R"({"welcome": ["421 Too many users"], "rules": []})");
    TFTPComponent c;
    enginetest::PointAt(c, *s, "u", "");
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.LogHas("421 Too many users", TLogType::Error));
    EXPECT_TRUE(r.LogHas("Failed to Connect", TLogType::Error));
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
}

// Only Host and Port are set, so UserName is empty and no USER goes out. ServerType 1 skips SYST
// and the missing owner skips the resume probe, so the welcome is the whole log-in and the server
// receives nothing.
TEST_F(ScriptedLogin, EmptyUserTakesTheWelcomeAsTheAnswer)
{
    auto s = ScriptedFtpServer::start(unixScript());
    TFTPComponent c;
    c.Host = s->host();
    c.Port = s->port();
    c.ServerType = 1;
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_TRUE(r.Completions[0].Success) << r.LogText();
    EXPECT_TRUE(s->received().empty());
}

TEST_F(ScriptedLogin, ConnectionRefusedReportsTheSocketError)
{
    // Taken from a server that has already stopped, so nothing should be listening on it when
    // Login connects.
    int port;
    {
        auto s = ScriptedFtpServer::start(unixScript());
        port = s->port();
    } // the port is closed now
    TFTPComponent c;
    c.Host = "127.0.0.1";
    c.Port = port;
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    // The socket error reaches the events with its number and text, and the log-in still completes
    // last, as a failure.
    EXPECT_TRUE(r.HasEvent("Error 10061 Connection refused"));
    EXPECT_EQ(r.Events.back(), "Completed Login failed");
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
}

// The resolver is asked first with the same lookup call. The test runs only where a nonexistent
// name gives error 11001; elsewhere it is skipped rather than failing on the resolver's behaviour.
TEST_F(ScriptedLogin, AHostNameThatDoesNotResolveEndsAtTheFirstAttempt)
{
    const std::string name = "no-such-host.invalid";
    {
        platform::BlockingContext ctx([] { return int64_t(5000); });
        uint32_t address;
        if (platform::LookupHostAddress(ctx, name, address) || ctx.LastError() != 11001)
            GTEST_SKIP() << "the resolver here does not answer that the name does not exist";
    }
    // Retries and an owner are set up so that only the kind of error can explain why no second
    // attempt and no delay line appear.
    ConnectRetryCount = 3;
    ConnectRetryDelay = 1;
    QObject pane;
    TFTPComponent c(&pane); // owned: it would retry a refused connection
    c.Host = name;
    c.Port = 21;
    c.UserName = "u";
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1, 30000));
    // No Connect event: the failure comes before any connection, followed by Disconnect, CantLogIn
    // and the failed completion.
    EXPECT_EQ(r.Events, (std::vector<std::string>{"Error 11001 Host not found [Authoritative]", "Disconnect",
                                                  "CantLogIn", "Completed Login failed"}));
    EXPECT_FALSE(r.LogContains("seconds delay before retrying"));
    EXPECT_FALSE(r.LogContains("attempt 2"));
}

// First block: a QUIT refused with 500 still closes the connection, though Logout reports failure.
// Second block: a QUIT that gets no reply fails at the time-out, and the connection stays open
// with no Disconnect.
TEST_F(ScriptedLogin, RefusedQuitStillClosesAndAnUnansweredOneLeavesTheConnectionOpen)
{
    {
        auto s = ScriptedFtpServer::start(unixScript("220 Hi", R"({"match": "QUIT", "reply": ["500 No."]},)"));
        auto c = owned(*s);
        EventRecorder r(*c);
        c->Login();
        ASSERT_TRUE(r.WaitForCompletions(1));
        c->Logout();
        ASSERT_TRUE(r.WaitForCompletions(2));
        EXPECT_FALSE(r.Completions[1].Success);
        EXPECT_TRUE(r.HasEvent("Disconnect"));
        EXPECT_FALSE(c->Connected());
    }
    {
        auto s =
            ScriptedFtpServer::start(unixScript("220 Hi", R"({"match": "QUIT", "reply": [], "action": "stall"},)"));
        auto c = owned(*s);
        EventRecorder r(*c);
        c->Login();
        ASSERT_TRUE(r.WaitForCompletions(1));
        // Lowered only after the log-in, so the log-in keeps the ten-second wait and only the
        // unanswered QUIT meets the short one.
        SocketTimeOut = 300;
        c->Logout();
        ASSERT_TRUE(r.WaitForCompletions(2, 30000));
        EXPECT_FALSE(r.Completions[1].Success);
        EXPECT_FALSE(r.HasEvent("Disconnect"));
        EXPECT_TRUE(c->Connected()) << "a time-out leaves the connection open";
        EXPECT_TRUE(r.LogHas("Operation timed out", TLogType::Error));
    }
}

// ---- firewall dialogues ----

struct FirewallCase {
    const char* name;
    // The FirewallType value under test; the case name tells which dialogue it is expected to
    // produce.
    int type;
    // Port of the target host, not of the firewall: at 21 the host goes bare in the dialogue, and
    // any other port follows it after a colon.
    int port;
    // Every command the server should receive before the final SYST, in order.
    std::vector<std::string> expected;
};

// Parameterised over FirewallCase, reusing ScriptedLogin's SetUp and its settings restore.
class Firewall : public ScriptedLogin, public ::testing::WithParamInterface<FirewallCase> {};

TEST_P(Firewall, SendsExactlyTheDialogue)
{
    const FirewallCase& f = GetParam();
    // One scripted server plays both firewall and host. The anchored firewall credentials get
    // firewall replies, SITE or OPEN gets the connected reply, and any other USER or PASS is
    // answered as the host. Since the first match answers, the anchored rules must stay above the
    // general ones.
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Firewall ready"], "rules": [
        {"match": "USER fwuser$", "reply": ["331 Firewall password"]},
        {"match": "PASS fwsecret$", "reply": ["230 Firewall welcomes you"]},
        {"match": "(SITE|OPEN) ", "reply": ["220 Connected to the host"]},
        {"match": "USER ", "reply": ["331 Host password"]},
        {"match": "PASS hostsecret$", "reply": ["230 Host welcomes you"]},
        {"match": "SYST", "reply": ["215 UNIX"]}]})");
    TFTPComponent c;
    // Only the firewall address points at the scripted server. The target name travels inside the
    // dialogue, and the connection attempt logged is to the scripted server's address.
    c.FirewallHost = s->host();
    c.FirewallPort = s->port();
    c.FirewallType = f.type;
    c.FirewallUser = "fwuser";
    c.FirewallPassword = "fwsecret";
    c.Host = "ftp.example.org";
    c.Port = f.port;
    c.UserName = "alice";
    c.Password = "hostsecret";
    EventRecorder r(c);
    c.FirewallLogin();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_TRUE(r.Completions[0].Success) << r.LogText();
    auto sent = s->received();
    // Drops the last line, which the test takes to be SYST after a successful log-in.
    sent.pop_back(); // SYST
    EXPECT_EQ(sent, f.expected);
    // Covers both passwords, fwsecret and hostsecret.
    EXPECT_FALSE(r.LogContains("secret"));
    EXPECT_TRUE(r.LogHas("Attempting to connect to 127.0.0.1, attempt 1\r\n", TLogType::Info));
}

// Each type is tried with port 21 and 2121. Types 1 and 3 send no firewall credentials, and type 4
// sends the firewall's and then the host's without naming the host at all.
INSTANTIATE_TEST_SUITE_P(
    Dialogues, Firewall,
    ::testing::Values(
        FirewallCase{
            "Site21", 0, 21, {"USER fwuser", "PASS fwsecret", "SITE ftp.example.org", "USER alice", "PASS hostsecret"}},
        FirewallCase{"Site2121",
                     0,
                     2121,
                     {"USER fwuser", "PASS fwsecret", "SITE ftp.example.org:2121", "USER alice", "PASS hostsecret"}},
        FirewallCase{"Proxy21", 1, 21, {"OPEN ftp.example.org", "USER alice", "PASS hostsecret"}},
        FirewallCase{"Proxy2121", 1, 2121, {"OPEN ftp.example.org:2121", "USER alice", "PASS hostsecret"}},
        FirewallCase{"UserWithLogin21",
                     2,
                     21,
                     {"USER fwuser", "PASS fwsecret", "USER alice@ftp.example.org", "PASS hostsecret"}},
        FirewallCase{"UserWithLogin2121",
                     2,
                     2121,
                     {"USER fwuser", "PASS fwsecret", "USER alice@ftp.example.org:2121", "PASS hostsecret"}},
        FirewallCase{"UserWithoutLogin21", 3, 21, {"USER alice@ftp.example.org", "PASS hostsecret"}},
        FirewallCase{"UserWithoutLogin2121", 3, 2121, {"USER alice@ftp.example.org:2121", "PASS hostsecret"}},
        FirewallCase{"Transparent", 4, 2121, {"USER fwuser", "PASS fwsecret", "USER alice", "PASS hostsecret"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first step of type 0 fails: the firewall's PASS gets 530, reported as a firewall failure
// rather than a host one.
TEST_F(ScriptedLogin, FirewallRefusalIsReported)
{
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Firewall ready"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["530 No"]}]})");
    TFTPComponent c;
    c.FirewallHost = s->host();
    c.FirewallPort = s->port();
    c.FirewallType = 0;
    c.FirewallUser = "fw";
    c.FirewallPassword = "bad";
    c.Host = "h";
    EventRecorder r(c);
    c.FirewallLogin();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.LogHas("Failed to Log in to Firewall", TLogType::Error));
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
}

// A type outside the dialogues above fails the log-in without a single command reaching the
// server.
TEST_F(ScriptedLogin, FirewallTypeOutOfRangeFailsWithoutCrash)
{
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Firewall ready"], "rules": []})");
    TFTPComponent c;
    c.FirewallHost = s->host();
    c.FirewallPort = s->port();
    c.FirewallType = 7;
    EventRecorder r(c);
    c.FirewallLogin();
    ASSERT_TRUE(r.WaitForCompletions(1));
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.LogHas("Failed to Log in to Firewall", TLogType::Error));
    EXPECT_TRUE(s->received().empty());
}

// ---- logout ----

TEST_F(ScriptedLogin, QuickLogoutAndOwnerlessLogoutSendNoQuit)
{
    // One server serves both passes, so the final check covers every line either connection sent.
    auto s = ScriptedFtpServer::start(unixScript());
    for (bool ownerless : {false, true}) {
        // Each pass has one reason only to skip QUIT: the owned connection with QuickLogout on,
        // then the ownerless one with it off.
        QuickLogout = !ownerless;
        std::unique_ptr<TFTPComponent> c = ownerless ? std::make_unique<TFTPComponent>() : owned(*s);
        enginetest::PointAt(*c, *s, "alice", "secret");
        EventRecorder r(*c);
        c->Login();
        ASSERT_TRUE(r.WaitForCompletions(1));
        c->Logout();
        ASSERT_TRUE(r.WaitForCompletions(2));
        EXPECT_TRUE(r.Completions[1].Success);
        EXPECT_TRUE(r.HasEvent("Disconnect"));
        EXPECT_FALSE(c->Connected());
    }
    // Neither pass may have sent QUIT, yet both ended successful and disconnected.
    for (const auto& line : s->received())
        EXPECT_NE(line, "QUIT");
}

// The logged-in flag comes from the engine itself: a connection that takes none of
// its events still knows it is logged in, is kept alive and says QUIT.
TEST_F(ScriptedLogin, AConnectionWithoutHandlersIsLoggedInKeptAliveAndQuits)
{
    auto s = ScriptedFtpServer::start(unixScript());
    auto c = owned(*s);
    // No EventRecorder is attached, so progress is watched through LoggedIn, Busy and the server's
    // received lines while events are pumped.
    c->Login();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return c->LoggedIn.load() && !c->Busy(); }));
    EXPECT_TRUE(c->Connected());

    const size_t before = s->received().size();
    // The ticks are driven by hand rather than by a timer; the test asserts only that some command
    // reaches the server once they have run.
    for (int tick = 1; tick <= 11; ++tick)
        TFTPComponent::KeepAliveTick();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return s->received().size() > before && !c->Busy(); }))
        << "a keep-alive goes to a connection without handlers too";

    c->Logout();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return !c->LoggedIn.load(); }))
        << "the disconnect clears the flag without a handler too";
    EXPECT_EQ(s->received().back(), "QUIT");
}

// Logout on a connection that never logged in must queue nothing: after pumping events for a
// while, no completion has been recorded.
TEST_F(ScriptedLogin, LogoutWhenNotLoggedInQueuesNothing)
{
    TFTPComponent c;
    EventRecorder r(c);
    c.Logout();
    enginetest::PumpFor(100);
    EXPECT_TRUE(r.Completions.empty());
}

} // namespace
