// What a user meets first in the main window, against a slowed pyftpdlib on
// loopback: the progress window opening for a download, the transfer manager
// following the running queue, the host commands after a transfer, the keyboard
// focus after opening a remote folder, and the window's accessible names.
#include "MainWindowFixture.h"

#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/model/RemoteListModel.h"
#include "ui/model/SiteConnection.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"
#include "ui/views/HostListView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeView>

#include <filesystem>
#include <fstream>

using namespace ui;
using transferwindowstest::ThrottledServer;

namespace {

constexpr long SendLimit = 256 * 1024;
constexpr size_t FileSize = 640 * 1024; // about two and a half seconds at the limit

// Counts the times a widget is shown.
class TShowCounter : public QObject {
public:
    explicit TShowCounter(QWidget* Watched) { Watched->installEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            ++Shown;
        return false;
    }
};

QString Screenshot(QWidget& Widget, const QString& Name)
{
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow");
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
    Widget.grab().save(file);
    return file;
}

class MainWindowFirstUse : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!ThrottledServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed";
        server = std::make_unique<ThrottledServer>(SendLimit);
        ASSERT_GT(server->port, 0);
        std::ofstream(server->root() / "slow.bin", std::ios::binary) << std::string(FileSize, 's');
        std::filesystem::create_directories(server->root() / "sub");
        std::ofstream(server->root() / "sub" / "inner.txt") << "inner";
        MainWindowTest::SetUp();
        // true: the queue runs on the pane's own connection; false: on one of its own.
        window->Settings().SingleConnectionsOnly = GetParam();
    }
    void TearDown() override
    {
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor(
                [] {
                    const engine::TTransferItemsList& queues = engine::TransferQueues();
                    return queues.CountInState(engine::isBusy) + queues.CountInState(engine::isPending) == 0;
                },
                20000));
        }
        MainWindowTest::TearDown();
        server.reset();
    }

    // Connected to the server's root with its two rows listed; the host pane.
    THostView* ConnectAndList()
    {
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        TSiteConnection site = LoopbackSite(*server);
        site.HostFolder = "/";
        site.LocalFolders[0] = server->local().string();
        window->ConnectToSite(site, false);
        THostView* pane = window->CurrentHostView();
        return WaitForListing(states, pane, 2) ? pane : nullptr;
    }
    static int Row(THostView* Pane, const std::string& Name)
    {
        for (int r = 0; r < Pane->RowCount(); ++r)
            if (Pane->GetItemName(r) == Name)
                return r;
        return -1;
    }
    uintmax_t ArrivedBytes() const
    {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(server->local() / "slow.bin", ec);
        return ec ? 0 : size;
    }

    std::unique_ptr<ThrottledServer> server;
};

TEST_P(MainWindowFirstUse, ADownloadOpensTheProgressWindowAndTheManagerFollowsItsQueue)
{
    // A queue made before (the program's general queue) holds the manager's first tab.
    engine::TTransferItems* general = engine::DefaultQueue();
    ASSERT_NE(general, nullptr);
    window->TransferLink().EnsureProgressWindow();
    TfrmTransfer* progress = window->TransferLink().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    TShowCounter shows(progress);
    TfrmTransferMngr* manager = window->TransferManager();
    manager->findChild<QTabWidget*>(QStringLiteral("MainPageControl"))
        ->setCurrentWidget(manager->findChild<QWidget*>(QStringLiteral("tshManager")));

    THostView* pane = ConnectAndList();
    ASSERT_NE(pane, nullptr);
    pane->SelectItem(Row(pane, "slow.bin"));
    auto* download = Find<QAbstractButton>("btnDownload");
    ASSERT_TRUE(download->isEnabled());
    download->click();

    // Show Transfer Window is checked: the window opens as the queue gets work.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return engine::TransferQueues().CountInState(engine::isBusy) == 1 && ArrivedBytes() > 0; }, 20000));
    EXPECT_GE(shows.Shown, 1);
    EXPECT_TRUE(progress->isVisible());

    // The manager shows the running queue's tab, not the general queue's empty one,
    // and its queue tabs lie inside its page.
    auto* tabs = manager->findChild<QTabBar*>(QStringLiteral("tcHosts"));
    auto* page = manager->findChild<QWidget*>(QStringLiteral("tshManager"));
    auto* pending = manager->findChild<QTreeView*>(QStringLiteral("lvTransferPending"));
    ASSERT_TRUE(tabs && page && pending);
    EXPECT_GE(tabs->count(), 2);
    EXPECT_NE(tabs->currentIndex(), 0) << "the general queue's tab stays in front";
    EXPECT_EQ(pending->model()->rowCount(), 1);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_TRUE(page->rect().contains(tabs->geometry())) << "the queue tabs lie outside the page";
    EXPECT_TRUE(window->TransferManagerDock()->rect().contains(
        QRect(tabs->mapTo(window->TransferManagerDock(), QPoint(0, 0)), tabs->size())));

    // Screenshots while the download runs.
    auto* fileBar = progress->findChild<QProgressBar*>(QStringLiteral("pbCurrent"));
    ASSERT_NE(fileBar, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress->windowTitle().isEmpty() && fileBar->value() > 0; }, 10000));
    const QString progressShot = Screenshot(*progress, QStringLiteral("progress-window-download-%1").arg(GetParam()));
    Screenshot(*window, QStringLiteral("main-window-downloading-%1").arg(GetParam()));
    if (!GetParam()) {
        progress->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/progress-window.png"));
        window->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/main-downloading.png"));
    }
    EXPECT_TRUE(QFile::exists(progressShot));

    // The download ends; the host commands come back without a click on the list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ArrivedBytes() == FileSize; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([] { return engine::TransferQueues().CountInState(engine::isBusy) == 0; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (const char* name :
                 {"btnHostRefresh", "btnHostNewFolder", "btnHostDelete", "btnHostRename", "btnHostView"})
                if (!Find(name)->isEnabled())
                    return false;
            return true;
        },
        10000))
        << "Refresh " << Find("btnHostRefresh")->isEnabled() << ", New Folder " << Find("btnHostNewFolder")->isEnabled()
        << ", Delete " << Find("btnHostDelete")->isEnabled() << ", Views " << Find("btnHostView")->isEnabled();
}

TEST_P(MainWindowFirstUse, OpeningARemoteFolderKeepsTheFocusInTheList)
{
    THostView* pane = ConnectAndList();
    ASSERT_NE(pane, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAbstractItemView* list = pane->ListView();
    list->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(list->hasFocus());

    // The folder row made current and opened with Enter, as from the keyboard.
    list->setCurrentIndex(pane->Model().index(Row(pane, "sub"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pane->GetFolder() == "/sub/" && !pane->Busy() && !pane->Animating && pane->RowCount() == 1; },
        20000))
        << pane->GetFolder();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(focus, list) << "the focus went to " << (focus ? focus->objectName().toStdString() : "nothing");
}

TEST_P(MainWindowFirstUse, AReaderFindsTheRemoteFolderAndOpensARowOfTheList)
{
    THostView* pane = ConnectAndList();
    ASSERT_NE(pane, nullptr);

    // The remote folder box tells which folder it shows.
    QAccessibleInterface* folderBox = QAccessible::queryAccessibleInterface(Find("cmboHostTree"));
    ASSERT_NE(folderBox, nullptr);
    EXPECT_FALSE(folderBox->text(QAccessible::Value).isEmpty());
    EXPECT_EQ(folderBox->text(QAccessible::Name), QStringLiteral("Remote folder"));

    // The list takes the focus; its rows are named items a reader can open.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pane->ListView());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->state().focusable);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* sub = nullptr;
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface* row = list->child(i); row && row->text(QAccessible::Name) == QStringLiteral("sub"))
            sub = row;
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(list->indexOfChild(sub), Row(pane, "sub"));
    ASSERT_NE(sub->actionInterface(), nullptr);
    EXPECT_TRUE(sub->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    sub->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return pane->GetFolder() == "/sub/" && !pane->Busy() && !pane->Animating && pane->RowCount() == 1; },
        20000))
        << pane->GetFolder();
    EXPECT_TRUE(QTest::qWaitFor([&] { return folderBox->text(QAccessible::Value) == QStringLiteral("sub"); }, 5000))
        << folderBox->text(QAccessible::Value).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Connections, MainWindowFirstUse, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "PaneConnection" : "OwnConnection");
                         });

} // namespace
