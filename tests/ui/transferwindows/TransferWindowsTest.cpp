// The transfer progress window and the manager, offscreen, driven by real queues
// whose connections never reach the network.
#include "TransferWindowsFixture.h"

#include "platform/config/UserRegistry.h"
#include "ui/transferwindows/TransferListModels.h"
#include "ui/transferwindows/TransferLogList.h"
#include "tests/ui/dialogs/AccessibleNames.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTest>

#include <random>

namespace transferwindowstest {
namespace {

using Strings = std::vector<std::string>;

void Select(QTreeView* view, const std::vector<int>& rows)
{
    view->clearSelection();
    for (int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST_F(WindowsFixture, ListsFollowTheShownQueueRowByRow)
{
    TTransferItems* q = NewQueue("host.example");
    TTransferItem* a = Add(q, "a.bin", 1000);
    TTransferItem* b = Add(q, "b.bin", 2500);
    TTransferItem* c = Add(q, "c.bin");
    ASSERT_EQ(a->State(), isBusy);
    EXPECT_EQ(Column("lvTransferPending", 0), (Strings{"a.bin", "b.bin", "c.bin"}));
    EXPECT_EQ(Column("lvTransferPending", 1), (Strings{"1,000", "2,500", "1,000"}));
    EXPECT_EQ(Column("lvTransferPending", 2)[1], "/tmp/dest/");
    EXPECT_EQ(Column("lvTransferPending", 3)[1], "/pub/");
    EXPECT_EQ(Column("lvTransferPending", 4),
              (Strings{"0 bytes copied, 0% done", "Download Pending", "Download Pending"}));

    TFTPComponent* conn = LogIn(a);
    PostProgress(conn, psRunning, 250);
    Pump();
    EXPECT_EQ(Column("lvTransferPending", 4)[0], "250 bytes copied, 25% done");

    Finish(a);
    EXPECT_EQ(a->State(), isDone);
    EXPECT_EQ(b->State(), isBusy);
    c->SetState(isCancelled);
    Finish(b, false);
    EXPECT_EQ(Column("lvTransferPending", 0), Strings{});
    EXPECT_EQ(Column("lvTransferCompleted", 0), (Strings{"a.bin", "c.bin", "b.bin"}));
    EXPECT_EQ(Column("lvTransferCompleted", 4), (Strings{"Done", "Cancelled", "Aborted due to Error"}));

    // Another tab shows another queue; coming back rebuilds the rows in queue order.
    TTransferItems* other = NewQueue("other.example");
    auto* tabs = inManager<QTabBar>("tcHosts");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1).toStdString(), "other.example");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(manager->Lists().ShownQueue(), other);
    EXPECT_EQ(Column("lvTransferCompleted", 0), Strings{});
    tabs->setCurrentIndex(0);
    EXPECT_EQ(Column("lvTransferCompleted", 0), (Strings{"a.bin", "b.bin", "c.bin"}));

    // A queue that goes away takes its tab and rows with it.
    delete q;
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(manager->Lists().ShownQueue(), other);
}

// A run of many files changes the lists in batches: what waits is taken when its
// time is up without anyone reading the rows, and the run's end shows at once. The
// rows end in the order and with the texts one change at a time gives.
TEST_F(WindowsFixture, ARunsChangesReachTheListsInBatchesAndItsEndAtOnce)
{
    TTransferItems* q = NewQueue("h");
    std::vector<TTransferItem*> items;
    Strings names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("f" + std::to_string(i) + ".bin");
        items.push_back(Add(q, names.back()));
    }
    LogIn(items[0]);
    for (int i = 0; i < 10; ++i)
        Finish(items[size_t(i)], i != 3);
    const Strings firstTen(names.begin(), names.begin() + 10);
    const Strings lastTwenty(names.begin() + 10, names.end());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownColumn("lvTransferCompleted", 0) == firstTen; }, 30000));
    EXPECT_EQ(ShownColumn("lvTransferPending", 0), lastTwenty);
    EXPECT_EQ(ShownColumn("lvTransferPending", 4)[0], "0 bytes copied, 0% done");
    EXPECT_EQ(ShownColumn("lvTransferCompleted", 4)[3], "Aborted due to Error");

    for (int i = 10; i < 30; ++i)
        Finish(items[size_t(i)]);
    // Nothing read, nothing waited for: the run has ended.
    EXPECT_EQ(manager->Lists().WaitingChanges(), 0);
    EXPECT_EQ(ShownColumn("lvTransferPending", 0), Strings{});
    EXPECT_EQ(ShownColumn("lvTransferCompleted", 0), names);
    Strings states(30, "Done");
    states[3] = "Aborted due to Error";
    EXPECT_EQ(ShownColumn("lvTransferCompleted", 4), states);
    ASSERT_FALSE(host.states.empty());
    EXPECT_EQ(host.states.back(), 134); // all transfers done
}

TEST_F(WindowsFixture, DraggingRowOneOntoRowThreePutsItAfterThatRowInListAndQueue)
{
    SetAutoTransfer(false);
    TTransferItems* q = NewQueue("h");
    for (const char* n : {"A", "B", "C", "D"})
        Add(q, n);
    auto* view = manager->findChild<ui::TPendingListView*>(QStringLiteral("lvTransferPending"));
    ASSERT_NE(view, nullptr);

    struct Case {
        std::vector<int> selected;
        int target;
        Strings expected;
    };
    const Case cases[] = {
        {{0}, 2, {"B", "C", "A", "D"}},  // downwards: after the target
        {{3}, 0, {"D", "B", "C", "A"}},  // upwards: before it
        {{1}, -1, {"D", "B", "C", "A"}}, // no target row: nothing moves
        {{0, 1}, 3, {"C", "A", "D", "B"}},
    };
    for (const Case& c : cases) {
        Select(view, c.selected);
        EXPECT_TRUE(view->dragEnabled());
        view->DropOnRow(c.target);
        EXPECT_EQ(Column("lvTransferPending", 0), c.expected) << c.target;
        EXPECT_EQ(Names(q), c.expected) << c.target;
    }
}

TEST_F(WindowsFixture, TheRunningRowCannotBeDragged)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "A");
    Add(q, "B");
    Add(q, "C");
    ASSERT_EQ(a->State(), isBusy);
    manager->Lists().Flush(); // the rows as they show once the changes are taken
    auto* view = manager->findChild<ui::TPendingListView*>(QStringLiteral("lvTransferPending"));
    Select(view, {0});
    EXPECT_FALSE(view->dragEnabled());
    EXPECT_FALSE(view->DropOnRow(2));
    Select(view, {0, 1});
    EXPECT_FALSE(view->dragEnabled());
    EXPECT_EQ(Names(q), (Strings{"A", "B", "C"}));
    Select(view, {2});
    EXPECT_TRUE(view->dragEnabled());
    EXPECT_TRUE(view->DropOnRow(1));
    EXPECT_EQ(Names(q), (Strings{"A", "C", "B"}));
}

// The progress window opens centred on the main window's screen, not at its corner;
// where the user then puts it is kept when it shows again.
TEST_F(WindowsFixture, TheProgressWindowOpensCentredOnTheMainWindowsScreen)
{
    const QRect area(120, 40, 700, 520);
    host.ScreenArea = [area] { return area; };
    link->EnsureProgressWindow();
    progress()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress()));
    const QRect placed = progress()->frameGeometry();
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y();
    EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << placed.x();
    EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1) << placed.y();
    // A picture of the screen's area with the window where it opened, to look at.
    QPixmap screen(area.size());
    screen.fill(Qt::darkGray);
    QPainter(&screen).drawPixmap(placed.topLeft() - area.topLeft(), progress()->grab());
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    EXPECT_TRUE(screen.save(dir + "/progress-placement.png"));

    progress()->hide();
    progress()->move(area.topLeft() + QPoint(10, 10));
    const QPoint moved = progress()->pos();
    progress()->show();
    EXPECT_EQ(progress()->pos(), moved);
}

// Screen readers hear the manager's icon-only toggles by name and the progress
// window as a dialog, read back over the accessibility interface.
TEST_F(WindowsFixture, ScreenReadersHearTheTogglesAndTheProgressWindow)
{
    const std::pair<const char*, QString> toggles[] = {
        {"btnTransferred", QStringLiteral("Pending files")},
        {"btnPending", QStringLiteral("Transferred files")},
        {"btnPlayQueue", QStringLiteral("Auto transfer next file")},
    };
    for (const auto& [name, spoken] : toggles) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(inManager<QToolButton>(name));
        ASSERT_NE(reader, nullptr) << name;
        EXPECT_EQ(reader->text(QAccessible::Name), spoken) << name;
        EXPECT_TRUE(reader->state().checkable) << name;
    }
    link->EnsureProgressWindow();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(progress());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Transfer progress"));
}

TEST_F(WindowsFixture, CancelWithNothingRunningCancelsEveryWaitingItemAndFinishesTheQueue)
{
    SetAutoTransfer(false);
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a");
    TTransferItem* b = Add(q, "b");
    host.done.clear();
    link->EnsureProgressWindow();
    progress()->AttachList(q);
    progress()->show();
    auto* cancel = inProgress<QPushButton>("btnCancel");
    ASSERT_TRUE(cancel->isEnabled());
    EXPECT_FALSE(inProgress<QPushButton>("btnSkip")->isEnabled());
    cancel->click();
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(b->State(), isCancelled);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_FALSE(progress()->IsAttached(q));
    EXPECT_EQ(host.done, std::vector<TTransferItems*>{q});
    EXPECT_EQ(host.states.back(), 134); // all transfers done
    EXPECT_EQ(Column("lvTransferCompleted", 4), (Strings{"Cancelled", "Cancelled"}));
}

// The window listens to a queue from its first tab on, also once that tab has closed
// (the lists follow the queue); when the window goes it leaves every such queue, and
// what those queues do afterwards reaches nobody.
TEST_F(WindowsFixture, TheProgressWindowLeavesEveryQueueItHeardWhenItGoes)
{
    TTransferItems* running = NewQueue("running");
    TTransferItem* a = Add(running, "a");
    TTransferItems* ended = NewQueue("ended");
    TTransferItem* b = Add(ended, "b");
    Add(ended, "c");
    LogIn(b);
    LogIn(a);
    SetAutoTransfer(false);
    Finish(b);
    ASSERT_TRUE(progress()->IsAttached(running));
    ASSERT_FALSE(progress()->IsAttached(ended));
    ASSERT_NE(running->Listener(), nullptr);
    ASSERT_NE(ended->Listener(), nullptr);

    SetTransferWindows(nullptr);
    link.reset();
    EXPECT_EQ(running->Listener(), nullptr);
    EXPECT_EQ(ended->Listener(), nullptr);
    Finish(a);
    EXPECT_EQ(a->State(), isDone);
}

TEST_F(WindowsFixture, FinishedQueueHidesTheWindowUnlessPinnedOrOtherWorkGoesOnAutomatically)
{
    struct Case {
        bool pinned;
        bool autoTransfer;
        bool otherQueueHasWork;
        bool staysVisible;
    };
    const Case cases[] = {
        {false, true, true, true},  {false, true, false, false}, {false, false, true, false},
        {true, false, false, true}, {true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pinned << c.autoTransfer << c.otherQueueHasWork);
        inManager<QToolButton>("btnPlayQueue")->setChecked(false);
        TTransferItems* q = NewQueue("finishing");
        TTransferItems* other = NewQueue("other");
        Add(q, "a")->SetState(isDone);
        if (c.otherQueueHasWork)
            Add(other, "b");
        inManager<QToolButton>("btnPlayQueue")->setChecked(c.autoTransfer);
        host.pinOption = c.pinned;
        link->EnsureProgressWindow();
        progress()->AttachList(q);
        if (c.otherQueueHasWork)
            progress()->AttachList(other); // a queue with work is followed by the window
        progress()->show();
        progress()->ListFinished(q);
        EXPECT_EQ(progress()->isVisible(), c.staysVisible);
        EXPECT_FALSE(progress()->IsAttached(q));
        progress()->hide();
        delete q;
        delete other;
    }
}

TEST_F(WindowsFixture, SwitchingAutoTransferOffLetsTheRunningItemFinishThenReportsOnce)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a");
    TTransferItem* b = Add(q, "b");
    LogIn(a);
    progress()->show();
    inManager<QToolButton>("btnPlayQueue")->click(); // off
    ASSERT_FALSE(manager->AutoTransfer());
    EXPECT_EQ(host.showTransferWindow, 1);
    // The report waits for the running item: the window still follows the queue.
    EXPECT_TRUE(progress()->IsAttached(q));
    EXPECT_TRUE(host.done.empty());
    QTest::qWait(3 * ui::TfrmTransfer::RecheckMs);
    EXPECT_TRUE(host.done.empty());

    Finish(a);
    EXPECT_EQ(a->State(), isDone);
    EXPECT_EQ(b->State(), isPending);
    EXPECT_FALSE(progress()->IsAttached(q));
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(host.done, std::vector<TTransferItems*>{q});
    QTest::qWait(3 * ui::TfrmTransfer::RecheckMs);
    EXPECT_EQ(host.done.size(), 1u);
}

TEST_F(WindowsFixture, ResubmittingAFailedItemOfAFinishedQueueStartsItAgainAndShowsTheWindow)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a");
    TTransferItem* b = Add(q, "b");
    LogIn(a);
    Finish(a, false);
    Finish(b, true);
    ASSERT_EQ(a->State(), isFailed);
    ASSERT_FALSE(progress()->IsAttached(q));

    inManager<QToolButton>("btnPending")->click(); // the transferred list
    auto* done = inManager<QTreeView>("lvTransferCompleted");
    EXPECT_FALSE(done->isHidden());
    EXPECT_TRUE(inManager<QTreeView>("lvTransferPending")->isHidden());
    Select(done, {0, 1}); // a resubmit of a finished (done) row changes nothing
    manager->ResubmitSelected();
    EXPECT_EQ(a->State(), isBusy);
    EXPECT_EQ(b->State(), isDone);
    EXPECT_EQ(host.showTransferWindow, 1);
    EXPECT_TRUE(progress()->IsAttached(q));
    EXPECT_EQ(Column("lvTransferPending", 0), Strings{"a"});
    EXPECT_EQ(Column("lvTransferCompleted", 0), Strings{"b"});
}

TEST_F(WindowsFixture, PopupCancelsRunningAndWaitingRowsOfThePendingList)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a");
    TTransferItem* b = Add(q, "b");
    Add(q, "c");
    LogIn(a);
    manager->Lists().Flush(); // the rows as they show once the changes are taken
    auto* view = inManager<QTreeView>("lvTransferPending");
    Select(view, {0, 1});
    manager->CancelSelected();
    EXPECT_EQ(b->State(), isCancelled);
    Finish(a, false, true); // the abort comes back from the connection
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(Column("lvTransferPending", 0), Strings{"c"});
}

TEST_F(WindowsFixture, PopupOffersCancelOnPendingRowsAndResubmitOnTransferredRows)
{
    SetAutoTransfer(false);
    TTransferItems* q = NewQueue("h");
    Add(q, "a");
    Add(q, "b")->SetState(isFailed);
    // Stopped with automatic transfer off, the queue has no tab in the progress
    // window, yet its lists still follow its items.
    EXPECT_FALSE(link->ProgressWindow()->IsAttached(q));
    EXPECT_EQ(Column("lvTransferCompleted", 0), Strings{"b"});
    auto* cancel = manager->findChild<QAction*>(QStringLiteral("CancelMnuItm"));
    auto* resubmit = manager->findChild<QAction*>(QStringLiteral("ResubmitMnuItm"));
    auto* menu = inManager<QMenu>("mnupopTransfer");
    struct Case {
        const char* list;
        std::vector<int> rows;
        bool cancelOn;
        bool resubmitOn;
    };
    const Case cases[] = {
        {"lvTransferPending", {}, false, false},
        {"lvTransferPending", {0}, true, false},
        {"lvTransferCompleted", {}, false, false},
        {"lvTransferCompleted", {0}, false, true},
    };
    for (const Case& c : cases) {
        auto* view = inManager<QTreeView>(c.list);
        Select(view, c.rows);
        emit view->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(cancel->isEnabled(), c.cancelOn) << c.list << c.rows.size();
        EXPECT_EQ(resubmit->isEnabled(), c.resubmitOn) << c.list << c.rows.size();
        menu->hide();
    }
}

TEST_F(WindowsFixture, DoubleClickOnALogTogglesItsScrollLock)
{
    auto* log = inManager<ui::TTransferLogList>("lbLog");
    manager->show();
    for (int i = 0; i < 200; ++i)
        manager->AppendLog("line " + std::to_string(i), TLogType::Info);
    EXPECT_FALSE(log->ScrollLock());
    QTest::mouseDClick(log->viewport(), Qt::LeftButton);
    EXPECT_TRUE(log->ScrollLock());
    log->scrollToTop();
    manager->AppendLog("new line", TLogType::Info);
    log->Flush();
    EXPECT_EQ(log->verticalScrollBar()->value(), 0); // stays where the reader is
    QTest::mouseDClick(log->viewport(), Qt::LeftButton);
    EXPECT_FALSE(log->ScrollLock());
    // Not at the end: a new line leaves the reader where they are...
    manager->AppendLog("another", TLogType::Info);
    log->Flush();
    EXPECT_EQ(log->verticalScrollBar()->value(), 0);
    // ...at the end, the list follows its new lines.
    log->scrollToBottom();
    manager->AppendLog("and another", TLogType::Info);
    log->Flush();
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
}

TEST_F(WindowsFixture, ProgressWindowShowsTheRunningItemAndTheRunTotals)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a.bin", 1000);
    Add(q, "b.bin", 3000);
    TFTPComponent* c = LogIn(a);
    PostProgress(c, psRunning, 500);
    Pump();
    EXPECT_EQ(inProgress<QLabel>("lblFileName")->text(), "a.bin");
    EXPECT_EQ(inProgress<QLabel>("lblCurrentBytes")->text(), "500 of 1,000 bytes copied");
    EXPECT_EQ(inProgress<QProgressBar>("pbCurrent")->value(), 50);
    EXPECT_EQ(inProgress<QLabel>("lblFileCount")->text(), "File 1 of 2");
    EXPECT_EQ(inProgress<QLabel>("lblTotalBytes")->text(), "500 of 4,000 bytes copied");
    EXPECT_EQ(inProgress<QProgressBar>("pbTotal")->value(), 13);
    EXPECT_TRUE(inProgress<QPushButton>("btnSkip")->isEnabled());
    EXPECT_EQ(inManager<QTabBar>("tcHosts")->tabText(0), "h");

    // Within the first second nothing is measured yet: no rate and no time left
    // (a busy machine may be past it; then both are there).
    const bool firstSecond = q->ElapsedTicks() < 1000 && a->ElapsedTicks() < 1000;
    if (firstSecond) {
        EXPECT_EQ(inProgress<QLabel>("lblCurrentRemaining")->text().toStdString(), "");
        EXPECT_EQ(inProgress<QLabel>("lblTotalRemaining")->text().toStdString(), "");
    }

    // Hidden, the title carries the progress (and so does the program's title).
    const QString hidden = progress()->windowTitle();
    if (firstSecond) {
        EXPECT_EQ(hidden.toStdString(), "13% Transferred (file 1/2) - Wendrow");
    }
    EXPECT_TRUE(hidden.startsWith("13% Transferred (file 1/2)")) << hidden.toStdString();
    EXPECT_TRUE(hidden.endsWith(" - Wendrow"));
    EXPECT_EQ(host.appTitle, hidden.toStdString());
    EXPECT_EQ(host.status + " - Wendrow", hidden.toStdString());

    progress()->show();
    if (firstSecond) {
        EXPECT_EQ(progress()->windowTitle().toStdString(), "13% Transferred - Wendrow");
    }
    EXPECT_TRUE(
        QRegularExpression("^13% Transferred( \\(.+/sec\\))? - Wendrow$").match(progress()->windowTitle()).hasMatch())
        << progress()->windowTitle().toStdString();
    EXPECT_EQ(host.appTitle, "Wendrow");
    progress()->showMinimized();
    QCoreApplication::processEvents();
    if (progress()->isMinimized()) {
        EXPECT_EQ(progress()->windowTitle(), hidden);
    }

    // Skip ends the running item; the next one runs.
    progress()->showNormal();
    inProgress<QPushButton>("btnSkip")->click();
    EXPECT_EQ(host.status, "Cancelling file...");
    EXPECT_FALSE(inProgress<QPushButton>("btnSkip")->isEnabled());
    Finish(a, false, true);
    EXPECT_EQ(a->State(), isCancelled);
    EXPECT_EQ(q->GetItem(1)->State(), isBusy);
    EXPECT_EQ(host.completed, Strings{"/tmp/dest/a.bin not"});
}

// Thousands of small files report progress far more often than anyone reads it: the
// window shows the first figures at once and then the newest when its interval is
// up, not one set of figures (a layout and a repaint) a report.
// Files a walk adds while one runs are counted as they come, not at the next figures.
TEST_F(WindowsFixture, FilesAddedWhileOneRunsAreCountedAtOnce)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a.bin", 1000);
    TFTPComponent* c = LogIn(a);
    PostProgress(c, psRunning, 500);
    Pump();
    EXPECT_EQ(inProgress<QLabel>("lblFileCount")->text().toStdString(), "File 1 of 1");
    Add(q, "walked/b.bin", 1000);
    Add(q, "walked/c.bin", 2000);
    EXPECT_EQ(inProgress<QLabel>("lblFileCount")->text().toStdString(), "File 1 of 3");
    EXPECT_EQ(inProgress<QLabel>("lblTotalBytes")->text().toStdString(), "500 of 4,000 bytes copied");
}

// A site reconnected has a second queue with the same caption: both windows' tabs
// tell them apart, and the number goes when the first one does.
TEST_F(WindowsFixture, TwoQueuesOfOneSiteHaveTabsToTellThemApart)
{
    TTransferItems* first = NewQueue("Slow server");
    TTransferItem* a = Add(first, "a.bin", 1000);
    LogIn(a);
    TTransferItems* second = NewQueue("Slow server");
    TTransferItem* b = Add(second, "b.bin", 1000);
    LogIn(b);
    Pump();
    const auto texts = [](QTabBar* Tabs) {
        std::vector<std::string> all;
        for (int i = 0; i < Tabs->count(); ++i)
            all.push_back(Tabs->tabText(i).toStdString());
        return all;
    };
    const std::vector<std::string> both{"Slow server", "Slow server (2)"};
    EXPECT_EQ(texts(inManager<QTabBar>("tcHosts")), both);
    EXPECT_EQ(texts(inProgress<QTabBar>("tcHosts")), both);
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    manager->show();
    inManager<QTabWidget>("MainPageControl")->setCurrentIndex(1);
    Pump();
    EXPECT_TRUE(manager->grab().save(dir + "/manager-two-tabs-of-one-site.png"));
    delete first;
    Pump();
    EXPECT_EQ(texts(inManager<QTabBar>("tcHosts")), std::vector<std::string>{"Slow server"});
}

TEST_F(WindowsFixture, ABurstOfProgressShowsTheNewestFiguresNotEachOne)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a.bin", 100000);
    Add(q, "b.bin", 100000);
    LogIn(a);
    // Each showing of the figures also puts them in the main window's status line.
    int shown = 0;
    host.ShowStatus = [&](const std::string&) { ++shown; };
    progress()->UpdateProgress(a);
    for (int i = 1; i <= 1000; ++i) {
        a->BytesCopied = i * 100;
        progress()->UpdateProgress(a);
    }
    EXPECT_LE(shown, 1);
    auto* bytes = inProgress<QLabel>("lblCurrentBytes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bytes->text() == "100,000 of 100,000 bytes copied"; }))
        << bytes->text().toStdString();
    EXPECT_EQ(inProgress<QProgressBar>("pbCurrent")->value(), 100);
    EXPECT_LE(shown, 2);
}

// The window keeps its width whatever it shows: a long name is shortened in the
// middle to the room it has (whole in its tooltip), and the largest figures fit.
TEST_F(WindowsFixture, ALongNameOrLargeFiguresDoNotWidenTheProgressWindow)
{
    TTransferItems* q = NewQueue("h");
    const std::string longName = "a-rather-long-folder-name/" + std::string(300, 'n') + "-ending.bin";
    TTransferItem* a = Add(q, "a.bin", 1000);
    TTransferItem* b = Add(q, longName, 900'000'000'000LL);
    LogIn(a);
    progress()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress()));
    progress()->UpdateProgress(a);
    auto* name = inProgress<QLabel>("lblFileName");
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() == "a.bin"; }));
    EXPECT_TRUE(name->toolTip().isEmpty());
    QCoreApplication::sendPostedEvents();
    const int width = progress()->width();

    Finish(a);
    b->BytesCopied = 899'999'999'999LL;
    progress()->UpdateProgress(b);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() != "a.bin"; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(progress()->width(), width);
    EXPECT_TRUE(name->text().contains(QChar(0x2026))) << name->text().toStdString();
    EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
    EXPECT_EQ(name->toolTip().toStdString(), longName);
    auto* bytes = inProgress<QLabel>("lblCurrentBytes");
    EXPECT_EQ(bytes->text(), "899,999,999,999 of 900,000,000,000 bytes copied");
    EXPECT_LE(bytes->sizeHint().width(), bytes->width());
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    EXPECT_TRUE(progress()->grab().save(dir + "/progress-long-name.png"));
}

TEST_F(WindowsFixture, AnEmptyFileShowsNoProgressUntilItIsDone)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "empty", 0);
    TFTPComponent* c = LogIn(a);
    PostProgress(c, psRunning, 0);
    Pump();
    EXPECT_EQ(inProgress<QLabel>("lblCurrentBytes")->text(), "0 of 0 bytes copied");
    EXPECT_EQ(inProgress<QProgressBar>("pbCurrent")->value(), 0);
    EXPECT_EQ(inProgress<QProgressBar>("pbTotal")->value(), 0);
    EXPECT_EQ(Column("lvTransferPending", 4), Strings{"0 bytes copied, 0% done"});
    Finish(a);
    EXPECT_EQ(Column("lvTransferCompleted", 4), Strings{"Done"});
}

TEST_F(WindowsFixture, DetailsShowTheShownQueuesRunningConnectionLog)
{
    TTransferItems* q = NewQueue("h");
    TTransferItem* a = Add(q, "a");
    TFTPComponent* c = LogIn(a);
    PostLog(c, "before details", TLogType::Reply);
    Pump();
    progress()->show();
    auto* log = inProgress<ui::TTransferLogList>("TransferLog");
    EXPECT_FALSE(progress()->DetailsShown());
    const int closedHeight = progress()->sizeHint().height();
    inProgress<QPushButton>("btnToggleDetails")->click();
    EXPECT_TRUE(progress()->DetailsShown());
    EXPECT_GT(progress()->sizeHint().height(), closedHeight);
    EXPECT_EQ(inProgress<QPushButton>("btnToggleDetails")->text(), "<< &Details");
    const int refilled = log->count();
    EXPECT_EQ(refilled, static_cast<int>(q->LogLines.size()));
    PostLog(c, "550 denied", TLogType::Error);
    Pump();
    log->Flush();
    ASSERT_EQ(log->count(), refilled + 1);
    EXPECT_EQ(log->item(refilled)->text(), "550 denied");
    EXPECT_EQ(log->TypeAt(refilled), TLogType::Error);
    inProgress<QPushButton>("btnToggleDetails")->click();
    EXPECT_EQ(inProgress<QPushButton>("btnToggleDetails")->text(), "&Details >>");
}

TEST_F(WindowsFixture, PlacementAndColumnWidthsComeFromTheRegistry)
{
    const std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("ostrand-tw-registry-" + std::to_string(getpid()) + ".ini");
    std::filesystem::remove(store);
    {
        platform::UserRegistry empty(platform::UserRegistry::ProgramKey, store);
        const ui::TManagerPlacement p = ui::ReadManagerPlacement(empty, 200, 500);
        EXPECT_EQ(p.LogHeight, 200);
        EXPECT_TRUE(p.DockedAtTop);
        EXPECT_TRUE(p.Visible);
        ui::WriteManagerPlacement(empty, {900, false, false});
        manager->findChild<QTreeView*>("lvTransferPending")->setColumnWidth(2, 333);
        manager->SaveColumnWidths(empty);
    }
    platform::UserRegistry stored(platform::UserRegistry::ProgramKey, store);
    const ui::TManagerPlacement p = ui::ReadManagerPlacement(stored, 200, 500);
    EXPECT_EQ(p.LogHeight, 500); // kept within the room the main window has
    EXPECT_FALSE(p.DockedAtTop);
    EXPECT_FALSE(p.Visible);
    EXPECT_EQ(stored.ReadInteger("Windows\\Manager\\Column Widths", "PendingCol2", 0), 333);
    ui::TfrmTransferMngr other(host);
    other.LoadColumnWidths(stored);
    EXPECT_EQ(other.findChild<QTreeView*>("lvTransferPending")->columnWidth(2), 333);
    std::filesystem::remove(store);

    // Page tabs face the main window's middle; the queue tabs the other way.
    auto* pages = inManager<QTabWidget>("MainPageControl");
    auto* tabs = inManager<QTabBar>("tcHosts");
    manager->SetDockedAtTop(false);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedNorth);
    manager->SetDockedAtTop(true);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::North);
    EXPECT_EQ(tabs->shape(), QTabBar::RoundedSouth);
}

// Pictures of both windows with a running transfer and a few rows in each list.
TEST_F(WindowsFixture, Screenshots)
{
    TTransferItems* q = NewQueue("ftp.example.org");
    TTransferItems* second = NewQueue("mirror.example.net");
    (void)second;
    TTransferItem* a = Add(q, "release-notes.txt", 48213);
    TTransferItem* b = Add(q, "archive-2026-12.tar.gz", 734003200);
    TTransferItem* c = Add(q, "screenshots", 0);
    c->IsFolder = true;
    Add(q, "index.html", 12400);
    Add(q, "photo.jpg", 2311456);
    LogIn(a);
    Finish(a);
    c->SetState(isCancelled);
    PostProgress(b->GetConnection(), psRunning, 291504128);
    Pump();
    manager->AppendLog("220 ftp.example.org ready", TLogType::Reply);
    manager->AppendLog("USER anonymous", TLogType::Command);
    manager->AppendLog("230 Login successful.", TLogType::Reply);
    manager->AppendLog("550 Permission denied.", TLogType::Error);

    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    progress()->show();
    inProgress<QPushButton>("btnToggleDetails")->click();
    PostLog(b->GetConnection(), "150 Opening BINARY mode data connection", TLogType::Reply);
    Pump();
    EXPECT_TRUE(progress()->grab().save(dir + "/progress.png"));
    manager->show();
    auto* pages = inManager<QTabWidget>("MainPageControl");
    pages->setCurrentIndex(1);
    EXPECT_TRUE(manager->grab().save(dir + "/manager-pending.png"));
    inManager<QToolButton>("btnPending")->click();
    EXPECT_TRUE(manager->grab().save(dir + "/manager-transferred.png"));
    manager->SetDockedAtTop(false);
    pages->setCurrentIndex(0);
    EXPECT_TRUE(manager->grab().save(dir + "/manager-log-bottom.png"));
}

// A list finds an item's row wherever it is: rows come and go at both ends and
// in the middle, an item may be absent, or (a stale row) held twice.
TEST(TransferListModel, RowsOfItemsFollowEveryInsertAndRemoval)
{
    std::vector<std::unique_ptr<TTransferItem>> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(NewDownload("r" + std::to_string(i) + ".bin"));
    ui::TTransferListModel list;
    const auto check = [&](const std::string& step) {
        for (const auto& item : items) {
            int first = -1;
            for (int r = 0; r < list.rowCount() && first < 0; ++r)
                if (list.ItemAt(r) == item.get())
                    first = r;
            ASSERT_EQ(list.RowOf(item.get()), first) << step << " " << item->SourceName;
        }
    };
    std::vector<TTransferItem*> some;
    for (int i = 0; i < 10; ++i)
        some.push_back(items[size_t(i)].get());
    list.Reset(some);
    check("reset");
    std::mt19937 random(28);
    for (int step = 0; step < 300; ++step) {
        const int count = list.rowCount();
        const unsigned kind = random() % 5;
        if (kind == 0 && count > 0)
            list.RemoveRow(0); // the top row ends
        else if (kind == 1 && count > 0)
            list.RemoveRow(int(random() % unsigned(count)));
        else if (kind == 2)
            list.Append(items[random() % items.size()].get()); // sometimes one already there
        else if (kind == 3)
            list.Insert(int(random() % unsigned(count + 1)), items[random() % items.size()].get());
        else if (step % 50 == 0)
            list.Reset({items[0].get(), items[1].get(), items[0].get()});
        check(std::to_string(step));
    }
}

// A row's texts are worked out when it is shown, from what the row copied at its
// item's last change: the newest state then, and a row whose item has gone shows
// the item as it last was without touching it.
TEST(TransferListModel, RowsShowTheirItemsLastChangeAlsoOnceTheItemHasGone)
{
    auto item = NewDownload("gone.bin", 2000);
    item->DestFolder = "/tmp/dest/";
    ui::TTransferListModel list;
    list.Append(item.get());
    const auto text = [&](int column) {
        return list.data(list.index(0, column), Qt::DisplayRole).toString().toStdString();
    };
    EXPECT_EQ(text(0), "gone.bin");
    EXPECT_EQ(text(4), "Download Pending");
    item->BytesCopied = 500;
    item->Size = 4000;
    EXPECT_EQ(text(1), "2,000") << "shown as at the last change until the row is told";
    list.Refresh(0);
    EXPECT_EQ(text(1), "4,000");
    EXPECT_EQ(list.RowAt(0).Caption, "gone.bin");
    item->SourceName = "renamed.bin";
    list.Refresh(0);
    item.reset();
    EXPECT_EQ(text(0), "renamed.bin");
    EXPECT_EQ(text(1), "4,000");
    EXPECT_EQ(list.RowAt(0).LocalFolder, "/tmp/dest/");
}

} // namespace
// The manager on its own, every page shown by a click on its tab, empty and with two
// queues, and the progress window with both: no control unnamed or named twice.
TEST_F(WindowsFixture, EveryControlOfBothWindowsHasItsOwnAccessibleName)
{
    manager->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
    ASSERT_NE(pages, nullptr);
    const auto everyPage = [&] {
        QTabBar* tabs = pages->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
            ASSERT_EQ(pages->currentIndex(), i);
            EXPECT_EQ(UnclearAccessibleNames(*manager).join(u'\n').toStdString(), "") << i;
        }
    };
    everyPage();
    TTransferItems* one = NewQueue("one");
    TTransferItems* two = NewQueue("two");
    Add(one, "a");
    Add(two, "b");
    Pump();
    everyPage();
    link->EnsureProgressWindow();
    progress()->AttachList(one);
    progress()->AttachList(two);
    progress()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(progress()));
    EXPECT_EQ(UnclearAccessibleNames(*progress()).join(u'\n').toStdString(), "");
}

} // namespace transferwindowstest
