// What the host pane queues for an upload or a download, without a network: the
// queue holds its items (automatic transfer off) so the test reads them. Sizes
// beyond 4 GiB, the exact-case upload check, the converted names, and the
// existing-file check on the name really written.
#include "FakeHostConnection.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/engine/transfer/TransferTestSupport.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ui;
namespace fs = std::filesystem;

namespace {

constexpr int64_t GiB = 1024LL * 1024 * 1024;

class HostTransferPlan : public ::testing::Test {
protected:
    void SetUp() override
    {
        windows.autoTransfer = false;
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        page = std::make_unique<QWidget>();
        new QVBoxLayout(page.get());
        auto fakeOwned = std::make_unique<TFakeHostConnection>();
        fake = fakeOwned.get();
        fake->Folders["/"] = {{"pub", engine::RemoteAttrFolder}};
        fake->Folders["/pub"] = {{"Readme.txt", 0, 10},
                                 {"big.iso", 0, 4 * GiB + GiB / 2},
                                 {"a_b.txt", 0, 7},
                                 {"c_d.txt", 0, 9},
                                 {"More_Stuff", engine::RemoteAttrFolder}};
        fake->Folders["/pub/More_Stuff"] = {{"x_y.txt", 0, 3}};
        host = new THostView(page.get(), std::move(fakeOwned));
        host->SetOptions(&options);
        local = new TLocalView(page.get());
        local->SetOptions(&options);
        host->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/pub", "");
        TFakeHostConnection::Settle();
        ASSERT_EQ(host->GetFolder(), "/pub/");
    }

    std::vector<engine::TTransferItem*> Queued()
    {
        std::vector<engine::TTransferItem*> items;
        engine::TTransferItems* queue = EngineQueueOf(host->GetTransferItems());
        for (int i = 0; queue && i < queue->GetCount(); ++i)
            items.push_back(queue->GetItem(i));
        return items;
    }
    void Select(TCustomView& Pane, std::initializer_list<std::string> Names)
    {
        Pane.ListView()->clearSelection();
        for (const std::string& n : Names)
            for (int r = 0; r < Pane.RowCount(); ++r)
                if (Pane.GetItemName(r) == n)
                    Pane.SelectItem(r);
        ASSERT_EQ(Pane.SelectedItems().size(), Names.size());
    }

    transfertest::RecordingWindows windows;
    TOptions options;
    QTemporaryDir temp;
    fs::path root;
    std::unique_ptr<QWidget> page;
    TFakeHostConnection* fake = nullptr;
    THostView* host = nullptr;
    TLocalView* local = nullptr;
};

TEST_F(HostTransferPlan, UploadResumesBeyondFourGiBAndMatchesExactCase)
{
    fs::create_directories(root / "out");
    // A sparse 5 GiB file: its size is all that is read here.
    std::ofstream(root / "out" / "big.iso").close();
    fs::resize_file(root / "out" / "big.iso", 5 * GiB);
    std::ofstream(root / "out" / "readme.txt") << "local readme";
    ASSERT_TRUE(local->ChangeFolderAndWait((root / "out").string()));
    Select(*local, {"big.iso", "readme.txt"});
    EXPECT_EQ(local->GetItemSize(local->FindItem("big.iso")), 5 * GiB);

    options.TryToResume = 2;
    options.ConfirmRestarts = true;
    platform::ScriptedMessages answers({platform::mrYes}); // resume big.iso
    ASSERT_TRUE(host->CopyFrom(local));
    // Only big.iso was asked about: "Readme.txt" on the server is another file than "readme.txt".
    ASSERT_EQ(answers.Asked().size(), 1u);
    const auto items = Queued();
    ASSERT_EQ(items.size(), 2u);
    for (engine::TTransferItem* item : items) {
        EXPECT_EQ(item->Direction, engine::tdUpload);
        EXPECT_EQ(item->DestFolder, "/pub/");
        EXPECT_EQ(item->SourceFolder, (root / "out").string() + "/");
        if (item->SourceName == "big.iso") {
            EXPECT_EQ(item->Size, 5 * GiB);
            EXPECT_EQ(item->StartPos, 4 * GiB + GiB / 2);
        } else {
            EXPECT_EQ(item->GetDestName(), "readme.txt");
            EXPECT_EQ(item->StartPos, 0);
        }
    }
}

TEST_F(HostTransferPlan, DownloadConvertsOnlyTheFileNameAndChecksTheNameWritten)
{
    const fs::path mine = root / "My_Files";
    fs::create_directories(mine);
    std::ofstream(mine / "ab.txt") << "already here"; // what a_b.txt becomes
    ASSERT_TRUE(local->ChangeFolderAndWait(mine.string()));
    options.ConversionSpacesDown = 1; // underscores removed
    options.ConfirmOverwrites = true;
    Select(*host, {"a_b.txt", "c_d.txt", "More_Stuff"});
    platform::ScriptedMessages answers({platform::mrNo});
    ASSERT_TRUE(host->TransferTo(local));
    ASSERT_EQ(answers.Asked().size(), 1u); // ab.txt exists: asked, and kept
    EXPECT_EQ(host->GetFolder(), "/pub/"); // back where the walk began
    std::vector<std::pair<std::string, std::string>> targets;
    for (engine::TTransferItem* item : Queued()) {
        EXPECT_EQ(item->Direction, engine::tdDownload);
        targets.emplace_back(item->DestFolder, item->GetDestName());
    }
    // The user's folder keeps its underscores, and so does the server's folder: only
    // file names are converted.
    EXPECT_EQ(targets, (std::vector<std::pair<std::string, std::string>>{{mine.string() + "/", "cd.txt"},
                                                                         {mine.string() + "/More_Stuff/", "xy.txt"}}));
}

TEST_F(HostTransferPlan, FoldersAreWalkedExceptForAnAutomationClient)
{
    fs::create_directories(root / "out" / "inner");
    std::ofstream(root / "out" / "top.txt") << "1";
    std::ofstream(root / "out" / "inner" / "deep.txt") << "2";
    // A link back up would make the walk endless; it is left out.
    fs::create_directory_symlink("..", root / "out" / "inner" / "up");
    for (bool automation : {true, false}) {
        SCOPED_TRACE(automation);
        ASSERT_TRUE(local->ChangeFolderAndWait((root / "out").string()));
        Select(*local, {"top.txt", "inner"});
        host->AutomationMode = automation;
        ASSERT_TRUE(host->CopyFrom(local));
        std::vector<std::string> queued;
        for (engine::TTransferItem* item : Queued()) {
            queued.push_back(item->DestFolder + item->GetDestName() + (item->IsFolder ? "/" : ""));
            delete item; // leaves the queue: the next round starts empty
        }
        const std::vector<std::string> expected =
            automation ? std::vector<std::string>{"/pub/top.txt"}
                       : std::vector<std::string>{"/pub/top.txt", "/pub/inner/", "/pub/inner/deep.txt"};
        EXPECT_EQ(queued, expected);
        // The local pane is back in the folder the upload began in.
        EXPECT_EQ(local->GetFolder(), (root / "out").string() + "/");
    }
}

// Each folder of a download walk is looked at on its own: a local subfolder that is
// there has its files checked (and asked about) even when the folder above it is
// new, and a target that is not there at all asks nothing.
TEST_F(HostTransferPlan, AWalkChecksTheFilesOfEveryLocalFolderThatIsThere)
{
    options.ConfirmOverwrites = true;
    struct Case {
        const char* name;
        bool subfolderThere; // the local More_Stuff holds x_y.txt already
        size_t asked;
    };
    for (const Case& c : {Case{"new target", false, 0}, Case{"subfolder there", true, 1}}) {
        SCOPED_TRACE(c.name);
        const fs::path target = root / c.name;
        if (c.subfolderThere) {
            fs::create_directories(target / "More_Stuff");
            std::ofstream(target / "More_Stuff" / "x_y.txt") << "already here";
        }
        Select(*host, {"a_b.txt", "More_Stuff"});
        platform::ScriptedMessages answers({platform::mrNo});
        ASSERT_TRUE(host->TransferToFolder(target.string()));
        EXPECT_EQ(answers.Asked().size(), c.asked);
        std::vector<std::string> queued;
        for (engine::TTransferItem* item : Queued()) {
            queued.push_back(item->DestFolder + item->GetDestName());
            delete item; // leaves the queue: the next round starts empty
        }
        std::vector<std::string> expected = {target.string() + "/a_b.txt"};
        if (!c.subfolderThere)
            expected.push_back(target.string() + "/More_Stuff/x_y.txt");
        EXPECT_EQ(queued, expected);
    }
}

} // namespace
