// A selection holds across the questions a command asks: while an overwrite
// question is open the lists go on changing (a file arrives in the local folder,
// an upload ends in the host folder), and what is sent afterwards is still what
// was selected when the command began, against pyftpdlib on loopback.
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

// Each test connects a host pane to the pub folder of a pyftpdlib server, can list a temporary
// local folder in a local pane, selects rows by name and starts a command that asks one question.
// AnswerAfter installs a message answerer that records every question, runs the test's Meanwhile
// callback once at the first question to change a list, and restores the previous answerer when it
// is destroyed. The tests then check the transfer queue, the files on disk or the transfer
// callback against the selection made before the command. Contents reads a whole file as bytes, or
// returns empty if the file cannot be opened.
std::string Contents(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Answers every question with Answer, after running Meanwhile at the first one
// (what happened while the user read it).
class AnswerAfter {
public:
    // The answerer captures this, so the object must outlive every question asked while it is
    // installed; the destructor puts the previous answerer back.
    AnswerAfter(int Answer, std::function<void()> Meanwhile) : FMeanwhile(std::move(Meanwhile))
    {
        FPrevious = platform::SetMessageAnswerer([this, Answer](const platform::MessageRequest& Request) {
            Asked.push_back(Request.text);
            if (FMeanwhile) {
                // The callback is moved out and cleared before it runs, so a question asked from
                // inside it does not run it again. Meanwhile runs once at most.
                auto meanwhile = std::move(FMeanwhile);
                FMeanwhile = nullptr;
                meanwhile();
            }
            // Every question gets the same answer, including those after the first.
            return Answer;
        });
    }
    ~AnswerAfter() { platform::SetMessageAnswerer(FPrevious); }
    std::vector<std::string> Asked;

private:
    std::function<void()> FMeanwhile;
    platform::MessageAnswerer FPrevious;
};

class PaneSelections : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        testsupport::ShortEngineWaits();
        fs::create_directories(server->root() / "pub");
        local = fs::path(temp.path().toStdString());
        page = std::make_unique<QWidget>();
        // The layout only gives the page a layout; the page is never shown, because these tests
        // drive the panes through calls rather than clicks.
        new QVBoxLayout(page.get());
        host = new THostView(page.get());
        localPane = new TLocalView(page.get());
    }

    bool ConnectInto(const std::string& Folder)
    {
        host->Connect(server->host(), server->port(), server->user(), server->password(), "", Folder, "");
        return testsupport::WaitListingShown(*host);
    }
    bool WaitQueue() { return testsupport::WaitQueueDone(*host); }
    // The source names of the queue's items, in queue order.
    std::vector<std::string> QueuedNames()
    {
        std::vector<std::string> names;
        // EngineQueueOf may return null, and the loop condition then yields an empty list.
        engine::TTransferItems* queue = EngineQueueOf(host->GetTransferItems());
        for (int i = 0; queue && i < queue->GetCount(); ++i)
            names.push_back(queue->GetItem(i)->SourceName);
        return names;
    }
    static int RowOf(TCustomView& Pane, const std::string& Name)
    {
        // A name that is not listed gives -1; Select passes it on, and the size check that follows
        // catches the miss.
        for (int r = 0; r < Pane.RowCount(); ++r)
            if (Pane.GetItemName(r) == Name)
                return r;
        return -1;
    }
    static void Select(TCustomView& Pane, const std::vector<std::string>& Names)
    {
        // Clearing first keeps an earlier selection from adding to the new one.
        Pane.ListView()->clearSelection();
        for (const std::string& name : Names)
            Pane.SelectItem(RowOf(Pane, name));
        // An ASSERT in a helper only returns from the helper, so a mismatch here records a failure
        // but the calling test goes on.
        ASSERT_EQ(Pane.SelectedItems().size(), Names.size());
    }
    // A file the host pane hears of as an upload that ended in its folder.
    void UploadEndsInHostFolder(const std::string& Name)
    {
        std::ofstream(server->root() / "pub" / Name) << "uploaded meanwhile";
        // The file is written on the server first, then the pane is told of it as an ended upload,
        // without listing the folder again.
        host->FileAdded(nullptr, host->GetFolder(), Name, 0, 18, 45000);
    }

    QTemporaryDir temp;
    fs::path local;
    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QWidget> page;
    THostView* host = nullptr;
    TLocalView* localPane = nullptr;
};

TEST_F(PaneSelections, AnUploadSendsTheSelectedFilesWhenALocalFileArrivesDuringTheOverwriteQuestion)
{
    // Only b.txt also exists on the server with different contents, so uploading b and c asks
    // exactly one overwrite question.
    std::ofstream(local / "b.txt") << "local b";
    std::ofstream(local / "c.txt") << "local c";
    std::ofstream(local / "d.txt") << "local d";
    std::ofstream(server->root() / "pub" / "b.txt") << "the server's own, longer copy of b";
    ASSERT_TRUE(ConnectInto("pub")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    // The folder must show all three rows before rows can be selected by name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return localPane->RowCount() == 3; }, 30000));
    Select(*localPane, {"b.txt", "c.txt"});

    // a.txt arrives in the local folder while the question about b.txt is open; it
    // sorts first, so every row below it moves down one.
    AnswerAfter answers(platform::mrYes, [&] {
        std::ofstream(local / "a.txt") << "local a, never selected";
        ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf(*localPane, "a.txt") == 0; }, 30000));
    });
    // Answering mrYes lets the upload replace the server's b.txt.
    ASSERT_TRUE(localPane->TransferTo(host));
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(Contents(server->root() / "pub" / "b.txt"), "local b");
    EXPECT_EQ(Contents(server->root() / "pub" / "c.txt"), "local c");
    // a.txt sits at row 0 when the upload is sent but was never selected, so it must not reach the
    // server.
    EXPECT_FALSE(fs::exists(server->root() / "pub" / "a.txt"));
}

TEST_F(PaneSelections, ADownloadQueuesTheSelectedFilesWhenAnUploadEndsInTheHostFolderDuringTheQuestion)
{
    for (const char* name : {"a.bin", "c.bin", "d.bin", "e.bin"})
        std::ofstream(server->root() / "pub" / name) << "remote " << name;
    // The local a.bin differs from the remote one, so downloading it asks before replacing it;
    // c.bin and d.bin ask nothing.
    std::ofstream(local / "a.bin") << "a longer local copy of a.bin"; // asks before replacing
    ASSERT_TRUE(ConnectInto("pub")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    Select(*host, {"a.bin", "c.bin", "d.bin"});

    // b.bin sorts between a.bin and c.bin, which moves the selected c.bin and d.bin down one row
    // each.
    AnswerAfter answers(platform::mrYes, [&] { UploadEndsInHostFolder("b.bin"); });
    ASSERT_TRUE(host->TransferTo(localPane));
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(answers.Asked.size(), 1u);
    // The queue holds the three files selected before the question, with neither b.bin nor the
    // unselected e.bin.
    EXPECT_EQ(QueuedNames(), (std::vector<std::string>{"a.bin", "c.bin", "d.bin"}));
    EXPECT_EQ(Contents(local / "a.bin"), "remote a.bin");
    EXPECT_EQ(Contents(local / "d.bin"), "remote d.bin");
    EXPECT_FALSE(fs::exists(local / "b.bin"));
}

TEST_F(PaneSelections, DownloadNowFetchesTheSelectedFilesAndSkipsOneThatVanishedDuringTheQuestion)
{
    for (const char* name : {"a.bin", "c.bin", "d.bin", "e.bin"})
        std::ofstream(server->root() / "pub" / name) << "remote " << name;
    std::ofstream(local / "a.bin") << "a longer local copy of a.bin";
    ASSERT_TRUE(ConnectInto("pub")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    Select(*host, {"a.bin", "c.bin", "e.bin"});
    std::vector<std::string> files;
    // The callback keeps the local paths of the files that arrived, so the test can compare them
    // afterwards.
    host->OnTransferred = [&](THostView*, const std::vector<std::string>& Files, TTransferReason) { files = Files; };

    // During the question b.bin arrives and e.bin goes: the folder is listed anew.
    AnswerAfter answers(platform::mrYes, [&] {
        std::ofstream(server->root() / "pub" / "b.bin") << "remote b.bin";
        fs::remove(server->root() / "pub" / "e.bin");
        // The folder is listed again so the pane drops e.bin and shows b.bin; the wait ends only
        // when the new listing is built and b.bin has a row.
        host->Refresh();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !host->Busy() && !host->BuildingList && RowOf(*host, "b.bin") >= 0; }, 20000));
    });
    ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::DownloadNow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
    // e.bin was selected but vanished from the server, so only a.bin and c.bin arrive, given as
    // local paths.
    EXPECT_EQ(files, (std::vector<std::string>{(local / "a.bin").string(), (local / "c.bin").string()}));
    EXPECT_FALSE(fs::exists(local / "b.bin"));
    bool logged = false;
    // The skip must be logged: some log entry has to name e.bin and say "no longer".
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        logged |= host->LogEntries().Strings(i).find("e.bin") != std::string::npos
                  && host->LogEntries().Strings(i).find("no longer") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PaneSelections, DeleteRemovesTheConfirmedItemsWhenTheListChangesDuringTheQuestion)
{
    // None of the files exists locally, so the one question asked here is the delete's own
    // question.
    for (const char* name : {"c.txt", "d.txt", "e.txt"})
        std::ofstream(server->root() / "pub" / name) << name;
    ASSERT_TRUE(ConnectInto("pub")) << server->log();
    Select(*host, {"c.txt", "d.txt"});

    AnswerAfter answers(platform::mrYes, [&] { UploadEndsInHostFolder("a.txt"); });
    host->DeleteSelected(true);
    // Waiting for d.txt to go and for the connection to fall idle gives the delete time to finish
    // before the other files are checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !fs::exists(server->root() / "pub" / "d.txt") && !host->Connection().Busy(); }, 20000));
    EXPECT_EQ(answers.Asked.size(), 1u);
    EXPECT_FALSE(fs::exists(server->root() / "pub" / "c.txt"));
    // a.txt arrives during the question and sorts before c.txt, shifting the rows; it was not
    // confirmed, so it stays, and so does the unselected e.txt.
    EXPECT_TRUE(fs::exists(server->root() / "pub" / "a.txt"));
    EXPECT_TRUE(fs::exists(server->root() / "pub" / "e.txt"));
}

} // namespace
