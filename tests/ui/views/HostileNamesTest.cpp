// Names a server lists that would reach outside the chosen folder: a download of
// the whole selection writes only inside the target folder, and folders whose
// names are not usable local names are neither entered nor made.
#include "engine/core/EngineSettings.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/support/ScriptedFtpServer.h"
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
#include <set>

using namespace ui;
using testsupport::ScriptedFtpServer;
namespace fs = std::filesystem;

namespace {

// The first PWD reply is /pub and every later one a path through "..". The first LIST offers files
// named with "..", a leading slash and a backslash, and two hostile folders; every later LIST, the
// listing of a folder entered, offers a file two levels up. Rules marked "once" answer a single
// time.
const char* const HostileScript = R"J({"welcome": ["220 Ready."], "rules": [
    {"match": "USER ", "reply": ["331 Password required."]},
    {"match": "PASS ", "reply": ["230 Logged in."]},
    {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
    {"match": "PWD", "reply": ["257 \"/pub\" is the current directory."], "once": true},
    {"match": "PWD", "reply": ["257 \"/pub/../inside\" is the current directory."]},
    {"match": "CWD ", "reply": ["250 OK."]},
    {"match": "REST ", "reply": ["350 Restarting."]},
    {"match": "TYPE ", "reply": ["200 Type set."]},
    {"match": "PORT ", "port": true, "reply": ["200 PORT command successful."]},
    {"match": "PASV", "pasv": true},
    {"match": "LIST", "reply": ["150 Listing."],
     "data": {"send": "-rw-r--r-- 1 u g 5 Jan 01 2024 ../escape\r\n-rw-r--r-- 1 u g 5 Jan 01 2024 /tmp/ostrand-abs-name\r\n-rw-r--r-- 1 u g 5 Jan 01 2024 ..\r\n-rw-r--r-- 1 u g 5 Jan 01 2024 back\\slash.txt\r\n-rw-r--r-- 1 u g 5 Jan 01 2024 ok.txt\r\ndrwxr-xr-x 2 u g 0 Jan 01 2024 ../inside\r\ndrwxr-xr-x 2 u g 0 Jan 01 2024 up/..\r\n"},
     "final": ["226 Done."], "once": true},
    {"match": "LIST", "reply": ["150 Listing."],
     "data": {"send": "-rw-r--r-- 1 u g 5 Jan 01 2024 ../../deep-escape\r\n"}, "final": ["226 Done."]},
    {"match": "RETR ", "reply": ["150 Sending."], "data": {"size": 5}, "final": ["226 Done."]},
    {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},
    {"match": "NOOP", "reply": ["200 OK"]}]})J";

// Gathers every path at any depth under Folder, relative to it, so a stray file beside the target
// or deeper shows as an extra member of the set.
std::set<std::string> Entries(const fs::path& Folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(Folder))
        names.insert(fs::relative(e.path(), Folder).string());
    return names;
}

TEST(HostileNames, DownloadsStayInsideTheChosenFolder)
{
    testsupport::ShortEngineWaits();
    // The absolute name may already exist from an earlier run, so the later check compares against
    // this instead of expecting absence.
    const bool absBefore = fs::exists("/tmp/ostrand-abs-name");
    QTemporaryDir temp;
    // Outer holds only the target folder, so anything written outside the target shows up when
    // outer is listed.
    const fs::path outer(temp.path().toStdString());
    fs::create_directories(outer / "target");
    auto server = ScriptedFtpServer::start(HostileScript);
    // The page owns both views through Qt parenting and deletes them when the test ends.
    QWidget page;
    new QVBoxLayout(&page);
    auto* host = new THostView(&page);
    auto* local = new TLocalView(&page);
    host->Connect(server->host(), server->port(), "alice", "secret", "", "", "");
    ASSERT_TRUE(testsupport::WaitListingShown(*host));
    ASSERT_TRUE(local->ChangeFolderAndWait((outer / "target").string()));
    host->SelectAll();
    // Seven entries are listed, and some may be left out of the selection; five or more must still
    // be selected for the transfer to mean anything.
    ASSERT_GE(host->SelectedItems().size(), 5u);
    ASSERT_TRUE(host->TransferTo(local));
    // The queue is finished once nothing is pending or busy; the wait gives up after 20 seconds
    // and fails the test.
    engine::TTransferItems* queue = EngineQueueOf(host->GetTransferItems());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) == 0 && queue->GetStateCount(engine::isBusy) == 0; },
        20000));

    // Each file under the last part of its name, inside the target; nothing beside it.
    EXPECT_EQ(Entries(outer),
              (std::set<std::string>{"target", "target/escape", "target/ostrand-abs-name", "target/slash.txt",
                                     "target/ok.txt", "target/inside", "target/inside/deep-escape"}));
    // The entry named with a leading slash must never reach the real /tmp.
    EXPECT_EQ(fs::exists("/tmp/ostrand-abs-name"), absBefore);
    // A folder named "up/.." has no usable local name: it is neither entered nor made.
    for (const std::string& line : server->received())
        EXPECT_EQ(line.find("up/.."), std::string::npos) << line;
    // The log is joined into one string so one search can show that the refused folder was
    // reported.
    std::string log;
    for (int i = 0; i < host->LogEntries().Count(); ++i)
        log += host->LogEntries().Strings(i) + "\n";
    EXPECT_NE(log.find("up/.."), std::string::npos) << log;
}

} // namespace
