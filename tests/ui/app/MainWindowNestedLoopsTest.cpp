// Questions and dialogs of the main window run the event loop while they are
// open: tabs close, panes disconnect and free their queues, lists are filled anew.
// What the answer then does goes to the pane, tab or items it was asked about, or
// to nothing when they went.
#include "MainWindowServerFixture.h"
#include "ui/app/HostSide.h"
#include "ui/commands/CommandActions.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/LocalView.h"

#include <QComboBox>
#include <QPointer>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace ui;
namespace fs = std::filesystem;

namespace {

// Answers every question with Answer, running Meanwhile (what happened while the
// question was open) before the first answer; records each question's text.
class AnswerAfter {
public:
    AnswerAfter(int Answer, std::function<void(const platform::MessageRequest&)> Meanwhile)
        : FMeanwhile(std::move(Meanwhile))
    {
        FPrevious = platform::SetMessageAnswerer([this, Answer](const platform::MessageRequest& Request) {
            Asked.push_back(Request.text);
            if (FMeanwhile) {
                auto meanwhile = std::move(FMeanwhile);
                FMeanwhile = nullptr;
                meanwhile(Request);
            }
            return Answer;
        });
    }
    ~AnswerAfter() { platform::SetMessageAnswerer(FPrevious); }
    std::vector<std::string> Asked;

private:
    std::function<void(const platform::MessageRequest&)> FMeanwhile;
    platform::MessageAnswerer FPrevious;
};

using MainWindowNestedLoops = MainWindowTest;

TEST_F(MainWindowNestedLoops, FileMaskOfAHostTabClosedWhileTheDialogIsOpenGoesNowhere)
{
    ASSERT_TRUE(window->NewHostView());
    ASSERT_EQ(HostTabs()->count(), 2);
    QPointer<THostView> pane(window->CurrentHostView());
    ASSERT_TRUE(pane);
    AnswerAfter answers(platform::mrOk, [&](const platform::MessageRequest& Request) {
        // The tab goes (its server went away), then the user presses OK.
        window->HostSide().CloseTab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane; }, 30000));
        auto* dialog = qobject_cast<TfrmMask*>(Request.dialog);
        ASSERT_NE(dialog, nullptr);
        dialog->cmboMask->setEditText(QStringLiteral("*.txt"));
        dialog->accept();
    });
    window->Commands().Run(ui::TCommandId::HostMask);
    EXPECT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(HostTabs()->count(), 1);
    // The other tab's pane kept its own mask.
    ASSERT_NE(window->CurrentHostView(), nullptr);
    EXPECT_EQ(window->CurrentHostView()->GetMask(), "*.*");
}

class MainWindowNestedLoopsServer : public MainWindowWithServer {
protected:
    void SetUp() override
    {
        MainWindowWithServer::SetUp();
        const std::string why = StartServer();
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        WaitForIdleQueues();
        MainWindowWithServer::TearDown();
    }
    std::vector<std::string> SelectedNames(TCustomView& Pane)
    {
        std::vector<std::string> names;
        for (TPaneItem r : Pane.SelectedItems())
            names.push_back(Pane.GetItemName(r));
        return names;
    }
};

TEST_F(MainWindowNestedLoopsServer, TheDisconnectQuestionActsOnTheTabItAskedAbout)
{
    std::ofstream(server->root() / "one.txt") << "1";
    ASSERT_TRUE(ConnectAndList(1)) << server->log();
    QPointer<THostView> asked(pane);
    ASSERT_TRUE(window->NewHostView());
    QPointer<THostView> other(window->CurrentHostView());
    HostTabs()->setCurrentIndex(0);
    ASSERT_EQ(window->CurrentHostView(), asked.data());
    window->Settings().PromptDisconnects = true;
    {
        // The user switches to the other tab before answering.
        AnswerAfter answers(platform::mrYes, [&](const platform::MessageRequest&) { HostTabs()->setCurrentIndex(1); });
        window->Commands().Run(ui::TCommandId::Disconnect);
        ASSERT_EQ(answers.Asked.size(), 1u);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked || !asked->Connected(); }, 20000));
    EXPECT_TRUE(other);
}

// The comparison runs on OK, on the lists as they are then: files that appear on
// either side while the options are open are compared and marked too.
TEST_F(MainWindowNestedLoopsServer, CompareFoldersComparesTheListsAsTheyAreOnOK)
{
    std::ofstream(server->root() / "b.bin") << "b";
    std::ofstream(server->root() / "c.bin") << "c";
    ASSERT_TRUE(ConnectAndList(2)) << server->log();
    QTemporaryDir localFolder;
    auto* local = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(local->ChangeFolderAndWait(localFolder.path().toStdString()));
    {
        AnswerAfter answers(platform::mrOk, [&](const platform::MessageRequest&) {
            // An upload ends in the host folder (a.bin sorts first) and a local file
            // appears while the options are open.
            std::ofstream(server->root() / "a.bin") << "a";
            pane->FileAdded(nullptr, pane->GetFolder(), "a.bin", 0, 1, 45000);
            ASSERT_EQ(Row("a.bin"), 0);
            std::ofstream(fs::path(localFolder.path().toStdString()) / "fresh.txt") << "new";
            ASSERT_TRUE(QTest::qWaitFor([&] { return local->FindItem("fresh.txt") >= 0; }, 30000));
        });
        window->Commands().Run(ui::TCommandId::CompareFolders);
        ASSERT_EQ(answers.Asked.size(), 1u);
    }
    EXPECT_EQ(SelectedNames(*pane), (std::vector<std::string>{"a.bin", "b.bin", "c.bin"}));
    EXPECT_EQ(SelectedNames(*local), (std::vector<std::string>{"fresh.txt"}));
}

TEST_F(MainWindowNestedLoopsServer, TheTransfersCompletedBoxOutlivesTheQueueOfAPaneThatDisconnected)
{
    std::ofstream(server->root() / "one.txt") << "1";
    ASSERT_TRUE(ConnectAndList(1)) << server->log();
    QTemporaryDir localFolder;
    ASSERT_TRUE(window->CurrentLocalView()->ChangeFolderAndWait(localFolder.path().toStdString()));
    window->Settings().NotifyTransfers = true;
    pane->SelectItem(Row("one.txt"));
    QPointer<engine::TTransferItems> queue(EngineQueueOf(pane->GetTransferItems()));
    ASSERT_TRUE(queue);
    bool boxShown = false;
    AnswerAfter answers(platform::mrOk, [&](const platform::MessageRequest& Request) {
        boxShown = Request.text == "Transfers Completed";
        // The pane disconnects while the box is open and frees its queue.
        pane->Disconnect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !queue; }, 20000));
    });
    ASSERT_TRUE(window->CurrentHostView()->TransferTo(window->CurrentLocalView()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.Asked.empty() && !queue; }, 20000));
    EXPECT_TRUE(boxShown);
    EXPECT_TRUE(fs::exists(fs::path(localFolder.path().toStdString()) / "one.txt"));
    QTest::qWait(0);
}

} // namespace
