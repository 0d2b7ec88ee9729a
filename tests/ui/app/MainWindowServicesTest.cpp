// The main window's keys and smaller services without a server: Ctrl+E, Ctrl+N
// and Ctrl+K going to the local list's commands only while it has the focus, the
// shortcuts an open menu shows and a closed one leaves to the lists, the badges
// of host tabs showing one site, and a finished queue's refresh waiting for its
// running item.
#include "MainWindowFixture.h"
#include "ui/app/LocalSide.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/app/HostTabBar.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/model/PaneState.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/transferwindows/TransferWindowsLink.h"
#include "ui/views/LocalView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QToolButton>
#include <QDockWidget>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QHeaderView>

using namespace ui;

namespace {

// Fixture for the main window's services without a server: each test starts with the window
// active, so key clicks and focus changes reach it.
class MainWindowServices : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // After a fatal failure in the base SetUp there may be no usable window, so nothing below
        // may touch it.
        if (HasFatalFailure())
            return;
        window->activateWindow();
        // Key clicks go to the focused widget, which needs an active window; waiting here keeps
        // the first key of a test from getting lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The local pane showing a folder of the temporary home with the given files.
    TLocalView* LocalFolder(const QString& Name, const QStringList& Files)
    {
        // Builds the folder under the temporary home, opens it in the local side and waits until
        // the last file name is listed, so callers can look items up at once.
        QDir root(home.path());
        root.mkpath(Name);
        for (const QString& file : Files)
            QFile(root.filePath(Name + QLatin1Char('/') + file)).open(QIODevice::WriteOnly);
        window->LocalSide().OpenFolder(root.filePath(Name).toStdString(), true);
        auto* pane = qobject_cast<TLocalView*>(window->CurrentLocalView());
        EXPECT_TRUE(pane);
        // With no files there is nothing to wait for and the pane is returned at once.
        if (pane && !Files.isEmpty()) {
            // FindItem gives a negative row until the name is listed, so the wait ends on the
            // first non-negative row, or after 30 seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return pane->FindItem(Files.back().toStdString()) >= 0; }, 30000));
        }
        return pane;
    }
    static void Focus(QWidget* Widget)
    {
        // setFocus may take effect only after events are processed, so the helper waits until the
        // widget reports the focus.
        Widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Widget->hasFocus(); }, 30000));
    }
    // Looks the action up by object name among the window's children; an unknown name gives null.
    QAction* Action(const char* Name) const { return window->findChild<QAction*>(QLatin1String(Name)); }
};

TEST_F(MainWindowServices, CtrlKeysRunTheLocalCommandsOnlyWhileTheLocalListHasTheFocus)
{
    TLocalView* pane = LocalFolder(QStringLiteral("keys"), {QStringLiteral("note.txt")});
    ASSERT_TRUE(pane);
    const QString folder = QDir(home.path()).filePath(QStringLiteral("keys"));
    std::vector<QStringList> started;
    // The program starter is replaced so Ctrl+E records the command line instead of launching a
    // program; the old one is put back at the end.
    const TProgramStarter previous =
        SetProgramStarter([&](const QString& Program, const QStringList& Arguments, const QString&) {
            started.push_back(QStringList{Program} + Arguments);
            return true;
        });
    // A fixed viewer makes the recorded command predictable: the viewer followed by the selected
    // file's full path.
    window->Settings().Viewer = "/bin/true";
    std::vector<QString> maskPrompts;
    // Every dialog is cancelled, and each mask dialog's prompt is recorded, so Ctrl+K can be
    // recognised without changing the mask and no dialog blocks the test.
    const platform::MessageAnswerer answerer = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        if (auto* dialog = qobject_cast<TfrmMask*>(r.dialog))
            maskPrompts.push_back(dialog->lblPrompt->text());
        return int(platform::mrCancel);
    });
    QAbstractItemView* list = pane->ListView();
    // A selected file gives Ctrl+E something to open and Ctrl+N a folder to create into.
    pane->SelectItem(pane->FindItem("note.txt"));

    // Focus in the folder field: none of the three keys does anything.
    QLineEdit* folderField = Find<QComboBox>("cmboLocalTree")->lineEdit();
    Focus(folderField);
    for (Qt::Key key : {Qt::Key_E, Qt::Key_N, Qt::Key_K})
        QTest::keyClick(folderField, key, Qt::ControlModifier);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(maskPrompts.empty());
    // No subfolder in the test folder means Ctrl+N created nothing.
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 0);

    Focus(list);
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    // Checked right after the click, with no wait: the viewer is started during the key press
    // itself.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (QStringList{"/bin/true", QDir(folder).filePath(QStringLiteral("note.txt"))}));

    QTest::keyClick(list, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(maskPrompts, (std::vector<QString>{QStringLiteral("Enter a mask for the local folder:")}));

    // The focus is set again because the cancelled mask dialog may have left it elsewhere.
    Focus(list);
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    // Exactly one subfolder appearing is taken as Ctrl+N's new folder; the wait allows for the
    // listing or creation finishing later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1; }, 30000));

    // The previous answerer and starter go back so later tests see them.
    platform::SetMessageAnswerer(answerer);
    SetProgramStarter(previous);
}

TEST_F(MainWindowServices, LocalChangeFolderShowsTheChosenFolder)
{
    // An empty folder: LocalFolder returns without waiting for any item.
    TLocalView* pane = LocalFolder(QStringLiteral("start"), {});
    ASSERT_TRUE(pane);
    const QString target = QDir(home.path()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(target);
    QString title, start;
    bool cancel = true;
    // Dialogs other than the file dialog are cancelled; the file dialog's title and start folder
    // are recorded, then it is cancelled or pointed at the target depending on cancel.
    const platform::MessageAnswerer answerer = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        auto* dialog = qobject_cast<QFileDialog*>(r.dialog);
        if (!dialog)
            return int(platform::mrCancel);
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath();
        if (cancel)
            return int(platform::mrCancel);
        // Both the directory and the selected file are set to the target, so either one read by
        // the code gives the same folder.
        dialog->setDirectory(target);
        dialog->selectFile(target);
        return int(platform::mrOk);
    });
    auto* button = Find<QAbstractButton>("btnLocalChDir");
    button->click(); // cancelled: the pane stays
    EXPECT_EQ(title, "Select Folder to View");
    EXPECT_EQ(start, QDir(home.path()).filePath(QStringLiteral("start")));
    // After the cancel the pane still shows the folder the dialog started in.
    EXPECT_EQ(QDir(QString::fromStdString(pane->GetFolder())).absolutePath(), start);
    cancel = false;
    button->click();
    platform::SetMessageAnswerer(answerer);
    EXPECT_EQ(QDir(QString::fromStdString(window->CurrentLocalView()->GetFolder())).absolutePath(), target);
    // The folder field is compared as an absolute path, so a trailing separator in either text
    // does not matter.
    EXPECT_EQ(QDir(Find<QComboBox>("cmboLocalTree")->currentText().trimmed()).absolutePath(), target);
}

TEST_F(MainWindowServices, LocalMenuPropertiesShowsTheFolderOnceSomethingIsSelected)
{
    TLocalView* pane = LocalFolder(QStringLiteral("props"), {QStringLiteral("a.txt")});
    ASSERT_TRUE(pane);
    QAction* properties = Action("mnuLocalProperties");
    // With nothing selected the Properties item is disabled.
    EXPECT_FALSE(properties->isEnabled());
    pane->SelectItem(pane->FindItem("a.txt"));
    ASSERT_TRUE(properties->isEnabled());
    QStringList asked;
    // The properties service is replaced to capture the paths it is asked for; it reports success
    // without showing anything.
    const TPropertiesService previous = SetPropertiesService([&](const QStringList& Paths) {
        asked = Paths;
        return true;
    });
    properties->trigger();
    SetPropertiesService(previous);
    // Although a file is selected, the service is asked for the shown folder, with a trailing
    // slash, and nothing else.
    EXPECT_EQ(asked, QStringList{QDir(home.path()).filePath(QStringLiteral("props")) + "/"});
}

TEST_F(MainWindowServices, RightButtonOnAMaskButtonPopsItsSidesMaskMenu)
{
    TLocalView* pane = LocalFolder(QStringLiteral("masks"), {QStringLiteral("a.txt")});
    ASSERT_TRUE(pane);
    auto* button = Find<QToolButton>("btnLocalMask");
    auto* menu = Find<QMenu>("PopMaskLocal");
    // A right-button press alone, with no release, pops the menu.
    QTest::mousePress(button, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    // The menu opens at the button's bottom-left corner in global coordinates.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(button->rect().bottomLeft()));
    menu->actions().at(1)->trigger(); // "&2 Image Files (...)"
    EXPECT_EQ(pane->GetMask(), "*.gif;*.jpg;*.bmp;*.png");
    // Hidden so no open popup is left for the following tests.
    menu->hide();
}

TEST_F(MainWindowServices, MenusShowTheirShortcutsOnlyWhileOpen)
{
    TLocalView* pane = LocalFolder(QStringLiteral("menus"), {QStringLiteral("a.txt")});
    ASSERT_TRUE(pane);
    // Each entry names a menu and the shortcuts its actions show while that menu is open.
    struct Open {
        const char* menu;
        std::vector<std::pair<const char*, QKeySequence>> keys;
    };
    const Open menus[] = {
        {"mnuEdit",
         {{"mnuSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
          {"mnuInvertSelect", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A)}}},
        {"mnuLocal",
         {{"mnuLocalDelete", QKeySequence(Qt::Key_Delete)},
          {"mnuLocalRename", QKeySequence(Qt::Key_F2)},
          {"mnuLocalNewFolder", QKeySequence(Qt::CTRL | Qt::Key_N)}}},
        {"mnuHost",
         {{"mnuHostRefresh", QKeySequence(Qt::Key_F5)},
          {"mnuHostPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
          {"mnuHostProperties", QKeySequence(Qt::ALT | Qt::Key_Return)}}},
    };
    for (const Open& open : menus) {
        auto* menu = Find<QMenu>(open.menu);
        ASSERT_TRUE(menu) << open.menu;
        for (const auto& [item, keys] : open.keys)
            EXPECT_TRUE(Action(item)->shortcut().isEmpty()) << item << " before " << open.menu << " opens";
        // The popup is placed inside the window; the wait for exposure lets the menu's show
        // handling assign the shortcuts first.
        menu->popup(window->mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << open.menu;
        for (const auto& [item, keys] : open.keys)
            EXPECT_EQ(Action(item)->shortcut(), keys) << item << " while " << open.menu << " is open";
        // Only the local menu is saved as a picture, to the build's test output folder.
        if (std::string(open.menu) == "mnuLocal") {
            QPixmap picture = menu->grab();
            picture.save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/local-menu-open.png"));
        }
        menu->hide();
        // Hiding the menu takes the shortcuts away again.
        for (const auto& [item, keys] : open.keys)
            EXPECT_TRUE(Action(item)->shortcut().isEmpty()) << item << " after " << open.menu << " closed";
    }

    // With the menu closed F2 is the list's own: it edits the focused name in place.
    QAbstractItemView* list = pane->ListView();
    Focus(list);
    // ClearAndSelect makes a.txt both current and selected, so F2 opens the editor on that name.
    list->selectionModel()->setCurrentIndex(list->model()->index(pane->FindItem("a.txt"), 0),
                                            QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_TRUE(pane->IsEditing());

    // The items outside those menus keep theirs.
    EXPECT_EQ(Action("mnuConnect")->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(Action("mnuOptions")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(Action("mnuStartDownload")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
}

// Columns of the tab whose pixels are black for at least a line's height: the badge's fill.
int SolidBlackColumns(const QImage& Image, const QRect& Tab, int LineHeight)
{
    // For each column the longest vertical run of exactly black pixels is found; a column counts
    // once that run reaches LineHeight. With LineHeight 16, a column holding 20 black pixels in a
    // row counts, one holding two runs of 10 does not.
    int columns = 0;
    for (int x = Tab.left(); x <= Tab.right(); ++x) {
        int run = 0, longest = 0;
        for (int y = Tab.top(); y <= Tab.bottom(); ++y) {
            // Any pixel that is not exactly black ends the run.
            run = Image.pixelColor(x, y) == Qt::black ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // The comparison adds 1 or 0.
        columns += longest >= LineHeight;
    }
    return columns;
}

TEST_F(MainWindowServices, TabsOfOneSiteShowTheSiteNameWithANumberBadge)
{
    window->NewHostView();
    window->NewHostView();
    // Two new views plus the window's first host view make three tabs.
    ASSERT_EQ(HostTabs()->count(), 3);
    HostPane(0)->SetSiteName("ftp.example.org");
    HostPane(1)->SetSiteName("ftp.example.org");
    // Two tabs on one site get their tab text numbered from 1, in tab order.
    EXPECT_EQ(HostTabs()->tabText(0), "1:ftp.example.org");
    EXPECT_EQ(HostTabs()->tabText(1), "2:ftp.example.org");

    auto* bar = Find<THostTabBar>("pgctrlHostTabs");
    ASSERT_TRUE(bar);
    for (int i : {0, 1}) {
        const std::optional<THostTabLabel> label = bar->LabelOf(i);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Text, "ftp.example.org");
        // The drawn label keeps the site name apart from the number, which is padded with one
        // space on each side.
        EXPECT_EQ(label->Badge, QStringLiteral(" %1 ").arg(i + 1));
    }
    // The third tab, with no site name, is drawn embossed.
    EXPECT_TRUE(bar->LabelOf(2)->Embossed);

    const QImage image = bar->grab().toImage();
    const int line = bar->fontMetrics().height();
    // More than four solid black columns shows a badge was painted; the third tab, without a
    // badge, has none.
    EXPECT_GT(SolidBlackColumns(image, bar->tabRect(0), line), 4);
    EXPECT_GT(SolidBlackColumns(image, bar->tabRect(1), line), 4);
    EXPECT_EQ(SolidBlackColumns(image, bar->tabRect(2), line), 0);
    SaveScreenshot(QStringLiteral("host-tabs-of-one-site"));
    bar->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/host-tab-badges.png"));

    // One of them goes to another site: both lose their numbers.
    HostPane(1)->SetSiteName("other.example.org");
    // With one tab per site left, the numbers go from both text and badge.
    EXPECT_EQ(HostTabs()->tabText(0), "ftp.example.org");
    EXPECT_TRUE(bar->LabelOf(0)->Badge.isEmpty());
}

TEST_F(MainWindowServices, NewTabsTakeTheColumnWidthsOfTheShownList)
{
    auto* first = qobject_cast<QTableView*>(HostPane(0)->ListView());
    ASSERT_TRUE(first);
    // Sections 0 and 2 of the shown host list are resized; the new tab must start with the same
    // widths.
    first->horizontalHeader()->resizeSection(0, 277);
    first->horizontalHeader()->resizeSection(2, 61);
    window->NewHostView();
    auto* second = qobject_cast<QTableView*>(window->CurrentHostView()->ListView());
    ASSERT_NE(second, first);
    EXPECT_EQ(second->horizontalHeader()->sectionSize(0), 277);
    EXPECT_EQ(second->horizontalHeader()->sectionSize(2), 61);

    // The local side likewise.
    auto* local = qobject_cast<QTableView*>(window->CurrentLocalView()->ListView());
    ASSERT_TRUE(local);
    local->horizontalHeader()->resizeSection(0, 255);
    // On the local side a new view is added through LocalSide rather than the window.
    window->LocalSide().NewView();
    auto* newLocal = qobject_cast<QTableView*>(window->CurrentLocalView()->ListView());
    ASSERT_NE(newLocal, local);
    EXPECT_EQ(newLocal->horizontalHeader()->sectionSize(0), 255);
}

TEST_F(MainWindowServices, WheelFirstFocusesTheControlUnderThePointer)
{
    // A nested folder gives the folder field at least two entries, so moving up one is possible.
    TLocalView* pane = LocalFolder(QStringLiteral("wheel/inner"), {QStringLiteral("a.txt")});
    ASSERT_TRUE(pane);
    auto* folders = Find<QComboBox>("cmboLocalTree");
    ASSERT_GE(folders->count(), 2);
    const int shown = folders->currentIndex();
    Focus(pane->ListView());
    // Each turn sends one wheel notch upwards, an angle delta of 120, straight to the folder field
    // at a point inside it.
    auto turn = [&] {
        QWheelEvent wheel(QPointF(5, 5), folders->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(folders, &wheel);
    };
    turn(); // takes the focus, leaves the folder
    EXPECT_TRUE(folders->hasFocus());
    EXPECT_EQ(folders->currentIndex(), shown);
    turn(); // now the field's own: it moves up a folder
    EXPECT_TRUE(folders->hasFocus());
    // The second notch reaches the field itself and moves its index down by one entry.
    EXPECT_EQ(folders->currentIndex(), shown - 1);
}

TEST_F(MainWindowServices, HostListShowsTheBusyCursorWhileItsPaneWaits)
{
    THostView* pane = window->CurrentHostView();
    QWidget* viewport = pane->ListView()->viewport();
    // A mouse move is sent after each change of Animating, and the list's cursor is read after it.
    auto move = [&] {
        QMouseEvent event(QEvent::MouseMove, QPointF(4, 4), viewport->mapToGlobal(QPointF(4, 4)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    pane->Animating = true;
    move();
    EXPECT_EQ(pane->ListView()->cursor().shape(), Qt::BusyCursor);
    pane->Animating = false;
    move();
    EXPECT_EQ(pane->ListView()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(MainWindowServices, ManagerDockStaysWithinTheWindow)
{
    auto* dock = Find<QDockWidget>("dockManager");
    ASSERT_TRUE(dock && dock->isVisible());
    // Asking for 5000 pixels stands in for dragging the splitter beyond the window; qWait(0) lets
    // the queued layout run.
    window->resizeDocks({dock}, {5000}, Qt::Vertical); // dragged up beyond the window
    QTest::qWait(0);
    EXPECT_LT(dock->height(), window->height());
    // The main panel above the dock keeps some height.
    EXPECT_GT(Find<QWidget>("pnlMain")->height(), 0);
    window->resizeDocks({dock}, {1}, Qt::Vertical); // dragged down to nothing
    QTest::qWait(0);
    // The dock never shrinks below its minimum size hint.
    EXPECT_GE(dock->height(), dock->minimumSizeHint().height());
}

// Fixture with one queue holding a single download item put straight into the busy state, so the
// tests decide when it ends.
class FinishedQueue : public MainWindowServices {
protected:
    void SetUp() override
    {
        MainWindowServices::SetUp();
        if (HasFatalFailure())
            return;
        // The queue runs nothing by itself: the test moves its item's state.
        Find<QAbstractButton>("btnPlayQueue")->setChecked(false);
        // The queue is held in a QPointer, which turns null once the queue is deleted, so TearDown
        // frees only a queue no test has deleted already.
        queue = engine::TransferQueues().NewQueue();
        auto item = std::make_unique<engine::TTransferItem>();
        item->Host = "127.0.0.1";
        item->Port = 1;
        item->SourceFolder = "/";
        item->SourceName = "running.bin";
        item->DestFolder = home.path().toStdString() + "/";
        item->Direction = engine::tdDownload;
        // The raw pointer is taken before Add so the test can still change the item's state.
        running = item.get();
        ASSERT_GE(queue->Add(item), 0);
        // Marked busy by hand; with the play button off nothing else moves the item.
        running->SetState(engine::isBusy);
    }
    void TearDown() override
    {
        if (queue) {
            // The queue is taken out of the queue list before it is deleted.
            engine::TransferQueues().Remove(queue);
            delete queue.data();
        }
        MainWindowServices::TearDown();
    }
    int Refreshes(const QSignalSpy& States) const
    {
        int n = 0;
        // Counts only host state reports for the current host view whose state is usRefresh.
        for (const auto& s : States)
            n += s.at(0).value<QObject*>() == window->CurrentHostView() && s.at(1).toInt() == usRefresh;
        return n;
    }

    QPointer<engine::TTransferItems> queue;
    engine::TTransferItem* running = nullptr;
};

TEST_F(FinishedQueue, ShowTransferWindowFollowsItsCheckAndTheQueues)
{
    QAction* item = Action("mnuShowTransferInfo");
    ASSERT_TRUE(item->isCheckable());
    ASSERT_TRUE(item->isChecked());
    auto* play = Find<QAbstractButton>("btnPlayQueue");
    auto shown = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmTransfer") && w->isVisible())
                return true;
        return false;
    };

    // The transfer window is tied to this queue, as it would be once the queue's item had started.
    window->TransferLink().AttachList(queue); // the window shows this queue, as when its item started
    item->setEnabled(true);
    // The queues do not run by themselves: the window stays away even with the check on.
    window->ShowTransferWindow();
    EXPECT_FALSE(shown());
    play->setChecked(true);
    window->ShowTransferWindow(); // a running item: it shows
    EXPECT_TRUE(shown());
    // Triggering the checkable item turns the check off, and the window hides with it.
    item->trigger(); // the check goes off and the window with it
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(shown());
    window->ShowTransferWindow(); // asked from elsewhere: the check says no
    EXPECT_FALSE(shown());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(shown());

    // Nothing waits or runs any more: the check alone does not bring it back.
    item->trigger();
    running->SetState(engine::isDone);
    item->trigger();
    EXPECT_FALSE(shown());
    // Play goes back off, as SetUp left it.
    play->setChecked(false);
}

TEST_F(FinishedQueue, RefreshWaitsUntilTheRunningItemEnds)
{
    QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
    // While the item is busy the finished queue's refresh is held back; 300 ms without one shows
    // it is not immediate.
    window->TransferHost().TransfersDone(queue);
    QTest::qWait(300);
    EXPECT_EQ(Refreshes(states), 0);
    running->SetState(engine::isDone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Refreshes(states) == 1; }, 30000));
    QTest::qWait(300);
    // After the single refresh no further ones follow.
    EXPECT_EQ(Refreshes(states), 1); // and no more looks after that
}

TEST_F(FinishedQueue, QueueFreedBeforeTheRunningItemEndsStillRefreshes)
{
    QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
    window->TransferHost().TransfersDone(queue);
    // The queue is freed while its item is still busy; the refresh still arrives, and TearDown
    // then finds the QPointer null.
    engine::TransferQueues().Remove(queue);
    delete queue.data();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Refreshes(states) == 1; }, 30000));
}

TEST_F(FinishedQueue, WaitingItemsOrNoQueueRefreshAtOnceAndAClosedWindowNotAtAll)
{
    QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
    window->TransferHost().TransfersDone(nullptr);
    // With no queue the refresh is reported synchronously, before TransfersDone returns.
    EXPECT_EQ(Refreshes(states), 1);
    auto waiting = std::make_unique<engine::TTransferItem>();
    waiting->Host = "127.0.0.1";
    waiting->Port = 1;
    waiting->SourceFolder = "/";
    waiting->SourceName = "waiting.bin";
    waiting->DestFolder = home.path().toStdString() + "/";
    waiting->Direction = engine::tdDownload;
    // The queue still holds the busy item, yet with a waiting item added the refresh comes at
    // once.
    ASSERT_GE(queue->Add(waiting), 0);
    window->TransferHost().TransfersDone(queue);
    EXPECT_EQ(Refreshes(states), 2);

    window->close();
    // The spy is cleared so only reports after the window closed are counted.
    states.clear();
    window->TransferHost().TransfersDone(nullptr);
    EXPECT_EQ(Refreshes(states), 0);
}

} // namespace
