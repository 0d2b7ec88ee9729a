// The main window as it first opens (no layout stored), a log-in that fails, and
// what a screen reader finds in the window and the progress window.
#include "MainWindowFixture.h"
#include "ui/app/LocalSide.h"

#include "engine/transfer/TransferQueue.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/model/SiteConnection.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"
#include "ui/views/PaneStatusBar.h"

#include <QAccessible>
#include <QDir>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>

#include <filesystem>
#include <fstream>

using namespace ui;

namespace {

// Panels of every status bar shown in Window lie inside their bar, each left of the next.
void ExpectStatusPanelsApart(QWidget& Window, const char* When)
{
    int bars = 0;
    for (TPaneStatusBar* bar : Window.findChildren<TPaneStatusBar*>()) {
        if (!bar->isVisible())
            continue;
        ++bars;
        for (int i = 0; i < TPaneStatusBar::PanelCount; ++i) {
            const QRect panel = bar->Panel(i)->geometry();
            EXPECT_TRUE(bar->rect().contains(panel)) << When << ": panel " << i << " leaves its bar";
            if (i + 1 < TPaneStatusBar::PanelCount) {
                EXPECT_LE(panel.right(), bar->Panel(i + 1)->geometry().left())
                    << When << ": panel " << i << " runs into the next";
            }
        }
    }
    EXPECT_GE(bars, 2) << When;
}

// The first start: nothing stored, the window placed as the program places it.
class MainWindowFirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("OSTRAND_WRITABLE_DIR", home.path().toLocal8Bit());
        qunsetenv("OSTRAND_REGISTRY_FILE");
        QFile ini(home.filePath(QStringLiteral("o.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nShowManager=0\nPromptForPass=0\n");
        ini.close();
        ui::TMainWindowStart start;
        start.SettingsFile = home.filePath(QStringLiteral("o.ini")).toStdString();
        start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
        window = std::make_unique<ui::TfrmMain>(start);
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("OSTRAND_WRITABLE_DIR");
    }

    QTemporaryDir home;
    platform::ScriptedMessages messages;
    std::unique_ptr<ui::TfrmMain> window;
};

TEST_F(MainWindowFirstStart, OpensAtAShareOfTheScreenWithItsPanelsApart)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect screen = window->screen()->availableGeometry();
    QDir().mkpath(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow"));
    window->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/first-start.png"));
    ExpectStatusPanelsApart(*window, "first start");
    // Maximised where the platform does it; the normal placement, which shows
    // where it does not, is a good share of the screen either way.
    window->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }, 5000));
    QApplication::processEvents();
    const QRect normal = window->geometry();
    EXPECT_GE(normal.width(), screen.width() * 3 / 4) << normal.width() << " of " << screen.width();
    EXPECT_GE(normal.height(), screen.height() * 3 / 4) << normal.height() << " of " << screen.height();
    EXPECT_LE(normal.width(), screen.width());
    EXPECT_LE(normal.height(), screen.height());
    window->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/first-start-normal.png"));
    ExpectStatusPanelsApart(*window, "first start, normal");

    // However small the user makes it, the panels of the panes' status bars never overlap.
    window->resize(window->minimumSizeHint());
    QTest::qWait(0);
    QApplication::processEvents();
    ExpectStatusPanelsApart(*window, "smallest window");

    // The transfer manager's queue tabs stay inside its page there too.
    ASSERT_NE(engine::DefaultQueue(), nullptr); // a queue, so there is a tab
    QWidget* managerPage = window->findChild<QWidget*>(QStringLiteral("tshManager"));
    ASSERT_NE(managerPage, nullptr);
    window->findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->setCurrentWidget(managerPage);
    QApplication::processEvents();
    auto* queueTabs = managerPage->findChild<QTabBar*>(QStringLiteral("tcHosts"));
    ASSERT_NE(queueTabs, nullptr);
    const QRect inDock(queueTabs->mapTo(window->TransferManagerDock(), QPoint(0, 0)), queueTabs->size());
    EXPECT_TRUE(window->TransferManagerDock()->rect().contains(inDock))
        << "queue tabs at " << inDock.y() << ".." << inDock.bottom() << " in a dock "
        << window->TransferManagerDock()->height() << " high";
    window->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/smallest.png"));
}

TEST_F(MainWindowFirstStart, ReadersFindNamesTextsAndFocusableLists)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    // The frame is named by its caption.
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->text(QAccessible::Name), window->windowTitle());

    // The status line gives what it shows.
    window->ShowStatus("Cancelling all pending files...");
    auto* status = window->findChild<QLabel*>(QStringLiteral("barStatusPanel0"));
    ASSERT_NE(status, nullptr);
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text(QAccessible::Name).contains(QStringLiteral("Cancelling all pending files...")))
        << line->text(QAccessible::Name).toStdString();

    // The local list takes the focus; its rows are named items with a press action.
    QAccessibleInterface* local = QAccessible::queryAccessibleInterface(window->CurrentLocalList());
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->state().focusable);
    EXPECT_EQ(window->CurrentLocalList()->focusPolicy(), Qt::StrongFocus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->childCount() > 0; }, 5000));
    QAccessibleInterface* first = local->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->text(QAccessible::Name).isEmpty());
    ASSERT_NE(first->actionInterface(), nullptr);
    EXPECT_TRUE(first->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(local->indexOfChild(first), 0);

    // The progress window's frame and bars have names.
    window->TransferLink().EnsureProgressWindow();
    TfrmTransfer* progress = window->TransferLink().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    QAccessibleInterface* progressFrame = QAccessible::queryAccessibleInterface(progress);
    ASSERT_NE(progressFrame, nullptr);
    EXPECT_FALSE(progressFrame->text(QAccessible::Name).isEmpty());
    for (const char* name : {"pbCurrent", "pbTotal"}) {
        auto* bar = progress->findChild<QProgressBar*>(QLatin1String(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).isEmpty()) << name;
    }
}

// A log-in that fails: the user is told why, also when the failing tab closes.
struct FailedLogInCase {
    const char* name;
    enum { WrongPassword, Refused, UnknownHost } kind;
    bool secondTab;          // the failing pane is a second host tab, which closes
    const char* reasonHolds; // lower case; "" when only some reason must be given
};

void PrintTo(const FailedLogInCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

class MainWindowFailedLogIn : public MainWindowTest, public ::testing::WithParamInterface<FailedLogInCase> {};

TEST_P(MainWindowFailedLogIn, TheUserIsToldWhy)
{
    const FailedLogInCase& c = GetParam();
    std::unique_ptr<testsupport::RealFtpServer> server;
    TSiteConnection site;
    site.UseFirewall = false;
    site.HostFolder = "/";
    switch (c.kind) {
    case FailedLogInCase::WrongPassword: {
        const std::string why = testsupport::RealFtpServer::UnavailableReason(testsupport::ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = testsupport::RealFtpServer::start(testsupport::ServerKind::Pyftpdlib);
        site.Host = server->host();
        site.Port = server->port();
        site.User = server->user();
        site.Password = "not-" + server->password();
        break;
    }
    case FailedLogInCase::Refused: {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        site.Host = "127.0.0.1";
        site.Port = probe.serverPort();
        probe.close(); // nothing listens there any more
        site.User = "someone";
        site.Password = "secret";
        break;
    }
    case FailedLogInCase::UnknownHost:
        site.Host = "no-such-host.invalid";
        site.Port = 21;
        site.User = "someone";
        site.Password = "secret";
        break;
    }
    if (c.secondTab) {
        window->NewHostView();
        ASSERT_EQ(HostTabs()->count(), 2);
    }
    window->ConnectToSite(site, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->Asked().empty(); }, 30000)) << "nobody was told";
    QTest::qWait(100); // a second box for the same failure would have come by now
    ASSERT_EQ(messages->Asked().size(), 1u);
    const platform::MessageRequest& told = messages->Asked().front();
    EXPECT_EQ(told.type, platform::TMsgDlgType::mtError);
    const QString text = QString::fromStdString(told.text);
    EXPECT_TRUE(text.startsWith(QString::fromStdString("Could not connect to " + site.Host + ":"))) << told.text;
    EXPECT_TRUE(text.toLower().contains(QLatin1String(c.reasonHolds))) << told.text;
    if (c.secondTab) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return HostTabs()->count() == 1; }, 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowFailedLogIn,
    ::testing::Values(FailedLogInCase{"WrongPassword", FailedLogInCase::WrongPassword, false, "530"},
                      FailedLogInCase{"WrongPasswordInASecondTab", FailedLogInCase::WrongPassword, true, "530"},
                      FailedLogInCase{"Refused", FailedLogInCase::Refused, false, "refused"},
                      FailedLogInCase{"RefusedInASecondTab", FailedLogInCase::Refused, true, "refused"},
                      FailedLogInCase{"UnknownHost", FailedLogInCase::UnknownHost, false, ""}),
    [](const ::testing::TestParamInfo<FailedLogInCase>& info) { return std::string(info.param.name); });

} // namespace
