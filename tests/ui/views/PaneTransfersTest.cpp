// Host pane transfers against real servers on loopback: a local tree uploaded
// through the local pane and downloaded back, compared byte for byte, in passive
// and active mode; a download resumed from a partial file.
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/format/Format.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/ui/views/Screenshots.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/dialogs/OverwritePrompt.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/transfer/OpenGuard.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"
#include "ui/dnd/DataObject.h"
#include "ui/dnd/Clipboard.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <sys/stat.h>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

void WriteBytes(const fs::path& Path, size_t Size, unsigned Seed)
{
    fs::create_directories(Path.parent_path());
    std::mt19937 random(Seed);
    std::string data(Size, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    std::ofstream(Path, std::ios::binary) << data;
}

// Every file under Root (relative path -> contents); folders as "<dir>".
std::map<std::string, std::string> Tree(const fs::path& Root)
{
    std::map<std::string, std::string> tree;
    for (const auto& e : fs::recursive_directory_iterator(Root)) {
        const std::string rel = fs::relative(e.path(), Root).string();
        if (e.is_directory()) {
            tree[rel] = "<dir>";
        } else {
            std::ifstream in(e.path(), std::ios::binary);
            tree[rel] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return tree;
}

struct Mode {
    ServerKind Kind;
    bool Passive;
};

class PaneTransfers : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(GetParam().Kind);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(GetParam().Kind);
        testsupport::ShortEngineWaits();
        fs::create_directories(server->root() / "up");
        // The server may run as its own user, who owns only the root.
        fs::permissions(server->root() / "up", fs::perms::all);
        local = fs::path(temp.path().toStdString());
        page = std::make_unique<QWidget>();
        new QVBoxLayout(page.get());
        host = new THostView(page.get());
        host->Connection().Component()->Passive = GetParam().Passive;
        localPane = new TLocalView(page.get());
    }

    bool WaitShown() { return testsupport::WaitListingShown(*host); }
    bool ConnectInto(const std::string& Folder)
    {
        host->Connect(server->host(), server->port(), server->user(), server->password(), "", Folder, "");
        return WaitShown();
    }
    bool WaitQueue() { return testsupport::WaitQueueDone(*host); }
    int Failed()
    {
        engine::TTransferItems* queue = EngineQueueOf(host->GetTransferItems());
        return queue ? queue->GetStateCount(engine::isFailed) : -1;
    }
    void SelectIn(TCustomView& Pane, const std::string& Name)
    {
        Pane.ListView()->clearSelection();
        for (int r = 0; r < Pane.RowCount(); ++r)
            if (Pane.GetItemName(r) == Name)
                Pane.SelectItem(r);
        ASSERT_EQ(Pane.SelectedItems().size(), 1u) << Name;
    }

    QTemporaryDir temp;
    fs::path local;
    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QWidget> page;
    THostView* host = nullptr;
    TLocalView* localPane = nullptr;
};

TEST_P(PaneTransfers, UploadATreeAndDownloadItBack)
{
    WriteBytes(local / "src" / "one.txt", 10, 1);
    WriteBytes(local / "src" / "big.bin", 300000, 2);
    WriteBytes(local / "src" / "sub" / "inner.bin", 70000, 3);
    WriteBytes(local / "src" / "sub" / "deeper" / "leaf name.dat", 1, 4);
    WriteBytes(local / "src" / "zero", 0, 5);
    fs::create_directories(local / "src" / "empty");
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    SelectIn(*localPane, "src");

    ASSERT_TRUE(localPane->TransferTo(host)); // the Upload button's road
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(Failed(), 0) << server->log();
    EXPECT_EQ(Tree(server->root() / "up" / "src"), Tree(local / "src"));
    // The local pane is back where it was.
    EXPECT_EQ(localPane->GetFolder(), local.string() + "/");

    // Back down into another folder.
    fs::create_directories(local / "copy");
    host->ClearCache();
    ASSERT_TRUE(host->ChangeFolderAndWait(host->GetFolder()));
    SelectIn(*host, "src");
    const std::string shown = host->GetFolder();
    ASSERT_TRUE(localPane->ChangeFolderAndWait((local / "copy").string()));
    ASSERT_TRUE(host->TransferTo(localPane));
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(Failed(), 0) << server->log();
    EXPECT_EQ(host->GetFolder(), shown);
    auto expected = Tree(local / "src");
    expected.erase("empty"); // a download makes the folders its files need
    EXPECT_EQ(Tree(local / "copy" / "src"), expected);
}

// Files uploaded into the folder the host pane shows join its list in batches: the
// list is never rebuilt meanwhile, so the row the user selected stays selected, and
// it ends with every file, sorted, and the folder's totals.
TEST_P(PaneTransfers, UploadsJoinTheShownListWithoutRebuildingIt)
{
    WriteBytes(server->root() / "up" / "mine.txt", 10, 1);
    int64_t bytes = 10;
    for (int i = 0; i < 60; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.bin", 59 - i);
        WriteBytes(local / "src" / name, 100 + i, 10 + i);
        bytes += 100 + i;
    }
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    SelectIn(*host, "mine.txt");
    ASSERT_TRUE(localPane->ChangeFolderAndWait((local / "src").string()));
    localPane->SelectAll();
    QSignalSpy resets(static_cast<QAbstractItemModel*>(&host->Model()), &QAbstractItemModel::modelReset);

    ASSERT_TRUE(localPane->TransferTo(host)); // the Upload button's road
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(Failed(), 0) << server->log();
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->RowCount() == 61; }, 20000)) << host->RowCount();
    EXPECT_EQ(resets.count(), 0);
    std::vector<std::string> rows, selected;
    for (int r = 0; r < host->RowCount(); ++r)
        rows.push_back(host->GetItemName(r));
    for (TPaneItem r : host->SelectedItems())
        selected.push_back(host->GetItemName(r));
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(selected, std::vector<std::string>{"mine.txt"});
    EXPECT_EQ(host->TotalBytes(), bytes);
    EXPECT_EQ(host->StatusBar()->PanelText(1).toStdString(),
              EntriesPanelText(61, bytes, host->Options().ShowStatusSizeInBytes));
    host->ListView()->show();
    page->resize(640, 360);
    SaveScreenshot(*page, QStringLiteral("host_pane_after_upload"));
}

TEST_P(PaneTransfers, UploadAsksBeforeReplacingFilesInEverySubfolder)
{
    WriteBytes(local / "src" / "top.txt", 100, 1);
    WriteBytes(local / "src" / "new.txt", 10, 2);
    WriteBytes(local / "src" / "sub" / "x.bin", 200, 3);
    WriteBytes(local / "src" / "sub" / "deeper" / "y.bin", 300, 4);
    WriteBytes(local / "src" / "fresh" / "z.bin", 50, 5);
    // What the server holds already, under the same names, one and two folders down.
    WriteBytes(server->root() / "up" / "src" / "top.txt", 1000, 11);
    WriteBytes(server->root() / "up" / "src" / "sub" / "x.bin", 1000, 12);
    WriteBytes(server->root() / "up" / "src" / "sub" / "deeper" / "y.bin", 1000, 13);
    for (const char* folder : {"up/src", "up/src/sub", "up/src/sub/deeper"})
        fs::permissions(server->root() / folder, fs::perms::all);
    const auto before = Tree(server->root() / "up");
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    const std::string shown = host->GetFolder();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    TOptions options;
    options.ConfirmOverwrites = true;
    options.TryToResume = 0;
    host->SetOptions(&options);
    SelectIn(*localPane, "src");
    std::vector<std::string> asked;
    const platform::MessageAnswerer previous = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        auto* prompt = qobject_cast<TfrmOverwrite*>(r.dialog);
        asked.push_back(prompt ? prompt->FileName : "another question: " + r.text);
        return int(platform::mrNo);
    });
    ASSERT_TRUE(localPane->TransferTo(host));
    ASSERT_TRUE(WaitQueue());
    platform::SetMessageAnswerer(previous);
    // One question for each file that is there already, wherever it is; No keeps them.
    std::sort(asked.begin(), asked.end());
    std::string log;
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        log += host->LogEntries().Strings(i) + "\n";
    EXPECT_EQ(asked, (std::vector<std::string>{"top.txt", "x.bin", "y.bin"})) << log;
    EXPECT_EQ(Failed(), 0) << server->log();
    const auto after = Tree(server->root() / "up");
    for (const char* kept : {"src/top.txt", "src/sub/x.bin", "src/sub/deeper/y.bin"})
        EXPECT_EQ(after.at(kept), before.at(kept)) << kept;
    EXPECT_EQ(after.at("src/new.txt"), Tree(local / "src").at("new.txt"));
    EXPECT_EQ(after.at("src/fresh/z.bin"), Tree(local / "src").at("fresh/z.bin"));
    // The pane shows the folder it showed.
    EXPECT_EQ(host->GetFolder(), shown);
    host->SetOptions(nullptr);
}

// A download's walk lets the queue run on the pane's connection between its
// listings: a folder's files go while the walk goes on, the walk takes the
// connection for each folder it lists, and a folder it cannot enter is named and
// passed over.
TEST_P(PaneTransfers, ADownloadWalkTransfersFilesBetweenItsListings)
{
    const fs::path tree = server->root() / "up" / "tree";
    WriteBytes(tree / "top.bin", 100, 1);
    for (int i = 0; i < 12; ++i)
        WriteBytes(tree / "a" / ("a" + std::to_string(i) + ".bin"), 1000 + i, 10 + i);
    WriteBytes(tree / "b" / "b0.bin", 10, 30);
    for (int i = 0; i < 3; ++i)
        WriteBytes(tree / "c" / ("c" + std::to_string(i) + ".bin"), 2000 + i, 40 + i);
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    const std::string shown = host->GetFolder();
    fs::create_directories(local / "copy");
    ASSERT_TRUE(localPane->ChangeFolderAndWait((local / "copy").string()));
    // The commands the pane's connection sends, in order. Folder "b" goes from the
    // server once the first file is on its way, before the walk comes to it.
    std::vector<std::string> sent;
    host->OnLog = [&](THostView*, const std::string& Line, engine::TLogType Type) {
        if (Type != engine::TLogType::Command)
            return;
        if (Line.rfind("RETR", 0) == 0 && fs::exists(tree / "b"))
            fs::remove_all(tree / "b");
        sent.push_back(Line);
    };
    SelectIn(*host, "tree");
    ASSERT_TRUE(host->TransferTo(localPane));
    ASSERT_TRUE(WaitQueue());
    host->OnLog = nullptr;
    std::string commands;
    for (const std::string& line : sent)
        commands += line + "\n";

    auto first = [&](const std::string& Command, const std::string& Part) {
        for (size_t i = 0; i < sent.size(); ++i)
            if (sent[i].rfind(Command, 0) == 0 && sent[i].find(Part) != std::string::npos)
                return static_cast<std::ptrdiff_t>(i);
        return std::ptrdiff_t(-1);
    };
    const std::ptrdiff_t enterLast = first("CWD", "tree/c");
    ASSERT_GE(enterLast, 0) << commands;
    // A file of the first folder went before the walk entered the last one.
    const std::ptrdiff_t firstOfA = first("RETR", "a0.bin");
    ASSERT_GE(firstOfA, 0) << commands;
    EXPECT_LT(firstOfA, enterLast) << commands;
    // No file is fetched while the walk lists a folder: from its CWD to its LIST the
    // connection is the walk's.
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].rfind("CWD", 0) != 0)
            continue;
        for (size_t j = i + 1; j < sent.size() && sent[j].rfind("LIST", 0) != 0; ++j)
            EXPECT_NE(sent[j].rfind("RETR", 0), 0u) << "amid the listing after " << sent[i] << ":\n" << commands;
    }

    EXPECT_EQ(Failed(), 0) << server->log();
    bool named = false;
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        named |= host->LogEntries().Strings(i).find("Cannot open the folder") != std::string::npos
                 && host->LogEntries().Strings(i).find("tree/b") != std::string::npos;
    EXPECT_TRUE(named);
    auto expected = Tree(tree);
    EXPECT_EQ(Tree(local / "copy" / "tree"), expected);
    // The queue holds the files in the order the walk met them.
    engine::TTransferItems* queue = EngineQueueOf(host->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    std::string order;
    for (int i = 0; i < queue->GetCount(); ++i)
        order += queue->GetItem(i)->SourceName.substr(0, 1);
    EXPECT_EQ(order, "t" + std::string(12, 'a') + "ccc");
    // The pane shows the folder it showed.
    EXPECT_EQ(host->GetFolder(), shown);
}

TEST_P(PaneTransfers, DownloadResumesAPartialFile)
{
    WriteBytes(server->root() / "up" / "data.bin", 200000, 7);
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    std::string whole;
    {
        std::ifstream in(server->root() / "up" / "data.bin", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    // An interrupted download left the first part, with garbage-free bytes.
    std::ofstream(local / "data.bin", std::ios::binary) << whole.substr(0, 80000);
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    TOptions options;
    options.TryToResume = 2;
    options.ConfirmRestarts = true;
    host->SetOptions(&options);
    SelectIn(*host, "data.bin");
    platform::ScriptedMessages answers({platform::mrYes}); // resume
    ASSERT_TRUE(host->TransferTo(localPane));
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(Failed(), 0) << server->log();
    std::ifstream in(local / "data.bin", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == whole);
    bool rest = false;
    std::string moved;
    for (int i = 0; i < host->LogEntries().Count(); ++i) {
        const std::string& line = host->LogEntries().Strings(i);
        rest |= line.rfind("REST 80000", 0) == 0;
        if (line.rfind("Transferred ", 0) == 0)
            moved = line;
    }
    EXPECT_TRUE(rest);
    // The log line counts the bytes this download moved, not the whole file's.
    EXPECT_EQ(moved.rfind(platform::Format("Transferred %.0n bytes in ", 120000.0), 0), 0u) << moved;
    host->SetOptions(nullptr);
}

// Answers each overwrite prompt with Answer after showing it, and notes whether
// its Recover button was offered.
class RecoverWatch {
public:
    explicit RecoverWatch(int Answer)
    {
        previous_ = platform::SetMessageAnswerer([this, Answer](const platform::MessageRequest& Request) {
            if (!Request.dialog)
                return int(platform::mrCancel);
            Request.dialog->show();
            auto* recover = Request.dialog->findChild<QPushButton*>(QStringLiteral("btnForceRecover"));
            offered.push_back(recover && recover->isEnabled());
            Request.dialog->hide();
            return Answer;
        });
    }
    ~RecoverWatch() { platform::SetMessageAnswerer(previous_); }
    std::vector<bool> offered;

private:
    platform::MessageAnswerer previous_;
};

// Recover in the overwrite prompt resumes the file where the download can resume,
// and is not offered where it cannot (Download Now always starts at 0).
TEST_P(PaneTransfers, RecoverIsOfferedWhereItResumes)
{
    WriteBytes(server->root() / "up" / "data.bin", 200000, 11);
    std::string whole;
    {
        std::ifstream in(server->root() / "up" / "data.bin", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    TOptions options;
    options.TryToResume = 0; // no resume question: the overwrite prompt asks
    options.ConfirmOverwrites = true;
    host->SetOptions(&options);
    SelectIn(*host, "data.bin");

    std::ofstream(local / "data.bin", std::ios::binary) << whole.substr(0, 80000);
    {
        RecoverWatch watch(platform::mrRetry); // Recover
        ASSERT_TRUE(host->TransferTo(localPane));
        ASSERT_TRUE(WaitQueue());
        EXPECT_EQ(watch.offered, std::vector<bool>{true});
    }
    EXPECT_EQ(Failed(), 0) << server->log();
    {
        std::ifstream in(local / "data.bin", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == whole);
    }
    bool rest = false;
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        rest |= host->LogEntries().Strings(i).rfind("REST 80000", 0) == 0;
    EXPECT_TRUE(rest);

    std::ofstream(local / "data.bin", std::ios::binary | std::ios::trunc) << whole.substr(0, 80000);
    {
        RecoverWatch watch(platform::mrNo);
        EXPECT_FALSE(host->DownloadSelected(localPane, TTransferReason::DownloadNow)) << "No leaves nothing to fetch";
        EXPECT_EQ(watch.offered, std::vector<bool>{false});
    }
    EXPECT_EQ(fs::file_size(local / "data.bin"), 80000u) << "No keeps the file";
    host->SetOptions(nullptr);
}

TEST_P(PaneTransfers, RemoteItemsDroppedOnTheLocalPaneAreDownloadedThere)
{
    WriteBytes(server->root() / "up" / "dropped.bin", 150000, 3);
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    fs::create_directories(local / "in");
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    // The window names the current local pane as the partner of host transfers.
    host->OnTransfer = [this](TCustomView*, TCustomView*& Dest) { Dest = localPane; };
    SelectIn(*host, "dropped.bin");
    // The same data object a drag out of the host list carries.
    host->CopyToClipboard();
    TDataObject* items = CurrentClipboardObject();
    ASSERT_NE(items, nullptr);
    QAbstractItemModel* rows = localPane->ListView()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return localPane->FindItem("in") >= 0; }, 30000));
    const QModelIndex inFolder = rows->index(localPane->FindItem("in"), 0);
    ASSERT_TRUE(rows->canDropMimeData(items, Qt::CopyAction, -1, -1, inFolder));
    rows->dropMimeData(items, Qt::CopyAction, -1, -1, inFolder); // dropped onto the folder row "in"
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(local / "in" / "dropped.bin"); }, 20000)) << server->log();
    ASSERT_TRUE(WaitQueue());
    EXPECT_EQ(Failed(), 0) << server->log();
    std::ifstream a(server->root() / "up" / "dropped.bin", std::ios::binary),
        b(local / "in" / "dropped.bin", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(a), {})
                == std::string(std::istreambuf_iterator<char>(b), {}));
}

TEST_P(PaneTransfers, OpenAndViewFetchIntoThePrivateFolder)
{
    std::ofstream(server->root() / "up" / "notes.txt") << "hello";
    std::ofstream(server->root() / "up" / "run.sh") << "#!/bin/sh\necho hi\n";
    fs::permissions(server->root() / "up" / "run.sh", fs::perms::all);
    std::ofstream(server->root() / "up" / "existing.txt") << "server copy";
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    std::vector<std::string> files;
    TTransferReason reason{};
    host->OnTransferred = [&](THostView*, const std::vector<std::string>& Files, TTransferReason Reason) {
        files = Files;
        reason = Reason;
    };
    host->ListView()->clearSelection();
    for (int r = 0; r < host->RowCount(); ++r)
        if (host->GetItemName(r) == "notes.txt" || host->GetItemName(r) == "run.sh")
            host->SelectItem(r);
    ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::Open));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
    EXPECT_EQ(reason, TTransferReason::Open);
    ASSERT_EQ(files.size(), 2u) << server->log();
    const std::string privateFolder = ActionDownloadFolder().Path();
    struct stat st {};
    ASSERT_EQ(lstat(privateFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const std::string& f : files) {
        EXPECT_EQ(f.rfind(privateFolder, 0), 0u) << f;
        ASSERT_EQ(stat(f.c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0111, 0u) << f;
    }
    // The opener gets the document; the script is refused and never handed over.
    std::vector<std::string> opened;
    for (const std::string& f : files)
        OpenDownloadedFile(f, [&](const std::string& Path) {
            opened.push_back(Path);
            return true;
        });
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), "notes.txt");
    EXPECT_FALSE(CheckDownloadedFile(privateFolder + "run.sh").Allowed);

    // Download Now asks before replacing a file in the local folder; No keeps it.
    std::ofstream(local / "existing.txt") << "mine";
    host->ListView()->clearSelection();
    for (int r = 0; r < host->RowCount(); ++r)
        if (host->GetItemName(r) == "existing.txt" || host->GetItemName(r) == "notes.txt")
            host->SelectItem(r);
    files.clear();
    {
        platform::ScriptedMessages answers({platform::mrNo});
        ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::DownloadNow));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
        EXPECT_EQ(answers.Asked().size(), 1u);
    }
    EXPECT_EQ(files, (std::vector<std::string>{(local / "notes.txt").string()}));
    std::ifstream mine(local / "existing.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(mine), {}), "mine");
    EXPECT_EQ(reason, TTransferReason::DownloadNow);
}

TEST_P(PaneTransfers, StopAndFailuresEndABatchOfActionDownloads)
{
    WriteBytes(server->root() / "up" / "first.bin", 4'000'000, 8);
    WriteBytes(server->root() / "up" / "second.bin", 10, 9);
    ASSERT_TRUE(ConnectInto("up")) << server->log();
    ASSERT_TRUE(localPane->ChangeFolderAndWait(local.string()));
    std::vector<std::string> files;
    host->OnTransferred = [&](THostView*, const std::vector<std::string>& Files, TTransferReason) { files = Files; };
    host->ListView()->clearSelection();
    for (int r = 0; r < host->RowCount(); ++r)
        host->SelectItem(r);
    fs::remove(ActionDownloadFolder().Path() + "second.bin"); // from an earlier test of this run
    ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::View));
    host->Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
    // The first may have arrived before the abort; the second was never asked for.
    EXPECT_LE(files.size(), 1u);
    EXPECT_FALSE(fs::exists(ActionDownloadFolder().Path() + "second.bin"));
    bool askedSecond = false;
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        askedSecond |= host->LogEntries().Strings(i).find("RETR") == 0
                       && host->LogEntries().Strings(i).find("second.bin") != std::string::npos;
    EXPECT_FALSE(askedSecond);
    // A file gone from the server ends its batch too, with nothing handed on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->Connection().Busy(); }, 20000));
    fs::remove(server->root() / "up" / "second.bin");
    host->ListView()->clearSelection();
    for (int r = 0; r < host->RowCount(); ++r)
        if (host->GetItemName(r) == "second.bin")
            host->SelectItem(r);
    files.clear();
    ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::View));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(fs::exists(ActionDownloadFolder().Path() + "second.bin"));
    WriteBytes(server->root() / "up" / "second.bin", 10, 9);
    for (int r = 0; r < host->RowCount(); ++r)
        host->SelectItem(r);

    // Once the abort has settled, the pane takes the next batch and ends it. (How many
    // files arrive is the connection's affair: an abort that lands between a command
    // and its reply can leave the reply for the next command.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->Connection().Busy(); }, 20000));
    ASSERT_TRUE(host->DownloadSelected(localPane, TTransferReason::View));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->ActionDownloading(); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Servers, PaneTransfers,
                         ::testing::Values(Mode{ServerKind::Pyftpdlib, true}, Mode{ServerKind::Pyftpdlib, false},
                                           Mode{ServerKind::Vsftpd, true}, Mode{ServerKind::Vsftpd, false}),
                         [](const auto& info) {
                             return std::string(testsupport::KindName(info.param.Kind))
                                    + (info.param.Passive ? "Passive" : "Active");
                         });

} // namespace
