// The quit question while a file dragged out of the host list is still being
// fetched: the transfer's own connection counts as an active one beside the
// pane's, against a slowed pyftpdlib on loopback.
#include "MainWindowFixture.h"

#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/app/MainWindowRules.h"
#include "ui/model/SiteConnection.h"

#include <QSignalSpy>

#include <filesystem>
#include <fstream>

using namespace ui;
using transferwindowstest::ThrottledServer;

namespace {

class MainWindowDragOut : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!ThrottledServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed";
        server = std::make_unique<ThrottledServer>(64 * 1024);
        ASSERT_GT(server->port, 0);
        std::ofstream(server->root() / "big.bin", std::ios::binary) << std::string(4 * 1024 * 1024, 'x');
        MainWindowTest::SetUp();
        // Transfers get connections of their own rather than the pane's.
        window->Settings().SingleConnectionsOnly = false;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        server.reset();
    }

    // Connects the current host pane; true once it lists the server's folder.
    bool Connect()
    {
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        window->ConnectToSite(LoopbackSite(*server), false);
        THostView* pane = window->CurrentHostView();
        return WaitForListing(states, pane, 1);
    }

    std::unique_ptr<ThrottledServer> server;
};

TEST_F(MainWindowDragOut, AFetchStillRunningCountsInTheQuitQuestion)
{
    ASSERT_TRUE(Connect());
    THostView* pane = window->CurrentHostView();
    EXPECT_EQ(window->ActiveConnectionCount(), 1);

    // The file is dropped into a folder of another program, which reports that folder.
    pane->SelectItem(0);
    pane->OLEDropped(QString::fromStdString(server->local().string()), TDropEffect::Copy);
    const std::filesystem::path arriving = server->local() / "big.bin";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code ec;
            return engine::TransferQueues().CountInState(engine::isBusy) > 0 && std::filesystem::exists(arriving, ec)
                   && std::filesystem::file_size(arriving, ec) > 0;
        },
        20000));

    // The pane's connection and the fetch's own one, which has no owner but is busy.
    int ownerless = 0;
    for (engine::TFTPComponent* c : engine::FTPComponents)
        ownerless += !c->HasOwner() && c->Connected() && c->Busy();
    EXPECT_EQ(ownerless, 1);
    EXPECT_EQ(window->ActiveConnectionCount(), 2);

    messages->Push(platform::mrNo);
    window->close();
    ASSERT_FALSE(messages->Asked().empty());
    EXPECT_EQ(messages->Asked().back().text, QuitQuestion(2, 1, arriving.string()));
    EXPECT_TRUE(window->isVisible());

    // Yes ends the fetch and closes the window.
    messages->Push(platform::mrYes);
    window->close();
    EXPECT_EQ(messages->Asked().back().text, QuitQuestion(2, 1, arriving.string()));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return engine::TransferQueues().CountInState(engine::isBusy) == 0; }, 30000));
}

} // namespace
