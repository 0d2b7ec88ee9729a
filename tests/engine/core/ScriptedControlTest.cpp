// The control connection under a misbehaving peer: stalls, resets, closes,
// aborts, destruction while blocked, keep-alive and the diagnostic log.
#include "EngineTestSupport.h"

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "platform/net/MessageTarget.h"
#include "tests/support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <unistd.h>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::ScriptedFtpServer;
using Clock = std::chrono::steady_clock;

namespace {

// Logs in; every keep-alive command then gets the rule given.
std::string scriptWithKeepAliveRule(const std::string& keepAliveRule)
{
    // The SYST rule is marked once, so only the first SYST, sent during login, gets "215". Later
    // keep-alive commands fall to the last rule. The given text completes that rule's object:
    // R"("reply": ["200 OK"])" makes it answer "200 OK".
    return R"({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"], "once": true},
        {"match": "(HELP|STAT|NOOP|SYST|PWD).*", )"
           + keepAliveRule + R"(}]})";
}

// Each test starts its own scripted server. The settings below are put back by the restorer after
// each test.
class ScriptedControl : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    void SetUp() override
    {
        enginetest::EnsureApp();
        // One connect attempt with no delay, so a connection that fails ends at once instead of
        // retrying.
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        SocketTimeOut = 10000;
        // Pings are shown and keep-alive is on, so keep-alive traffic appears in the recorder's
        // log.
        HidePings = false;
        KeepAliveEnabled = true;
    }
    void TearDown() override
    {
        // Debug logging is switched off and the log file cleared, so a later test writes nowhere
        // it did not choose.
        DebugMode = false;
        SetDebugLogFile({});
    }

    // An ownerless connection, logged in.
    std::unique_ptr<TFTPComponent> loggedIn(ScriptedFtpServer& s, EventRecorder*& recorder)
    {
        auto c = std::make_unique<TFTPComponent>();
        enginetest::PointAt(*c, s);
        // The recorders live in the fixture, so each one outlives a component the test holds in a
        // local.
        recorders.push_back(std::make_unique<EventRecorder>(*c));
        recorder = recorders.back().get();
        enginetest::LogIn(*c, *recorder);
        return c;
    }

    std::vector<std::unique_ptr<EventRecorder>> recorders;
};

TEST_F(ScriptedControl, StalledServerEndsTheCommandAfterTheTimeOut)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    // This is set after the login, so only the NoOp waits with 400 ms.
    SocketTimeOut = 400;
    auto start = Clock::now();
    c->NoOp();
    ASSERT_TRUE(r->WaitForCompletions(2, 30000));
    auto took = Clock::now() - start;
    // 390 ms leaves room for timer granularity while still showing the 400 ms wait was kept.
    EXPECT_GE(took, std::chrono::milliseconds(390));
    EXPECT_LT(took, std::chrono::milliseconds(5000));
    EXPECT_FALSE(r->Completions[1].Success);
    EXPECT_FALSE(r->Completions[1].Aborted);
    EXPECT_TRUE(r->LogHas("Operation timed out", TLogType::Error));
    EXPECT_TRUE(r->Errors.empty()) << "a control time-out posts no error event";
    // A time-out on the control connection fails the command but does not close the connection.
    EXPECT_TRUE(c->Connected()) << "the connection stays open";
}

// A command runs with the settings in force when it starts: a change made while it
// runs leaves it alone and applies to the next command, also one queued before.
TEST_F(ScriptedControl, ASettingChangedWhileACommandRunsAppliesFromTheNextCommand)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    SocketTimeOut = 400;
    // Two commands are queued. Only the first is on the wire before the setting changes.
    c->NoOp();
    c->NoOp();
    // Busy comes with the queueing; the first command has its settings once it is on the wire
    // (after USER, PASS and SYST).
    ASSERT_TRUE(enginetest::PumpUntil([&] { return s->received().size() >= 4; }));
    SocketTimeOut = 60000;
    // The first command ends after about 400 ms, well before 60 s.
    ASSERT_TRUE(r->WaitForCompletions(2, 30000)) << "the running command kept its short time-out";
    EXPECT_FALSE(r->Completions[1].Success);
    // Had the second command taken 400 ms, it would have failed within this 1.5 s. Two completions
    // show it waits with 60000.
    enginetest::PumpFor(1500);
    EXPECT_EQ(r->Completions.size(), 2u) << "the next command waits with the new time-out";
    // An abort ends the second command instead of waiting a minute.
    c->Abort();
    ASSERT_TRUE(r->WaitForCompletions(3, 30000));
    EXPECT_TRUE(r->Completions[2].Aborted);
}

TEST_F(ScriptedControl, ServerThatNeverAnswersTimesOutTheLogIn)
{
    // This is set before the login starts, so the missing welcome ends after 300 ms.
    SocketTimeOut = 300;
    auto s = ScriptedFtpServer::start(R"({"welcome": [], "welcome_action": "stall", "rules": []})");
    TFTPComponent c;
    enginetest::PointAt(c, *s, "u", "");
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1, 30000));
    EXPECT_FALSE(r.Completions[0].Success);
    EXPECT_TRUE(r.LogHas("Operation timed out", TLogType::Error));
    // The failed welcome is reported as a failed login, and the connection is closed.
    EXPECT_TRUE(r.HasEvent("CantLogIn"));
    EXPECT_FALSE(c.Connected());
}

TEST_F(ScriptedControl, AbortDuringABlockedReadEndsItAtOnce)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    c->NoOp();
    // The fourth received line is the NoOp's keep-alive command, so the component is now waiting
    // for its reply.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return s->received().size() == 4; }));
    auto start = Clock::now();
    c->Abort();
    ASSERT_TRUE(r->WaitForCompletions(2, 30000));
    // The abort does not wait for the 10 s time-out set in SetUp.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "long before the 10 s time-out";
    EXPECT_TRUE(r->Completions[1].Aborted);
    EXPECT_FALSE(r->Completions[1].Success);
    // The abort event, then the log line, then the completion.
    auto& e = r->Events;
    auto abortAt = std::find(e.begin(), e.end(), "Abort");
    ASSERT_NE(abortAt, e.end());
    // The log line goes to the log, not the event list, so the event after "Abort" must be the
    // completion.
    EXPECT_EQ(*(abortAt + 1), "Completed NoOp failed aborted");
    EXPECT_TRUE(r->LogHas("Action aborted by user.", TLogType::Info));
}

TEST_F(ScriptedControl, ResetControlConnectionIsConnectionResetByPeer)
{
    // A new server and component per action. A reset and a plain close are both reported as
    // "Connection reset by peer".
    for (const char* action : {"reset", "close"}) {
        auto s = ScriptedFtpServer::start(
            scriptWithKeepAliveRule(std::string(R"("reply": [], "action": ")") + action + "\""));
        EventRecorder* r;
        auto c = loggedIn(*s, r);
        c->NoOp();
        ASSERT_TRUE(r->WaitForCompletions(2));
        EXPECT_FALSE(r->Completions[1].Success) << action;
        EXPECT_TRUE(r->LogHas("Connection reset by peer", TLogType::Error)) << action << r->LogText();
        EXPECT_TRUE(r->HasEvent("Disconnect")) << action;
        EXPECT_FALSE(c->Connected()) << action;
        // Losing the connection also clears the login state.
        EXPECT_FALSE(c->LoggedIn.load()) << action;
    }
}

TEST_F(ScriptedControl, DestroyingAComponentWhileBlockedDoesNotHang)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    c->NoOp();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return s->received().size() == 4; }));
    auto start = Clock::now();
    // Destroying the component ends the blocked wait instead of waiting for the 10 s time-out.
    c.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "long before the 10 s time-out";
    enginetest::PumpFor(50); // events posted before the end are dropped, not delivered
}

TEST_F(ScriptedControl, DestroyingAComponentInsideItsOwnHandlerIsSafe)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": ["200 OK"])"));
    auto* c = new TFTPComponent();
    enginetest::PointAt(*c, *s);
    bool deleted = false;
    // The handler deletes its own sender inside the completion callback.
    c->OnCommandCompleted = [&](TFTPComponent* sender, TFTPCommand, bool, bool) {
        delete sender;
        deleted = true;
    };
    c->Login();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return deleted; }));
    // Qt's deferred deletions are carried out now, so anything handed to deleteLater is gone
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deleted component has left the global list of components.
    EXPECT_TRUE(FTPComponents.empty());
}

TEST_F(ScriptedControl, KeepAliveIsSentAfterTheIdleTimeAndHiddenWithHidePings)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": ["200 Fine"])"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    ASSERT_TRUE(c->LoggedIn.load());
    // The first live component carries the shared keep-alive timer, at 5000 ms.
    EXPECT_EQ(c->Window()->TimerInterval(TFTPComponent::KeepAliveTimerId), 5000);
    // Ten ticks do not make the connection idle enough. The eleventh sends the keep-alive command.
    for (int tick = 1; tick <= 10; ++tick)
        TFTPComponent::KeepAliveTick();
    enginetest::PumpFor(100);
    EXPECT_EQ(r->Completions.size(), 1u) << "nothing before the eleventh tick";
    TFTPComponent::KeepAliveTick();
    ASSERT_TRUE(r->WaitForCompletions(2));
    EXPECT_EQ(r->Completions[1].Command, TFTPCommand::NoOp);
    EXPECT_TRUE(r->Completions[1].Success);
    EXPECT_TRUE(r->LogHas("200 Fine", TLogType::Reply));
    // The keep-alive command resets the idle count.
    EXPECT_EQ(c->IdleSeconds, 0);

    HidePings = true;
    size_t logLines = r->Log.size();
    // Eleven more ticks send another keep-alive, this time with pings hidden.
    for (int tick = 1; tick <= 11; ++tick)
        TFTPComponent::KeepAliveTick();
    ASSERT_TRUE(r->WaitForCompletions(3));
    EXPECT_TRUE(r->Completions[2].Success);
    EXPECT_EQ(r->Log.size(), logLines) << "a hidden ping reaches no log";
    // USER, PASS, SYST and the two keep-alive commands.
    EXPECT_EQ(s->received().size(), 5u);

    KeepAliveEnabled = false;
    // With keep-alive off, ticks neither count idle time nor send anything.
    for (int tick = 1; tick <= 20; ++tick)
        TFTPComponent::KeepAliveTick();
    EXPECT_EQ(c->IdleSeconds, 0);
    KeepAliveEnabled = true;
}

TEST_F(ScriptedControl, KeepAliveTimerMovesToTheNextConnection)
{
    auto first = std::make_unique<TFTPComponent>();
    TFTPComponent second;
    // Only the first component holds the timer. The second reports 0 while the first lives.
    EXPECT_EQ(first->Window()->TimerInterval(TFTPComponent::KeepAliveTimerId), 5000);
    EXPECT_EQ(second.Window()->TimerInterval(TFTPComponent::KeepAliveTimerId), 0);
    first.reset();
    // When the holder is destroyed, the timer passes to the remaining component.
    EXPECT_EQ(second.Window()->TimerInterval(TFTPComponent::KeepAliveTimerId), 5000);
    EXPECT_EQ(FTPComponents, std::vector<TFTPComponent*>{&second});
}

TEST_F(ScriptedControl, LogoutOnABusyConnectionAbortsAndClosesWithoutQuit)
{
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    QObject owner;
    // Unlike the other tests here, this component has an owner.
    auto c = std::make_unique<TFTPComponent>(&owner);
    enginetest::PointAt(*c, *s);
    EventRecorder r(*c);
    c->Login(); // detection takes the one "SYST" answer, so every keep-alive command stalls
    ASSERT_TRUE(r.WaitForCompletions(1));
    c->NoOp();
    // The NoOp's command must be on the wire, so Logout meets a busy connection.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return c->Busy() && s->received().size() >= 6; }));
    c->Logout();
    ASSERT_TRUE(r.WaitForCompletions(3, 30000));
    // The running NoOp ends as aborted. Logout then completes successfully as its own entry.
    EXPECT_TRUE(r.Completions[1].Aborted);
    EXPECT_EQ(r.Completions[2].Command, TFTPCommand::Logout);
    EXPECT_TRUE(r.Completions[2].Success);
    EXPECT_FALSE(c->Connected());
    // The connection is closed without sending QUIT.
    for (const auto& line : s->received())
        EXPECT_NE(line, "QUIT");
}

TEST_F(ScriptedControl, AbortBetweenQueuedCommandsClearsBoth)
{
    // The server holds the keep-alive reply until the test releases "noop".
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": ["200 OK"], "hold": "noop")"));
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    const size_t before = s->received().size();
    c->NoOp(); // runs until the server lets its reply go
    // Busy is set before the keep-alive command goes out: the abort comes while
    // the server holds that command.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return s->received().size() > before; }));
    c->Download("", "a", "/nonexistent/a", 2, 0); // SetType and Download wait in the queue
    // One abort ends the running NoOp and drops the queued commands.
    c->Abort();
    // Two completions, the login and the aborted NoOp: the dropped commands report none.
    ASSERT_TRUE(r->WaitForCompletions(2));
    s->release("noop");
    enginetest::PumpFor(300);
    // Releasing the held reply after the abort starts nothing new.
    EXPECT_EQ(r->Completions.size(), 2u) << "the queued commands never ran";
    // USER, PASS, SYST and the keep-alive command: no TYPE was ever sent.
    EXPECT_EQ(s->received().size(), 4u);
}

// A reply that comes after its command has ended (aborted, timed out) is passed
// over: the next command reads its own reply, and so does every one after it.
TEST_F(ScriptedControl, RepliesStayInStepAfterAnAbortOrATimeOut)
{
    // Each case gives a server rule that holds one reply, and a step that makes the command
    // expecting it end before the reply arrives.
    const struct {
        const char* name;
        const char* rule; // how the server answers the command that goes astray
        std::function<void(TFTPComponent&, ScriptedFtpServer&, EventRecorder&)> strayCommand;
        const char* note;
    } cases[] = {
        {"abort while TYPE waits for its reply",
         R"({"match": "TYPE ", "hold": "type", "reply": ["200 Type set to I."]})",
         [](TFTPComponent& c, ScriptedFtpServer& s, EventRecorder& r) {
             c.Download("", "f.bin", "/nonexistent/f.bin", 2, 0);
             ASSERT_TRUE(enginetest::PumpUntil([&] { return s.received().back() == "TYPE I"; }));
             c.Abort();
             // The login and the type command ended by the abort. The queued download goes with
             // it.
             ASSERT_TRUE(r.WaitForCompletions(2, 30000));
             EXPECT_TRUE(r.Completions[1].Aborted);
             s.release("type"); // the reply comes after its command ended
         },
         "(The late reply to TYPE was passed over)"},
        {"time-out while DELE waits for its reply", R"({"match": "DELE ", "hold": "dele", "reply": ["250 Deleted."]})",
         [](TFTPComponent& c, ScriptedFtpServer& s, EventRecorder& r) {
             // A short time-out ends DELE quickly. The old value comes back before the reply is
             // released, so the later commands wait normally.
             SocketTimeOut = 300;
             c.Delete("x");
             ASSERT_TRUE(r.WaitForCompletions(2));
             EXPECT_FALSE(r.Completions[1].Success);
             EXPECT_FALSE(r.HasEvent("Deleted x"));
             SocketTimeOut = 10000;
             s.release("dele"); // the reply comes after its command timed out
         },
         "(The late reply to DELE was passed over)"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The fixed rules end with a comma, so the case's rule completes the list.
        auto s = ScriptedFtpServer::start(std::string(R"({"welcome": ["220 Hi"], "rules": [
            {"match": "USER ", "reply": ["331 Password"]},
            {"match": "PASS ", "reply": ["230 In"]},
            {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
            {"match": "PWD", "reply": ["257 \"/home\" is the folder."]},
            {"match": "MKD ", "reply": ["257 \"/home/n\" created."]},)")
                                          + k.rule + "]}");
        EventRecorder* r;
        auto c = loggedIn(*s, r);
        k.strayCommand(*c, *s, *r);
        c->GetCurrentFolder();
        c->CreateFolder("n", "");
        // The login, the command that went astray, the folder query and the folder creation.
        ASSERT_TRUE(r->WaitForCompletions(4)) << r->LogText();
        // The folder query must get its own "/home" reply, not the late one.
        EXPECT_TRUE(r->HasEvent("Folder 0 /home ok")) << ::testing::PrintToString(r->Events) << r->LogText();
        EXPECT_TRUE(r->HasEvent("Folder 2 n ok")) << ::testing::PrintToString(r->Events);
        // The late reply is noted in the log at Info level.
        EXPECT_TRUE(r->LogHas(k.note, TLogType::Info)) << r->LogText();
    }
}

TEST_F(ScriptedControl, AReplyThatNeverComesIsWaitedForOnceMore)
{
    // The server never answers "DELE": the next command waits one more time-out
    // for that reply, fails unsent, and the one after it is sent again.
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "DELE ", "reply": []},
        {"match": "MKD ", "reply": ["257 \"/home/n\" created."]}]})");
    EventRecorder* r;
    auto c = loggedIn(*s, r);
    // This is set after the login, so only the commands below wait 300 ms.
    SocketTimeOut = 300;
    c->Delete("x");
    c->GetCurrentFolder();
    c->CreateFolder("n", "");
    ASSERT_TRUE(r->WaitForCompletions(4)) << r->LogText();
    // DELE times out. The folder query then waits once more for DELE's reply and fails without
    // being sent.
    EXPECT_FALSE(r->Completions[1].Success);
    EXPECT_FALSE(r->Completions[2].Success);
    EXPECT_TRUE(
        r->LogHas("The server has not answered an earlier command; its reply is no longer waited for", TLogType::Error))
        << r->LogText();
    // The third command is sent and gets its own reply.
    EXPECT_TRUE(r->Completions[3].Success) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Folder 2 n ok"));
    const auto sent = s->received();
    // The script has no PWD rule, and PWD was never received, which shows the folder query was
    // never sent.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "PWD"), 0);
    EXPECT_TRUE(c->Connected());
}

// ---- diagnostic log ----

class DiagnosticLog : public ScriptedControl {};

TEST_F(DiagnosticLog, LinesHaveTheFormatAndNoPassword)
{
    namespace fs = std::filesystem;
    // The process id keeps the folder apart from concurrent runs.
    fs::path dir = fs::temp_directory_path() / ("ostrand-debug-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetDebugLogFile(dir / "Debug.txt");
    DebugMode = true;
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": ["200 OK"])"));
    {
        TFTPComponent c;
        enginetest::PointAt(c, *s, "u", "topsecret");
        EventRecorder r(c);
        c.Login();
        ASSERT_TRUE(r.WaitForCompletions(1));
    }
    DebugMode = false;
    std::ifstream in(dir / "Debug.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    fs::remove_all(dir);
    // The password appears nowhere in the log, masked in both the parameter line and the sent
    // command.
    EXPECT_EQ(text.find("topsecret"), std::string::npos);
    EXPECT_NE(text.find("Parameters = 127.0.0.1,"), std::string::npos);
    EXPECT_NE(text.find(",<pass>,"), std::string::npos);
    EXPECT_NE(text.find("Sending command \"PASS xxxxx\""), std::string::npos);
    EXPECT_NE(text.find("Host 127.0.0.1: Executing command \"Login\""), std::string::npos);
    // Engine lines carry the thread id; the multi-line log text has its breaks as "~".
    std::regex engineLine(
        R"(^\d\d:\d\d:\d\d - \d{6,}ms - [0-9A-F]{8} - Host 127\.0\.0\.1: Notify Log\. Message = "Attempting to connect to 127\.0\.0\.1, attempt 1~~"\r$)");
    std::istringstream lines(text);
    std::string line;
    bool found = false;
    // One matching line is enough. Other lines in the file may have other forms.
    while (std::getline(lines, line))
        found = found || std::regex_match(line, engineLine);
    EXPECT_TRUE(found) << text.substr(0, 2000);
}

TEST_F(DiagnosticLog, AnUnwritableLogNeverFailsACommand)
{
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("ostrand-plainfile-" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    // Nothing can be created under a regular file, so every log write fails.
    SetDebugLogFile(file / "Debug.txt"); // a path under a regular file
    DebugMode = true;
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": ["200 OK"])"));
    TFTPComponent c;
    enginetest::PointAt(c, *s);
    EventRecorder r(c);
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(1));
    // The login still succeeds when the log cannot be written.
    EXPECT_TRUE(r.Completions[0].Success);
    DebugMode = false;
    fs::remove(file);
}

TEST_F(DiagnosticLog, AListingLeavesEachLineReadAndEachEntry)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ostrand-listing-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetDebugLogFile(dir / "Debug.txt");
    DebugMode = true;
    auto s = ScriptedFtpServer::start(R"({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Here"],
         "data": {"send": "total 1\r\n-rw-r--r--   1 u  g  512 Jan  1  2020 a.txt\r\n"}, "final": ["226 Done."]},
        {"match": "(HELP|STAT|NOOP|SYST|PWD).*", "reply": ["200 OK"]}]})");
    {
        EventRecorder* r;
        auto c = loggedIn(*s, r);
        // Passive is set so the listing uses the scripted PASV rule and its data connection.
        c->Passive = true;
        c->ServerType = 11;
        c->List("/", "");
        ASSERT_TRUE(r->WaitForCompletions(2, 30000));
        EXPECT_TRUE(r->Completions.at(1).Success) << r->LogText();
    }
    DebugMode = false;
    std::ifstream in(dir / "Debug.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    fs::remove_all(dir);
    // Each raw line of the listing is logged, including the "total" line that holds no entry.
    EXPECT_NE(text.find(" - Parser Line: \"total 1\"\r\n"), std::string::npos) << text.substr(0, 4000);
    EXPECT_NE(text.find(" - Parser Line: \"-rw-r--r--   1 u  g  512 Jan  1  2020 a.txt\"\r\n"), std::string::npos);
    // The parsed entry is logged with its name and its size, 512.
    EXPECT_NE(text.find("Host 127.0.0.1: Parser Entry. Name = \"a.txt\", Size = 512"), std::string::npos);
}

TEST_F(DiagnosticLog, CancelledWaitsLeaveTheBlockingHookLines)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("ostrand-hook-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetDebugLogFile(dir / "Debug.txt");
    DebugMode = true;
    auto s = ScriptedFtpServer::start(scriptWithKeepAliveRule(R"("reply": [], "action": "stall")"));
    {
        EventRecorder* r;
        auto c = loggedIn(*s, r);
        // The first NoOp ends by time-out after 300 ms. The second runs with 10 s and is ended by
        // the abort.
        SocketTimeOut = 300;
        c->NoOp();
        ASSERT_TRUE(r->WaitForCompletions(2, 30000));
        SocketTimeOut = 10000;
        c->NoOp();
        // The short pump after busy gives the second command time to start its wait before the
        // abort.
        ASSERT_TRUE(enginetest::PumpUntil([&] { return c->Busy(); }));
        enginetest::PumpFor(100);
        c->Abort();
        ASSERT_TRUE(r->WaitForCompletions(3, 30000));
    }
    DebugMode = false;
    std::ifstream in(dir / "Debug.txt", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    fs::remove_all(dir);
    // One line per way a wait ended: by time-out, and by abort.
    EXPECT_NE(text.find(" - BlockingHook Aborted due to TimeOut\r\n"), std::string::npos) << text.substr(0, 3000);
    EXPECT_NE(text.find(" - BlockingHook Aborted\r\n"), std::string::npos);
    // The time-out shows in the error control line as not aborted and timed out.
    EXPECT_NE(text.find("Host 127.0.0.1: DoErrorControl. LastError = 0000274C, Aborted = 0, TimedOut = 1"),
              std::string::npos);
}

} // namespace
