// A log-in stopped and replaced at once by the next one on the same connection:
// nothing the stopped one still had to say (its "Disconnected", its refusal, its
// "aborted" line) reaches the handlers, which belong to the next one by then. A
// stopped log-in that nothing replaced still reports its end.
#include "tests/engine/core/EngineTestSupport.h"
#include "tests/support/EventPump.h"
#include "tests/support/RefusingPort.h"
#include "ui/session/FTPHostConnection.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::PumpUntil;

class ReplacedLogIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::EnsureApp();
        ASSERT_NE(refusing.Port(), 0);
        // Retried until connected, one attempt a second: the log-in is under way
        // whenever it is stopped.
        engine::ConnectRetryCount = 0;
        engine::ConnectRetryDelay = 0;
        engine::KeepAliveEnabled = false;
        connection = std::make_unique<ui::TFTPHostConnection>(&owner);
        connection->Host = "127.0.0.1";
        connection->Port = refusing.Port();
        connection->UserName = "user";
        connection->Password = "secret";
        auto note = [this](const char* What) { return [this, What] { heard.push_back(What); }; };
        connection->OnCantLogIn = note("cant log in");
        connection->OnDisconnect = note("disconnect");
        connection->OnConnect = note("connect");
        connection->OnLoggedIn = note("logged in");
        connection->OnLog = [this](const std::string& Message, engine::TLogType) { heard.push_back(Message); };
    }
    void TearDown() override { connection.reset(); }

    // The position of the first thing heard that holds Text, or -1.
    int Heard(const std::string& Text) const
    {
        for (size_t i = 0; i < heard.size(); ++i)
            if (heard[i].find(Text) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    }

    enginetest::EngineSettingsRestorer settingsRestorer;
    testsupport::RefusingPort refusing;
    QObject owner; // the connection retries as a pane's does
    std::unique_ptr<ui::TFTPHostConnection> connection;
    std::vector<std::string> heard;
};

TEST_F(ReplacedLogIn, TheStoppedLogInsEndReachesNoHandlerOfTheNextOne)
{
    connection->Login();
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(PumpUntil([&] { return Heard("attempt 1") >= 0; }));
        // Stop and log in again, with nothing in between.
        connection->Abort();
        heard.clear();
        connection->Login();
        // The next log-in's first line comes behind all the stopped one said.
        ASSERT_TRUE(PumpUntil([&] { return Heard("attempt 1") >= 0; }));
        const std::vector<std::string> before(heard.begin(), heard.begin() + Heard("attempt 1"));
        std::string said;
        for (const std::string& line : before)
            said += line + " | ";
        EXPECT_TRUE(before.empty()) << said;
        heard.erase(heard.begin(), heard.begin() + Heard("attempt 1"));
        if (::testing::Test::HasFailure())
            break;
    }
    // The last one, stopped with nothing after it, says so.
    heard.clear();
    connection->Abort();
    ASSERT_TRUE(PumpUntil([&] { return Heard("cant log in") >= 0; }));
    EXPECT_GE(Heard("disconnect"), 0);
    EXPECT_GE(Heard("aborted"), 0);
}

} // namespace
