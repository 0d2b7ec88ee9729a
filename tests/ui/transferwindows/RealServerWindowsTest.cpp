// The transfer windows with the real engine against pyftpdlib on loopback:
// dates kept on downloads, Skip and Cancel in the middle of a download, and
// previews of host files fetched into the private folder.
#include "TransferWindowsFixture.h"
#include "ThrottledServer.h"

#include "engine/files/FileFlusher.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/transferwindows/ViewerPage.h"

#include <QDir>
#include <QTabWidget>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>

namespace transferwindowstest {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes through its stream buffer; a file that cannot be opened yields
// an empty string instead of throwing, so a comparison against expected data fails rather than the
// test crashing.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Binary mode writes random bytes unchanged, and the temporary stream is closed at the end of the
// statement, so the file is complete before the server is asked for it.
void WriteAll(const fs::path& p, const std::string& data)
{
    std::ofstream(p, std::ios::binary) << data;
}

// The same seed always gives the same bytes, so a failing run can be repeated; each byte is the
// low eight bits of one generator output.
std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

void SetMTime(const fs::path& p, std::time_t t)
{
    // Sets access and modification time to whole second t. An ASSERT in a void helper returns only
    // from the helper, so the test goes on after a failure.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

std::time_t MTime(const fs::path& p)
{
    struct stat st {};
    // Only whole seconds are compared, which matches the whole-second stamps the tests set; a
    // missing file gives 0, which never equals an expected stamp.
    return stat(p.c_str(), &st) == 0 ? st.st_mtim.tv_sec : 0;
}

// Uses real connections instead of the fixture's quiet ones, so queued items log in to and
// download from the loopback server.
class RealWindows : public WindowsFixture {
protected:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so no windows or link are built when the server
        // cannot run.
        if (!ThrottledServer::Available())
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        WindowsFixture::SetUp();
        SocketTimeOut = 15000;
        // This replaces the source the base SetUp installed, so it must follow that call; each
        // real connection is still kept in made.
        link->ConnectionSource = [this] {
            auto* c = new TFTPComponent(nullptr);
            made.push_back(c);
            return c;
        };
        manager->Viewer()->SetWelcomePage(QStringLiteral(OSTRAND_BINARY_DIR "/ui/welcome.html"));
    }
    void StartServer(long sendLimit = 0)
    {
        // Kept out of SetUp so each test chooses its send limit; a port of 0 means the server did
        // not report its ports, and the assertion ends only this helper.
        server = std::make_unique<ThrottledServer>(sendLimit);
        ASSERT_GT(server->port, 0);
    }
    void TearDown() override
    {
        // The base teardown deletes the queues and windows first; only then is the server process
        // stopped and its work folder removed.
        WindowsFixture::TearDown();
        server.reset();
    }
    // Builds a download from the server's root into its local folder; an empty destName keeps the
    // source name.
    TTransferItem* Queue(TTransferItems* q, const std::string& name, int64_t size, const std::string& destName = {})
    {
        auto item = std::make_unique<TTransferItem>();
        item->Host = "127.0.0.1";
        item->Port = server->port;
        item->UserName = server->user;
        item->Password = server->password;
        item->SourceFolder = "/";
        item->DestFolder = server->local().string() + "/";
        item->SourceName = name;
        if (!destName.empty())
            item->SetDestName(destName);
        item->Size = size;
        // The raw pointer is taken before Add, because the unique_ptr is handed over to the queue.
        TTransferItem* raw = item.get();
        EXPECT_GE(q->Add(item), 0);
        return raw;
    }
    // Done, failed and cancelled items do not count, so this is the end condition of a whole run.
    static bool Idle(TTransferItems* q) { return q->GetStateCount(isBusy) == 0 && q->GetStateCount(isPending) == 0; }

    enginetest::EngineSettingsRestorer restorer;
    std::unique_ptr<ThrottledServer> server;
};

TEST_F(RealWindows, QueuedDownloadsKeepTheServersDateAndEveryByte)
{
    StartServer();
    const std::string data = RandomBytes(300001, 5);
    WriteAll(server->root() / "data.bin", data);
    WriteAll(server->root() / "empty.bin", "");
    const std::time_t stamp = 1614834367; // a date well in the past, whole seconds
    SetMTime(server->root() / "data.bin", stamp);
    // One hour apart, so each file's date can only match its own item.
    SetMTime(server->root() / "empty.bin", stamp + 3600);

    TTransferItems* q = NewQueue("127.0.0.1");
    TTransferItem* a = Queue(q, "data.bin", static_cast<int64_t>(data.size()), "renamed.bin");
    a->Date = ui::DateTimeFromUnix(stamp);
    TTransferItem* b = Queue(q, "empty.bin", 0);
    b->Date = ui::DateTimeFromUnix(stamp + 3600);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return Idle(q); }, 30000));
    // Idle can hold before the queue's last reports are handled; this pump lets the done and
    // completed reports arrive before they are checked.
    Pump();
    ASSERT_EQ(a->State(), isDone);
    ASSERT_EQ(b->State(), isDone);
    EXPECT_TRUE(ReadAll(server->local() / "renamed.bin") == data);
    EXPECT_EQ(MTime(server->local() / "renamed.bin"), stamp);
    EXPECT_EQ(fs::file_size(server->local() / "empty.bin"), 0u);
    EXPECT_EQ(MTime(server->local() / "empty.bin"), stamp + 3600);
    // Together with the check on renamed.bin, this shows the destination name alone was used.
    EXPECT_FALSE(fs::exists(server->local() / "data.bin"));
    EXPECT_EQ(host.done, std::vector<TTransferItems*>{q});
    EXPECT_EQ(host.completed.size(), 2u);
    EXPECT_FALSE(progress()->IsAttached(q));

    // With the setting off the copy keeps the time it was written at.
    host.preserve = false;
    TTransferItem* c = Queue(q, "data.bin", static_cast<int64_t>(data.size()), "again.bin");
    c->Date = ui::DateTimeFromUnix(stamp);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return Idle(q); }, 30000));
    // The copy is written now, far more than a day after the past stamp, so it cannot carry the
    // server's date.
    EXPECT_GT(MTime(server->local() / "again.bin"), stamp + 86400);
}

// A download's date is kept once its file is on disk, before the item is reported
// done; a file whose flush failed fails its item and keeps the time it was written
// at, and the files around it keep their dates.
TEST_F(RealWindows, DatesAreKeptOnFlushedFilesOnly)
{
    StartServer();
    const std::time_t stamp = 1614834367;
    std::vector<std::string> data;
    for (int i = 0; i < 5; ++i) {
        // Item 0 is an empty file; the others are 1017, 2017, 3017 and 4017 bytes, with seeds 20
        // to 24.
        data.push_back(RandomBytes(static_cast<size_t>(i == 0 ? 0 : 1000 * i + 17), 20 + i));
        WriteAll(server->root() / ("d" + std::to_string(i) + ".bin"), data.back());
    }
    const std::string failing = (server->local() / "d2.bin").string();
    // Resolves each flushed descriptor to its path through /proc/self/fd and reports ENOSPC only
    // for d2's local copy; every other flush returns 0.
    engine::SetFlushFunction([&](int fd) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
        return fs::read_symlink(path).string() == failing ? ENOSPC : 0;
    });
    // Resets the hook even when an ASSERT leaves the test early, since the hook holds a reference
    // to failing, which goes out of scope with the test.
    struct Restore {
        ~Restore() { engine::SetFlushFunction(nullptr); }
    } restore;
    // Each item's file and its time when the item was reported (as its flush ended:
    // flushes side by side may end in any order).
    std::map<std::string, std::time_t> reported;
    int reports = 0;
    TTransferItems* q = NewQueue("127.0.0.1");
    // Replaces the recording callback, so host.completed stays empty here; emplace keeps only the
    // first report per name, so five reports and five names together rule out duplicates.
    host.OnItemCompleted = [&](const std::string& path, bool) {
        ++reports;
        reported.emplace(fs::path(path).filename().string(), fs::exists(path) ? MTime(path) : 0);
    };
    std::vector<TTransferItem*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(Queue(q, "d" + std::to_string(i) + ".bin", static_cast<int64_t>(data[i].size())));
        // Stamps are 60 seconds apart, so d3 expects stamp + 180 and no two files share a date.
        items.back()->Date = ui::DateTimeFromUnix(stamp + 60 * i);
    }
    ASSERT_TRUE(enginetest::PumpUntil([&] { return Idle(q); }, 30000));
    Pump();
    ASSERT_EQ(reports, 5);
    ASSERT_EQ(reported.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "d" + std::to_string(i) + ".bin";
        ASSERT_EQ(reported.count(name), 1u) << name;
        // Every file's bytes are checked, including d2, whose only failure was the flush.
        EXPECT_TRUE(ReadAll(server->local() / name) == data[i]) << name;
        if (i == 2) {
            EXPECT_EQ(items[i]->State(), isFailed) << name;
            EXPECT_GT(MTime(server->local() / name), stamp + 86400) << name;
        } else {
            EXPECT_EQ(items[i]->State(), isDone) << name;
            EXPECT_EQ(reported[name], stamp + 60 * i) << name << ": dated when reported";
            EXPECT_EQ(MTime(server->local() / name), stamp + 60 * i) << name;
        }
    }
}

TEST_F(RealWindows, SkipAndCancelInTheMiddleOfLargeDownloadsLeaveNoItemBusy)
{
    StartServer(2 * 1024 * 1024); // 2 MB/s: a file takes about four seconds
    const int64_t size = 8 * 1024 * 1024;
    // Seed 9 for all three, so the files have identical content.
    for (const char* name : {"one.bin", "two.bin", "three.bin"})
        WriteAll(server->root() / name, RandomBytes(static_cast<size_t>(size), 9));
    TTransferItems* q = NewQueue("127.0.0.1");
    TTransferItem* one = Queue(q, "one.bin", size);
    TTransferItem* two = Queue(q, "two.bin", size);
    TTransferItem* three = Queue(q, "three.bin", size);
    progress()->show();
    auto* skip = inProgress<QPushButton>("btnSkip");
    auto* cancel = inProgress<QPushButton>("btnCancel");

    // Waiting until bytes have arrived puts the Skip click in the middle of the first file, not
    // before it starts.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return one->BytesCopied > 0 && skip->isEnabled(); }, 30000));
    skip->click();
    EXPECT_EQ(host.status, "Cancelling file...");
    // two busy with bytes copied shows that Skip ended only the running item and the queue moved
    // on.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return two->State() == isBusy && two->BytesCopied > 0; }, 30000));
    EXPECT_EQ(one->State(), isCancelled);

    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    ASSERT_TRUE(enginetest::PumpUntil([&] { return Idle(q); }, 30000));
    Pump();
    EXPECT_EQ(two->State(), isCancelled);
    EXPECT_EQ(three->State(), isCancelled);
    EXPECT_EQ(q->GetStateCount(isBusy), 0);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_FALSE(progress()->IsAttached(q));
    EXPECT_EQ(host.done, std::vector<TTransferItems*>{q});
    // three never started, so Cancel left no local copy of it.
    EXPECT_FALSE(fs::exists(server->local() / "three.bin"));
}

class RealViewer : public RealWindows {
protected:
    // Size is passed through as given; the test below uses 0 for a size not known beforehand.
    ui::TRemoteFile Remote(const std::string& name, int64_t size)
    {
        ui::TRemoteFile f;
        f.Host = "127.0.0.1";
        f.Port = server->port;
        f.UserName = server->user;
        f.Password = server->password;
        f.Folder = "/";
        f.Name = name;
        f.Size = size;
        return f;
    }
    void Preview(const ui::TRemoteFile& file)
    {
        // If the viewer page is already current, setting the same index would not change the tab,
        // so the preview is started directly; otherwise the switch to page 2 is relied on to start
        // it.
        manager->SetPreviewSelection(file, std::nullopt);
        auto* pages = inManager<QTabWidget>("MainPageControl");
        if (pages->currentIndex() == 2)
            manager->PreviewSelection();
        else
            pages->setCurrentIndex(2);
    }
};

TEST_F(RealViewer, HostTextAndHtmlFilesArePreviewedWithoutThePasswordAnywhere)
{
    StartServer();
    WriteAll(server->root() / "notes.txt", "Plain notes\nsecond line\n");
    WriteAll(server->root() / "page.html", "<html><body><h1>Remote heading</h1><p>para</p></body></html>");
    ui::TViewerPage* page = manager->Viewer();

    // 24 is the exact length of the two lines written above.
    Preview(Remote("notes.txt", 24));
    // Busy straight after Preview shows that the fetch runs in the background.
    EXPECT_TRUE(page->Busy());
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Text) << page->toPlainText().toStdString();
    EXPECT_TRUE(page->toPlainText().contains("second line"));
    EXPECT_EQ(page->ShownAddress().toStdString(),
              "ftp://viewer@127.0.0.1:" + std::to_string(server->port) + "/notes.txt");

    // 60 is the exact length of the page written above.
    Preview(Remote("page.html", 60));
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Html);
    EXPECT_TRUE(page->toPlainText().contains("Remote heading"));
    manager->show();
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    EXPECT_TRUE(manager->grab().save(dir + "/manager-viewer.png"));

    for (const QString& text : {page->ShownAddress(), page->toHtml(), page->documentTitle()})
        EXPECT_FALSE(text.contains(QString::fromStdString(server->password)));
    // Nothing the fetch wrote holds it either.
    for (const auto& entry : fs::recursive_directory_iterator(ui::ActionDownloadFolder().Path()))
        EXPECT_EQ(ReadAll(entry.path()).find(server->password), std::string::npos) << entry.path();

    // A file over the cap is refused, before or during the fetch.
    manager->Fetcher()->MaxBytes = 10;
    Preview(Remote("notes.txt", 24));
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Failed);
    // With size 0 nothing can be refused up front, so the cap must stop the fetch once more than
    // 10 bytes arrive.
    Preview(Remote("notes.txt", 0)); // size unknown beforehand
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Failed);
    EXPECT_TRUE(page->toPlainText().contains("too large")) << page->toPlainText().toStdString();
}

TEST_F(RealViewer, WebAddressesAreFetchedWithAGet)
{
    StartServer();
    WriteAll(server->root() / "web.html", "<html><body><p>Served over HTTP</p></body></html>");
    ui::TRemoteFile file;
    // Only HttpURL is set; the host, user and folder fields stay empty.
    file.HttpURL = "http://127.0.0.1:" + std::to_string(server->httpPort) + "/web.html";
    Preview(file);
    ui::TViewerPage* page = manager->Viewer();
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Html) << page->toPlainText().toStdString();
    EXPECT_TRUE(page->toPlainText().contains("Served over HTTP"));

    file.HttpURL = "http://127.0.0.1:" + std::to_string(server->httpPort) + "/missing.html";
    Preview(file);
    ASSERT_TRUE(page->WaitUntilIdle(15000));
    EXPECT_EQ(page->Shown(), ui::TViewerPage::TShown::Failed);
}

TEST_F(RealViewer, StoppingASlowFetchIsImmediateAndLeavesNoCopy)
{
    // At 64 KB/s the 4 MiB file takes about a minute, so the fetch is still running when it is
    // stopped.
    StartServer(64 * 1024);
    WriteAll(server->root() / "slow.txt", std::string(4 * 1024 * 1024, 'x'));
    ui::TViewerPage* page = manager->Viewer();
    Preview(Remote("slow.txt", 4 * 1024 * 1024));
    // The path is joined as a string, so this relies on Path() ending in a separator; a partial
    // copy appearing shows the fetch has begun writing.
    ASSERT_TRUE(
        enginetest::PumpUntil([&] { return fs::exists(ui::ActionDownloadFolder().Path() + "slow.txt"); }, 30000));
    EXPECT_TRUE(page->Busy());
    // No pumping between the stop and the checks, so the stop, the end of the fetch and the
    // removal of the partial copy must all happen within this call.
    manager->StopViewer();
    EXPECT_FALSE(page->Busy());
    EXPECT_FALSE(manager->Fetcher()->Running());
    EXPECT_FALSE(fs::exists(ui::ActionDownloadFolder().Path() + "slow.txt"));
}

} // namespace
} // namespace transferwindowstest
