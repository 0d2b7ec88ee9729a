// Stop and at once File > Reconnect, pressed as keys on the real window (an Xvfb of
// the test's own, xdotool): the stopped log-in's late end (its refusal, its
// "Disconnected", its log lines) reaches nothing of the log-in that follows it.
#include "MainWindowFixture.h"
#include "tests/support/RefusingPort.h"
#include "tests/support/XvfbServer.h"

#include "ui/model/SiteList.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <string>

namespace {

using testsupport::RefusingPort;

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

int CountLines(const ui::THostView& Pane, const std::string& Text)
{
    int count = 0;
    for (int i = 0; i < Pane.LogEntries().Count(); ++i)
        count += Pane.LogEntries().Strings(i).find(Text) != std::string::npos;
    return count;
}

class MainWindowStopReconnect : public MainWindowTest {
protected:
    void SetUp() override
    {
        if (!OnX11())
            GTEST_SKIP() << "needs Xvfb";
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool";
        MainWindowTest::SetUp();
    }

    // Runs xdotool to its end while this program keeps handling its events.
    bool Xdotool(const QStringList& Args)
    {
        QProcess tool;
        tool.start(xdotool, Args);
        if (!tool.waitForStarted(30000))
            return false;
        return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000) && tool.exitCode() == 0;
    }

    int LogInBoxes() const
    {
        int boxes = 0;
        for (const platform::MessageRequest& r : messages->Asked())
            boxes += r.text.find("Could not connect") != std::string::npos
                     || r.text.find("interrupted") != std::string::npos;
        return boxes;
    }

    QString xdotool;
};

// Retried until connected, one attempt a second: the keys come while the stopped
// log-in's end is still on its way, and the next log-in runs on the same pane
// whenever the engine was done with the stopped one by then.
TEST_F(MainWindowStopReconnect, TheStoppedLogInsEndReachesNothingOfTheNextOne)
{
    const RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    {
        ui::TSiteList sites(home.filePath(QStringLiteral("Sites.ini")).toStdString());
        ui::TSiteEntry site;
        site.Host = "127.0.0.1";
        site.Port = std::to_string(refusing.Port());
        site.User = "user";
        site.Password = "secret";
        site.Firewall = false;
        ASSERT_EQ(sites.SaveSite("Refused", site), ui::TSiteList::SaveResult::Saved);
    }
    window->RecentSites().AddRecentSite("Refused");
    engine::ConnectRetryCount = 0;
    engine::ConnectRetryDelay = 0;
    QAction* stop = Find<QAction>("mnuStop");
    QAction* disconnect = Find<QAction>("mnuDisconnect");
    ASSERT_TRUE(stop && disconnect);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QString windowId = QString::number(window->winId());

    int samePane = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        window->mnuLastConnect(0);
        QPointer<ui::THostView> pane = window->CurrentHostView();
        ASSERT_TRUE(pane);
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountLines(*pane, "attempt 1") > 0; }, 20000));
        const int boxesBefore = LogInBoxes();

        // The next log-in begins where its pane reports busy (its log was cleared
        // just before).
        bool begun = false;
        const ui::TUpdateStateEvent shown = pane->OnUpdateState;
        pane->OnUpdateState = [&, shown](ui::TCustomView* Sender, int State, int Selected) {
            begun = begun || (State == ui::usBusy && CountLines(*pane, "attempt 1") == 0);
            if (shown)
                shown(Sender, State, Selected);
        };
        // Stop, then File > Reconnect > 1, in one burst.
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", windowId}));
        ASSERT_TRUE(Xdotool({"key", "--delay", "0", "ctrl+shift+s", "alt+f", "r", "1"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pane || begun || window->CurrentHostView() != pane; }, 20000));
        if (pane)
            pane->OnUpdateState = shown;
        ui::THostView* next = window->CurrentHostView();
        samePane += next == pane;
        // The next log-in's first line comes behind everything the stopped one said.
        ASSERT_TRUE(QTest::qWaitFor([&] { return CountLines(*next, "attempt 1") > 0; }, 20000));
        EXPECT_EQ(CountLines(*next, "Action aborted by user."), 0);
        EXPECT_EQ(CountLines(*next, "Disconnected"), 0);
        EXPECT_TRUE(next->LoggingIn());
        EXPECT_TRUE(next->Connection().Busy());
        EXPECT_TRUE(stop->isEnabled());
        EXPECT_TRUE(disconnect->isEnabled());
        EXPECT_EQ(next->SiteName(), "Refused");
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Refused"))) << window->windowTitle().toStdString();

        // The next log-in stopped too; no box for either.
        bool refusalHeard = false;
        const ui::TUpdateStateEvent nextShown = next->OnUpdateState;
        next->OnUpdateState = [&, nextShown](ui::TCustomView* Sender, int State, int Selected) {
            refusalHeard = refusalHeard || State == ui::usCantLogin;
            if (nextShown)
                nextShown(Sender, State, Selected);
        };
        QTest::mouseClick(Find("btnStop"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return refusalHeard && !next->Connection().Busy(); }, 20000));
        next->OnUpdateState = nextShown;
        QTest::qWait(0); // a failure box is shown from the event loop
        EXPECT_EQ(LogInBoxes(), boxesBefore);
        if (::testing::Test::HasFailure())
            break;
    }
    std::printf("the next log-in ran on the stopped one's pane in %d of 50 rounds\n", samePane);
}

} // namespace

// Runs on an Xvfb of its own (none when only listing the tests).
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::XvfbSession xvfb(!::testing::GTEST_FLAG(list_tests));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
