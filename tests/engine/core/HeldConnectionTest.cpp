// A connection begun before its owner exists: its results are held, in order,
// until the owner adopts it, then reach the owner's handlers as if they came then;
// one never adopted closes cleanly when it is deleted. A folder asked for behind
// its log-in goes out before it is adopted, and only when the log-in succeeds.
#include "EngineTestSupport.h"

#include "engine/core/FTPComponent.h"
#include "tests/support/ScriptedFtpServer.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using enginetest::EventRecorder;
using enginetest::PumpUntil;
using testsupport::ScriptedFtpServer;

namespace {

// The answer to the password waits until the test releases "pass".
std::string heldPasswordScript()
{
    return R"({"welcome": ["220 Test server ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password required."]},
        {"match": "PASS secret$", "reply": ["230 Logged in."], "hold": "pass"},
        {"match": "PASS ", "reply": ["530 Login incorrect."], "hold": "pass"},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "REST 1", "reply": ["350 Restarting at 1."]},
        {"match": "REST 0", "reply": ["350 Restarting at 0."]},
        {"match": "PWD", "reply": ["257 \"/home/alice\" is the current directory."]},
        {"match": "CWD /home/alice/docs/", "reply": ["250 Directory changed."]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}
    ]})";
}

bool Received(const ScriptedFtpServer& s, const std::string& line)
{
    for (const std::string& l : s.received())
        if (l == line)
            return true;
    return false;
}

std::vector<std::string> LogLines(const EventRecorder& r)
{
    std::vector<std::string> lines;
    for (const auto& l : r.Log)
        lines.push_back(std::to_string(static_cast<int>(l.Type)) + " " + l.Text);
    return lines;
}

class HeldConnection : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer;
    void SetUp() override
    {
        enginetest::EnsureApp();
        ConnectRetryCount = 1;
        ConnectRetryDelay = 0;
        SocketTimeOut = 10000;
        QuickLogout = false;
        KeepAliveEnabled = false;
    }

    // What a connection its owner made itself hears of the same log-in (the password's
    // answer given once it was asked), then of a PWD.
    void Reference(const std::string& Password, EventRecorder*& Out, std::unique_ptr<TFTPComponent>& Keep)
    {
        referenceServer = ScriptedFtpServer::start(heldPasswordScript());
        Keep = std::make_unique<TFTPComponent>(&owner);
        enginetest::PointAt(*Keep, *referenceServer, "alice", Password);
        reference = std::make_unique<EventRecorder>(*Keep);
        Keep->Login();
        ASSERT_TRUE(PumpUntil([&] { return Received(*referenceServer, "PASS " + Password); }));
        referenceServer->release("pass");
        ASSERT_TRUE(reference->WaitForCompletions(1)) << reference->LogText();
        if (reference->Completions[0].Success) {
            Keep->GetCurrentFolder();
            ASSERT_TRUE(reference->WaitForCompletions(2)) << reference->LogText();
        }
        Out = reference.get();
    }

    QObject owner;
    std::unique_ptr<ScriptedFtpServer> referenceServer;
    std::unique_ptr<EventRecorder> reference;
};

TEST_F(HeldConnection, ResultsAreHeldUntilAdoptedThenComeInOrderAheadOfLaterOnes)
{
    struct Case {
        const char* what;
        std::string password;
    };
    for (const Case& c : {Case{"a log-in that succeeds", "secret"}, Case{"a refused password", "wrong"}}) {
        SCOPED_TRACE(c.what);
        EventRecorder* expected = nullptr;
        std::unique_ptr<TFTPComponent> plain;
        Reference(c.password, expected, plain);
        ASSERT_NE(expected, nullptr);

        auto s = ScriptedFtpServer::start(heldPasswordScript());
        std::unique_ptr<TFTPComponent> held = TFTPComponent::NewHeld();
        EXPECT_TRUE(held->HasOwner()) << "it acts as an owned connection from the start";
        enginetest::PointAt(*held, *s, "alice", c.password);
        held->Login();
        // The connect and the lines until the password wait with the component:
        // no handler is there to take them, and they are not dropped.
        ASSERT_TRUE(PumpUntil([&] { return Received(*s, "PASS " + c.password) && held->HeldResults() >= 2; }));
        EXPECT_TRUE(held->Holding());

        // The owner installs its handlers, then adopts; the answer to the password
        // comes only now, after the held results.
        TFTPComponent* adopted = held.release();
        EventRecorder r(*adopted);
        adopted->Adopt(&owner);
        EXPECT_EQ(adopted->parent(), &owner);
        EXPECT_TRUE(r.Events.empty()) << "delivered from the event loop, not inside Adopt";
        s->release("pass");
        ASSERT_TRUE(r.WaitForCompletions(1)) << r.LogText();
        if (r.Completions[0].Success) {
            adopted->GetCurrentFolder();
            ASSERT_TRUE(r.WaitForCompletions(2)) << r.LogText();
        }
        EXPECT_FALSE(adopted->Holding());
        EXPECT_EQ(adopted->HeldResults(), 0u);
        // Exactly what the connection its owner made itself heard, in the same order.
        EXPECT_EQ(r.Events, expected->Events);
        EXPECT_EQ(LogLines(r), LogLines(*expected));
        EXPECT_FALSE(r.Log.empty());
        delete adopted;
        plain.reset();
        reference.reset();
    }
}

TEST_F(HeldConnection, OneNeverAdoptedClosesWhenDeletedLoggedInOrWaitingOnTheServer)
{
    // Logged in, its results held: deleting it ends its thread and its connection.
    {
        auto s = ScriptedFtpServer::start(heldPasswordScript());
        std::unique_ptr<TFTPComponent> held = TFTPComponent::NewHeld();
        enginetest::PointAt(*held, *s, "alice", "secret");
        held->Login();
        ASSERT_TRUE(PumpUntil([&] { return Received(*s, "PASS secret"); }));
        s->release("pass");
        ASSERT_TRUE(PumpUntil([&] { return held->LoggedIn.load() && !held->Busy(); }));
        ASSERT_TRUE(PumpUntil([&] { return held->HeldResults() >= 3; }));
        held.reset();
        EXPECT_TRUE(FTPComponents.empty());
    }
    // Waiting for an answer that never comes: deleting it does not wait for the server.
    {
        auto s = ScriptedFtpServer::start(heldPasswordScript());
        std::unique_ptr<TFTPComponent> held = TFTPComponent::NewHeld();
        enginetest::PointAt(*held, *s, "alice", "secret");
        held->Login();
        ASSERT_TRUE(PumpUntil([&] { return Received(*s, "PASS secret"); }));
        held.reset();
        EXPECT_TRUE(FTPComponents.empty());
    }
}

TEST_F(HeldConnection, AFolderAskedForBehindTheLogInIsSentOnlyWhenTheLogInSucceeds)
{
    struct Case {
        const char* what;
        std::string password;
        std::vector<std::string> events; // what the owner hears once it adopts the connection
    };
    const Case cases[] = {
        {"a log-in that succeeds",
         "secret",
         {"Connect", "LoggedIn", "Completed Login ok", "Folder 1 /home/alice/docs/ ok", "Completed SetCurrentFolder ok",
          "Folder 0 /home/alice ok", "Completed GetCurrentFolder ok"}},
        // Nothing is sent for the folder and no reply to it is reported: the
        // owner hears a refused log-in as it would without the folder asked.
        {"a refused password",
         "wrong",
         {"Connect", "Disconnect", "CantLogIn", "Completed Login failed", "Completed SetCurrentFolder failed",
          "Completed GetCurrentFolder failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = ScriptedFtpServer::start(heldPasswordScript());
        std::unique_ptr<TFTPComponent> held = TFTPComponent::NewHeld();
        enginetest::PointAt(*held, *s, "alice", c.password);
        held->Login();
        held->AskFolderAfterLogIn("/home/alice/docs/");
        ASSERT_TRUE(PumpUntil([&] { return Received(*s, "PASS " + c.password); }));
        s->release("pass");
        if (c.password == "secret") {
            // Out while the connection still waits for its owner.
            ASSERT_TRUE(PumpUntil([&] { return Received(*s, "PWD"); }));
            EXPECT_TRUE(held->Holding());
        }
        ASSERT_TRUE(PumpUntil([&] { return !held->Busy() && held->HeldResults() >= c.events.size(); }));
        TFTPComponent* adopted = held.release();
        EventRecorder r(*adopted);
        adopted->Adopt(&owner);
        ASSERT_TRUE(r.WaitForCompletions(3)) << r.LogText();
        EXPECT_EQ(r.Events, c.events) << r.LogText();
        EXPECT_EQ(Received(*s, "CWD /home/alice/docs/"), c.password == "secret");
        EXPECT_EQ(Received(*s, "PWD"), c.password == "secret");
        delete adopted;
    }
}

} // namespace
