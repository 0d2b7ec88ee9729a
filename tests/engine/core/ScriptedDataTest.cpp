// Data connections and folder commands under peers real servers won't imitate:
// PASV refused or pointing elsewhere, 426 finals with the MVS retry, aborts,
// stalls and resets mid-transfer, failed local reads, X-commands, injection.
#include "EngineTestSupport.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/core/FTPThread.h"
#include "tests/support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::ScriptedFtpServer;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Builds a whole server script around the caller's rules. Welcome, login, TYPE and an accepted
// PORT are always there, SIZE is always refused with 550, and a closing rule answers NOOP, HELP,
// STAT, SYST and PWD. The caller's text is spliced in front of that closing rule, so each rule it
// holds must end with a comma; script("") gives just the defaults. Because SIZE is refused, tests
// built on this script learn a file's size only from the size passed in or from the "150" reply.
std::string script(const std::string& rules)
{
    // The delimiter J keeps the raw string open past ")" followed by a quote, as in the closing
    // rule's "(NOOP|HELP|STAT|SYST|PWD)" pattern; a plain R"( string would end there.
    return R"J({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE ", "reply": ["200 Type set"]},
        {"match": "SIZE ", "reply": ["550 No SIZE here"]},
        {"match": "PORT ", "port": true, "reply": ["200 PORT ok"]},)J"
           + rules + R"J(
        {"match": "(NOOP|HELP|STAT|SYST|PWD)", "reply": ["200 OK"]}]})J";
}

// Reads the whole file as bytes. If the file cannot be opened, nothing is inserted and the result
// is an empty string, so a comparison with the expected content fails rather than throwing.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets its own temporary folder. The component and its recorder are made afresh by each
// call to login, so a loop over cases starts every case on a new connection.
class ScriptedData : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    void SetUp() override
    {
        enginetest::EnsureApp();
        // A global engine setting, set back after the test by settingsRestorer. The tests read it
        // as milliseconds: with 30000, a failure expected in under 10 s counts as "well before the
        // time-out".
        SocketTimeOut = 10000;
        // The process id and a counter shared by every test in the process give each test its own
        // folder, for example "ostrand-sdata-4242-0" and then "-1", so neither parallel runs nor
        // successive tests share files.
        local = fs::temp_directory_path() / ("ostrand-sdata-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::create_directories(local);
    }
    void TearDown() override
    {
        // The component goes before its folder, so the engine's connection is ended before the
        // files under it are removed. remove_all with an error code does not throw if something
        // cannot be deleted.
        c.reset();
        std::error_code ec;
        fs::remove_all(local, ec);
    }
    // Replaces any earlier component and recorder; the old ones are destroyed when the unique_ptrs
    // are reassigned. The recorder is attached before LogIn, so login's completion is recorded
    // too, and later indexes into Completions count it. For example, after login a download's
    // completion sits at index 2, behind the type change at index 1.
    void login(ScriptedFtpServer& s, bool passive, uint8_t type = 11)
    {
        c = std::make_unique<TFTPComponent>();
        enginetest::PointAt(*c, s);
        c->Passive = passive;
        c->ServerType = type;
        r = std::make_unique<EventRecorder>(*c);
        enginetest::LogIn(*c, *r);
    }
    // Waits for `commands` completions beyond those already recorded and reports whether the last
    // of them succeeded. A download queues a type change and the transfer, hence run(2). For
    // example, with 1 completion recorded, run(2) waits for 3 and returns Completions[2].Success.
    // On a time-out the EXPECT fails and the size check returns false, so the test carries on.
    bool run(size_t commands, int timeoutMs = 20000)
    {
        size_t target = r->Completions.size() + commands;
        EXPECT_TRUE(r->WaitForCompletions(target, timeoutMs)) << r->LogText();
        return r->Completions.size() >= target && r->Completions[target - 1].Success;
    }
    // Counts lines that start with the prefix; rfind(prefix, 0) == 0 only matches at position 0.
    // So "CWD" does not count "XCWD /old", while "LIST" counts "LIST *.txt" as well as a plain
    // "LIST".
    size_t count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        size_t k = 0;
        for (auto& l : lines)
            k += l.rfind(prefix, 0) == 0;
        return k;
    }

    // Shared by every test in the process and never reset, so folder names stay distinct for the
    // whole run.
    static inline int n = 0;
    fs::path local;
    std::unique_ptr<TFTPComponent> c;
    std::unique_ptr<EventRecorder> r;
};

TEST_F(ScriptedData, RefusedPasvFallsBackToActiveForGood)
{
    // PASV is refused with a 500. RETR announces 10 bytes in its 150 reply, the only source of the
    // size here, since the script refuses SIZE and the size passed in is 0.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "reply": ["500 PASV not understood"]},
        {"match": "RETR ", "reply": ["150 Opening BINARY data connection for f.bin (10 bytes)."],
         "data": {"send": "0123456789"}, "final": ["226 Done."]},)J"));
    login(*s, true);
    // The type 2 is binary (see the Case fields below); the last argument is the size known
    // beforehand, 0 meaning none.
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 0);
    ASSERT_TRUE(run(2));
    EXPECT_EQ(readFile(local / "f.bin"), "0123456789");
    EXPECT_TRUE(
        r->LogHas("Server does not support passive (PASV) mode, using active (PORT) mode instead...", TLogType::Info));
    EXPECT_TRUE(r->HasEvent("Size 10")) << "the size the 150 reply announced";
    // The fallback is meant to last: Passive is cleared and PassiveFallback set, so the second
    // download below sends PORT without asking PASV again.
    EXPECT_FALSE(c->Passive.load());
    EXPECT_TRUE(c->PassiveFallback.load());
    c->Download("", "f.bin", (local / "g.bin").string(), 2, 0);
    ASSERT_TRUE(run(2));
    // Two downloads send PASV once and PORT twice: the refusal is not retried.
    EXPECT_EQ(count(s->received(), "PASV"), 1u) << "active mode from then on";
    EXPECT_EQ(count(s->received(), "PORT"), 2u);
}

// A binary download that brings fewer bytes than it should is no success, whether
// the "150" reply announced the size (after the name sent with RETR, whatever the
// local name) or only the listing knew it; a file that shrank on the server since
// it was listed is told apart by one SIZE, and a whole file costs no extra command.
TEST_F(ScriptedData, ShortDownloadsAreFailures)
{
    // One download per case. The server sends `sent` bytes and answers SIZE with `sizeReply`;
    // success and the number of SIZE commands are checked.
    struct Case {
        const char* what;
        const char* announce;  // the 150 reply
        int sent;              // bytes on the data connection
        int64_t listed;        // the size passed in (0: none)
        int type;              // 2 binary, 1 ASCII
        const char* sizeReply; // the SIZE reply
        bool success;
        size_t sizeCommands; // SIZE before (no size passed in) and after (the listing's size not met)
    };
    // A trace of "listed, cut": the listing says 1000, 500 bytes come, and one SIZE after the
    // transfer still says 1000, so it fails. In "listed, shrank on the server", SIZE says 500,
    // which matches what came, so it succeeds. "grew" and the whole file send no SIZE at all. The
    // first case passes no size, so SIZE is asked before RETR (550); the 150 reply then announces
    // 1000 against 500 received, and it fails.
    const Case cases[] = {
        {"announced, another local name", "150 Opening BINARY mode data connection for report.bin (1000 bytes).", 500,
         0, 2, "550 No SIZE here", false, 1},
        {"listed, cut", "150 Here it comes.", 500, 1000, 2, "213 1000", false, 1},
        {"listed, the server cannot say", "150 Here it comes.", 500, 1000, 2, "502 No SIZE", false, 1},
        {"listed, shrank on the server", "150 Here it comes.", 500, 1000, 2, "213 500", true, 1},
        {"listed, whole", "150 Here it comes.", 1000, 1000, 2, "213 1000", true, 0},
        {"listed, grew on the server", "150 Here it comes.", 1200, 1000, 2, "213 1200", true, 0},
        {"listed, ASCII", "150 Here it comes.", 500, 1000, 1, "213 1000", true, 0},
        {"announced and whole", "150 Opening BINARY mode data connection for report.bin (1000 bytes).", 1000, 1000, 2,
         "213 1000", true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A script of its own: the SIZE reply differs per case, and with only PASV offered every
        // case runs passive.
        auto s = ScriptedFtpServer::start(std::string(R"J({"welcome": ["220 Hi"], "rules": [
            {"match": "USER ", "reply": ["331 Password"]},
            {"match": "PASS ", "reply": ["230 In"]},
            {"match": "TYPE ", "reply": ["200 Type set"]},
            {"match": "PASV", "pasv": true},
            {"match": "SIZE ", "reply": [")J")
                                          + k.sizeReply + R"J("]},
            {"match": "RETR ", "reply": [")J"
                                          + k.announce + R"J("], "data": {"size": )J" + std::to_string(k.sent)
                                          + R"J(}, "final": ["226 Transfer complete."]},
            {"match": "(NOOP|HELP|STAT|SYST|PWD)", "reply": ["200 OK"]}]})J");
        login(*s, true);
        // The local name differs from the remote one, so a size announced in the 150 reply must be
        // matched against the name sent with RETR, not against the local file's name.
        c->Download("/pub/", "/pub/report.bin", (local / "copy of report.bin").string(), uint8_t(k.type), k.listed);
        EXPECT_EQ(run(2), k.success) << r->LogText();
        EXPECT_EQ(count(s->received(), "SIZE "), k.sizeCommands) << r->LogText();
        // Only binary successes are measured: for ASCII (type 1) the cases expect success even
        // when fewer bytes came than listed.
        if (k.success && k.type == 2) {
            EXPECT_EQ(fs::file_size(local / "copy of report.bin"), uintmax_t(k.sent));
        }
    }
}

TEST_F(ScriptedData, PasvNamingAnotherHostStillConnectsToTheServer)
{
    // The 227 reply names another host with the server's own data port filled in at {p1},{p2}. The
    // download succeeds only if the client connects to the control connection's server rather than
    // to the address in the reply.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true, "reply": ["227 Entering Passive Mode (10,20,30,40,{p1},{p2})"]},
        {"match": "RETR ", "reply": ["150 Here it comes"], "data": {"send": "payload"}, "final": ["226 Done."]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 7);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(readFile(local / "f.bin"), "payload");
}

TEST_F(ScriptedData, IllegalPasvReplyFailsTheTransfer)
{
    // The three replies: no numbers at all, five numbers instead of six, and a port byte of 300,
    // above 255. Each fails with "Illegal response from server", and no local file is made.
    for (const char* reply : {"227 Entering Passive Mode", "227 (1,2,3,4,5)", "227 (127,0,0,1,300,1)"}) {
        auto s =
            ScriptedFtpServer::start(script(std::string(R"J({"match": "PASV", "reply": [")J") + reply + R"J("]},)J"));
        login(*s, true);
        c->Download("", "f.bin", (local / "f.bin").string(), 2, 5);
        EXPECT_FALSE(run(2)) << reply;
        EXPECT_TRUE(r->LogHas("Illegal response from server", TLogType::Error)) << reply;
        EXPECT_FALSE(fs::exists(local / "f.bin"));
    }
}

TEST_F(ScriptedData, FinalReply426FailsAfterTheTransferredLineAndRetriesOnceInMvsMode)
{
    // RETR sends 7 bytes and then ends with 426. The CWD rule is there for the MVS retry, which
    // changes into the folder first.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "CWD ", "reply": ["250 OK"]},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "partial"}, "final": ["426 Transfer aborted."]},)J"));
    // Active mode from the start, so the check on Passive below shows the retry is what turned it
    // on.
    login(*s, false);
    c->Download("/pub/", "/pub/f.bin", (local / "f.bin").string(), 2, 7);
    EXPECT_FALSE(run(2));
    enginetest::PumpFor(200);
    // Login, type change and download make 3. The retry adds no completion of its own, even after
    // PumpFor gives late events time to arrive.
    EXPECT_EQ(r->Completions.size(), 3u) << "one completion for the retried download";
    EXPECT_TRUE(r->LogContains("Transferred 7 bytes"));
    EXPECT_TRUE(r->LogHas("426 Transfer aborted.", TLogType::Error));
    auto sent = s->received();
    // The first run names the full path; the retry names the file relative to the folder it
    // changed into. Each happens once.
    EXPECT_EQ(count(sent, "RETR /pub/f.bin"), 1u);
    EXPECT_EQ(count(sent, "CWD /pub/"), 1u) << "MVS mode changes into the folder";
    EXPECT_EQ(count(sent, "RETR f.bin"), 1u) << "and names the file relative to it";
    EXPECT_TRUE(c->Passive.load()) << "MVS mode switches passive mode on";
}

TEST_F(ScriptedData, AbortInTheMiddleOfADownload)
{
    // 20 MB sent in 64 KB chunks with a 0.02 s pause after each. Once the data connection closes,
    // the final reply is a 426.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"size": 20000000, "chunk": 65536, "pause": 0.02},
         "final": ["426 Connection closed; transfer aborted."]},)J"));
    login(*s, true);
    c->Download("", "big.bin", (local / "big.bin").string(), 2, 20000000);
    // Bytes have arrived: the abort lands in the middle of the data. The server
    // paces its 20 MB, so a client that went on reading would take seconds more.
    ASSERT_TRUE(enginetest::PumpUntil(
        [&] {
            // An error_code overload is used, so a file not yet created reads as "no bytes"
            // instead of throwing.
            std::error_code ec;
            return fs::file_size(local / "big.bin", ec) > 0 && !ec;
        },
        60000));
    c->Abort();
    // Index 2 is the download: login is 0 and the type change 1.
    ASSERT_TRUE(r->WaitForCompletions(3, 60000));
    EXPECT_TRUE(r->Completions[2].Aborted);
    EXPECT_FALSE(r->Completions[2].Success);
    EXPECT_TRUE(r->HasEvent("Abort")) << ::testing::PrintToString(r->Events) << r->LogText();
    EXPECT_TRUE(r->LogHas("426 Connection closed; transfer aborted.", TLogType::Error)) << "the final reply is read";
    EXPECT_TRUE(r->LogHas("Action aborted by user.", TLogType::Info));
    // Fewer than 20 MB on disk shows the abort cut the transfer short instead of waiting for it to
    // end.
    EXPECT_LT(fs::file_size(local / "big.bin"), 20000000u);
    // Progress ends in state 2 even for an aborted transfer.
    EXPECT_EQ(r->Progress.back().first, 2);
    // The connection goes on working.
    c->NoOp();
    // One more completion, the NOOP's, succeeding shows the replies are still paired with commands
    // after the abort.
    EXPECT_TRUE(run(1));
}

// A stopped download leaves the connection ready for the next command at once,
// whatever the server makes of the closed data connection: it is told with ABOR,
// and a server that does not answer in a short while is left for a fresh
// connection, logged in and back in the session's folder. The server below paces
// 20 MB, so a stop always lands in the middle of the data.
TEST_F(ScriptedData, AStoppedDownloadLeavesTheConnectionReadyForTheNextCommand)
{
    // Each case varies what the server says after the stop: the transfer's final reply, the ABOR
    // reply, and whether the client must reconnect.
    struct Case {
        const char* name;
        const char* finalReply; // the transfer's final reply once the data connection closed
        const char* abor;       // the ABOR rule's reply and action
        bool afresh;            // the replies do not pair up: a fresh connection is made
        // RETR's rule after its match; by default it paces 20 MB.
        const char* retr = R"("reply": ["150 Go"], "data": {"size": 20000000, "chunk": 65536, "pause": 0.02})";
    };
    // The first two cases pair up: a 426 followed by 225 for ABOR, or both lines after ABOR. In
    // the third, the only line is the ABOR's answer, one reply short. In the fourth, the ABOR rule
    // stalls. The last case sends nothing for RETR ("reply": [], final null); its three lines all
    // come after ABOR.
    const Case cases[] = {
        {"426 then an answer to ABOR", R"(["426 Connection closed; transfer aborted."])",
         R"("reply": ["225 No transfer to abort."])", false},
        {"both answers only once ABOR comes", "[]", R"("reply": ["426 Transfer aborted.", "226 Abort successful."])",
         false},
        {"one answer, to ABOR alone", "[]", R"("reply": ["225 No transfer to abort."])", true},
        {"never a word after the data connection closed", "[]", R"("action": "stall")", true},
        // A server that takes its time over RETR: the stop lands before its "150",
        // ABOR is answered first, and the transfer starts and fails after it.
        {"ABOR answered before a late start of the transfer", "null",
         R"("reply": ["225 No transfer to abort.", "150 Opening data connection.", "426 Data connection closed."])",
         true, R"("reply": [])"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // "cwd": true lets the server track CWD, so that the PWD reply's {cwd} gives back the
        // folder the connection changed into. The fresh connection's PWD thus reports /pub only if
        // the client changed back into it.
        auto s = ScriptedFtpServer::start(script(std::string(R"J(
            {"match": "PASV", "pasv": true},
            {"match": "CWD ", "cwd": true, "reply": ["250 OK"]},
            {"match": "PWD", "reply": ["257 \"{cwd}\" is the current folder"]},
            {"match": "ABOR", )J") + k.abor + R"J(},
            {"match": "RETR ", )J" + k.retr + R"J(, "final": )J"
                                                 + k.finalReply + "},"));
        login(*s, true);
        // Sets the session's folder. It counts as one completion, so the download lands at index 3
        // and the folder query at index 4, after login, this command and the type change.
        c->SetCurrentFolder("/pub");
        ASSERT_TRUE(run(1)) << r->LogText();
        // The case's index names the file, for example "2.bin", so no case reads another's bytes.
        const fs::path target = local / (std::to_string(&k - cases) + ".bin");
        c->Download("", "big.bin", target.string(), 2, 20000000);
        // Bytes have arrived, or the server sits on RETR without a word.
        ASSERT_TRUE(enginetest::PumpUntil(
            [&] {
                std::error_code ec;
                // In the last case no byte ever comes before the stop, so the wait ends instead
                // once the server has seen RETR.
                return (fs::file_size(target, ec) > 0 && !ec)
                       || (k.finalReply == std::string("null") && count(s->received(), "RETR big.bin") == 1);
            },
            60000));
        const auto stopped = Clock::now();
        c->Abort();
        // Queued before any answer to the stop, so its time to complete measures how soon the
        // connection is usable again.
        c->GetCurrentFolder(); // queued at once, as a folder opened right after the stop
        ASSERT_TRUE(r->WaitForCompletions(5, 60000)) << r->LogText();
        const auto answered = Clock::now();
        // A figure printed for people reading the run; no test depends on it.
        std::cout << "[ figures  ] " << k.name << ": the next command answered "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(answered - stopped).count()
                  << " ms after the stop\n";
        EXPECT_EQ(r->Completions[3].Command, TFTPCommand::Download);
        EXPECT_TRUE(r->Completions[3].Aborted);
        EXPECT_FALSE(r->Completions[3].Success);
        EXPECT_TRUE(r->LogHas("Action aborted by user.", TLogType::Info));
        // received(1) is read here as the first connection's lines: ABOR went out exactly once.
        EXPECT_EQ(count(s->received(1), "ABOR"), 1u) << "the server is told";
        // The server's first connection says nothing more where it would have to:
        // the folder's answer can only have come over a fresh one.
        EXPECT_EQ(r->Completions[4].Command, TFTPCommand::GetCurrentFolder);
        EXPECT_TRUE(r->Completions[4].Success) << r->LogText();
        // "Folder 0 /pub ok" is the GetCurrentFolder reply; it needs the PWD answer to come back
        // on a connection in /pub.
        EXPECT_TRUE(r->HasEvent("Folder 0 /pub ok")) << ::testing::PrintToString(r->Events);
        EXPECT_FALSE(r->LogContains("Operation timed out")) << r->LogText();
        EXPECT_FALSE(r->LogContains("has not answered an earlier command")) << r->LogText();
        if (k.afresh) {
            EXPECT_EQ(s->connectionsSeen(), 2);
            EXPECT_TRUE(r->LogContains("; connecting again"));
            // received(2) holds the fresh connection's lines: one CWD back to /pub and one PWD,
            // the folder query.
            EXPECT_EQ(count(s->received(2), "CWD /pub"), 1u) << "back in the session's folder";
            EXPECT_EQ(count(s->received(2), "PWD"), 1u);
            // One Connect, the login's: the reconnection raises neither a second Connect nor a
            // Disconnect.
            EXPECT_EQ(std::count(r->Events.begin(), r->Events.end(), "Connect"), 1)
                << "the fresh connection is no news to the window";
            EXPECT_FALSE(r->HasEvent("Disconnect"));
        }
        EXPECT_TRUE(c->Connected());
        // Ends this case's connection before the next case's server starts.
        c.reset();
    }
}

// A stop that comes once all the data has moved, while the server's final reply is
// on its way, is too late to cut the transfer: a transfer the server confirms is
// done, with every byte, not stopped. Here the server gives the final reply only
// once it hears ABOR, so the stop surely lands while the reply is awaited.
TEST_F(ScriptedData, AStopAfterTheDataIsTooLateForATransferTheServerConfirms)
{
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "upload");
        // RETR and STOR have no final reply; the 226 comes only as the first line of the ABOR
        // answer, so the stop always lands while the final reply is awaited.
        auto s = ScriptedFtpServer::start(script(R"J(
            {"match": "PASV", "pasv": true},
            {"match": "ABOR", "reply": ["226 Transfer complete.", "225 ABOR command successful."]},
            {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "0123456789"}},
            {"match": "STOR ", "reply": ["150 Send it"], "data": {"receive": true}},)J"));
        login(*s, true);
        // The upload's source; f.bin is removed so the previous case's download cannot satisfy the
        // content check.
        std::ofstream(local / "up.bin", std::ios::binary) << "0123456789";
        fs::remove(local / "f.bin");
        if (download)
            c->Download("", "f.bin", (local / "f.bin").string(), 2, 10);
        else
            c->Upload((local / "up.bin").string(), "", "up.bin", 2, 0);
        // All the data has moved: the client waits for the final reply.
        ASSERT_TRUE(enginetest::PumpUntil([&] {
            // A download has moved all 10 bytes once progress reports state psEnd at 10. An upload
            // has, once the server logs "DATA 10" for the bytes it received.
            return download
                       ? std::count(r->Progress.begin(), r->Progress.end(), std::make_pair(uint8_t(psEnd), int64_t(10)))
                             > 0
                       : count(s->received(), "DATA 10") == 1;
        })) << r->LogText();
        c->Abort();
        ASSERT_TRUE(r->WaitForCompletions(3, 60000)) << r->LogText();
        // The 226 names the transfer done, so it is reported as a success, not an abort.
        EXPECT_TRUE(r->Completions[2].Success) << r->LogText();
        EXPECT_FALSE(r->Completions[2].Aborted);
        EXPECT_FALSE(r->LogHas("Action aborted by user.", TLogType::Info)) << r->LogText();
        EXPECT_TRUE(r->LogHas("226 Transfer complete.", TLogType::Reply));
        if (download) {
            EXPECT_EQ(readFile(local / "f.bin"), "0123456789");
        }
        c->NoOp();
        EXPECT_TRUE(run(1)) << r->LogText();
        c.reset();
    }
}

TEST_F(ScriptedData, SilentDataConnectionTimesOutWithAnErrorEvent)
{
    // 300 ms: the server stalls after "abc", and the data connection must give up long before the
    // test's wait does.
    SocketTimeOut = 300;
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "abc", "then": "stall"},
         "final": ["426 Data connection timed out."]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 100);
    EXPECT_FALSE(run(2));
    // The recorder's event text carries the error number with its message.
    EXPECT_TRUE(r->HasEvent("Error 10060 Operation timed out")) << ::testing::PrintToString(r->Events) << r->LogText();
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
}

TEST_F(ScriptedData, ResetDataConnectionFailsTheTransfer)
{
    // 50000 bytes of the 100000 announced, then a reset of the data connection.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"size": 50000, "then": "reset"},
         "final": ["426 Data connection reset."]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 100000);
    EXPECT_FALSE(run(2));
    EXPECT_TRUE(r->LogHas("426 Data connection reset.", TLogType::Error));
    // Exactly one error is recorded, and it is the reset's, not a time-out's.
    EXPECT_EQ(r->Errors, std::vector<int>{10054}) << r->LogText();
}

// Servers may hold a transfer's final reply until the client has closed the data
// connection too. The client closes it as soon as the server's close has arrived,
// however long the file's write then takes (here: a named pipe nobody reads yet).
TEST_F(ScriptedData, TheDataConnectionClosesBeforeTheFileIsWritten)
{
    // Run in passive and in active mode, since the data connection is opened a different way in
    // each.
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // "linger" keeps the server's side of the data connection open after the data. The server
        // then logs whether the client closed it.
        auto s = ScriptedFtpServer::start(script(R"J(
            {"match": "PASV", "pasv": true},
            {"match": "RETR ", "reply": ["150 Opening BINARY data connection."],
             "data": {"send": "0123456789", "then": "linger"}, "final": ["226 Done."]},)J"));
        login(*s, passive);
        const fs::path pipe = local / (passive ? "held-p.bin" : "held-a.bin");
        // Opening a FIFO for writing blocks until a reader opens it. So the local write cannot
        // finish until the reader thread below starts, which happens only after the server's
        // verdict.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        c->Download("", "f.bin", pipe.string(), 2, 0);
        // Gives the server's verdict line, or an empty string until it has logged one.
        auto verdict = [&]() -> std::string {
            for (const std::string& line : s->received())
                if (line == "DATA CLOSED BY CLIENT" || line == "DATA NOT CLOSED")
                    return line;
            return {};
        };
        // The server gives up on the close after 30 s; nothing reads the pipe until it has decided.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        // Polls without pumping events; the engine's work here runs without them. The 60 s cap
        // outlasts the server's 30 s decision, so the loop ends either way.
        while (verdict().empty() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(verdict(), "DATA CLOSED BY CLIENT");
        std::string content;
        // The reader opens the pipe, which frees the engine's blocked write, and reads until the
        // engine closes its end.
        std::thread reader([&] {
            std::ifstream in(pipe, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            content = ss.str();
        });
        // One completion: the type change has already completed before RETR.
        const bool done = run(1);
        reader.join();
        EXPECT_TRUE(done);
        EXPECT_EQ(content, "0123456789");
    }
}

TEST_F(ScriptedData, UploadSendsTheFileAndAFailedLocalReadIsAFailure)
{
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "STOR ", "reply": ["150 Send it"], "data": {"receive": true}, "final": ["226 Stored."]},)J"));
    login(*s, true);
    // 100000 bytes, which the server reports back as "DATA 100000".
    std::ofstream(local / "up.bin", std::ios::binary) << std::string(100000, 'u');
    c->Upload((local / "up.bin").string(), "", "up.bin", 2, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(count(s->received(), "DATA 100000"), 1u);

    // A missing source fails before anything is stored.
    c->Upload((local / "missing.bin").string(), "", "kept.bin", 2, 0);
    EXPECT_FALSE(run(2));
    EXPECT_EQ(count(s->received(), "STOR kept.bin"), 0u);
    EXPECT_TRUE(r->LogContains("missing.bin")) << r->LogText();
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
    // "CWD" matches every CWD; none were sent, so no MVS-style retry followed the local failure.
    EXPECT_EQ(count(s->received(), "CWD"), 0u) << "a local fault is not retried in MVS mode";

    // A folder is no source either.
    c->Upload(local.string(), "", "folder.bin", 2, 0);
    EXPECT_FALSE(run(2));
    EXPECT_EQ(count(s->received(), "STOR folder.bin"), 0u);

    // A source that opens but fails to read (the first page of /proc/self/mem):
    // the transfer fails; it is never a short file reported as stored.
    c->Upload("/proc/self/mem", "", "short.bin", 2, 0);
    EXPECT_FALSE(run(2));
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info)) << r->LogText();
}

// CWD /old is refused as unknown and XCWD /old is accepted; CWD /missing is refused as no folder.
// PWD gives a path with a doubled quote, and MKD answers 257.
TEST_F(ScriptedData, FolderRepliesAndTheXRetry)
{
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "CWD /old", "reply": ["500 Unknown command"]},
        {"match": "XCWD /old", "reply": ["250 OK"]},
        {"match": "CWD /missing", "reply": ["550 No such folder"]},
        {"match": "PWD", "reply": ["257 \"/a\"\"b\" is current"]},
        {"match": "MKD ", "reply": ["257 Created"]},)J"));
    login(*s, true);
    c->SetCurrentFolder("/old");
    // Succeeds only through the XCWD retry, which is sent once in all.
    EXPECT_TRUE(run(1));
    c->SetCurrentFolder("/missing");
    // A 550 is a refusal of the folder, not of the command, so no XCWD follows it.
    EXPECT_FALSE(run(1));
    c->GetCurrentFolder();
    EXPECT_TRUE(run(1));
    c->CreateFolder("x", "");
    EXPECT_TRUE(run(1));
    // The number in each event tells the command apart: 1 after SetCurrentFolder, 0 after
    // GetCurrentFolder, 2 after CreateFolder. "/a\"b" shows the doubled quote was read back as
    // one.
    EXPECT_TRUE(r->HasEvent("Folder 1 /old ok"));
    EXPECT_TRUE(r->HasEvent("Folder 1 /missing failed"));
    EXPECT_TRUE(r->HasEvent("Folder 0 /a\"b ok"));
    EXPECT_TRUE(r->HasEvent("Folder 2 x ok"));
    auto sent = s->received();
    EXPECT_EQ(count(sent, "XCWD"), 1u);
}

TEST_F(ScriptedData, ListingOnTypeOneGivesNoListAndAMaskGoesOnTheCommand)
{
    // A listing of one file and a "." entry; the mask is not applied by the server.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Here"],
         "data": {"send": "-rw-r--r--   1 u  g   12 Jan  1  2020 a.txt\r\ndrwxr-xr-x   2 u  g  512 Jan  1  2020 .\r\n"},
         "final": ["226 Done."]},)J"));
    // Server type 1: the listing is expected to fail and give no list, although LIST is still
    // sent.
    login(*s, true, 1);
    bool listed = false;
    c->OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing>) { listed = true; };
    c->List("/", "*.txt");
    EXPECT_FALSE(run(1));
    EXPECT_FALSE(listed);
    c->ServerType = 11;
    std::unique_ptr<TRemoteListing> list;
    c->OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing> l) {
        list = std::move(l);
    };
    // With server type 11 the mask "*.*" adds nothing to the command; the count of two LISTs below
    // includes the earlier "LIST *.txt".
    c->List("/", "*.*");
    EXPECT_TRUE(run(1));
    ASSERT_TRUE(list);
    // Only a.txt: the "." entry is not in the list.
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Strings(0), "a.txt");
    EXPECT_EQ(count(s->received(), "LIST *.txt"), 1u);
    EXPECT_EQ(count(s->received(), "LIST"), 2u);
    // Does nothing; progress is not checked for listings.
    for (auto& p : r->Progress)
        (void)p; // listings report progress with ShowProgress off (not recorded here)
}

TEST_F(ScriptedData, ProgressIsReportedAtMostEvery700Milliseconds)
{
    // 100000 bytes in 10 chunks of 10000 with a 0.25 s pause after each, so about 2.5 s of
    // transfer.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"size": 100000, "chunk": 10000, "pause": 0.25},
         "final": ["226 Done."]},)J"));
    login(*s, true);
    auto start = Clock::now();
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 100000);
    ASSERT_TRUE(run(2));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    size_t running = 0;
    for (auto& [state, position] : r->Progress)
        running += state == 1;
    EXPECT_EQ(r->Progress.front().first, 0);
    EXPECT_EQ(r->Progress.back(), (std::pair<uint8_t, int64_t>{2, 100000}));
    EXPECT_GE(running, 1u);
    // No more running reports than 700 ms periods in the whole run. For example, 2.6 s allows at
    // most 3. At least one shows reports are made at all.
    EXPECT_LE(running, static_cast<size_t>(seconds / 0.7)) << seconds;
}

TEST_F(ScriptedData, MvsModeWorksRelativeToTheDataSetFolder)
{
    // SYST says MVS. PWD and CWD answer with quoted data-set prefixes. MKD and RNFR/RNTO match
    // only the bare relative names, anchored by $.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "SYST", "reply": ["215 MVS is the operating system of this server. FTP Server is running on z/OS."]},
        {"match": "PWD", "reply": ["257 \"'USER.'\" is working directory."]},
        {"match": "CWD ", "reply": ["250 \"'USER.DIR.'\" is the working directory name prefix."]},
        {"match": "MKD NEW$", "reply": ["257 \"'USER.DIR.NEW'\" created."]},
        {"match": "RNFR A$", "reply": ["350 Ready"]},
        {"match": "RNTO B$", "reply": ["250 Renamed"]},)J"));
    login(*s, true, 0);
    // Type 0 asked for, 19 after login: the server type was chosen from the SYST reply.
    EXPECT_EQ(c->ServerType.load(), 19);
    c->GetCurrentFolder();
    EXPECT_TRUE(run(1));
    EXPECT_TRUE(r->HasEvent("Folder 0 'USER.' ok"));
    // The name sits in the folder "'USER.DIR.'"; only NEW goes out with MKD, after a CWD into the
    // folder.
    c->CreateFolder("'USER.DIR.'NEW'", "'USER.DIR.'"); // the folder, the name and its closing quote
    EXPECT_TRUE(run(1)) << r->LogText();
    // Already in 'USER.DIR.', so the rename sends no second CWD, only the relative names A and B.
    c->Rename("'USER.DIR.'A", "'USER.DIR.'B", "'USER.DIR.'");
    EXPECT_TRUE(run(1)) << r->LogText();
    auto sent = s->received();
    EXPECT_EQ(count(sent, "CWD 'USER.DIR.'"), 1u) << "once there, no second change";
    EXPECT_EQ(count(sent, "MKD NEW"), 1u);
    EXPECT_EQ(count(sent, "RNFR A"), 1u);
}

TEST_F(ScriptedData, NamesNeverSmuggleALineBreakIntoACommand)
{
    auto s = ScriptedFtpServer::start(script(R"J({"match": "DELE ", "reply": ["250 Deleted"]},)J"));
    login(*s, true);
    // A CR LF inside the name would end the DELE line and start a second command; the delete is
    // refused without sending anything.
    c->Delete("a\r\nDELE b");
    EXPECT_FALSE(run(1));
    // The length 3 keeps the NUL between c and d; a plain literal would stop the string at the
    // NUL.
    c->Delete(std::string("c\0d", 3));
    EXPECT_FALSE(run(1));
    EXPECT_EQ(count(s->received(), "DELE"), 0u);
    EXPECT_TRUE(c->Connected());

    // A transfer of such a name fails once, without a retry in MVS mode.
    c->Download("", "a\r\nDELE b", (local / "a").string(), 2, 5);
    EXPECT_FALSE(run(2));
    EXPECT_EQ(count(s->received(), "RETR"), 0u);
    EXPECT_EQ(count(s->received(), "DELE"), 0u);
    EXPECT_FALSE(fs::exists(local / "a"));
    c->NoOp();
    EXPECT_TRUE(run(1)) << r->LogText();
    // One PORT shows the transfer was tried once, not again as an MVS retry.
    EXPECT_EQ(count(s->received(), "PORT"), 1u) << "one run: no second one in MVS mode";
}

TEST_F(ScriptedData, EachFailedTransferReportsItsSocketErrorOnce)
{
    // The reply names a port nobody listens on: the connection is refused. The
    // failed download runs twice (the MVS retry); each run reports the error once.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "reply": ["227 Entering Passive Mode (127,0,0,1,0,1)"]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 5);
    EXPECT_FALSE(run(2));
    enginetest::PumpFor(100);
    const size_t runs = count(s->received(), "PASV");
    // Two runs: the first and the MVS retry, each asking PASV once.
    EXPECT_EQ(runs, 2u);
    // One refusal per run, no more: for two runs, two equal entries.
    EXPECT_EQ(r->Errors, std::vector<int>(runs, 10061)) << ::testing::PrintToString(r->Events);
    EXPECT_FALSE(fs::exists(local / "f.bin"));
}

TEST_F(ScriptedData, ADataTimeOutIsReportedOncePerRun)
{
    // A short time-out, so both runs of the stalled download end quickly.
    SocketTimeOut = 300;
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "abc", "then": "stall"},
         "final": ["426 Data connection timed out."]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 100);
    EXPECT_FALSE(run(2));
    enginetest::PumpFor(100);
    // One time-out per RETR sent, however many runs there were.
    EXPECT_EQ(r->Errors, std::vector<int>(count(s->received(), "RETR"), 10060)) << ::testing::PrintToString(r->Events);
}

TEST_F(ScriptedData, TheLinesOfAnExchangeAreShownWhileTheServerHoldsItsAnswer)
{
    // Log lines go to the user-interface thread with the events around them; while
    // the connection waits on a server that does not answer, what it sent and read
    // so far is shown, not held until the command ends.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "hold": "pasv", "pasv": true},
        {"match": "RETR ", "hold": "retr", "reply": ["150 Go"], "data": {"send": "abc"},
         "final": ["226 Done"]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 3);
    // PASV is shown although its answer is held; the engine has delivered its log lines without
    // waiting for the command to end.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return r->LogHas("PASV", TLogType::Command); })) << r->LogText();
    // Everything told so far has been delivered: what comes next has no event
    // after it until the server answers "RETR".
    s->release("pasv");
    // The 227 has arrived and RETR is out, while RETR's own answer is held.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return r->LogHas("RETR f.bin", TLogType::Command); })) << r->LogText();
    EXPECT_TRUE(r->LogContains("227 ")) << r->LogText();
    // Busy: the download is still running, not finished.
    EXPECT_TRUE(c->Busy()) << "the download still waits for its answer";
    s->release("retr");
    // One completion: the type change already completed before PASV.
    ASSERT_TRUE(run(1)) << r->LogText();
    EXPECT_EQ(readFile(local / "f.bin"), "abc");
    EXPECT_TRUE(r->LogHas("226 Done", TLogType::Reply)) << r->LogText();
}

TEST_F(ScriptedData, AbortWhileTheTransferCommandAwaitsItsAnswerKeepsTheRepliesInStep)
{
    // The abort lands while "RETR" waits for its "150": the final reply that follows
    // must be read by the aborted command, not by the next one.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "hold": "retr", "reply": ["150 Go"], "data": {"send": "abc"},
         "final": ["426 Transfer aborted."]},
        {"match": "DELE ", "reply": ["250 Deleted"]},)J"));
    login(*s, true);
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 3);
    // The stop lands only once the server has RETR, so its 150 and the final 426 are both still to
    // come.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return count(s->received(), "RETR f.bin") == 1; }));
    c->Abort();
    s->release("retr"); // the answer comes once the abort is under way
    ASSERT_TRUE(r->WaitForCompletions(3, 30000));
    // Index 2, the download, after login and the type change.
    EXPECT_TRUE(r->Completions[2].Aborted);
    EXPECT_TRUE(r->LogHas("426 Transfer aborted.", TLogType::Error)) << r->LogText();
    // If the 426 had been left unread, it would be read as DELE's answer. This DELE must succeed
    // with its own 250.
    c->Delete("x");
    ASSERT_TRUE(run(1)) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Deleted x"));
    c->NoOp();
    EXPECT_TRUE(run(1)) << r->LogText();
}

TEST_F(ScriptedData, EventsOfADownloadArriveInTheOrderOfTheExchange)
{
    // SIZE answers 213 10 and the 150 reply announces 10 bytes again, so the size is updated twice
    // in the expected order.
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE ", "reply": ["200 Type set to I."]},
        {"match": "SIZE ", "reply": ["213 10"]},
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Opening BINARY mode data connection for f.bin (10 bytes)."],
         "data": {"send": "0123456789"}, "final": ["226 Transfer complete."]}]})J");
    login(*s, true);
    std::vector<std::string> seq;
    // These handlers replace the recorder's, so completions are counted by `done` rather than
    // through run().
    c->OnLog = [&](TFTPComponent*, const std::string& text, TLogType type) {
        // The 227 and "Transferred" lines keep their first 15 characters. For 227 this drops the
        // data port, which differs from run to run: "227 Entering Pa" is exactly 15 characters.
        const bool cut = text.rfind("227", 0) == 0 || text.rfind("Transferred", 0) == 0;
        seq.push_back("L" + std::to_string(static_cast<int>(type)) + " " + (cut ? text.substr(0, 15) : text));
    };
    c->OnUpdateFileSize = [&](TFTPComponent*, const std::string&, int64_t size) {
        seq.push_back("S " + std::to_string(size));
    };
    c->OnProgress = [&](TFTPComponent*, uint8_t state, bool show, int64_t position) {
        // Running reports (state 1) are left out; how many come depends on timing.
        if (state != 1)
            seq.push_back("P" + std::to_string(state) + (show ? " shown " : " hidden ") + std::to_string(position));
    };
    size_t done = 0;
    c->OnCommandCompleted = [&](TFTPComponent*, TFTPCommand command, bool ok, bool) {
        seq.push_back(std::string("C ") + CommandName(command) + (ok ? " ok" : " failed"));
        ++done;
    };
    c->Download("", "f.bin", (local / "f.bin").string(), 2, 0);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return done == 2; }));
    // "L" plus the log type as a number, "S" a size update, "P" a progress state, "C" a
    // completion. The size comes once from SIZE and once from the 150 reply. Start and end
    // progress both come before the final reply is logged.
    const std::vector<std::string> expected = {"L1 TYPE I",
                                               "L2 200 Type set to I.",
                                               "C SetType ok",
                                               "L1 SIZE f.bin",
                                               "L2 213 10",
                                               "S 10",
                                               "L1 PASV",
                                               "L2 227 Entering Pa",
                                               "L1 RETR f.bin",
                                               "L2 150 Opening BINARY mode data connection for f.bin (10 bytes).",
                                               "S 10",
                                               "P0 shown 0",
                                               "P2 shown 10",
                                               "L2 226 Transfer complete.",
                                               "L3 Transferred 10 ",
                                               "C Download ok"};
    EXPECT_EQ(seq, expected);
    EXPECT_EQ(readFile(local / "f.bin"), "0123456789");
}

// A type the server took stays set for the session: the next transfer of the same
// type sends no TYPE, one of another type does.
TEST_F(ScriptedData, TypeIsSentOnlyWhenItChanges)
{
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["213 10"]},
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "0123456789"}, "final": ["226 Done."]}]})J");
    login(*s, true);
    size_t done = 0;
    // Every command, type changes included, must succeed.
    c->OnCommandCompleted = [&](TFTPComponent*, TFTPCommand command, bool ok, bool) {
        EXPECT_TRUE(ok) << CommandName(command);
        ++done;
    };
    c->Download("", "a.bin", (local / "a.bin").string(), 2, 10);
    c->Download("", "b.bin", (local / "b.bin").string(), 2, 10);
    c->Download("", "c.txt", (local / "c.txt").string(), 1, 10);
    c->Download("", "d.bin", (local / "d.bin").string(), 2, 10);
    // Eight completions: each of the four downloads makes a type change and a transfer, even one
    // that sends no TYPE.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return done == 8; }));
    std::vector<std::string> types;
    for (const std::string& line : s->received())
        if (line.rfind("TYPE ", 0) == 0)
            types.push_back(line);
    // Type 2 sends "TYPE I" and type 1 "TYPE A": a, b, c, d give I, nothing, A, I.
    EXPECT_EQ(types, (std::vector<std::string>{"TYPE I", "TYPE A", "TYPE I"}));
    EXPECT_EQ(readFile(local / "b.bin"), "0123456789");
}

// A server that refuses the type refuses the transfer with it: neither the download
// nor the upload queued behind the "TYPE" runs, and each completes as failed, so no
// file is written or sent for an item already reported failed. The next transfer,
// of a type the server takes, runs as usual.
TEST_F(ScriptedData, ARefusedTypeFailsTheTransferQueuedBehindItWithoutRunningIt)
{
    // "TYPE E" is refused with a 504, every other TYPE is accepted.
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE E", "reply": ["504 EBCDIC not implemented."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["213 10"]},
        {"match": "PASV", "pasv": true},
        {"match": "STOR ", "reply": ["150 Go"], "data": {"receive": true}, "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "0123456789"}, "final": ["226 Done."]}]})J");
    login(*s, true);
    std::ofstream(local / "up.bin", std::ios::binary) << "upload";
    std::vector<std::string> completions;
    c->OnCommandCompleted = [&](TFTPComponent*, TFTPCommand command, bool ok, bool aborted) {
        completions.push_back(std::string(CommandName(command)) + (ok ? " ok" : " failed")
                              + (aborted ? " aborted" : ""));
    };
    // Type 3 is refused, for the download and again for the upload queued after it.
    c->Download("", "refused.bin", (local / "refused.bin").string(), 3, 10);
    c->Upload((local / "up.bin").string(), "", "up.bin", 3, 0);
    c->Download("", "taken.bin", (local / "taken.bin").string(), 2, 10);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return completions.size() == 6; }));
    // The type is asked for again for the upload, failing once more, and the upload completes as
    // ResumeUpload. The third transfer, of type 2, runs as usual.
    EXPECT_EQ(completions, (std::vector<std::string>{"SetType failed", "Download failed", "SetType failed",
                                                     "ResumeUpload failed", "SetType ok", "Download ok"}));
    for (const std::string& line : s->received()) {
        EXPECT_NE(line, "RETR refused.bin");
        EXPECT_NE(line, "STOR up.bin");
    }
    EXPECT_FALSE(fs::exists(local / "refused.bin"));
    EXPECT_EQ(readFile(local / "taken.bin"), "0123456789");
}

// Each handler gets its events also when it is the only one assigned: the engine
// posts an event only when the handler of its own kind is there.
TEST_F(ScriptedData, EachHandlerAloneGetsItsOwnEvents)
{
    auto s = ScriptedFtpServer::start(R"J({"welcome": ["220 Hi"], "rules": [
        {"match": "USER ", "reply": ["331 Password"]},
        {"match": "PASS ", "reply": ["230 In"]},
        {"match": "TYPE ", "reply": ["200 Type set to I."]},
        {"match": "CWD ", "reply": ["250 Changed"]},
        {"match": "DELE ", "reply": ["250 Deleted"]},
        {"match": "RNFR ", "reply": ["350 Ready"]},
        {"match": "RNTO ", "reply": ["250 Renamed"]},
        {"match": "SIZE ", "reply": ["213 10"]},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Here"],
         "data": {"send": "-rw-r--r--   1 u  g   12 Jan  1  2020 a.txt\r\n"}, "final": ["226 Done."]},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "0123456789"}, "final": ["226 Done."]},
        {"match": "(NOOP|HELP|STAT|SYST|PWD)", "reply": [], "action": "stall"}]})J");
    int closedPort;
    {
        // The server stops when `closed` leaves this scope, so its port is left without a listener
        // and later connections to it are refused.
        auto closed = ScriptedFtpServer::start(script(""));
        closedPort = closed->port();
    }
    using Assign = std::function<void(TFTPComponent&, bool&)>;
    // Each entry assigns exactly one handler, which sets the flag when called.
    const std::pair<const char*, Assign> kinds[] = {
        {"Abort", [](TFTPComponent& c, bool& f) { c.OnAbort = [&f](TFTPComponent*) { f = true; }; }},
        {"CantLogIn", [](TFTPComponent& c, bool& f) { c.OnCantLogIn = [&f](TFTPComponent*) { f = true; }; }},
        {"CommandCompleted",
         [](TFTPComponent& c, bool& f) {
             c.OnCommandCompleted = [&f](TFTPComponent*, TFTPCommand, bool, bool) { f = true; };
         }},
        {"Connect", [](TFTPComponent& c, bool& f) { c.OnConnect = [&f](TFTPComponent*) { f = true; }; }},
        {"DeleteSuccessful",
         [](TFTPComponent& c, bool& f) {
             c.OnDeleteSuccessful = [&f](TFTPComponent*, const std::string&) { f = true; };
         }},
        {"Disconnect", [](TFTPComponent& c, bool& f) { c.OnDisconnect = [&f](TFTPComponent*) { f = true; }; }},
        {"Error", [](TFTPComponent& c,
                     bool& f) { c.OnError = [&f](TFTPComponent*, int32_t, const std::string&) { f = true; }; }},
        {"FolderReply",
         [](TFTPComponent& c, bool& f) {
             c.OnFolderReply = [&f](TFTPComponent*, const std::string&, uint8_t, bool) { f = true; };
         }},
        {"Log",
         [](TFTPComponent& c, bool& f) { c.OnLog = [&f](TFTPComponent*, const std::string&, TLogType) { f = true; }; }},
        {"LoggedIn", [](TFTPComponent& c, bool& f) { c.OnLoggedIn = [&f](TFTPComponent*) { f = true; }; }},
        {"ProcessList",
         [](TFTPComponent& c, bool& f) {
             c.OnProcessList = [&f](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing> l) {
                 // The flag is set only for a list that actually arrived, not for a call with
                 // nothing in it.
                 f = l != nullptr;
             };
         }},
        {"Progress",
         [](TFTPComponent& c, bool& f) { c.OnProgress = [&f](TFTPComponent*, uint8_t, bool, int64_t) { f = true; }; }},
        {"RenameSuccessful",
         [](TFTPComponent& c, bool& f) {
             c.OnRenameSuccessful = [&f](TFTPComponent*, const std::string&, const std::string&) { f = true; };
         }},
        {"UpdateFileSize",
         [](TFTPComponent& c, bool& f) {
             c.OnUpdateFileSize = [&f](TFTPComponent*, const std::string&, int64_t) { f = true; };
         }},
    };
    for (const auto& [name, assign] : kinds) {
        SCOPED_TRACE(name);
        // A new component per kind, so no other handler is assigned.
        TFTPComponent c;
        bool fired = false;
        assign(c, fired);
        // Idle means not busy and nothing queued.
        auto idle = [&] { return !c.Busy() && c.Thread()->Queue.Count() == 0; };
        // After the engine is idle, 20 ms more of pumping delivers events posted at the end.
        auto settle = [&] {
            ASSERT_TRUE(enginetest::PumpUntil(idle));
            enginetest::PumpFor(20);
        };
        // A refused connection: error, disconnect, can't log in.
        enginetest::PointAt(c, "127.0.0.1", closedPort, "u", "p");
        c.Login();
        settle();
        // Every other event, ending with a keep-alive that stalls until aborted.
        enginetest::PointAt(c, *s);
        c.Passive = true;
        c.ServerType = 11;
        c.Login();
        c.SetCurrentFolder("/pub");
        c.List("/pub", "*.*");
        c.Delete("a");
        c.Rename("a", "b", "");
        c.Download("", "f.bin", (local / "f.bin").string(), 2, 0);
        c.NoOp();
        // Every other command has left the queue, the file is written, and the stalling NOOP keeps
        // the component busy. Only then is it aborted, giving the Abort event.
        ASSERT_TRUE(enginetest::PumpUntil(
            [&] { return c.Busy() && c.Thread()->Queue.Count() == 0 && fs::exists(local / "f.bin"); }));
        enginetest::PumpFor(50);
        c.Abort();
        settle();
        EXPECT_TRUE(fired);
        // Each kind downloads the same file name, so it is removed for the next one.
        fs::remove(local / "f.bin");
    }
}

// Resuming: what is sent, and what ends up in the file, for each case.
TEST_F(ScriptedData, ResumeRules)
{
    // The server sends these 26 letters for every RETR, whatever REST said. So the local file
    // shows whether the client appended to it or replaced it.
    const std::string whole = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    struct Case {
        const char* name;
        bool restAccepted;
        bool canResume;
        const char* localBefore; // nullptr: no local file
        int64_t resumePos;
        const char* restSent; // nullptr: no REST
        std::string localAfter;
        bool unableLine;
    } cases[] = {
        {"the local length decides the offset", true, true, "0123", 9, "REST 4", "0123" + whole, false},
        {"an empty local file sends no REST", true, true, "", 9, nullptr, whole, false},
        {"no resume when the server cannot", true, false, "0123", 4, nullptr, whole, false},
        {"a refused REST carries the whole file", false, true, "0123", 4, "REST 4", whole, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = ScriptedFtpServer::start(script(std::string(R"J(
            {"match": "PASV", "pasv": true},
            {"match": "REST ", "reply": [")J") + (k.restAccepted ? "350 Restarting" : "502 No REST")
                                                 + R"J("]},
            {"match": "RETR ", "reply": ["150 Go"], "data": {"send": ")J"
                                                 + whole + R"J("}, "final": ["226 Done."]},)J"));
        login(*s, true);
        // Whether the server is treated as able to resume; with false no REST is sent at all.
        c->CanResume = k.canResume;
        const fs::path file = local / "r.bin";
        // Removed first, so a case with no local file starts without one.
        fs::remove(file);
        if (k.localBefore)
            std::ofstream(file, std::ios::binary) << k.localBefore;
        // The expected size of 26 and the resume position follow the local name.
        c->ResumeDownload("", "r.bin", file.string(), 2, 26, k.resumePos);
        EXPECT_TRUE(run(2)) << r->LogText();
        EXPECT_EQ(count(s->received(), "REST"), k.restSent ? 1u : 0u);
        if (k.restSent) {
            EXPECT_EQ(count(s->received(), k.restSent), 1u);
        }
        EXPECT_EQ(readFile(file), k.localAfter);
        // The error line appears only when REST was refused.
        EXPECT_EQ(r->LogHas("Server unable to resume broken downloads", TLogType::Error), k.unableLine);
    }
}

TEST_F(ScriptedData, ResumedUploadSendsTheRestOrTheWholeSourceWhenRestIsRefused)
{
    // 12000 bytes of source, resumed at 5000.
    std::ofstream(local / "src.bin", std::ios::binary) << std::string(12000, 's');
    for (bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "REST accepted" : "REST refused");
        auto s = ScriptedFtpServer::start(script(std::string(R"J(
            {"match": "PASV", "pasv": true},
            {"match": "REST ", "reply": [")J") + (accepted ? "350 Restarting" : "500 No")
                                                 + R"J("]},
            {"match": "STOR ", "reply": ["150 Send"], "data": {"receive": true}, "final": ["226 Stored."]},)J"));
        login(*s, true);
        c->Upload((local / "src.bin").string(), "", "dst.bin", 2, 5000);
        EXPECT_TRUE(run(2)) << r->LogText();
        // REST 5000 is sent either way.
        EXPECT_EQ(count(s->received(), "REST 5000"), 1u);
        // Accepted: 12000 − 5000 = 7000 bytes are sent. Refused: the whole 12000.
        EXPECT_EQ(count(s->received(), accepted ? "DATA 7000" : "DATA 12000"), 1u)
            << ::testing::PrintToString(s->received());
    }
}

TEST_F(ScriptedData, ListingOfAnEmptyFolderIsAnEmptyList)
{
    // A "total 0" line plus "." and ".." entries: nothing that counts as a file.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Here"],
         "data": {"send": "total 0\r\ndrwxr-xr-x   2 u  g  512 Jan  1  2020 .\r\ndrwxr-xr-x   9 u  g  512 Jan  1  2020 ..\r\n"},
         "final": ["226 Done."]},)J"));
    login(*s, true);
    std::unique_ptr<TRemoteListing> list;
    std::string folder;
    c->OnProcessList = [&](TFTPComponent*, const std::string& f, std::unique_ptr<TRemoteListing> l) {
        folder = f;
        list = std::move(l);
    };
    c->List("/empty", "");
    ASSERT_TRUE(run(1)) << r->LogText();
    ASSERT_TRUE(list);
    // An empty list is delivered, not none.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(folder, "/empty");
    // No running progress reports for this listing.
    for (auto& [state, position] : r->Progress)
        EXPECT_NE(state, 1);
}

TEST_F(ScriptedData, AListingHandlerUnassignedBeforeDeliveryFreesTheList)
{
    // Run under the sanitizer build, a list that is not freed shows as a leak.
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Here"],
         "data": {"send": "-rw-r--r--   1 u  g   12 Jan  1  2020 a.txt\r\n"}, "final": ["226 Done."]},)J"));
    login(*s, true);
    bool called = false;
    // Assigned while the command runs, so the engine finds a handler when it posts the list.
    c->OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing>) { called = true; };
    c->List("/", "");
    // The engine posts while the handler is assigned; it is gone before delivery.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return count(s->received(), "LIST") == 1; }));
    // The command has ended (its events are posted) while nothing was delivered.
    const auto end = Clock::now() + std::chrono::seconds(60);
    // Sleeps without pumping, so the posted list stays undelivered while the command ends.
    while (c->Busy() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(c->Busy());
    // Unassigned before delivery: when the event is pumped, no handler takes the list.
    c->OnProcessList = nullptr;
    // The completion was posted but not yet delivered, so this counts it now.
    EXPECT_TRUE(run(1));
    EXPECT_FALSE(called);
}

TEST_F(ScriptedData, ChangeAttributesFallsBackToChmodOnlyAfterAPermanentRefusal)
{
    struct Case {
        // A 5xx reply refuses permanently, a 4xx for now; only the permanent refusal falls back to
        // CHMOD.
        const char* site;  // the reply to "SITE CHMOD"
        const char* chmod; // the reply to "CHMOD", nullptr when it must not be sent
        bool ok;
    } cases[] = {
        {"200 SITE CHMOD command ok.", nullptr, true},
        {"500 Unknown SITE command.", "200 CHMOD ok.", true},
        {"550 Permission denied.", "502 Not implemented.", false},
        {"450 Try later.", nullptr, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.site);
        auto s = ScriptedFtpServer::start(script(std::string(R"J(
            {"match": "SITE CHMOD ", "reply": [")J")
                                                 + k.site + R"J("]},
            {"match": "CHMOD ", "reply": [")J" + (k.chmod ? k.chmod : "200 Unexpected")
                                                 + R"J("]},)J"));
        login(*s, true);
        // These flags make up 755, which both commands carry.
        c->ChangeAttributes("a file", 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0080 | 0x0100 | 0x0400); // 755
        EXPECT_EQ(run(1), k.ok) << r->LogText();
        EXPECT_EQ(count(s->received(), "SITE CHMOD 755 a file"), 1u);
        // A 550 still falls back, and then fails on CHMOD's 502; the 4xx reply never tries CHMOD.
        EXPECT_EQ(count(s->received(), "CHMOD 755 a file"), k.chmod ? 1u : 0u);
    }
}

TEST_F(ScriptedData, AReplyLineWithoutEndIsCutOffAndTheConnectionClosed)
{
    // 100 KB without a line break: the engine stops reading well before the
    // time-out and does not keep growing its buffer.
    const std::string endless(100000, 'x');
    // "raw" sends the text as it is, with no line end; "stall" then keeps the connection open
    // without another word.
    auto s = ScriptedFtpServer::start(
        script(R"J({"match": "DELE ", "raw": "250)J" + endless + R"J(", "action": "stall"},)J"));
    login(*s, true);
    // Set after login, so only the DELE runs under 30 s; the test wants the failure well within 10
    // s.
    SocketTimeOut = 30000;
    auto start = Clock::now();
    c->Delete("a");
    EXPECT_FALSE(run(1));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(r->LogHas("The server sent a reply line that is too long", TLogType::Error)) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Disconnect"));
    // The connection is closed, not left holding a partial line.
    EXPECT_FALSE(c->Connected());
}

TEST_F(ScriptedData, ResumingIntoAMissingLocalFileFailsWithoutCreatingIt)
{
    auto s = ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "CWD ", "reply": ["250 OK"]},
        {"match": "REST ", "reply": ["350 Restarting"]},
        {"match": "RETR ", "reply": ["150 Go"], "data": {"send": "abc"}, "final": ["226 Done."]},)J"));
    login(*s, true);
    const fs::path file = local / "gone.bin";
    // Resuming at 7 into a file that does not exist.
    c->ResumeDownload("", "gone.bin", file.string(), 2, 10, 7);
    EXPECT_FALSE(run(2));
    EXPECT_TRUE(r->LogContains("Cannot open file " + file.string())) << r->LogText();
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
    EXPECT_FALSE(fs::exists(file));
    // The local failure comes before any REST or RETR is sent.
    EXPECT_EQ(count(s->received(), "RETR"), 0u);
    EXPECT_EQ(count(s->received(), "REST"), 0u);
    c->NoOp();
    EXPECT_TRUE(run(1)) << "the connection stays usable";
}

TEST_F(ScriptedData, ActiveModeStopsWaitingWhenTheServerSaysItCannotConnect)
{
    // The refusal comes after a pause, or in the same packet as the preliminary
    // reply (already read with it, so the control connection stays quiet after).
    const struct {
        const char* name;
        const char* rule;
    } cases[] = {
        {"after a pause", R"J({"match": "RETR ", "reply": ["150 Opening BINARY mode data connection."],
            "data": {"none": true, "pause": 0.3}, "final": ["425 Can't open data connection."]},)J"},
        {"with the preliminary reply", R"J({"match": "RETR ", "reply": ["150 Opening BINARY mode data connection.",
            "425 Can't open data connection."], "data": {"none": true}},)J"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto s = ScriptedFtpServer::start(script(k.rule));
        // Active mode: the client waits for the server to connect to it.
        login(*s, false);
        // The time-out is 30 s, so failing in under 10 s can only come from reading the 425.
        SocketTimeOut = 30000;
        auto start = Clock::now();
        c->Download("", "f.bin", (local / "f.bin").string(), 2, 5);
        // A 40 s wait, since a client that waited out the 30 s time-out would outlast the default
        // 20 s.
        EXPECT_FALSE(run(2, 40000));
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "well before the time-out";
        EXPECT_TRUE(r->LogHas("425 Can't open data connection.", TLogType::Error)) << r->LogText();
        EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
        // A refusal in a reply is not a socket error, so no error event is recorded.
        EXPECT_TRUE(r->Errors.empty()) << ::testing::PrintToString(r->Events);
        EXPECT_FALSE(fs::exists(local / "f.bin"));
        c->NoOp();
        EXPECT_TRUE(run(1)) << "replies stay in step";
    }
}

} // namespace
