// Folder, file and data commands against real FTP servers, in passive and active
// mode: every byte checked.
#include "EngineTestSupport.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "tests/support/FtpServerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <tuple>
#include <csignal>
#include <unistd.h>
#include <vector>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

// The seed alone fixes the content, so each size gets the same bytes on every run. Each character
// keeps only the low eight bits of a generator output. Size 0 gives an empty string.
std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

// Binary mode keeps every CR and LF byte, so the comparisons below are byte for byte with no
// line-end translation.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Binary mode, truncating. The temporary stream closes at the end of the statement, so the file is
// complete before the next command reads it.
void writeFile(const fs::path& p, const std::string& data)
{
    std::ofstream(p, std::ios::binary) << data;
}

using Param = std::tuple<ServerKind, bool>; // server, passive

// Each test gets a freshly started server of the parameter's kind, its own temporary local folder,
// and a component that is already logged in. Because of that login, the completion list already
// holds one entry when the test body starts.
class RealTransfer : public ::testing::TestWithParam<Param> {
protected:
    // It is declared before the other members, so it is destroyed after them: the settings come
    // back only once the component and the server are gone.
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    // A skip here also skips the test body. TearDown still runs, with no component and an empty
    // folder path.
    void SetUp() override
    {
        std::string why = RealFtpServer::UnavailableReason(std::get<0>(GetParam()));
        if (!why.empty())
            GTEST_SKIP() << why;
        enginetest::EnsureApp();
        // This is set before the component is made and logged in, so the login already waits up to
        // 15 s. The restorer member puts the old value back.
        SocketTimeOut = 15000;
        server = RealFtpServer::start(std::get<0>(GetParam()));
        // The process id and the counter keep the folder apart from concurrent test processes and
        // from earlier tests in this process, e.g. ostrand-transfer-4242-3.
        local = fs::temp_directory_path()
                / ("ostrand-transfer-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(local);
        c = std::make_unique<TFTPComponent>(); // ownerless: resumes without the probe
        enginetest::PointAt(*c, *server, server->user(), server->password());
        // The second parameter picks passive or active data connections for every command in the
        // test.
        c->Passive = std::get<1>(GetParam());
        r = std::make_unique<EventRecorder>(*c);
        // The handler keeps the last delivered listing and its folder. Each new listing replaces
        // the one before, and a test can reset it to tell whether a new one arrived.
        c->OnProcessList = [this](TFTPComponent*, const std::string& folder, std::unique_ptr<TRemoteListing> list) {
            listedFolder = folder;
            listing = std::move(list);
        };
        // This adds the first completion, so later indexes start at 1: in a download, the type
        // command is entry 1 and the transfer is entry 2.
        enginetest::LogIn(*c, *r);
    }
    // The component goes first, so no transfer still holds a file in the folder while it is
    // removed. The error_code overload keeps a missing folder from throwing.
    void TearDown() override
    {
        c.reset();
        std::error_code ec;
        fs::remove_all(local, ec);
    }

    // Runs the queued commands; true when the last one succeeded.
    bool run(size_t commands)
    {
        // The target counts from what has already completed. For example, after the login (1
        // completion), a download queues two commands, so the target is 3 and the result is that
        // of the third.
        size_t target = r->Completions.size() + commands;
        EXPECT_TRUE(r->WaitForCompletions(target, 60000)) << r->LogText();
        // After a failed wait the size check comes first, so a missing entry is never indexed.
        return r->Completions.size() >= target && r->Completions[target - 1].Success;
    }

    // This one counter is shared by every test instance in the process and only grows, so folder
    // names never repeat.
    static inline int counter = 0;
    std::unique_ptr<RealFtpServer> server;
    fs::path local;
    std::unique_ptr<TFTPComponent> c;
    std::unique_ptr<EventRecorder> r;
    std::string listedFolder;
    std::unique_ptr<TRemoteListing> listing;
};

TEST_P(RealTransfer, DownloadsAndUploadsEveryByte)
{
    // Around the engine's block size (256 KiB), small buffers and odd sizes.
    const size_t sizes[] = {0, 1, 4095, 4096, 4097, 65536, 262143, 262144, 262145, 2 * 262144 + 1, 3 * 1024 * 1024 + 7};
    // The seed goes up per size, so each file has its own content and a mix-up between files would
    // show.
    unsigned seed = 1;
    for (size_t size : sizes) {
        const std::string data = randomBytes(size, seed++);
        // The size in the name keeps every file distinct. The non-ASCII bytes test that names
        // reach the server unchanged.
        const std::string name = "down " + std::to_string(size) + " \xC3\xA9.bin";
        writeFile(server->root() / name, data);
        const fs::path target = local / name;
        // The fourth argument chooses the transfer type: elsewhere 1 sends TYPE A, 4 sends TYPE L
        // 8, and 2 sends TYPE I. A download completes twice, once for the type and once for the
        // transfer, hence run(2).
        c->Download("", name, target.string(), 2, 0);
        ASSERT_TRUE(run(2)) << size << r->LogText();
        ASSERT_TRUE(fs::exists(target)) << size;
        EXPECT_EQ(readFile(target) == data, true) << "download of " << size << " bytes";

        // UTF-8, and for vsftpd (which keeps names as bytes) a lone Latin-1 byte;
        // pyftpdlib decodes names as UTF-8 and would store another name.
        const std::string upName =
            "up " + std::to_string(size) + " \xC3\xBC" + (server->kind() == ServerKind::Vsftpd ? "\xE9" : "") + ".bin";
        // The file just downloaded and checked is uploaded back, so the upload is measured against
        // the same bytes.
        c->Upload(target.string(), "", upName, 2, 0);
        ASSERT_TRUE(run(2)) << size << r->LogText();
        EXPECT_EQ(readFile(server->root() / upName) == data, true) << "upload of " << size << " bytes";
    }
    // At least one of the transfers logged its summary line.
    EXPECT_TRUE(r->LogContains("Transferred "));
    EXPECT_EQ(r->Progress.back().first, 2);
}

TEST_P(RealTransfer, TheLocalTypeCarriesItsByteSizeAndMovesBytesUnchanged)
{
    // The random body has an arbitrary share of line-end bytes. The fixed tail makes sure CR LF, a
    // lone LF and a lone CR are all present and must come through unconverted.
    const std::string data = randomBytes(70000, 77) + "\r\n\n\r";
    writeFile(server->root() / "local-type.bin", data);
    c->Download("", "local-type.bin", (local / "local-type.bin").string(), 4, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    // Type argument 4 goes out as TYPE L 8.
    EXPECT_TRUE(r->LogHas("TYPE L 8", TLogType::Command)) << r->LogText();
    EXPECT_EQ(readFile(local / "local-type.bin") == data, true);
    c->Upload((local / "local-type.bin").string(), "", "local-type-up.bin", 4, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(readFile(server->root() / "local-type-up.bin") == data, true);
}

TEST_P(RealTransfer, AsciiModeKeepsLocalLineEndsBothWays)
{
    // Both servers store the file with LF line ends and send CR LF in ASCII mode.
    std::string text;
    // Every line ends in a lone LF, so the local file has no CR bytes at all.
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    writeFile(server->root() / "notes.txt", text);
    c->Download("", "notes.txt", (local / "notes.txt").string(), 1, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_TRUE(r->LogHas("TYPE A", TLogType::Command));
    // The server sends CR LF, so an exact match shows the download turned each CR LF back into LF.
    EXPECT_EQ(readFile(local / "notes.txt") == text, true);
    // The CR LF line ends make the data longer than the file: that is no news.
    EXPECT_EQ(r->LogText().find("more than the"), std::string::npos) << r->LogText();
    c->Upload((local / "notes.txt").string(), "", "notes-up.txt", 1, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    // On upload, LF is sent as CR LF, and the server stores LF again: the stored file must equal
    // the text.
    EXPECT_EQ(readFile(server->root() / "notes-up.txt") == text, true);
}

TEST_P(RealTransfer, ResumesBothWays)
{
    const std::string data = randomBytes(300000, 7);
    writeFile(server->root() / "big.bin", data);
    // The local file holds the first 100000 of the 300000 bytes. The resume asks for the remaining
    // 200000 and appends them.
    writeFile(local / "big.bin", data.substr(0, 100000));
    c->ResumeDownload("", "big.bin", (local / "big.bin").string(), 2, 300000, 100000);
    ASSERT_TRUE(run(2)) << r->LogText();
    // The REST offset is the local size given as the last argument.
    EXPECT_TRUE(r->LogHas("REST 100000", TLogType::Command));
    EXPECT_EQ(readFile(local / "big.bin") == data, true);

    writeFile(server->root() / "partial.bin", data.substr(0, 120000));
    // The server may run as its own user: let it append to the file the test made.
    fs::permissions(server->root() / "partial.bin", fs::perms::all);
    // The last argument, 120000, is the offset the upload starts from. The server appends local
    // bytes from 120000 on to its 120000-byte file.
    c->Upload((local / "big.bin").string(), "", "partial.bin", 2, 120000);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_TRUE(r->LogHas("REST 120000", TLogType::Command));
    EXPECT_EQ(readFile(server->root() / "partial.bin") == data, true);
}

TEST_P(RealTransfer, ResumesPastFourGigabytes)
{
    // Sparse files: only the last kilobyte is real data.
    const int64_t size = (int64_t(5) << 30) + 123;
    // The size is 5 GiB + 123 = 5368709243 and the resume point is 5368708243, both above
    // 4294967295, so offsets that passed through 32 bits would be cut.
    const int64_t partial = size - 1000;
    const std::string tail = randomBytes(1000, 11);
    {
        // Seeking past the end and then writing leaves a hole. Only the final 1000 bytes are
        // written.
        std::ofstream f(server->root() / "huge.bin", std::ios::binary);
        f.seekp(partial);
        f.write(tail.data(), tail.size());
    }
    // If the file did not come out at the full size, this file system cannot hold it as written,
    // and the test is skipped instead of failed.
    if (fs::file_size(server->root() / "huge.bin") != static_cast<uintmax_t>(size))
        GTEST_SKIP() << "no sparse files here";
    fs::resize_file(server->root() / "huge.bin", size);
    {
        // This creates an empty local file. The resize then fills it with zeros up to the resume
        // point.
        std::ofstream f(local / "huge.bin", std::ios::binary);
    }
    fs::resize_file(local / "huge.bin", partial);
    c->ResumeDownload("", "huge.bin", (local / "huge.bin").string(), 2, size, partial);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_TRUE(r->LogHas("REST " + std::to_string(partial), TLogType::Command));
    // The local file must grow to the full size. Only the tail is compared, since everything
    // before it is zeros on both sides.
    EXPECT_EQ(fs::file_size(local / "huge.bin"), static_cast<uintmax_t>(size));
    {
        std::ifstream f(local / "huge.bin", std::ios::binary);
        f.seekg(partial);
        std::string got(1000, '\0');
        f.read(got.data(), 1000);
        EXPECT_EQ(got == tail, true);
    }
    // And the other way: the server holds all but the last kilobyte.
    fs::resize_file(server->root() / "huge.bin", partial);
    fs::permissions(server->root() / "huge.bin", fs::perms::all);
    c->Upload((local / "huge.bin").string(), "", "huge.bin", 2, partial);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(fs::file_size(server->root() / "huge.bin"), static_cast<uintmax_t>(size));
    std::ifstream f(server->root() / "huge.bin", std::ios::binary);
    f.seekg(partial);
    std::string got(1000, '\0');
    f.read(got.data(), 1000);
    EXPECT_EQ(got == tail, true);
    // The temporary server copy is removed here, since TearDown only clears the local folder.
    fs::remove(server->root() / "huge.bin");
}

TEST_P(RealTransfer, FolderCommandsListingRenameDeleteAndChmod)
{
    c->GetCurrentFolder();
    ASSERT_TRUE(run(1));
    // Some servers send no usable folder to parse, so a logged 257 reply is also accepted.
    EXPECT_TRUE(r->HasEvent("Folder 0 /") || r->LogContains("257")) << r->LogText();

    c->CreateFolder("new dir", "");
    ASSERT_TRUE(run(1)) << r->LogText();
    EXPECT_TRUE(fs::is_directory(server->root() / "new dir"));
    // The event shows the component reported the folder command (kind 2) as done.
    EXPECT_TRUE(r->HasEvent("Folder 2 new dir ok"));

    writeFile(server->root() / "new dir" / "inside.txt", "hello");
    writeFile(server->root() / "a.txt", "12345");
    writeFile(local / "mode src.txt", "text\n");
    fs::permissions(server->root() / "new dir" / "inside.txt", fs::perms::all);
    c->SetCurrentFolder("new dir");
    ASSERT_TRUE(run(1));
    // Exactly one entry comes back, so the listing delivered holds only the file, with no entries
    // for the folder itself or its parent.
    c->List("/new dir", "*.*");
    ASSERT_TRUE(run(1)) << r->LogText();
    ASSERT_TRUE(listing);
    EXPECT_EQ(listedFolder, "/new dir");
    ASSERT_EQ(listing->Count(), 1) << r->LogText();
    EXPECT_EQ(listing->Strings(0), "inside.txt");
    // The entry size comes from the listing: "hello" is 5 bytes.
    EXPECT_EQ(listing->Objects(0)->Size, 5);
    EXPECT_TRUE(r->LogHas("LIST", TLogType::Command));

    // The component goes back to the root, so the relative names below refer to a.txt there.
    c->SetCurrentFolder("..");
    ASSERT_TRUE(run(1));
    c->Rename("a.txt", "b.txt", "");
    ASSERT_TRUE(run(1)) << r->LogText();
    EXPECT_TRUE(fs::exists(server->root() / "b.txt"));
    EXPECT_TRUE(r->HasEvent("Renamed a.txt b.txt"));

    c->ChangeAttributes("b.txt", 0x0004 | 0x0008 | 0x0020 | 0x0100); // 644
    // The result is not checked. b.txt was made by the test, not by the server's user, so the
    // server may refuse the change. Only the command text is checked.
    run(1);
    EXPECT_TRUE(r->LogHas("SITE CHMOD 644 b.txt", TLogType::Command));

    // A file the server's user owns (it uploaded it), in ASCII mode: the mode changes.
    c->Upload((local / "mode src.txt").string(), "", "mode.txt", 1, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_TRUE(r->LogHas("TYPE A", TLogType::Command));
    c->ChangeAttributes("mode.txt", 0x0004 | 0x0008 | 0x0020); // 640
    // The server's user owns this file, so this time the change must succeed and show on disk.
    ASSERT_TRUE(run(1)) << r->LogText();
    // The mask drops any bits beyond the nine permission bits before comparing with 640.
    EXPECT_EQ(fs::status(server->root() / "mode.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    c->Delete("b.txt");
    ASSERT_TRUE(run(1));
    EXPECT_FALSE(fs::exists(server->root() / "b.txt"));
    EXPECT_TRUE(r->HasEvent("Deleted b.txt"));

    // The file is removed first, so the folder is empty when the removal command goes out.
    fs::remove(server->root() / "new dir" / "inside.txt");
    c->RemoveFolder("new dir", "");
    ASSERT_TRUE(run(1)) << r->LogText();
    EXPECT_FALSE(fs::exists(server->root() / "new dir"));
}

TEST_P(RealTransfer, AListingIsParsedAsItArrivesAndStoppedPastALimit)
{
    // Many reads' worth of listing: every entry arrives, whatever the pieces.
    fs::create_directories(server->root() / "many");
    // 3000 entries make a listing that arrives over many reads, so entries split across reads must
    // be joined.
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        writeFile(server->root() / "many" / ("file number " + std::to_string(i) + ".txt"), std::to_string(i));
    c->SetCurrentFolder("many");
    ASSERT_TRUE(run(1)) << r->LogText();
    c->List("/many", "");
    ASSERT_TRUE(run(1)) << r->LogText();
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->Count(), kFiles);
    std::vector<std::string> names;
    for (int i = 0; i < listing->Count(); ++i) {
        names.push_back(listing->Strings(i));
        // Each file holds its own number as text. "file number " plus ".txt" is 16 characters, so
        // the name length minus 16 is the size: "file number 123.txt" has 19 characters and holds
        // 3 bytes.
        EXPECT_EQ(listing->Objects(i)->Size, static_cast<int64_t>(names.back().size() - 16)) << names.back();
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.front(), "file number 0.txt");
    // With 3000 entries and no duplicates after sorting, every file appears exactly once.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

    // The field holds a reference to the global setting, so the loop can lower it and put it back.
    // The message is the exact error text expected.
    struct Case {
        const char* what;
        std::atomic<int64_t>& setting;
        int64_t limit;
        std::string message;
    } cases[] = {
        {"entries", ListingEntryLimit, 100,
         "The listing was stopped after 100 entries: no real folder holds that many"},
        {"bytes", ListingByteLimit, 5000,
         "The listing was stopped after 5,000 bytes: no real folder's listing is that long"},
        {"line", ListingLineLimit, 30, "The listing was stopped: the server sent a line longer than any folder entry"},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The old value is kept and put back right after the stopped listing. The following full
        // listing then runs with the normal limit.
        const int64_t before = k.setting;
        k.setting = k.limit;
        // State from the previous case is cleared, so this case's checks see only its own results.
        listing.reset();
        r->Errors.clear();
        // The search below starts from this index, so a message left by an earlier case does not
        // count.
        const size_t events = r->Events.size();
        c->List("/many", "");
        EXPECT_FALSE(run(1));
        k.setting = before;
        // A listing stopped at a limit must not reach the handler, not even in part.
        EXPECT_FALSE(listing) << "a stopped listing is not delivered";
        EXPECT_EQ(r->Errors, std::vector<int>{ListingStoppedError});
        EXPECT_TRUE(std::find(r->Events.begin() + events, r->Events.end(),
                              "Error " + std::to_string(ListingStoppedError) + " " + k.message)
                    != r->Events.end())
            << r->LogText();
        // The connection goes on: the next listing comes whole.
        c->List("/many", "");
        // The listing after the stopped one must arrive whole, which shows the control connection
        // survived the stop.
        ASSERT_TRUE(run(1)) << r->LogText();
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->Count(), kFiles);
    }
}

TEST_P(RealTransfer, AFailedDownloadLeavesTheLocalFileAlone)
{
    writeFile(local / "keep.txt", "precious");
    // The download is aimed at an existing file while the server has no such file.
    c->Download("", "missing.txt", (local / "keep.txt").string(), 2, 0);
    EXPECT_FALSE(run(2));
    // The local file keeps its content after the failed download.
    EXPECT_EQ(readFile(local / "keep.txt"), "precious");
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
    // The failure is reported on the transfer itself, not on the type command before it.
    EXPECT_EQ(r->Completions.back().Command, TFTPCommand::Download);
}

namespace {
// Returns -1 when the file cannot be measured, e.g. before it exists, so a poll can wait for ">=
// 0".
int64_t sizeOf(const fs::path& p)
{
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? -1 : static_cast<int64_t>(n);
}

// The file is created empty and then grown, so 8 GiB of zeros exist without any being written.
void makeSparse(const fs::path& p, int64_t size)
{
    std::ofstream(p, std::ios::binary).close();
    fs::resize_file(p, static_cast<uintmax_t>(size));
}
} // namespace

TEST_P(RealTransfer, AbortInTheMiddleOfADownloadAndOfAnUpload)
{
    // Sparse files far larger than what moves before the abort lands.
    const int64_t size = int64_t(8) << 30;
    makeSparse(server->root() / "abort down.bin", size);
    c->Download("", "abort down.bin", (local / "abort down.bin").string(), 2, size);
    // The abort waits until more than 1 MiB (1048576 bytes) has arrived, so it lands mid-transfer.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return sizeOf(local / "abort down.bin") > (1 << 20); }, 20000))
        << r->LogText();
    const auto stopped = std::chrono::steady_clock::now();
    c->Abort();
    // Queued at once, as a folder opened right after the stop: it runs as soon as the
    // server has answered the stop.
    c->GetCurrentFolder();
    // Four completions: login 0, type 1, the aborted download 2 and the folder query 3.
    ASSERT_TRUE(r->WaitForCompletions(4, 20000)) << r->LogText();
    // The delay is printed for information only. No assertion depends on it.
    std::cout
        << "[ figures  ] " << testsupport::KindName(server->kind()) << ": the next command answered "
        << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped).count()
        << " ms after the stop\n";
    EXPECT_TRUE(r->LogHas("ABOR", TLogType::Command)) << "the server is told";
    EXPECT_EQ(r->Completions[3].Command, TFTPCommand::GetCurrentFolder);
    EXPECT_TRUE(r->Completions[3].Success) << r->LogText();
    // No time-out line means the queued command did not wait out the 15 s socket time-out.
    EXPECT_FALSE(r->LogContains("Operation timed out")) << r->LogText();
    EXPECT_EQ(r->Completions[2].Command, TFTPCommand::Download);
    EXPECT_FALSE(r->Completions[2].Success);
    EXPECT_TRUE(r->Completions[2].Aborted);
    EXPECT_TRUE(r->HasEvent("Abort"));
    EXPECT_TRUE(r->LogHas("Action aborted by user.", TLogType::Info));
    EXPECT_FALSE(r->LogHas("Unable to complete transfer", TLogType::Info));
    // The partial file is kept, shorter than the full size.
    EXPECT_LT(sizeOf(local / "abort down.bin"), size);
    EXPECT_EQ(r->Progress.back().first, 2);
    fs::remove(local / "abort down.bin");

    // The final reply of the aborted transfer was read: the next exchanges pair up.
    writeFile(server->root() / "after.txt", "still in step");
    // A plain download after the abort gets the right content only if each reply was read by its
    // own command.
    c->Download("", "after.txt", (local / "after.txt").string(), 2, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(readFile(local / "after.txt"), "still in step");

    makeSparse(local / "abort up.bin", size);
    // Completions are counted from here, since the counts above no longer start from the login.
    const size_t before = r->Completions.size();
    c->Upload((local / "abort up.bin").string(), "", "abort up.bin", 2, 0);
    ASSERT_TRUE(enginetest::PumpUntil([&] { return sizeOf(server->root() / "abort up.bin") > (1 << 20); }, 20000))
        << r->LogText();
    c->Abort();
    // Two completions are expected, the type and the aborted upload, and exactly two arrive, so
    // nothing extra ran.
    ASSERT_TRUE(r->WaitForCompletions(before + 2, 20000)) << r->LogText();
    EXPECT_EQ(r->Completions.size(), before + 2);
    // An upload started at offset 0 completes as a resume upload.
    EXPECT_EQ(r->Completions.back().Command, TFTPCommand::ResumeUpload);
    EXPECT_FALSE(r->Completions.back().Success);
    EXPECT_TRUE(r->Completions.back().Aborted);
    fs::remove(local / "abort up.bin");
    ASSERT_TRUE(enginetest::PumpUntil([&] { return sizeOf(server->root() / "abort up.bin") >= 0; }));
    // The server's file must be shorter than the source, which shows the abort stopped the upload
    // early.
    EXPECT_LT(sizeOf(server->root() / "abort up.bin"), size);
    fs::remove(server->root() / "abort up.bin");

    // An upload after the abort checks that the connection is still in step for data sent the
    // other way.
    c->Upload((local / "after.txt").string(), "", "after up.txt", 2, 0);
    ASSERT_TRUE(run(2)) << r->LogText();
    EXPECT_EQ(readFile(server->root() / "after up.txt"), "still in step");
}

// The processes of this server (found by the work folder on their command line)
// other than the one listening: the sessions. pyftpdlib serves every session
// from its listening process, which then is the one to go.
std::vector<pid_t> sessionProcesses(const RealFtpServer& server)
{
    // The root's parent folder appears on each of this server's command lines. It matches only
    // processes of this one server.
    const std::string marker = server.root().parent_path().string();
    std::vector<pid_t> all;
    // Every numeric entry in /proc is a running process. The other entries are skipped.
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // The command line is read raw, with its arguments separated by NUL bytes. A search for
        // the marker still finds it inside one argument.
        std::string cmdline = readFile(entry.path() / "cmdline");
        if (cmdline.find(marker) != std::string::npos)
            all.push_back(static_cast<pid_t>(std::stol(name)));
    }
    if (server.kind() == ServerKind::Pyftpdlib)
        return all;
    std::vector<pid_t> sessions;
    for (pid_t pid : all)
        if (getpgid(pid) != pid) // the listener leads its process group
            sessions.push_back(pid);
    return sessions;
}

TEST_P(RealTransfer, AServerThatDropsTheConnectionsMidTransferFailsTheDownload)
{
    const int64_t size = int64_t(8) << 30;
    makeSparse(server->root() / "dropped.bin", size);
    c->Download("", "dropped.bin", (local / "dropped.bin").string(), 2, size);
    // The kill waits until more than 1 MiB has arrived, so both connections are in the middle of
    // the transfer.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return sizeOf(local / "dropped.bin") > (1 << 20); }, 20000))
        << r->LogText();
    const auto sessions = sessionProcesses(*server);
    ASSERT_FALSE(sessions.empty());
    // SIGKILL lets the sessions send nothing more. Control and data connections drop together.
    for (pid_t pid : sessions)
        kill(pid, SIGKILL);
    // Three completions: login, type, and the failed download.
    ASSERT_TRUE(r->WaitForCompletions(3, 20000)) << r->LogText();
    EXPECT_EQ(r->Completions[2].Command, TFTPCommand::Download);
    EXPECT_FALSE(r->Completions[2].Success);
    // Not aborted: the failure came from the server, not from Abort.
    EXPECT_FALSE(r->Completions[2].Aborted);
    // Depending on how the loss shows, either the reset is logged as an error or the log reports a
    // short transfer.
    EXPECT_TRUE(r->LogHas("Connection reset by peer", TLogType::Error)
                || r->LogContains("The transfer ended at"))
        << r->LogText();
    EXPECT_LT(sizeOf(local / "dropped.bin"), size);
    // The bytes received before the loss stay on disk.
    EXPECT_GT(sizeOf(local / "dropped.bin"), 1 << 20) << "what arrived is kept for a resume";
    EXPECT_EQ(r->Progress.back().first, 2);
    // vsftpd's parent still gives a final reply, then closes: the next command finds
    // the connection gone.
    if (!r->HasEvent("Disconnect")) {
        // A command is sent to make the engine find that the control connection is gone. It is the
        // fourth completion.
        c->NoOp();
        ASSERT_TRUE(r->WaitForCompletions(4, 20000)) << r->LogText();
    }
    EXPECT_TRUE(r->HasEvent("Disconnect")) << r->LogText();
    EXPECT_FALSE(c->Connected());
}

// Four runs: each of the two servers, once passive and once active.
INSTANTIATE_TEST_SUITE_P(Servers, RealTransfer,
                         ::testing::Combine(::testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // The run name joins the server name and the mode, e.g. the server's
                             // name followed by "Passive".
                             return std::string(testsupport::KindName(std::get<0>(info.param)))
                                    + (std::get<1>(info.param) ? "Passive" : "Active");
                         });

} // namespace
