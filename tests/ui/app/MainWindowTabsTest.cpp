// The main window without a server: host tabs made and closed, the log list
// showing only the current host tab, state 131 closing tabs (later, never under
// the pane's feet), the caption, and the names tools find widgets by.
#include "MainWindowFixture.h"
#include "ui/commands/CommandActions.h"
#include "ui/app/LocalSide.h"

#include "platform/sound/SoundPlayer.h"
#include "platform/config/UserRegistry.h"
#include "ui/app/MainWindowRules.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/model/SiteConnection.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/transferwindows/TransferLogList.h"
#include "ui/views/LocalView.h"
#include "ui/views/ShellItemMenu.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolBar>

using namespace ui;

namespace {

// The lines shown once the log list has taken those it keeps for its next batch.
QStringList LogLines(QListWidget* List)
{
    FlushLogList(List);
    QStringList lines;
    for (int i = 0; i < List->count(); ++i)
        lines << List->item(i)->text();
    return lines;
}

void ReportState(THostView* Pane, int State)
{
    // What the pane itself does when its connection reports.
    Pane->OnUpdateState(Pane, State, 0);
}

TEST_F(MainWindowTest, HostTabsOpenAndCloseAndTheLastOneStays)
{
    ASSERT_EQ(HostTabs()->count(), 1);
    auto* close = Find<QAbstractButton>("btnHostClose");
    EXPECT_FALSE(close->isEnabled());
    close->click(); // one tab: nothing happens
    EXPECT_EQ(HostTabs()->count(), 1);

    // New View on a pane that is not connected opens the site manager (cancelled here).
    Find<QAbstractButton>("btnHostNew")->click();
    ASSERT_EQ(HostTabs()->count(), 2);
    ASSERT_FALSE(messages->Asked().empty());
    EXPECT_EQ(messages->Asked().back().kind, platform::MessageRequest::Kind::Dialog);
    window->NewHostView();
    ASSERT_EQ(HostTabs()->count(), 3);
    EXPECT_EQ(HostTabs()->currentIndex(), 2);
    EXPECT_EQ(window->CurrentHostView(), HostPane(2));
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Disconnected - Wendrow"));

    QPointer<THostView> closed = window->CurrentHostView();
    close->click();
    EXPECT_EQ(HostTabs()->count(), 2);
    EXPECT_EQ(HostTabs()->currentIndex(), 1);
    EXPECT_EQ(window->CurrentHostView(), HostPane(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 30000));

    HostTabs()->setCurrentIndex(0);
    close->click(); // the first tab closed: the next one takes its place
    EXPECT_EQ(HostTabs()->count(), 1);
    EXPECT_EQ(window->CurrentHostView(), HostPane(0));
    EXPECT_FALSE(close->isEnabled());
}

TEST_F(MainWindowTest, LogListShowsOnlyTheCurrentHostTab)
{
    THostView* first = HostPane(0);
    window->NewHostView();
    THostView* second = HostPane(1);
    auto* log = Find<QListWidget>("lbLog");
    QSignalSpy added(window.get(), &TfrmMain::logLineAdded);

    first->AddLog("kept for later", engine::TLogType::Info);
    EXPECT_EQ(added.count(), 0);
    EXPECT_FALSE(LogLines(log).contains(QStringLiteral("kept for later")));

    // Three letters and CR LF: the line and one empty line; the letters alone: one line.
    second->AddLog("abc\r\n", engine::TLogType::Info);
    second->AddLog("xyz", engine::TLogType::Reply);
    EXPECT_EQ(LogLines(log), (QStringList{"abc", "", "xyz"}));
    ASSERT_EQ(added.count(), 3);
    EXPECT_EQ(added.at(2).at(1).toInt(), int(engine::TLogType::Reply));

    HostTabs()->setCurrentIndex(0);
    EXPECT_EQ(LogLines(log), (QStringList{"kept for later"}));
    HostTabs()->setCurrentIndex(1);
    EXPECT_EQ(LogLines(log), (QStringList{"abc", "", "xyz"}));
}

TEST_F(MainWindowTest, DisconnectClosesTabsOnTheNextTurnOfTheLoop)
{
    window->NewHostView();
    window->NewHostView();
    HostTabs()->setCurrentIndex(1);
    const QString caption = window->windowTitle();
    QPointer<THostView> inactive = HostPane(2);
    QPointer<THostView> current = HostPane(1);

    // An inactive tab whose pane disconnects goes; the current tab stays as it was.
    ReportState(inactive, usDisconnected);
    EXPECT_EQ(HostTabs()->count(), 2);
    EXPECT_EQ(window->CurrentHostView(), current.data());
    EXPECT_EQ(window->windowTitle(), caption);
    // The pane was inside its own notification: it is still there until the loop turns.
    EXPECT_FALSE(inactive.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return inactive.isNull(); }, 30000));

    // The current pane disconnects while another tab exists: its tab closes.
    ReportState(current, usDisconnected);
    EXPECT_EQ(HostTabs()->count(), 1);
    EXPECT_FALSE(current.isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return current.isNull(); }, 30000));

    // The only tab disconnects: it stays, and the caption says so.
    THostView* last = HostPane(0);
    window->setWindowTitle(QStringLiteral("site - Wendrow"));
    ReportState(last, usDisconnected);
    EXPECT_EQ(HostTabs()->count(), 1);
    EXPECT_EQ(HostPane(0), last);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Disconnected - Wendrow"));

    // Disconnected panes had empty logs: the log file got no empty blocks.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("tabs.log"))));
}

// Whichever background tab disconnects, before or after the current one, the
// current tab stays current and keeps its caption.
TEST_F(MainWindowTest, ABackgroundTabThatDisconnectsLeavesTheCurrentTabCurrent)
{
    struct Case {
        int current, disconnecting;
    };
    for (const Case c : {Case{0, 1}, Case{0, 2}, Case{1, 0}, Case{1, 2}, Case{2, 0}, Case{2, 1}}) {
        while (HostTabs()->count() < 3)
            window->NewHostView();
        for (int i = 0; i < 3; ++i)
            HostTabs()->setTabText(i, QStringLiteral("site %1").arg(i));
        HostTabs()->setCurrentIndex((c.current + 1) % 3);
        HostTabs()->setCurrentIndex(c.current);
        QPointer<THostView> current = HostPane(c.current);
        const QString caption = window->windowTitle();
        ASSERT_EQ(caption, QStringLiteral("site %1 - Wendrow").arg(c.current));
        ReportState(HostPane(c.disconnecting), usDisconnected);
        ASSERT_EQ(HostTabs()->count(), 2);
        EXPECT_EQ(window->CurrentHostView(), current.data()) << c.current << " " << c.disconnecting;
        EXPECT_EQ(HostPane(HostTabs()->currentIndex()), current.data()) << c.current << " " << c.disconnecting;
        EXPECT_EQ(window->windowTitle(), caption) << c.current << " " << c.disconnecting;
        QTest::qWait(0);
    }
}

TEST_F(MainWindowTest, ClosingATabWithLinesAppendsItsLogToTheFile)
{
    window->NewHostView();
    window->CurrentHostView()->AddLog("220 ready", engine::TLogType::Reply);
    Find<QAbstractButton>("btnHostClose")->click();
    QFile log(home.filePath(QStringLiteral("tabs.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_EQ(text.count("Log for "), 1);
    EXPECT_TRUE(text.contains("220 ready"));
}

TEST_F(MainWindowTest, EveryControlCarriesItsNameAndAnAccessibleName)
{
    for (const char* name : {"pnlToolBar", "btnConnect", "btnStop", "btnDisconnect", "btnConnectURL", "btnMaximizeHost",
                             "btnPreferences", "pgctrlLocal", "pgctrlHost", "cmboHostTree", "btnDownload", "btnUpload",
                             "btnHostNew", "btnHostClose", "btnLocalNew", "lbLog", "barStatus", "aviActivity"})
        EXPECT_NE(Find(name), nullptr) << name;
    // Menu items carry their captions.
    EXPECT_EQ(Find<QAction>("mnuStartDownload")->text(), QStringLiteral("&Download files"));
    EXPECT_EQ(Find<QAction>("mnuOptions")->text(), QStringLiteral("General &Preferences"));
    // Icon-only buttons take their hint's text.
    EXPECT_EQ(Find("btnDownload")->accessibleName(), QStringLiteral("Download"));
    EXPECT_EQ(Find("btnHostClose")->accessibleName(), QStringLiteral("Remote Close View"));

    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)
                             || qobject_cast<QTabWidget*>(w) || qobject_cast<QLineEdit*>(w)
                             || qobject_cast<QComboBox*>(w);
        // Headers and tab bars belong to the list or tab control named above them.
        if (!control || !w->isVisibleTo(window.get()) || qobject_cast<QTabBar*>(w->parentWidget())
            || qobject_cast<QHeaderView*>(w))
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const bool named = !w->accessibleName().isEmpty() || (button && !button->text().isEmpty());
        EXPECT_TRUE(named) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, CloseWithNoConnectionAsksNothingAndSavesTheLayout)
{
    window->close();
    EXPECT_FALSE(window->isVisible());
    for (const auto& asked : messages->Asked())
        EXPECT_EQ(asked.text.find("Are you sure you want to quit?"), std::string::npos);
    const QString layout = RegistryText();
    EXPECT_TRUE(layout.contains(QStringLiteral("State=0"))) << layout.toStdString();
    EXPECT_TRUE(layout.contains(QStringLiteral("Width=1100"))) << layout.toStdString();
    EXPECT_TRUE(layout.contains(QStringLiteral("Last Connections1"))) << layout.toStdString();
}

TEST_F(MainWindowTest, Screenshot)
{
    window->NewHostView();
    window->CurrentHostView()->AddLog("220 Welcome", engine::TLogType::Reply);
    const QString file = SaveScreenshot(QStringLiteral("main-window"));
    EXPECT_TRUE(QFile::exists(file));
}

} // namespace

namespace {

TEST_F(MainWindowTest, LocalTabsOpenFoldersInPlaceInTheirTabOrInANewOne)
{
    QDir root(home.path());
    for (const char* name : {"one", "two", "three"})
        ASSERT_TRUE(root.mkpath(QLatin1String(name)));
    auto path = [&](const char* name) { return root.filePath(QLatin1String(name)).toStdString(); };
    ASSERT_EQ(LocalTabs()->count(), 1);
    ASSERT_NE(window->CurrentLocalView(), nullptr);

    // In the current pane.
    EXPECT_TRUE(window->LocalSide().OpenFolder(path("one"), true));
    EXPECT_EQ(LocalTabs()->count(), 1);
    EXPECT_EQ(window->CurrentLocalView()->GetFolder(), path("one") + "/");

    // The local folder drop-down shows it, with the folders above it to choose from.
    auto* tree = Find<QComboBox>("cmboLocalTree");
    EXPECT_EQ(tree->currentText(), QString::fromStdString(path("one")));
    const int parent = tree->findData(QDir::cleanPath(home.path()));
    ASSERT_GE(parent, 0);
    emit tree->activated(parent);
    EXPECT_EQ(window->CurrentLocalView()->GetFolder(), QDir::cleanPath(home.path()).toStdString() + "/");
    EXPECT_TRUE(window->LocalSide().OpenFolder(path("one"), true));

    // Not shown anywhere: a new tab in the background, the current one stays.
    TCustomView* current = window->CurrentLocalView();
    EXPECT_FALSE(window->LocalSide().OpenFolder(path("two"), false));
    ASSERT_EQ(LocalTabs()->count(), 2);
    EXPECT_EQ(window->CurrentLocalView(), current);
    EXPECT_EQ(window->LocalSide().ViewOfTab(1)->GetFolder(), path("two") + "/");

    // Shown in a tab already: that tab is used and comes forward.
    window->LocalSide().NewView();
    ASSERT_EQ(LocalTabs()->count(), 3);
    window->LocalSide().OpenFolder(path("three"), true);
    LocalTabs()->setCurrentIndex(0);
    EXPECT_TRUE(window->LocalSide().OpenFolder(path("two"), false));
    EXPECT_EQ(LocalTabs()->count(), 3);
    EXPECT_EQ(LocalTabs()->currentIndex(), 0);

    // Close View: the tab before takes over; the last tab stays.
    auto* close = Find<QAbstractButton>("btnLocalClose");
    LocalTabs()->setCurrentIndex(2);
    close->click();
    EXPECT_EQ(LocalTabs()->count(), 2);
    EXPECT_EQ(LocalTabs()->currentIndex(), 1);
    EXPECT_EQ(window->CurrentLocalView(), window->LocalSide().ViewOfTab(1));
    close->click();
    close->click();
    EXPECT_EQ(LocalTabs()->count(), 1);
    EXPECT_FALSE(close->isEnabled());
}

// A stored site's local folders that are not there add no tab (nor move the
// current pane); the log names each one.
TEST_F(MainWindowTest, LocalFoldersThatDoNotExistAddNoTabAndTheLogSaysWhy)
{
    QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("here")));
    const std::string here = root.filePath(QStringLiteral("here")).toStdString();
    const std::string gone = root.filePath(QStringLiteral("gone")).toStdString();
    const std::string alsoGone = root.filePath(QStringLiteral("also gone")).toStdString();
    auto* log = Find<QListWidget>("lbLog");
    const std::string start = window->CurrentLocalView()->GetFolder();

    // Straight: in the current pane and in a new tab.
    for (bool inCurrent : {true, false}) {
        EXPECT_FALSE(window->LocalSide().OpenFolder(gone, inCurrent));
        EXPECT_EQ(LocalTabs()->count(), 1);
        EXPECT_EQ(window->CurrentLocalView()->GetFolder(), start);
    }
    EXPECT_TRUE(LogLines(log).contains(
        QString::fromStdString("The local folder \"" + gone + "\" does not exist: it is not shown.")))
        << LogLines(log).join(QLatin1Char('\n')).toStdString();

    // A site with a first folder that exists and two that do not: one pane moves,
    // no tab is added, and the lines outlive the connect's fresh log.
    ui::TSiteConnection site;
    site.SiteName = "site";
    site.Host = "127.0.0.1";
    site.Port = 1; // nothing listens: the connect fails, which is not what is looked at here
    site.User = "u";
    site.Password = "p";
    site.UseFirewall = false;
    site.LocalFolders = {here, gone, alsoGone};
    window->ConnectToSite(site, false);
    EXPECT_EQ(LocalTabs()->count(), 1);
    EXPECT_EQ(window->CurrentLocalView()->GetFolder(), here + "/");
    const QStringList lines = LogLines(log);
    for (const std::string& missing : {gone, alsoGone})
        EXPECT_TRUE(lines.contains(
            QString::fromStdString("The local folder \"" + missing + "\" does not exist: it is not shown.")))
            << missing << "\n"
            << lines.join(QLatin1Char('\n')).toStdString();
    window->CurrentHostView()->Disconnect();
}

TEST_F(MainWindowTest, StatesPlayTheirSoundsAndTheSettingsOutliveTheClose)
{
    std::vector<std::string> played;
    const platform::SoundPlayerFn previous =
        platform::SetSoundPlayer([&](const std::string& File) { played.push_back(File); });
    // Only existing files play: make the three.
    auto sound = [&](const char* name) {
        const QString file = home.filePath(QLatin1String(name));
        QFile(file).open(QIODevice::WriteOnly);
        return file.toStdString();
    };
    const std::string hello = sound("hello.wav"), bye = sound("bye.wav"), file = sound("file.wav");
    window->Settings().Sounds[seConnectSuccess] = hello;
    window->Settings().Sounds[seDisconnect] = bye;
    window->Settings().Sounds[seEndOfFile] = file;
    THostView* pane = window->CurrentHostView();
    struct Case {
        int State;
        std::vector<std::string> Sounds;
    };
    const Case cases[] = {{usLoggedIn, {hello}},
                          {usFileDone, {file}},
                          {usBusy, {}},
                          {usCantLogin, {}} /* no file set for it */,
                          {usDisconnected, {bye}}};
    for (const Case& c : cases) {
        played.clear();
        ReportState(pane, c.State);
        EXPECT_EQ(played, c.Sounds) << "state " << c.State;
    }

    // A disconnect that arrives after the window closed still finds its sound list.
    window->close();
    played.clear();
    ReportState(pane, usDisconnected);
    EXPECT_EQ(played, (std::vector<std::string>{bye}));
    platform::SetSoundPlayer(previous);
}

TEST_F(MainWindowTest, AllTransfersDoneClosesWithoutAQuestionWhenAskedToExit)
{
    window->SetExitWhenDone(true);
    window->HostViewUpdateState(nullptr, usAllTransfersDone, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 30000));
    for (const auto& asked : messages->Asked())
        EXPECT_EQ(asked.text.find("Are you sure"), std::string::npos);
}

TEST_F(MainWindowTest, ToolbarSizeIsKeptForTheNextStart)
{
    auto* large = Find<QAction>("mnuLargeToolbar");
    ASSERT_NE(large, nullptr);
    EXPECT_FALSE(large->isChecked()); // the first start has the small toolbar
    large->setChecked(true);
    window->close();
    EXPECT_TRUE(RegistryText().contains(QStringLiteral("ToolBarMin=68"))) << RegistryText().toStdString();
    window.reset();

    ui::TMainWindowStart start;
    start.SettingsFile = home.filePath(QStringLiteral("o.ini")).toStdString();
    start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
    window = std::make_unique<ui::TfrmMain>(start);
    EXPECT_TRUE(Find<QAction>("mnuLargeToolbar")->isChecked());
    EXPECT_EQ(Find<QToolBar>("pnlToolBar")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

} // namespace

namespace {

TEST_F(MainWindowTest, LocalFileDoubleClickAndEditOpenTheViewer)
{
    QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("docs")));
    const QString note = root.filePath(QStringLiteral("docs/note.txt"));
    QFile(note).open(QIODevice::WriteOnly);
    window->LocalSide().OpenFolder(root.filePath(QStringLiteral("docs")).toStdString(), true);
    auto* pane = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->FindItem("note.txt") >= 0; }, 30000));

    std::vector<QStringList> started;
    const TProgramStarter previous =
        SetProgramStarter([&](const QString& Program, const QStringList& Arguments, const QString&) {
            started.push_back(QStringList{Program} + Arguments);
            return true;
        });
    window->Settings().Viewer = "/bin/true";
    window->Settings().LocalDblClk = 1; // view
    pane->PerformDoubleClick(pane->FindItem("note.txt"));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (QStringList{"/bin/true", note}));

    auto* edit = Find<QAbstractButton>("btnLocalEdit");
    EXPECT_FALSE(edit->isEnabled());
    pane->SelectItem(pane->FindItem("note.txt"));
    ASSERT_TRUE(edit->isEnabled());
    edit->click();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1], (QStringList{"/bin/true", note}));
    SetProgramStarter(previous);
}

// With the default double-click setting a local file opens with the desktop's
// program; the item menu's Open opens whatever a double click is set to do.
TEST_F(MainWindowTest, LocalFilesOpenWithTheDesktopsProgram)
{
    QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("docs/inner")));
    const QString note = root.filePath(QStringLiteral("docs/note.txt"));
    QFile(note).open(QIODevice::WriteOnly);
    window->LocalSide().OpenFolder(root.filePath(QStringLiteral("docs")).toStdString(), true);
    auto* pane = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->FindItem("note.txt") >= 0; }, 5000));

    std::vector<std::string> opened;
    const TShellOpener previousOpener = SetShellOpener([&](const std::string& Path) {
        opened.push_back(Path);
        return true;
    });
    QStringList properties;
    const TPropertiesService previousService = SetPropertiesService([&](const QStringList& Paths) {
        properties += Paths;
        return true;
    });
    ASSERT_EQ(window->Settings().LocalDblClk, 3); // the default: open
    pane->PerformDoubleClick(pane->FindItem("note.txt"));
    EXPECT_EQ(opened, std::vector<std::string>{note.toStdString()});

    for (int setting : {0, 1, 2, 3}) {
        opened.clear();
        window->Settings().LocalDblClk = setting;
        pane->ListView()->clearSelection();
        pane->SelectItem(pane->FindItem("note.txt"));
        std::unique_ptr<QMenu> menu(pane->CreateItemMenu(nullptr));
        menu->findChild<QAction*>(QStringLiteral("miOpen"))->trigger();
        EXPECT_EQ(opened, std::vector<std::string>{note.toStdString()}) << setting;
    }
    EXPECT_TRUE(properties.isEmpty());

    // A folder is entered, not handed to the desktop.
    opened.clear();
    window->Settings().LocalDblClk = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->FindItem("inner") >= 0; }, 5000));
    pane->PerformDoubleClick(pane->FindItem("inner"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(pane->GetFolder(), root.filePath(QStringLiteral("docs/inner")).toStdString() + "/");
    SetShellOpener(previousOpener);
    SetPropertiesService(previousService);
}

TEST_F(MainWindowTest, WriteFailuresAtCloseAreShown)
{
    // A path below a plain file cannot be written, whoever runs the test.
    QFile(home.filePath(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
    qputenv("OSTRAND_REGISTRY_FILE", home.filePath(QStringLiteral("plain/registry.ini")).toLocal8Bit());
    window.reset();
    ui::TMainWindowStart start;
    start.SettingsFile = home.filePath(QStringLiteral("plain/o.ini")).toStdString();
    start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
    window = std::make_unique<ui::TfrmMain>(start);
    const std::size_t before = messages->Asked().size();
    window->close();
    qunsetenv("OSTRAND_REGISTRY_FILE");
    std::vector<std::string> errors;
    for (std::size_t i = before; i < messages->Asked().size(); ++i)
        errors.push_back(messages->Asked()[i].text);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Unable to write to"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("o.ini"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Unable to write to"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("registry.ini"), std::string::npos) << errors[1];
}

} // namespace

namespace {

TEST_F(MainWindowTest, BusyPaneShowsTheAnimationInsteadOfItsList)
{
    THostView* pane = window->CurrentHostView();
    QWidget* busy = Find("pnlAVI");
    ReportState(pane, usBusy);
    EXPECT_TRUE(pane->Animating);
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->parentWidget(), pane->Owner());
    EXPECT_FALSE(pane->ListView()->isVisible());
    ReportState(pane, usIdle);
    EXPECT_FALSE(busy->isVisible());
    EXPECT_TRUE(pane->ListView()->isVisible());

    // The panel follows the current tab; a busy pane elsewhere keeps its list hidden for later.
    window->NewHostView();
    EXPECT_EQ(busy->parentWidget(), window->CurrentHostView()->Owner());
}

TEST_F(MainWindowTest, StoredPlacementIsUsedAtTheNextStart)
{
    window->close();
    window.reset();
    {
        platform::UserRegistry registry;
        registry.WriteInteger("Windows\\Main", "State", 0);
        registry.WriteInteger("Windows\\Main", "Left", 30);
        registry.WriteInteger("Windows\\Main", "Top", 40);
        registry.WriteInteger("Windows\\Main", "Width", 700);
        registry.WriteInteger("Windows\\Main", "Height", 500);
    }
    ui::TMainWindowStart start;
    start.SettingsFile = home.filePath(QStringLiteral("o.ini")).toStdString();
    start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
    window = std::make_unique<ui::TfrmMain>(start);
    EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->geometry().size(), QSize(700, 500)); // within the 800 x 600 offscreen screen
    EXPECT_EQ(window->geometry().topLeft(), QPoint(30, 40));

    // Nothing stored: the first start opens maximised.
    window.reset();
    QFile::remove(home.filePath(QStringLiteral("registry.ini")));
    window = std::make_unique<ui::TfrmMain>(start);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

} // namespace

namespace {

TEST_F(MainWindowTest, FileMaskFiltersTheLocalPaneAndJoinsTheRecentMasks)
{
    QDir root(home.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("mask")));
    for (const char* name : {"mask/x.txt", "mask/y.bin"})
        QFile(root.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    window->LocalSide().OpenFolder(root.filePath(QStringLiteral("mask")).toStdString(), true);
    auto* pane = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->FindItem("y.bin") >= 0; }, 30000));

    const platform::MessageAnswerer previous = platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        auto* dialog = qobject_cast<TfrmMask*>(r.dialog);
        if (!dialog)
            return int(platform::mrCancel);
        dialog->cmboMask->setEditText(QStringLiteral("*.txt"));
        dialog->accept();
        return int(platform::mrOk);
    });
    Find<QAbstractButton>("btnLocalMask")->click();
    platform::SetMessageAnswerer(previous);
    EXPECT_EQ(pane->GetMask(), "*.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->FindItem("y.bin") < 0 && pane->FindItem("x.txt") >= 0; }, 30000));

    // The menu under the button offers the typed mask after the presets; a preset sets its mask.
    auto* menu = Find<QMenu>("PopMaskLocal");
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    ASSERT_EQ(captions.size(), 5);
    EXPECT_EQ(captions.back(), QStringLiteral("&5 *.txt"));
    menu->actions().at(3)->trigger(); // "&4 All Files (*.*)"
    EXPECT_EQ(pane->GetMask(), "*.*");
}

// "-d" shows the progress window's pin button (the window is made for it).
class DebugSwitchWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        arguments = {"-d"};
        MainWindowTest::SetUp();
    }
};

TEST_F(DebugSwitchWindow, ShowsThePinButtonOfTheProgressWindow)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TransferLink().ProgressWindow() != nullptr; }, 5000));
    auto* pin = window->TransferLink().ProgressWindow()->findChild<QAbstractButton*>(QStringLiteral("btnPinned"));
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->isHidden());
}

// A port in "-c" that no server can have is said in a box, not taken for 21: the
// window connects nowhere (nothing listens on 21 here to tell the two apart).
class BadPortWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        arguments = {"-c", "127.0.0.1:99999", "-u", "bob", "-p", "pw"};
        beginEarly = true; // as the program starts: a connection begun before the window would show it
        MainWindowTest::SetUp();
    }
};

TEST_F(BadPortWindow, SaysWhyAndConnectsNowhere)
{
    EXPECT_EQ(begun, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages->Asked().empty(); }, 20000));
    const platform::MessageRequest& box = messages->Asked().front();
    EXPECT_EQ(box.text, "Cannot connect: the port in -c must be a number from 1 to 65535, not \"99999\".");
    EXPECT_EQ(box.type, platform::TMsgDlgType::mtError);
    EXPECT_EQ(messages->Asked().size(), 1u);
    ui::THostView* pane = HostPane(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->Connected());
    EXPECT_FALSE(pane->Connection().Busy());
    EXPECT_EQ(pane->Connection().Host, "");
}

} // namespace

// Every command of the table is one action: its menu item carries the row's caption
// and keys, and the button that shows it follows the action's state.
TEST_F(MainWindowTest, EachCommandIsOneActionSharedByItsMenuItemAndButton)
{
    for (const ui::TCommandRow& row : ui::CommandTable()) {
        QAction* action = window->Commands()[row.Id];
        ASSERT_EQ(Find<QAction>(row.Name), action) << row.Name;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.Caption)) << row.Name;
        if (row.Scope == ui::TKeyScope::Always) {
            EXPECT_EQ(action->shortcuts(), row.Keys) << row.Name;
        }
        if (!row.Button)
            continue;
        auto* button = Find<QAbstractButton>(row.Button);
        ASSERT_NE(button, nullptr) << row.Button;
        const bool was = action->isEnabled();
        for (bool on : {false, true, was}) {
            action->setEnabled(on);
            EXPECT_EQ(button->isEnabled(), on) << row.Button;
        }
    }
    // The keys of the Local and Host menus wait for their menu to open.
    EXPECT_TRUE(Find<QAction>("mnuLocalDelete")->shortcut().isEmpty());
    EXPECT_TRUE(Find<QAction>("mnuHostRefresh")->shortcut().isEmpty());
}
