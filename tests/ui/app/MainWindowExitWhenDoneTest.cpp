// "-x" in the window itself against pyftpdlib on loopback: a run with nothing to
// transfer closes the window once its connection has listed the folder, also
// when the connection was chosen in the site manager; one that fails to log in
// closes it too, as a failed run.
#include "MainWindowFixture.h"

#include "tests/support/FtpServerFixture.h"
#include "engine/core/FTPComponent.h"
#include "engine/core/FTPThread.h"
#include "ui/dialogs/SiteManagerDialog.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTimer>
#include <QLineEdit>

#include <algorithm>
#include <filesystem>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

std::string ReadFile(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

class MainWindowExitWhenDone : public MainWindowTest {
protected:
    // "-x" alone, or with this server as the host to connect to.
    void Start(bool WithHost, bool ShowManager, bool RightPassword = true)
    {
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        // Before anything connects: a connection begun early may ask for them at once.
        for (const std::string& folder : serverFolders)
            std::filesystem::create_directories(server->root() / folder);
        password = RightPassword ? server->password() : "not-" + server->password();
        arguments = {"-x"};
        if (WithHost)
            arguments = {"-c", "127.0.0.1:" + std::to_string(server->port()), "-u", server->user(), "-p", password,
                         "-x"};
        if (WithHost && !hostFolder.empty())
            arguments.insert(arguments.end(), {"-h", hostFolder});
        showManager = ShowManager;
        ownAnswerer = true;
        connectionSettings = "Retries=1\n"; // a refused log-in is not tried again
        previous = platform::SetMessageAnswerer([this](const platform::MessageRequest& r) -> int {
            asked.push_back(r.text);
            if (auto* manager = qobject_cast<TfrmManager*>(r.dialog)) {
                manager->cbAnonymous->setChecked(false);
                manager->editHost->setText(QString::fromStdString(server->host()));
                manager->editPort->setText(QString::number(server->port()));
                manager->editUser->setText(QString::fromStdString(server->user()));
                manager->editPassword->setText(QString::fromStdString(password));
                return platform::mrOk;
            }
            return platform::mrNo;
        });
        MainWindowTest::SetUp();
    }
    void SetUp() override {}
    void TearDown() override
    {
        MainWindowTest::TearDown();
        if (server)
            platform::SetMessageAnswerer(previous);
    }
    bool Closes()
    {
        return QTest::qWaitFor([&] { return !window->isVisible(); }, 20000);
    }

    // The lines of the window's log list that begin with Start.
    std::vector<std::string> LogLines(const std::string& Start) const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < window->LogList()->count(); ++i) {
            const std::string line = window->LogList()->item(i)->text().toStdString();
            if (line.rfind(Start, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    std::string hostFolder;                 // "-h" when not empty
    std::vector<std::string> serverFolders; // made on the server before the run starts
    std::unique_ptr<RealFtpServer> server;
    std::string password;
    platform::MessageAnswerer previous;
    std::vector<std::string> asked;
};

TEST_F(MainWindowExitWhenDone, NothingToTransferClosesAfterTheFirstListing)
{
    Start(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CurrentHostView()->Connected(); }, 20000)) << server->log();
    ASSERT_TRUE(Closes()) << server->log();
    EXPECT_TRUE(window->AllTransfersSucceeded());
    EXPECT_NE(ReadFile(home.filePath(QStringLiteral("o.ini"))).find("QuickDisconnect=0"), std::string::npos);
    // The window closed with the run's connection still logged in and idle: it logs
    // out after, with "QUIT" (quick disconnects are off).
    EXPECT_TRUE(window->CurrentHostView()->Connected());
    std::vector<QString> lines;
    QObject::connect(window.get(), &TfrmMain::logLineAdded, [&](const QString& Line, int) { lines.push_back(Line); });
    window->LogOutAfterRun();
    EXPECT_FALSE(window->CurrentHostView()->Connected());
    EXPECT_NE(std::find(lines.begin(), lines.end(), QStringLiteral("QUIT")), lines.end());
}

TEST_F(MainWindowExitWhenDone, TheCommandLinesConnectionStartsAheadOfWorkQueuedBeforeItAndReportsToTheWindow)
{
    // Work the window queued before its first showing (a first folder's listing,
    // its layouts) runs after the command line's connection has begun, so the
    // log-in's wait on the server covers that work.
    bool queuedWorkRan = false, connectingThen = false;
    beforeShow = [&] {
        QTimer::singleShot(0, window.get(), [&] {
            queuedWorkRan = true;
            THostView* pane = window->CurrentHostView();
            connectingThen = pane && (pane->Animating || pane->Connection().Busy() || pane->Connected());
        });
    };
    Start(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queuedWorkRan; }, 20000));
    EXPECT_TRUE(connectingThen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CurrentHostView()->Connected(); }, 20000)) << server->log();
    SaveScreenshot(QStringLiteral("command-line-connected"));
    // The log-in's lines and states still reach the window, and the run ends as before.
    ASSERT_TRUE(Closes()) << server->log();
    EXPECT_TRUE(window->AllTransfersSucceeded());
    bool loggedInLine = false;
    for (int i = 0; i < window->LogList()->count(); ++i)
        loggedInLine |= window->LogList()->item(i)->text().startsWith(QStringLiteral("230"));
    EXPECT_TRUE(loggedInLine);
}

TEST_F(MainWindowExitWhenDone, TheCommandLinesLogInEndsBeforeTheWindowIsMadeAndThePaneHearsAllOfIt)
{
    // The program begins the connection before it builds the window: here the
    // server has let it in before the window exists at all. The pane takes that
    // connection over and hears the whole log-in as it would have from its own.
    beginEarly = true;
    THostConnection* early = nullptr;
    bool loggedInBeforeWindow = false;
    beforeWindow = [&] {
        ASSERT_NE(begun, nullptr);
        early = begun->Connection.get();
        loggedInBeforeWindow = QTest::qWaitFor([&] { return early->LoggedIn() && !early->Busy(); }, 20000);
    };
    std::unique_ptr<QSignalSpy> states;
    beforeShow = [&] {
        states = std::make_unique<QSignalSpy>(window.get(), &TfrmMain::hostStateReported);
        EXPECT_EQ(window->LogList()->count(), 0) << "nothing of the connection is shown before the pane has it";
    };
    Start(true, false);
    ASSERT_TRUE(loggedInBeforeWindow) << server->log();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CurrentHostView()->Connected(); }, 20000)) << server->log();
    EXPECT_EQ(&window->CurrentHostView()->Connection(), early) << "the pane took the begun connection over";
    std::vector<int> reported;
    for (const auto& s : *states)
        reported.push_back(s.at(1).toInt());
    ASSERT_TRUE(Closes()) << server->log();
    EXPECT_TRUE(window->AllTransfersSucceeded());
    for (const auto& s : *states)
        reported.push_back(s.at(1).toInt());
    // The states the run's end watches for, in their order: connected, then logged in.
    const auto connected = std::find(reported.begin(), reported.end(), usTcpConnected);
    const auto loggedIn = std::find(reported.begin(), reported.end(), usLoggedIn);
    EXPECT_NE(connected, reported.end());
    EXPECT_NE(loggedIn, reported.end());
    EXPECT_LT(connected, loggedIn);
    // The log-in's lines, from the first on, in the window's log list.
    std::vector<std::string> lines;
    for (int i = 0; i < window->LogList()->count(); ++i)
        lines.push_back(window->LogList()->item(i)->text().toStdString());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Attempting to connect", 0), 0u) << lines.front();
    const auto user =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("USER ", 0) == 0; });
    const auto ok =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("230", 0) == 0; });
    EXPECT_NE(user, lines.end());
    EXPECT_NE(ok, lines.end());
    EXPECT_LT(user, ok);
}

TEST_F(MainWindowExitWhenDone, TheCommandLinesHostFolderIsAskedForOnceWhenTheLogInEndsBeforeOrAfterTheWindow)
{
    // The connection begun before the window asks for the "-h" folder behind its
    // log-in; the pane takes those replies as its own first folder change, whether
    // they came before the window was made or come after. A folder the server
    // refuses leaves the pane in the folder the server starts in, as before.
    struct Case {
        const char* what;
        std::string folder;
        bool answeredBeforeWindow;
        std::string shown; // the pane's folder once the run has listed it
    };
    const Case cases[] = {
        {"a folder answered before the window is made", "/sub", true, "/sub/"},
        {"a folder answered once the window is there", "/sub", false, "/sub/"},
        {"a folder the server refuses", "/missing", true, "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        hostFolder = c.folder;
        serverFolders = {"sub"};
        beginEarly = true;
        beforeWindow = [&] {
            ASSERT_NE(begun, nullptr);
            if (!c.answeredBeforeWindow)
                return;
            engine::TFTPComponent* early = begun->Connection->Component();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return early->LoggedIn.load() && early->Thread()->Queue.Count() == 0 && !early->Busy(); },
                20000));
        };
        Start(true, false);
        ASSERT_TRUE(Closes()) << server->log();
        EXPECT_TRUE(window->AllTransfersSucceeded());
        THostView* pane = window->CurrentHostView();
        EXPECT_EQ(pane->GetFolder(), c.shown);
        EXPECT_EQ(LogLines("CWD "), std::vector<std::string>{"CWD " + c.folder + "/"});
        EXPECT_EQ(LogLines("PWD").size(), 1u);
        EXPECT_EQ(LogLines("LIST").size(), 1u) << "the pane listed the folder it was told";
    }
}

TEST_F(MainWindowExitWhenDone, AFailedLogInBegunBeforeTheWindowClosesAsAFailedRun)
{
    beginEarly = true;
    beforeWindow = [&] {
        ASSERT_NE(begun, nullptr);
        // Refused before the window is made: the pane still hears of it.
        THostConnection* early = begun->Connection.get();
        bool seenConnected = false;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                seenConnected |= early->Connected();
                return seenConnected && !early->Connected() && !early->Busy();
            },
            20000));
    };
    Start(true, false, false);
    ASSERT_TRUE(Closes()) << server->log();
    EXPECT_FALSE(window->AllTransfersSucceeded());
    bool refused = false;
    for (int i = 0; i < window->LogList()->count(); ++i)
        refused |= window->LogList()->item(i)->text().startsWith(QStringLiteral("530"));
    EXPECT_TRUE(refused);
}

TEST_F(MainWindowExitWhenDone, AConnectionChosenInTheSiteManagerIsTheRuns)
{
    Start(false, true);
    // The site manager was answered: the pane connects and lists, then the window closes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->CurrentHostView() && window->CurrentHostView()->Connected(); }, 20000))
        << server->log();
    ASSERT_TRUE(Closes()) << server->log();
    EXPECT_TRUE(window->AllTransfersSucceeded());
    // Closed as a "Yes" would: no question although the pane was connected.
    for (const std::string& text : asked)
        EXPECT_EQ(text.find("Are you sure you want to quit?"), std::string::npos);
}

TEST_F(MainWindowExitWhenDone, AFailedLogInClosesAsAFailedRun)
{
    Start(true, false, false);
    ASSERT_TRUE(Closes()) << server->log();

    EXPECT_FALSE(window->AllTransfersSucceeded());
}

} // namespace
