// The view styles of the main window's lists: the view buttons and their menu,
// the local list's menu for its empty area, the styles and column widths kept
// between runs, and the grip that makes the toolbar small or large.
#include "MainWindowFixture.h"
#include "ui/app/LocalSide.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "ui/transferwindows/TransferManagerWindow.h"

#include "platform/config/UserRegistry.h"
#include "ui/app/WindowPlacement.h"
#include "ui/views/DnDListView.h"
#include "ui/views/LocalFileOps.h"
#include "ui/views/LocalView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAction>
#include <QDir>
#include <QTabBar>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

using namespace ui;

namespace {

class MainWindowViewsTest : public MainWindowTest {
protected:
    TLocalView* LocalPane() const { return qobject_cast<TLocalView*>(window->CurrentLocalView()); }
    TDnDListView* LocalList() const { return qobject_cast<TDnDListView*>(window->CurrentLocalList()); }
    TDnDListView* HostList() const { return qobject_cast<TDnDListView*>(window->CurrentHostList()); }

    // A folder of two subfolders and two files, shown in the current local pane.
    void ShowFolder()
    {
        QDir root(home.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("view/d1")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("view/d2")));
        for (const char* name : {"view/a.txt", "view/b.txt"})
            QFile(root.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
        Folder = root.filePath(QStringLiteral("view"));
        window->LocalSide().OpenFolder(Folder.toStdString(), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LocalPane()->Loaded() && LocalPane()->RowCount() == 4; }, 30000));
    }
    QModelIndex LocalRow(const char* Name) const { return LocalList()->model()->index(LocalPane()->FindItem(Name), 0); }
    void Restart()
    {
        if (window)
            window->close();
        window.reset();
        ui::TMainWindowStart start;
        start.SettingsFile = home.filePath(QStringLiteral("o.ini")).toStdString();
        start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
        window = std::make_unique<ui::TfrmMain>(start);
        window->setWindowState(Qt::WindowNoState);
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(0);
    }
    // Presses the menu arrow of a view button; Inspect runs while its menu is open
    // and must close it (the button's menu runs its own loop).
    void PopViewMenu(const char* Button, std::function<void(QMenu*)> Inspect)
    {
        auto* button = Find<QToolButton>(Button);
        ASSERT_NE(button, nullptr);
        bool inspected = false;
        QTimer::singleShot(0, [&] {
            auto* menu = Find<QMenu>("PopViewStyle");
            if (menu && menu->isVisible()) {
                Inspect(menu);
                inspected = true;
            }
            if (menu && menu->isVisible())
                menu->close();
        });
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
        EXPECT_TRUE(inspected) << Button;
    }
    static int CheckedItem(QMenu* Menu)
    {
        int position = 0;
        for (QAction* item : Menu->actions()) {
            if (!item->isCheckable())
                continue;
            if (item->isChecked())
                return position;
            ++position;
        }
        return -1;
    }

    QString Folder;
};

TEST_F(MainWindowViewsTest, ViewButtonCyclesTheListAndEveryStyleKeepsSelectionAndDoubleClick)
{
    ShowFolder();
    auto* button = Find<QToolButton>("btnLocalView");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Views"));
    // Nothing stored: both sides start with large icons.
    EXPECT_EQ(LocalList()->ViewStyle(), vsIcon);
    EXPECT_EQ(HostList()->ViewStyle(), vsIcon);
    SaveScreenshot(QStringLiteral("views-local-large-icons"));

    const TViewStyle expected[] = {vsSmallIcon, vsList, vsReport, vsIcon};
    const char* const shots[] = {"small-icons", "list", "details", "large-icons-again"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(shots[i]);
        button->click();
        ASSERT_EQ(LocalList()->ViewStyle(), expected[i]);
        EXPECT_EQ(window->CurrentViewStyle(true), expected[i]);
        EXPECT_EQ(HostList()->ViewStyle(), vsIcon); // the other side keeps its style

        // A click selects the file under the pointer; the window's commands follow.
        QTest::mouseClick(LocalList()->viewport(), Qt::LeftButton, {},
                          LocalList()->visualRect(LocalRow("b.txt")).center());
        ASSERT_EQ(LocalPane()->SelectedItems(), (std::vector<TPaneItem>{LocalPane()->FindItem("b.txt")}));
        EXPECT_TRUE(Find<QToolButton>("btnLocalDelete")->isEnabled());
        SaveScreenshot(QStringLiteral("views-local-%1").arg(QLatin1String(shots[i])));

        // A double click on a folder opens it (the test's double click is one event:
        // the press before it comes first).
        const QPoint folder = LocalList()->visualRect(LocalRow("d2")).center();
        QTest::mouseClick(LocalList()->viewport(), Qt::LeftButton, {}, folder);
        QTest::mouseDClick(LocalList()->viewport(), Qt::LeftButton, {}, folder);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return LocalPane()->ListedFolder() == (Folder + "/d2/").toStdString(); }, 30000));
        window->LocalSide().OpenFolder(Folder.toStdString(), true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return LocalPane()->Loaded() && LocalPane()->RowCount() == 4; }, 30000));
    }
}

TEST_F(MainWindowViewsTest, StyleMenuChecksTheListOfTheButtonThatPoppedIt)
{
    window->SetViewStyle(true, vsSmallIcon);
    window->SetViewStyle(false, vsList);
    // The host button waits for a connection; the menu's rule does not.
    EXPECT_FALSE(Find<QToolButton>("btnHostView")->isEnabled());
    EXPECT_TRUE(Find<QToolButton>("btnLocalView")->isEnabled());
    Find<QToolButton>("btnHostView")->setEnabled(true);

    PopViewMenu("btnLocalView", [&](QMenu* Menu) {
        QStringList captions;
        for (QAction* item : Menu->actions())
            captions << item->text();
        EXPECT_EQ(captions, (QStringList{"Large Icons", "Small Icons", "List", "Details"}));
        EXPECT_EQ(CheckedItem(Menu), vsSmallIcon);
        Menu->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/views-PopViewStyle.png"));
    });
    PopViewMenu("btnHostView", [&](QMenu* Menu) {
        EXPECT_EQ(CheckedItem(Menu), vsList);
        // Choosing an item gives the popping button's side the style.
        Find<QAction>("PopViewStyleDetails")->trigger();
    });
    EXPECT_EQ(HostList()->ViewStyle(), vsReport);
    EXPECT_EQ(LocalList()->ViewStyle(), vsSmallIcon);
    // The button's position moved with it: the next click starts over at large icons.
    Find<QToolButton>("btnHostView")->click();
    EXPECT_EQ(HostList()->ViewStyle(), vsIcon);

    PopViewMenu("btnLocalView", [&](QMenu*) { Find<QAction>("PopViewStyleList")->trigger(); });
    EXPECT_EQ(LocalList()->ViewStyle(), vsList);
    EXPECT_EQ(HostList()->ViewStyle(), vsIcon);
}

TEST_F(MainWindowViewsTest, LocalListMenuOfTheEmptyAreaSetsOnlyTheListsStyle)
{
    ShowFolder();
    auto* menu = Find<QMenu>("PopLocal");
    ASSERT_NE(menu, nullptr);
    // Below the four items of the large icons there is only empty space.
    const QPoint empty(5, LocalList()->viewport()->height() - 5);
    ASSERT_FALSE(LocalList()->indexAt(empty).isValid());
    QTest::mouseClick(LocalList()->viewport(), Qt::RightButton, {}, empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    QStringList captions;
    for (QAction* item : menu->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions, (QStringList{"&View", "&Paste", "&New", "P&roperties"}));
    auto* view = Find<QMenu>("PopLocalView");
    EXPECT_EQ(CheckedItem(view), vsIcon);
    EXPECT_EQ(Find<QMenu>("PopLocalNew")->actions().value(0)->text(), QStringLiteral("&Folder"));
    SaveScreenshot(QStringLiteral("views-PopLocal"));
    menu->grab().save(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow/views-PopLocal-menu.png"));
    menu->close();

    // A right click on an item still brings the item menu.
    QTest::mouseClick(LocalList()->viewport(), Qt::RightButton, {},
                      LocalList()->visualRect(LocalRow("a.txt")).center());
    QMenu* itemMenu = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (itemMenu = Find<QMenu>("LocalItemMenu")) && itemMenu->isVisible(); }, 30000));
    EXPECT_FALSE(menu->isVisible());
    itemMenu->close();

    // Details from the list's menu: the button keeps its position, so its next
    // click goes on from large icons to small icons.
    Find<QAction>("PopLocalDetails")->trigger();
    EXPECT_EQ(LocalList()->ViewStyle(), vsReport);
    Find<QToolButton>("btnLocalView")->click();
    EXPECT_EQ(LocalList()->ViewStyle(), vsSmallIcon);
}

TEST_F(MainWindowViewsTest, LocalListMenuPastesCreatesAndShowsTheFoldersProperties)
{
    ShowFolder();
    QDir root(home.path());
    QFile source(root.filePath(QStringLiteral("outside.txt")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("pasted");
    source.close();

    // Paste is offered only with files on the clipboard.
    QGuiApplication::clipboard()->clear();
    const QPoint empty(5, LocalList()->viewport()->height() - 5);
    QTest::mouseClick(LocalList()->viewport(), Qt::RightButton, {}, empty);
    auto* menu = Find<QMenu>("PopLocal");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    EXPECT_FALSE(Find<QAction>("PopLocalPaste")->isEnabled());
    menu->close();
    QGuiApplication::clipboard()->setMimeData(LocalFilesMimeData({source.fileName()}, false));
    QTest::mouseClick(LocalList()->viewport(), Qt::RightButton, {}, empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    EXPECT_TRUE(Find<QAction>("PopLocalPaste")->isEnabled());
    menu->close();

    Find<QAction>("PopLocalPaste")->trigger();
    EXPECT_TRUE(QFile::exists(Folder + "/outside.txt"));
    EXPECT_TRUE(QFile::exists(source.fileName())); // copied, not moved

    Find<QAction>("PopLocalCreateFolder")->trigger();
    EXPECT_TRUE(QFileInfo(Folder + "/New Folder").isDir());

    QStringList asked;
    TPropertiesService previous = SetPropertiesService([&](const QStringList& Paths) {
        asked = Paths;
        return true;
    });
    Find<QAction>("PopLocalProperties")->trigger();
    SetPropertiesService(previous);
    EXPECT_EQ(asked, QStringList{Folder + "/"});
}

TEST_F(MainWindowViewsTest, StoredStylesApplyAtStartToNewTabsAndAreWrittenFromTheLists)
{
    window->close(); // it writes its layout: our styles go in after it
    window.reset();
    {
        platform::UserRegistry registry;
        registry.WriteInteger("Windows\\Main", "LocalViewStyle", 2);
        registry.WriteInteger("Windows\\Main", "HostViewStyle", 9); // out of range: details
    }
    Restart();
    EXPECT_EQ(LocalList()->ViewStyle(), vsList);
    EXPECT_EQ(HostList()->ViewStyle(), vsReport);
    // The buttons start from the stored positions.
    Find<QToolButton>("btnLocalView")->click();
    EXPECT_EQ(LocalList()->ViewStyle(), vsReport);

    // New tabs take their side's current style.
    QAbstractItemView* firstLocal = window->CurrentLocalList();
    Find<QToolButton>("btnLocalNew")->click();
    ASSERT_NE(window->CurrentLocalList(), firstLocal);
    EXPECT_EQ(LocalList()->ViewStyle(), vsReport);
    window->SetViewStyle(false, vsSmallIcon);
    Find<QToolButton>("btnHostNew")->click();
    EXPECT_EQ(HostList()->ViewStyle(), vsSmallIcon);

    // What is written is the current lists' style, also one set by the list's own menu.
    Find<QAction>("PopLocalLargeIcons")->trigger();
    window->close();
    {
        platform::UserRegistry registry;
        EXPECT_EQ(registry.ReadInteger("Windows\\Main", "LocalViewStyle", -1), vsIcon);
        EXPECT_EQ(registry.ReadInteger("Windows\\Main", "HostViewStyle", -1), vsSmallIcon);
    }
}

TEST_F(MainWindowViewsTest, LocalColumnWidthsSurviveARestart)
{
    window->SetViewStyle(true, vsReport);
    QHeaderView* header = LocalList()->horizontalHeader();
    ASSERT_GE(header->count(), 3);
    header->resizeSection(0, 333);
    header->resizeSection(2, 111);
    Restart();
    {
        platform::UserRegistry registry;
        EXPECT_EQ(registry.ReadInteger("Windows\\Main\\Column Widths", "LocalCol0", -1), 333);
        EXPECT_EQ(registry.ReadInteger("Windows\\Main\\Column Widths", "LocalCol2", -1), 111);
    }
    header = LocalList()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 333);
    EXPECT_EQ(header->sectionSize(2), 111);
    // A new tab's list has them too.
    Find<QToolButton>("btnLocalNew")->click();
    EXPECT_EQ(LocalList()->horizontalHeader()->sectionSize(0), 333);
}

TEST_F(MainWindowViewsTest, GripDragsTheToolbarBetweenItsLayouts)
{
    auto* grip = Find<QWidget>("BarMoveTool");
    auto* toolbar = Find<QToolBar>("pnlToolBar");
    auto* large = Find<QAction>("mnuLargeToolbar");
    ASSERT_TRUE(grip && toolbar && large);
    ASSERT_TRUE(grip->isVisible());
    // Below the toolbar.
    EXPECT_GE(grip->mapTo(window.get(), QPoint(0, 0)).y(), toolbar->geometry().bottom());
    const TToolbarMetrics metrics = ToolbarMetrics(window->logicalDpiY());
    // Nothing stored: the small toolbar.
    EXPECT_FALSE(large->isChecked());
    EXPECT_EQ(toolbar->height(), metrics.SmallHeight);

    auto move = [&](int Y, Qt::MouseButtons Buttons) {
        QMouseEvent event(QEvent::MouseMove, QPointF(10, Y), grip->mapToGlobal(QPointF(10, Y)), Qt::NoButton, Buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
        QApplication::processEvents();
    };
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(10, 2));
    move(metrics.LargeHeight - metrics.SmallHeight, Qt::LeftButton); // exactly the large height: not yet
    EXPECT_FALSE(large->isChecked());
    move(metrics.LargeHeight - metrics.SmallHeight + 1, Qt::LeftButton);
    EXPECT_TRUE(large->isChecked());
    EXPECT_EQ(toolbar->height(), metrics.LargeHeight);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    SaveScreenshot(QStringLiteral("views-large-toolbar"));
    // Further down changes nothing; back above the small height makes it small.
    move(60, Qt::LeftButton);
    EXPECT_TRUE(large->isChecked());
    move(metrics.SmallHeight - metrics.LargeHeight - 1, Qt::LeftButton);
    EXPECT_FALSE(large->isChecked());
    EXPECT_EQ(toolbar->height(), metrics.SmallHeight);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(10, 2));
    // Without the button held the grip does nothing.
    move(200, Qt::NoButton);
    EXPECT_FALSE(large->isChecked());

    // The large buttons show captions instead of tooltips.
    auto* connect = Find<QToolButton>("btnConnect");
    auto tipShown = [&] {
        QToolTip::showText(connect->mapToGlobal(QPoint(5, 5)), QStringLiteral("-"), connect);
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), connect->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(connect, &help);
        return QToolTip::text() == connect->toolTip();
    };
    EXPECT_TRUE(tipShown());
    large->setChecked(true);
    EXPECT_FALSE(tipShown());
    QToolTip::hideText();

    // The layout is kept for the next start.
    Restart();
    EXPECT_TRUE(Find<QAction>("mnuLargeToolbar")->isChecked());
    EXPECT_EQ(Find<QToolBar>("pnlToolBar")->height(), metrics.LargeHeight);
}

} // namespace

namespace {

// Counts the paints a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* Watched) { Watched->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The status line changes while files transfer: a new text repaints the line and lays
// out neither the status bar nor the window (each pass over the window lays out its
// docks and toolbars again), and a long one does not widen the window.
TEST_F(MainWindowViewsTest, ANewStatusTextLaysOutNeitherTheBarNorTheWindow)
{
    auto* status = Find<QLabel>("barStatusPanel0");
    ASSERT_TRUE(status);
    TPaintCounter counter(status);
    window->ShowStatus("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.Paints > 0; }));
    // The bar holds the line alone: what lays the bar out (and the window after it)
    // or widens it comes from the line. Other parts of the window may still settle.
    QStatusBar* bar = window->statusBar();
    const int minimumWidth = bar->minimumSizeHint().width();
    struct TLayouts : QObject {
        QObject* Bar;
        int Count = 0;
        explicit TLayouts(QObject* B) : Bar(B) {}
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::LayoutRequest && Watched == Bar)
                ++Count;
            return false;
        }
    } layouts(bar);
    qApp->installEventFilter(&layouts);
    const std::string texts[] = {"Receiving a.txt", "", std::string(400, 'w'), "Done"};
    for (const std::string& text : texts) {
        const int before = counter.Paints;
        window->ShowStatus(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter.Paints > before; })) << text;
        EXPECT_EQ(status->text().toStdString(), text);
    }
    qApp->removeEventFilter(&layouts);
    EXPECT_EQ(layouts.Count, 0) << "a new status text laid the bar and the window out again";
    EXPECT_EQ(bar->minimumSizeHint().width(), minimumWidth) << "a long status text widened the bar and the window";
    EXPECT_GT(status->height(), 0);
    EXPECT_EQ(status->width(), status->parentWidget()->width());
}

// Changes that come faster than the screen shows frames are painted together, and
// none is lost: the last one is painted once its frame comes.
TEST_F(MainWindowViewsTest, ChangesArePaintedTogetherAtMostOnceAFrameAndNoneIsLost)
{
    auto* status = Find<QLabel>("barStatusPanel0");
    ASSERT_TRUE(status);
    TPaintCounter counter(status);
    window->ShowStatus("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.Paints > 0; }, 30000));

    const int before = counter.Paints;
    QElapsedTimer clock;
    clock.start();
    constexpr int Changes = 40;
    for (int i = 0; i < Changes; ++i) {
        window->ShowStatus("change " + std::to_string(i));
        QCoreApplication::processEvents();
    }
    const qint64 spent = clock.elapsed();
    const int frameMs = std::max(1, int(1000 / std::max<qreal>(1, window->screen()->refreshRate())));
    // One paint a frame at most (and one at the start of the loop): each change did not get its own.
    EXPECT_LE(counter.Paints - before, int(spent / frameMs) + 2) << spent << " ms";

    // A change made within the frame of the last paint waits for the next frame and is painted then.
    const int lastPaints = counter.Paints;
    window->ShowStatus("last");
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.Paints > lastPaints; }, 30000));
    EXPECT_EQ(status->text(), QStringLiteral("last"));
}

// The main window with its transfer manager docked, each of the manager's pages shown
// by a click on its tab: every control a screen reader reaches has a name of its own,
// and the two panes' identical buttons say whose they are.
TEST_F(MainWindowViewsTest, EveryControlOfTheWindowAndTheManagersPagesHasItsOwnAccessibleName)
{
    const QString shots = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/main-window");
    QDir().mkpath(shots);
    EXPECT_EQ(UnclearAccessibleNames(*window).join(u'\n').toStdString(), "");
    EXPECT_EQ(AccessibleNameOf(Find<QToolButton>("btnLocalUp")), QStringLiteral("Local Up One Level"));
    EXPECT_EQ(AccessibleNameOf(Find<QToolButton>("btnHostUp")), QStringLiteral("Remote Up One Level"));
    EXPECT_EQ(Find<QToolButton>("btnHostUp")->toolTip(), QStringLiteral("Up One Level"));

    auto* pages = window->TransferManager()->findChild<QTabWidget*>(QStringLiteral("MainPageControl"));
    ASSERT_NE(pages, nullptr);
    QTabBar* tabs = pages->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        ASSERT_EQ(pages->currentIndex(), i);
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_EQ(UnclearAccessibleNames(*window).join(u'\n').toStdString(), "");
        if (window->TransferManager()->window() != window.get()) {
            EXPECT_EQ(UnclearAccessibleNames(*window->TransferManager()).join(u'\n').toStdString(), "");
        }
        window->grab().save(shots + QStringLiteral("/manager-page-%1.png").arg(i + 1));
    }
}

} // namespace
