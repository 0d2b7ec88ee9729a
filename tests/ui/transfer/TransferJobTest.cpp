// Transfer jobs without a widget: panes stand in through the job's interfaces, so
// a pane can go in the middle of a question and the job's end can be counted.
// The action downloads fetch from a real server on loopback.
#include "ui/session/FTPHostConnection.h"
#include "ui/transfer/ActionDownloadJob.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/transfer/TransferJob.h"
#include "ui/transfer/TransferOptions.h"

#include "tests/platform/config/TempFolder.h"
#include "tests/support/EventPump.h"
#include "tests/support/FtpServerFixture.h"
#include "tests/support/IdleHostConnection.h"
#include "tests/ui/transfer/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ui;
namespace fs = std::filesystem;
using testsupport::RealFtpServer;
using testsupport::ScriptedPrompts;
using testsupport::ServerKind;
using testsupport::TempFolder;

namespace {

// Makes one QCoreApplication per process and never deletes it; argc and argv are static because
// QCoreApplication keeps references to them for its whole life.
void EnsureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "transfer_job_test";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

void WriteFile(const fs::path& Path, const std::string& Text)
{
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(Path, std::ios::binary) << Text;
}

std::string ReadFile(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    // Reads the whole file in binary; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A connection that is up and records the downloads asked of it; none ever ends.
class TRecordingConnection : public TIdleHostConnection {
public:
    // Records only the remote name and never reports back, so any download the job starts stays
    // open for the rest of the test.
    void Download(const std::string&, const std::string& RemoteFile, const std::string&, uint8_t, int64_t,
                  std::shared_ptr<engine::TCommandListener>) override
    {
        Downloads.push_back(RemoteFile);
    }
    std::vector<std::string> Downloads;
};

// One folder of named files, as a pane shows it.
class TFakePane : public QObject, public ITransferJobPane {
public:
    TFakePane(std::string Folder, std::vector<std::string> Files) : FFolder(std::move(Folder)), FFiles(std::move(Files))
    {}
    QObject* JobObject() override { return this; }
    engine::TTransferDestView* JobDestView() override { return nullptr; }
    const TOptions& Options() const override { return FOptions; }
    std::string GetFolder() override { return FFolder; }
    char Seperator() const override { return '/'; }
    // Every item gets the same size and date and a path of folder plus name, in the order the
    // names were given.
    TPaneSelection TakeSelection() const override
    {
        TPaneSelection selection;
        for (const std::string& name : FFiles) {
            TPaneItemId id;
            id.Folder = FFolder;
            id.Name = name;
            id.Path = FFolder + name;
            id.Size = 3;
            id.Date = 40000;
            selection.push_back(id);
        }
        return selection;
    }
    // Items always count as still listed, and every folder change reports failure.
    bool StillListed(const TPaneItemId&) const override { return true; }
    bool ChangeFolder(const std::string&) override { return false; }
    bool ChangeFolderAndWait(const std::string&) override { return false; }
    void SelectAll() override {}
    // Row queries read the same names with the same fixed size and date, and no row is a folder.
    int RowCount() const override { return static_cast<int>(FFiles.size()); }
    std::string GetItemName(int Item) const override { return FFiles[Item]; }
    bool IsFolder(int) const override { return false; }
    int64_t GetItemSize(int) const override { return 3; }
    double GetItemDate(int) const override { return 40000; }

private:
    std::string FFolder;
    std::vector<std::string> FFiles;
    TOptions FOptions;
};

// A host pane: its rows are the pane's, and it records what the job asks of it.
class TFakeHost : public TFakePane, public ITransferJobHost {
public:
    TFakeHost(THostConnection& Connection, std::vector<std::string> Files)
        : TFakePane("/in/", std::move(Files)),
          FConnection(Connection)
    {}
    ITransferJobPane& JobPane() override { return *this; }
    THostConnection& Connection() const override { return FConnection; }
    // Hands the pane's folder on unchanged, so /in/ is the path used on the server.
    std::string RemoteFolderPath(const std::string& Folder) const override { return Folder; }
    // Log lines, queued items and building steps all go into Calls, so the tests can compare the
    // order in which the job used the host.
    void AddLog(const std::string& Message, engine::TLogType) override { Calls.push_back("log " + Message); }
    std::string LastErrorLine() const override { return {}; }
    void TellDownloadLeftOut(const std::string& Name, const std::string&) override
    {
        Calls.push_back("left out " + Name);
    }
    std::vector<std::string> ShownListingLeftOutNames() const override { return {}; }
    unsigned FailureCount() const override { return 0; }
    void ReportJobState(int) override {}
    void Pump() override {}
    bool UploadsShownFilesOnly() const override { return false; }
    void BeginBuilding(bool) override { Calls.push_back("begin"); }
    void EndBuilding() override { Calls.push_back("end"); }
    bool ListForWalk(const std::string&) override { return false; }
    bool AddToQueue(std::unique_ptr<engine::TTransferItem> Item) override
    {
        Calls.push_back("queue " + Item->SourceName);
        return true;
    }
    void StartQueue() override { Calls.push_back("start queue"); }
    // The connection is free only between a take and a give back.
    bool ConnectionFreeForActions() const override { return !Taken; }
    void TakeConnectionForActions(TTransferReason) override
    {
        Taken = true;
        Calls.push_back("take");
    }
    void GiveConnectionBackFromActions() override
    {
        Taken = false;
        Calls.push_back("give back");
    }
    // Only direction and folder are set; the log-in stays default.
    TTransferBatch TransferBatch(uint8_t Direction, const std::string& DestFolder, engine::TTransferDestView*,
                                 engine::TTransferDestView*) override
    {
        TTransferBatch batch;
        batch.Direction = Direction;
        batch.DestFolder = DestFolder;
        return batch;
    }

    std::vector<std::string> Calls; // in order
    bool Taken = false;

private:
    THostConnection& FConnection;
};

// Answers Yes to every question; before the Nth, runs Before (a pane goes).
class TPromptsThat : public ITransferPrompts {
public:
    TPromptsThat(int N, std::function<void()> Before) : FN(N), FBefore(std::move(Before)) {}
    int AskRestart(const TFileFacts&) override { return Ask(); }
    int AskOverwrite(const TFileFacts&, bool) override { return Ask(); }
    int Asked = 0;

private:
    // Answers every question Yes; on the Nth question the callback runs first, so the pane goes
    // while the question is still open and the job gets its answer afterwards.
    int Ask()
    {
        if (++Asked == FN && FBefore)
            FBefore();
        return platform::mrYes;
    }
    int FN;
    std::function<void()> FBefore;
};

class TransferJob : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
    // Each test gets its own local temporary folder.
    TempFolder local;
};

TEST_F(TransferJob, APaneThatGoesDuringADownloadQuestionEndsTheWalkWhereItIs)
{
    // Each of the three files is already in the local folder, so each is asked about.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(fs::path(local.path()) / name, "old");
    const std::string target = local.path().string() + "/";
    struct TCase {
        const char* who;
        std::vector<std::string> calls; // what the host heard, in order
    };
    const TCase cases[] = {
        // The destination pane went: the walk stops, the batch built so far goes to the queue.
        {"dest", {"begin", "queue a.txt", "end", "start queue"}},
        // The host pane went: nothing more is done for it.
        {"host", {"begin", "queue a.txt"}},
    };
    // Each case makes its own connection, host, destination pane and decider, so the first case's
    // state never reaches the second.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.who);
        TRecordingConnection connection;
        auto host = std::make_unique<TFakeHost>(connection, std::vector<std::string>{"a.txt", "b.txt", "c.txt"});
        // The destination pane lists nothing of its own.
        auto dest = std::make_unique<TFakePane>(target, std::vector<std::string>{});
        std::vector<std::string> heard;
        // heard is copied just before the host may be destroyed, because after that its Calls
        // can't be read.
        TPromptsThat prompts(2, [&] {
            heard = host->Calls;
            if (std::string(c.who) == "host")
                host.reset();
            else
                dest.reset();
        });
        // The first question's Yes queues a.txt; the pane goes on the second, about b.txt.
        TTransferDecider decider(DecisionOptionsFrom(TOptions()), prompts);
        TTransferJob job(*host, decider);
        // The destination is passed by pointer and the selection comes from the host.
        job.Download(dest.get(), target, host->TakeSelection());
        EXPECT_EQ(prompts.Asked, 2) << "no question after the pane went";
        // If the host survived, its Calls show the batch built so far was still handed on and the
        // job ended; otherwise the job ends abandoned with only the calls heard before.
        if (host) {
            EXPECT_EQ(host->Calls, c.calls);
            EXPECT_EQ(job.State(), TTransferJob::TState::Ended);
        } else {
            EXPECT_EQ(heard, c.calls);
            EXPECT_EQ(job.State(), TTransferJob::TState::Abandoned);
        }
    }
}

TEST_F(TransferJob, AHostThatGoesDuringAnUploadQuestionHearsNothingMore)
{
    const std::string source = local.path().string() + "/";
    for (const char* name : {"a.txt", "b.txt"})
        WriteFile(fs::path(source) / name, "new");
    TRecordingConnection connection;
    // The server's folder holds both names: each upload asks before replacing.
    auto host = std::make_unique<TFakeHost>(connection, std::vector<std::string>{"a.txt", "b.txt"});
    TFakePane from(source, {"a.txt", "b.txt"});
    std::vector<std::string> heard;
    // The host goes on the first question, before any item was queued.
    TPromptsThat prompts(1, [&] {
        heard = host->Calls;
        host.reset();
    });
    TTransferDecider decider(DecisionOptionsFrom(TOptions()), prompts);
    TTransferJob job(*host, decider);
    job.Upload(from);
    EXPECT_EQ(prompts.Asked, 1);
    // Only the start of building was heard: no item, no end and no queue start.
    EXPECT_EQ(heard, std::vector<std::string>{"begin"});
    EXPECT_EQ(job.State(), TTransferJob::TState::Abandoned);
}

TEST_F(TransferJob, AnActionDownloadWhosePaneGoesDuringItsQuestionFetchesNothing)
{
    WriteFile(fs::path(local.path()) / "a.txt", "old");
    TRecordingConnection connection;
    auto host = std::make_unique<TFakeHost>(connection, std::vector<std::string>{"a.txt", "b.txt"});
    // The job is shared so a weak pointer can show when it is destroyed.
    auto job = std::make_shared<TActionDownloadJob>(*host, TTransferReason::DownloadNow);
    int ended = 0;
    job->OnEnded = [&](const std::vector<std::string>&, TTransferReason) { ++ended; };
    // On the first question, about the existing a.txt, both the host and the last outside
    // reference to the job go.
    TPromptsThat prompts(1, [&] {
        host.reset();
        job.reset(); // the pane let go of its job as it went
    });
    TTransferDecider decider(DecisionOptionsFrom(TOptions()), prompts);
    const std::weak_ptr<TActionDownloadJob> watch = job;
    TActionDownloadJob* const running = job.get();
    EXPECT_FALSE(running->Start(host->TakeSelection(), local.path().string() + "/", decider));
    EXPECT_TRUE(watch.expired()) << "the job went once its own step was over";
    EXPECT_EQ(prompts.Asked, 1);
    EXPECT_TRUE(connection.Downloads.empty()) << "b.txt is not fetched for a pane that went";
    // OnEnded never runs for the abandoned job.
    EXPECT_EQ(ended, 0);
}

class ActionDownloadJobServer : public TransferJob {
protected:
    // Each test gets a fresh pyftpdlib server with in/a.txt and in/b.txt and a connection logged
    // in through TFTPHostConnection, or is skipped when the server can't run.
    void SetUp() override
    {
        TransferJob::SetUp();
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        fs::permissions(server->root(), fs::perms::all);
        fs::create_directory(server->root() / "in");
        WriteFile(server->root() / "in" / "a.txt", "alpha");
        WriteFile(server->root() / "in" / "b.txt", "beta");
        owner = std::make_unique<QObject>();
        connection = std::make_unique<TFTPHostConnection>(owner.get());
        connection->SetPassive(true);
        bool loggedIn = false;
        connection->OnLoggedIn = [&] { loggedIn = true; };
        engine::TLoginRecord login;
        login.Host = server->host();
        login.Port = server->port();
        login.UserName = server->user();
        login.Password = server->password();
        connection->LoginWith(login);
        // Events are pumped until the log-in handler runs; on failure the server's log is shown.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return loggedIn; })) << server->log();
        // loggedIn is local to SetUp, so the handler that writes it is cleared once the log-in has
        // been seen.
        connection->OnLoggedIn = nullptr;
    }
    void TearDown() override
    {
        // The connection goes before its owner object, and posted events are then run so nothing
        // from the teardown is left pending.
        connection.reset();
        owner.reset();
        testsupport::PumpPosted();
    }
    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TFTPHostConnection> connection;
};

TEST_F(ActionDownloadJobServer, FetchesEachFileInTurnAndReportsTheEndOnce)
{
    // The missing file fails between two that arrive; the batch goes on past it.
    TFakeHost host(*connection, {"a.txt", "missing.txt", "b.txt"});
    // DownloadNow is the reason here, and the end handler checks that it comes back unchanged.
    auto job = std::make_shared<TActionDownloadJob>(host, TTransferReason::DownloadNow);
    std::vector<std::vector<std::string>> ends;
    job->OnEnded = [&](const std::vector<std::string>& Files, TTransferReason Reason) {
        EXPECT_EQ(Reason, TTransferReason::DownloadNow);
        EXPECT_FALSE(host.Taken) << "the connection is given back before the files are reported";
        ends.push_back(Files);
    };
    ScriptedPrompts prompts;
    TTransferDecider decider(DecisionOptionsFrom(TOptions()), prompts);
    const std::string target = local.path().string() + "/";
    // A started batch takes the connection at once, so a second Start on the same job is refused
    // while it runs.
    ASSERT_TRUE(job->Start(host.TakeSelection(), target, decider));
    EXPECT_TRUE(host.Taken);
    EXPECT_FALSE(job->Start(host.TakeSelection(), target, decider)) << "one batch at a time";
    // Pumps until the end is reported; the Stop and the further pump after it show that no second
    // report comes.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !ends.empty(); })) << server->log();
    job->Stop(); // after its end: nothing more
    testsupport::PumpPosted();
    ASSERT_EQ(ends.size(), 1u);
    // Only the two files that arrived are reported, as local paths in selection order.
    EXPECT_EQ(ends[0], (std::vector<std::string>{target + "a.txt", target + "b.txt"}));
    EXPECT_EQ(ReadFile(target + "a.txt"), "alpha");
    EXPECT_EQ(ReadFile(target + "b.txt"), "beta");
    // No queue call appears: the files are not put on the host's queue, and the only log line is
    // for the failed file.
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"take", "log \"missing.txt\" was not fetched.", "give back"}));
    EXPECT_EQ(job->State(), TActionDownloadJob::TState::Ended);
}

TEST_F(ActionDownloadJobServer, StoppedWhileFetchingItEndsOnceAndTheLateEndReachesNobody)
{
    TFakeHost host(*connection, {"a.txt", "b.txt"});
    auto job = std::make_shared<TActionDownloadJob>(host, TTransferReason::Open);
    int ended = 0;
    job->OnEnded = [&](const std::vector<std::string>&, TTransferReason) { ++ended; };
    ScriptedPrompts prompts;
    TTransferDecider decider(DecisionOptionsFrom(TOptions()), prompts);
    ASSERT_TRUE(job->Start(host.TakeSelection(), local.path().string() + "/", decider));
    // Stop ends the job at once and gives the connection back, without waiting for the first
    // download.
    job->Stop(); // before the first download's end arrives
    // State reads Ended straight after Stop, not only after the download's end.
    EXPECT_EQ(job->State(), TActionDownloadJob::TState::Ended);
    EXPECT_FALSE(host.Taken);
    // The first download's own end still comes from the connection: it waits for it,
    // and a second listing after it shows the connection has moved on.
    bool listed = false;
    connection->OnProcessList = [&](const std::string&, std::unique_ptr<engine::TRemoteListing>) { listed = true; };
    connection->List("/in/", "");
    ASSERT_TRUE(testsupport::PumpUntil([&] { return listed; })) << server->log();
    EXPECT_EQ(ended, 0) << "nothing arrived before the stop, so nothing is reported";
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"take", "log \"a.txt\" was not fetched.", "give back"}))
        << "counted failed once, the second file never started, the connection given back once";
}

} // namespace
