// Servers that cut data short, hold the control connection with replies that never
// end or arrive a byte at a time, or never open the data connection: each failure
// is reported as one and ends within the time-out (plus one wait for the final reply).
#include "EngineTestSupport.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "tests/support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::ScriptedFtpServer;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string script(const std::string& rules, const std::string& welcome = R"("welcome": ["220 Hi"])")
{
    return "{" + welcome + R"J(, "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE ", "reply": ["200 Type set"]},
        {"match": "PORT ", "port": true, "reply": ["200 PORT ok"]},
        {"match": "PASV", "pasv": true},)J"
           + rules + R"J(
        {"match": "SIZE ", "reply": ["550 No SIZE here"]},
        {"match": "(NOOP|HELP|STAT|SYST|PWD)", "reply": ["200 OK"]}]})J";
}

size_t count(const std::vector<std::string>& lines, const std::string& prefix)
{
    size_t k = 0;
    for (auto& l : lines)
        k += l.rfind(prefix, 0) == 0;
    return k;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class ScriptedHostile : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    void SetUp() override
    {
        enginetest::EnsureApp();
        SocketTimeOut = 10000;
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        local = fs::temp_directory_path() / ("ostrand-hostile-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::create_directories(local);
    }
    void TearDown() override
    {
        c.reset();
        std::error_code ec;
        fs::remove_all(local, ec);
    }
    // A fresh connection pointed at s, with its recorder.
    void prepare(ScriptedFtpServer& s, bool passive, uint8_t type)
    {
        c = std::make_unique<TFTPComponent>();
        enginetest::PointAt(*c, s);
        c->Passive = passive;
        c->ServerType = type;
        r = std::make_unique<EventRecorder>(*c);
    }
    // Starts the log-in; the caller waits for it.
    void startLogin(ScriptedFtpServer& s, bool passive = true, uint8_t type = 11)
    {
        prepare(s, passive, type);
        c->Login();
    }
    void login(ScriptedFtpServer& s, bool passive = true)
    {
        prepare(s, passive, 11);
        enginetest::LogIn(*c, *r);
    }
    // Runs the commands queued last; true when the last of them succeeded.
    bool run(size_t commands, int timeoutMs = 20000)
    {
        size_t target = r->Completions.size() + commands;
        EXPECT_TRUE(r->WaitForCompletions(target, timeoutMs)) << r->LogText();
        return r->Completions.size() >= target && r->Completions[target - 1].Success;
    }
    size_t logBytes() const
    {
        size_t total = 0;
        for (auto& l : r->Log)
            total += l.Text.size();
        return total;
    }

    static inline int n = 0;
    fs::path local;
    std::unique_ptr<TFTPComponent> c;
    std::unique_ptr<EventRecorder> r;
};

// The last error logged: what a transfer item gives as its reason.
std::string lastError(const EventRecorder& r)
{
    for (auto l = r.Log.rbegin(); l != r.Log.rend(); ++l)
        if (l->Type == TLogType::Error)
            return l->Text;
    return {};
}

// What arrives against what the server said would arrive.
TEST_F(ScriptedHostile, ADownloadEndingShortOrByAResetFailsWhateverTheFinalReply)
{
    struct Case {
        const char* name;  // file name, also the RETR rule
        uint8_t type;      // transfer type of the download
        bool ok;           // the download succeeds
        int error;         // its error event, or 0
        const char* log;   // a log line part that must show (the last error when it fails), or ""
        size_t localBytes; // what the local file holds afterwards (at most, past the announced size)
    };
    const Case cases[] = {
        // Ended short in good order: the shortfall is the reason, not a socket error.
        {"announced-short", 2, false, 0, "The transfer ended at 60 of 100 bytes", 60},
        {"sized-short", 2, false, 0, "The transfer ended at 60 of 100 bytes", 60},
        {"reset-whole", 2, false, 10054, "The data connection was reset before the transfer ended", 100},
        {"reset-unsized", 2, false, 10054, "The data connection was reset before the transfer ended", 100},
        // More than announced: no success either; what arrived in the block that passed
        // the size is kept, and nothing is read after it (a server may never stop).
        {"announced-more", 2, false, 0, "more than the 100", 120},
        {"announced-far-more", 2, false, 0, "The server sent more than the 10 bytes it announced", 256 * 1024},
        {"announced-whole", 2, true, 0, "", 100},
        {"ascii-far-more", 1, false, 0, "The server sent more than the 10 bytes it announced", 256 * 1024},
        // ASCII mode may change line ends and so the length: a shortfall is only noted.
        {"ascii-short", 1, true, 0, "The transfer ended at 60 of 100 bytes", 60},
    };
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "SIZE sized-short", "reply": ["213 100"]},
        {"match": "RETR announced-short", "reply": ["150 Opening BINARY mode data connection for announced-short (100 bytes)."],
         "data": {"size": 60}, "final": ["226 Transfer complete."]},
        {"match": "RETR sized-short", "reply": ["150 Opening data connection."],
         "data": {"size": 60}, "final": ["226 Transfer complete."]},
        {"match": "RETR reset-whole", "reply": ["150 Opening BINARY mode data connection for reset-whole (100 bytes)."],
         "data": {"size": 100, "then": "reset"}, "final": ["226 Transfer complete."]},
        {"match": "RETR reset-unsized", "reply": ["150 Opening data connection."],
         "data": {"size": 100, "then": "reset"}, "final": ["226 Transfer complete."]},
        {"match": "RETR announced-more", "reply": ["150 Opening BINARY mode data connection for announced-more (100 bytes)."],
         "data": {"size": 120}, "final": ["226 Transfer complete."]},
        {"match": "RETR announced-far-more", "reply": ["150 Opening BINARY mode data connection for announced-far-more (10 bytes)."],
         "data": {"size": 3000000000}, "final": ["226 Transfer complete."]},
        {"match": "RETR ascii-far-more", "reply": ["150 Opening ASCII mode data connection for ascii-far-more (10 bytes)."],
         "data": {"size": 3000000000}, "final": ["226 Transfer complete."]},
        {"match": "RETR announced-whole", "reply": ["150 Opening BINARY mode data connection for announced-whole (100 bytes)."],
         "data": {"size": 100}, "final": ["226 Transfer complete."]},
        {"match": "RETR ascii-short", "reply": ["150 Opening ASCII mode data connection for ascii-short (100 bytes)."],
         "data": {"size": 60}, "final": ["226 Transfer complete."]},)J"));
    login(*s);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        r->Errors.clear();
        r->Log.clear();
        const fs::path file = local / k.name;
        c->Download("", k.name, file.string(), k.type, 0);
        EXPECT_EQ(run(2), k.ok) << r->LogText();
        if (k.error != 0)
            EXPECT_EQ(r->Errors, std::vector<int>{k.error}) << r->LogText();
        else
            EXPECT_TRUE(r->Errors.empty()) << r->LogText();
        EXPECT_EQ(r->LogHas("Unable to complete transfer", TLogType::Info), !k.ok) << r->LogText();
        if (*k.log) {
            EXPECT_TRUE(r->LogContains(k.log)) << r->LogText();
            if (!k.ok) {
                EXPECT_NE(lastError(*r).find(k.log), std::string::npos) << r->LogText();
            }
        }
        // A reset may discard what was still unread; what did arrive is kept for a resume.
        if (k.error == 10054 || std::string(k.name).find("more") != std::string::npos)
            EXPECT_LE(fs::file_size(file), k.localBytes);
        else
            EXPECT_EQ(fs::file_size(file), k.localBytes);
    }
    EXPECT_EQ(count(s->received(), "RETR "), std::size(cases)) << "a cut transfer is not run again in MVS mode";
    EXPECT_EQ(count(s->received(), "TYPE A"), 1u);
    c->NoOp();
    EXPECT_TRUE(run(1)) << "the replies stay in step: " << r->LogText();
}

// A local file that cannot take the bytes (a full disk): the download fails with the
// system's words as its reason, not with the reply the server gives to the closed
// data connection, and the connection stays in step for the next command.
TEST_F(ScriptedHostile, ALocalWriteFailureIsTheReasonNotTheServersReply)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "RETR full", "reply": ["150 Opening BINARY mode data connection for full (3000000 bytes)."],
         "data": {"size": 3000000}, "final": ["426 Transfer aborted."]},)J"));
    login(*s);
    c->Download("", "full", "/dev/full", 2, 0);
    EXPECT_FALSE(run(2)) << r->LogText();
    EXPECT_TRUE(r->LogHas("426 Transfer aborted.", TLogType::Error)) << r->LogText();
    EXPECT_EQ(lastError(*r), "Stream write error (No space left on device)") << r->LogText();
    c->NoOp();
    EXPECT_TRUE(run(1)) << "the replies stay in step: " << r->LogText();
}

// A reply that never ends: the log-in's welcome and "SYST", a transfer's "150-".
TEST_F(ScriptedHostile, AReplyWithoutEndFailsAtTheTimeOutAndKeepsABoundedPart)
{
    SocketTimeOut = 1000;
    struct Case {
        const char* name;
        std::string script;
        bool loginFails;
    };
    const Case cases[] = {
        {"welcome",
         script("", R"("welcome": ["220-Hello"], "welcome_flood": "220-and more", "welcome_flood_seconds": 120)"),
         true},
        {"SYST", script(R"J({"match": "SYST", "reply": ["215-UNIX"], "flood": "215-more", "flood_seconds": 120},)J"),
         true},
        {"150",
         script(
             R"J({"match": "RETR ", "reply": ["150-Here it comes"], "flood": " more text", "flood_seconds": 120},)J"),
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = ScriptedFtpServer::start(k.script);
        // The server floods for two minutes (or until the client goes): the command
        // ends at its time-out, within the waits below, not when the flood ends.
        startLogin(*s, true, k.loginFails ? 0 : 11);
        ASSERT_TRUE(r->WaitForCompletions(1, 60000));
        if (!k.loginFails) {
            ASSERT_TRUE(r->Completions[0].Success) << r->LogText();
            c->Download("", "f.bin", (local / "f.bin").string(), 2, 10);
            ASSERT_TRUE(r->WaitForCompletions(3, 60000));
        }
        EXPECT_FALSE(r->Completions.back().Success);
        EXPECT_TRUE(r->LogHas("Operation timed out", TLogType::Error)) << r->LogText().substr(0, 2000);
        // What is kept of one reply is bounded, whatever the server sends.
        EXPECT_LT(r->Log.size(), 1100u);
        EXPECT_LT(logBytes(), 70u * 1024);
        EXPECT_TRUE(r->LogContains("more lines of this reply")) << r->LogText().substr(0, 2000);
        c.reset();
    }
}

TEST_F(ScriptedHostile, AReplyMustArriveWholeWithinTheTimeOut)
{
    SocketTimeOut = 1500;
    // 46 bytes at one every 500 ms: each byte alone is well within the time-out,
    // the whole reply takes 23 s.
    auto slow = ScriptedFtpServer::start(
        script("", R"("welcome": ["220 This welcome takes far too long to arrive"], "welcome_drip": 0.5)"));
    auto start = Clock::now();
    startLogin(*slow);
    ASSERT_TRUE(r->WaitForCompletions(1, 30000));
    EXPECT_FALSE(r->Completions[0].Success);
    EXPECT_TRUE(r->HasEvent("CantLogIn"));
    EXPECT_TRUE(r->LogHas("Operation timed out", TLogType::Error)) << r->LogText();
    EXPECT_LT(secondsSince(start), 15) << "seconds: long before the whole reply came";

    // A short reply dripped within the time-out is read as usual.
    SocketTimeOut = 10000;
    auto dripping = ScriptedFtpServer::start(script("", R"("welcome": ["220 Hi"], "welcome_drip": 0.05)"));
    startLogin(*dripping);
    ASSERT_TRUE(r->WaitForCompletions(1, 30000));
    EXPECT_TRUE(r->Completions[0].Success) << r->LogText();
    EXPECT_TRUE(r->LogHas("220 Hi", TLogType::Reply));
}

// The rest of a reply cut off by the time-out comes later: it is read as sent.
TEST_F(ScriptedHostile, AReplyCutOffByTheTimeOutIsReadOnWhenItsRestComes)
{
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "(NOOP|HELP|STAT|SYST|PWD)", "once": true, "reply": ["200-first part"],
         "data": {"none": true, "hold": "rest"}, "final": ["200 rest of it"]},)J"));
    login(*s);
    SocketTimeOut = 400;
    c->NoOp();
    EXPECT_FALSE(run(1));
    EXPECT_TRUE(r->LogHas("Operation timed out", TLogType::Error)) << r->LogText();
    s->release("rest");
    SocketTimeOut = 5000;
    c->NoOp();
    run(1);
    EXPECT_TRUE(r->LogHas("200 rest of it", TLogType::Reply)) << r->LogText();
    for (auto& l : r->Log)
        EXPECT_EQ(l.Text.find('\0'), std::string::npos) << "no bytes that never came";
}

// After "150" the data connection never comes (passive: the server never accepts and
// never sends; active: it never connects). The final reply comes late or never.
TEST_F(ScriptedHostile, ADataConnectionThatNeverComesCostsOneTimeOutAndOneFinalReplyWait)
{
    SocketTimeOut = 2000;
    const double wait = SocketTimeOut / 1000.0;
    struct Case {
        bool passive;
        double finalAfter; // seconds until the server gives its final reply
    };
    // The final reply comes after both waits, or during the second one.
    const Case cases[] = {{true, 5 * wait}, {false, 5 * wait}, {true, 1.5 * wait}, {false, 1.5 * wait}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.passive ? "passive" : "active") + ", final after " + std::to_string(k.finalAfter));
        auto s = ScriptedFtpServer::start(script(R"J(
            {"match": "RETR ", "reply": ["150 Opening data connection."],
             "data": {"none": true, "pause": )J" + std::to_string(k.finalAfter)
                                                 + R"J(},
             "final": ["426 No data connection."]},)J"));
        login(*s, k.passive);
        const auto start = Clock::now();
        c->Download("", "f.bin", (local / "f.bin").string(), 2, 10);
        EXPECT_FALSE(run(2));
        const double took = secondsSince(start);
        // One time-out for the data connection, at most one more for the final reply.
        // A third wait, or a second run of the transfer, cannot end in less than three
        // whole time-outs, however fast the machine: only that is a failure here, so a
        // busy machine has a whole time-out of slack.
        EXPECT_LT(took, 3 * wait) << "seconds: more than two waits";
        EXPECT_EQ(count(s->received(), "RETR "), 1u) << "silence is not cured by a second run in MVS mode";
        EXPECT_EQ(r->Errors, std::vector<int>{10060}) << r->LogText();
        c.reset();
    }
}

} // namespace
