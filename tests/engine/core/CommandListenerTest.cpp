// The results of commands queued on one connection by several parties: each party
// hears its own commands' completions, in the order the commands ran, however many
// of them reach the user-interface thread together; a party that goes away while
// the results of a run of commands are being delivered hears none of the rest; a
// completion with many commands queued behind it still comes while those wait on
// the server.
#include "EngineTestSupport.h"

#include "engine/core/FTPComponent.h"
#include "tests/support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EventRecorder;
using enginetest::PumpUntil;
using testsupport::ScriptedFtpServer;

namespace {

// A keep-alive command (the engine's no-op) is answered at once; a CWD waits until
// the test releases "cwd".
std::string script()
{
    return R"js({"welcome": ["220 Test server ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password required."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"], "once": true},
        {"match": "(HELP|STAT|NOOP|SYST|PWD)", "reply": ["257 \"/\" is the current directory."]},
        {"match": "CWD ", "reply": ["250 CWD ok."], "hold": "cwd"},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}
    ]})js";
}

// One party: what it heard, in order. Freed with its listener when the party goes.
struct Party {
    int Id = 0;
    std::vector<std::string>* Heard = nullptr;
    std::shared_ptr<TCommandListener> Listener = std::make_shared<TCommandListener>();
};

class CommandListeners : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer;
    void SetUp() override
    {
        enginetest::EnsureApp();
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        SocketTimeOut = 30000;
        KeepAliveEnabled = false;
        server = ScriptedFtpServer::start(script());
        connection = std::make_unique<TFTPComponent>();
        enginetest::PointAt(*connection, *server);
        recorder = std::make_unique<EventRecorder>(*connection);
        enginetest::LogIn(*connection, *recorder);
    }

    // A party whose completions are written to heard as "<party> <command>".
    std::unique_ptr<Party> NewParty(int id)
    {
        auto p = std::make_unique<Party>();
        p->Id = id;
        p->Heard = &heard;
        Party* raw = p.get();
        p->Listener->CommandCompleted = [raw](TFTPComponent*, TFTPCommand command, bool ok, bool) {
            raw->Heard->push_back(std::to_string(raw->Id) + " " + CommandName(command) + (ok ? "" : " failed"));
        };
        return p;
    }

    void Queue(Party& p, int noops)
    {
        TCommandScope scope(*connection, p.Listener);
        for (int i = 0; i < noops; ++i)
            connection->NoOp();
    }

    std::unique_ptr<ScriptedFtpServer> server;
    std::unique_ptr<TFTPComponent> connection;
    std::unique_ptr<EventRecorder> recorder;
    std::vector<std::string> heard;
};

TEST_F(CommandListeners, ManyCompletionsReachTheirOwnPartiesInTheOrderTheCommandsRan)
{
    // Three parties take turns queueing, one of them twice in a row, then a
    // command without a party: 31 commands that run back to back.
    std::vector<std::unique_ptr<Party>> parties;
    for (int id = 0; id < 3; ++id)
        parties.push_back(NewParty(id));
    std::vector<std::string> expected;
    for (int round = 0; round < 6; ++round)
        for (int id : {0, 1, 1, 2, 0}) {
            Queue(*parties[static_cast<size_t>(id)], 1);
            expected.push_back(std::to_string(id) + " NoOp");
        }
    const size_t before = recorder->Completions.size();
    connection->NoOp();
    ASSERT_TRUE(PumpUntil([&] { return recorder->Completions.size() > before; })) << recorder->LogText();
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(recorder->Completions.size(), before + 1) << "the connection's handler hears only its own command";
    EXPECT_TRUE(connection->OpenCommands().empty());
}

TEST_F(CommandListeners, APartyThatGoesWhileResultsAreDeliveredHearsNoMore)
{
    // Party 0's first completion frees party 1 and itself: the completions of both
    // that came in the same run of results go nowhere; party 2's still come, in order.
    std::vector<std::unique_ptr<Party>> parties;
    for (int id = 0; id < 3; ++id)
        parties.push_back(NewParty(id));
    Party* first = parties[0].get();
    first->Listener->CommandCompleted = [this, &parties](TFTPComponent*, TFTPCommand command, bool, bool) {
        heard.push_back(std::string("0 ") + CommandName(command));
        parties[1].reset();
        parties[0].reset(); // its own party: the delivery holds the listener until the call ends
    };
    for (int round = 0; round < 4; ++round)
        for (int id = 0; id < 3; ++id)
            Queue(*parties[static_cast<size_t>(id)], 3);
    std::vector<std::string> expected = {"0 NoOp"};
    for (int i = 0; i < 12; ++i)
        expected.push_back("2 NoOp");
    ASSERT_TRUE(PumpUntil([&] { return heard.size() >= expected.size(); })) << recorder->LogText();
    // Whatever else comes, comes by now: the connection has run every command.
    connection->GetCurrentFolder();
    const size_t before = recorder->Completions.size();
    ASSERT_TRUE(PumpUntil([&] { return recorder->Completions.size() > before; })) << recorder->LogText();
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(parties[0], nullptr);
    EXPECT_EQ(parties[1], nullptr);
    EXPECT_TRUE(connection->OpenCommands().empty()) << "every command has completed, heard or not";
}

TEST_F(CommandListeners, ACompletionComesWhileTheManyCommandsQueuedBehindItWaitOnTheServer)
{
    auto party = NewParty(7);
    Queue(*party, 1);
    {
        TCommandScope scope(*connection, party->Listener);
        for (int i = 0; i < 12; ++i)
            connection->SetCurrentFolder("/f" + std::to_string(i));
    }
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); })) << "the no-op's completion came while CWD waits";
    EXPECT_EQ(heard, std::vector<std::string>{"7 NoOp"});
    auto received = [this](const std::string& line) {
        const std::vector<std::string> lines = server->received();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(PumpUntil([&] { return received("CWD /f0"); }));
    EXPECT_FALSE(received("CWD /f1")) << "the first CWD has not been answered";
    server->release("cwd");
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 13; })) << recorder->LogText();
    for (size_t i = 1; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], "7 SetCurrentFolder");
}

// A party that gave its commands up for new ones: the one on the server and the one
// queued behind it report to nobody, the connection's handlers included; a party
// behind them hears its own as ever, and every command is accounted for.
TEST_F(CommandListeners, SilencedCommandsReportToNobody)
{
    auto given = NewParty(1);
    auto behind = NewParty(2);
    {
        TCommandScope scope(*connection, given->Listener);
        connection->SetCurrentFolder("/a");
        connection->SetCurrentFolder("/b");
    }
    Queue(*behind, 1);
    auto received = [this](const std::string& line) {
        const std::vector<std::string> lines = server->received();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(PumpUntil([&] { return received("CWD /a"); }));
    connection->SilenceCommandsOf(given->Listener);
    const size_t eventsBefore = recorder->Events.size();
    server->release("cwd");
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); })) << recorder->LogText();
    EXPECT_EQ(heard, std::vector<std::string>{"2 NoOp"});
    EXPECT_TRUE(received("CWD /b")) << "a silenced command still runs";
    EXPECT_EQ(recorder->Events.size(), eventsBefore) << recorder->LogText();
    EXPECT_TRUE(connection->OpenCommands().empty());
}

} // namespace
