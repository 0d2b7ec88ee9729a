// The host list's pop-up menu and the host commands behind it, against pyftpdlib
// on loopback: files fetched to be viewed or opened reach a recording viewer (a
// small shell script) or the desktop opener, "Edit with..." asks for a viewer
// first, Send To moves files on the server or downloads them into any local
// folder, and the full names go to the clipboard.
#include "MainWindowServerFixture.h"
#include "ui/app/HostSide.h"
#include "ui/app/LocalSide.h"

#include "engine/files/FTPUtils.h"
#include "engine/parsers/RemoteEntry.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/app/HostMenuRules.h"
#include "ui/dialogs/DeleteConfirmPrompt.h"
#include "ui/model/PaneState.h"
#include "ui/model/RemoteListModel.h"
#include "ui/model/SiteConnection.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/views/ShellItemMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class HostMenuServer : public MainWindowWithServer {
protected:
    void SetUp() override
    {
        if (const std::string why = StartServer(); !why.empty())
            GTEST_SKIP() << why;
        std::ofstream(server->root() / "a.txt") << "abc";
        std::ofstream(server->root() / "b.bin", std::ios::binary) << binary;
        fs::create_directory(server->root() / "sub");
        MainWindowTest::SetUp();
        previous = platform::SetMessageAnswerer([this](const platform::MessageRequest& r) -> int {
            asked.push_back(r);
            if (r.dialog && r.dialog->objectName() == QLatin1String("InputQuery")) {
                auto* field = r.dialog->findChild<QLineEdit*>(QStringLiteral("edtValue"));
                presets.push_back(field->text());
                if (!inputAnswer)
                    return platform::mrCancel;
                field->setText(*inputAnswer);
                return platform::mrOk;
            }
            if (qobject_cast<TfrmConfirm*>(r.dialog))
                return platform::mrYes;
            return platform::mrOk;
        });
        previousOpener = SetShellOpener([this](const std::string& Path) {
            opened.push_back(Path);
            return true;
        });
        previousChooser = TfrmMain::ChooseDestinationFolder;
        InstallRecordingViewer();
    }
    void TearDown() override
    {
        WaitForIdleQueues();
        if (server) {
            TfrmMain::ChooseDestinationFolder = previousChooser;
            SetShellOpener(previousOpener);
            platform::SetMessageAnswerer(previous);
        }
        MainWindowTest::TearDown();
    }

    bool ConnectAndList(int Rows = 3) { return MainWindowWithServer::ConnectAndList(Rows); }
    void Select(std::initializer_list<const char*> Names)
    {
        QAbstractItemView* list = pane->ListView();
        list->clearSelection();
        ASSERT_GE(Row(*Names.begin()), 0);
        list->selectionModel()->setCurrentIndex(list->model()->index(Row(*Names.begin()), 0),
                                                QItemSelectionModel::NoUpdate);
        for (const char* name : Names) {
            ASSERT_GE(Row(name), 0) << name;
            pane->SelectItem(Row(name));
        }
    }
    QAction* Item(const char* Name) const
    {
        return window->HostSide().PopupMenu()->findChild<QAction*>(QLatin1String(Name));
    }
    bool Asked(const std::string& Text) const
    {
        return std::any_of(asked.begin(), asked.end(), [&](const auto& r) { return r.text == Text; });
    }
    void DoubleClick(const char* Name)
    {
        QAbstractItemView* list = pane->ListView();
        const QRect rect = list->visualRect(list->model()->index(Row(Name), 0));
        // A user's double click: the first click, then the second one that the system reports as double.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    const std::string binary = [] {
        std::string b(70000, '\0');
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = char(i * 7 + i / 251);
        return b;
    }();
    platform::MessageAnswerer previous;
    TShellOpener previousOpener;
    std::function<QString(QWidget*, const QString&)> previousChooser;
    std::vector<platform::MessageRequest> asked;
    std::optional<QString> inputAnswer;
    std::vector<QString> presets; // what each input box showed when it opened
    std::vector<std::string> opened;
};

TEST_F(HostMenuServer, DoubleClickViewsOrOpensAFetchedCopy)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    const size_t tempBefore = TempFiles().size();

    // View: the file is fetched into the private folder and handed to the viewer.
    window->Settings().HostDblClk = 1;
    Select({"a.txt"});
    DoubleClick("a.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ViewerCalls().empty(); }, 20000)) << server->log();
    const fs::path viewed = ViewerCalls().front();
    EXPECT_EQ(viewed.filename(), "a.txt");
    EXPECT_NE(viewed.parent_path(), server->root());
    EXPECT_EQ(ReadAll(viewed), "abc");
    EXPECT_EQ(fs::status(viewed).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(opened.empty());

    // Open: the desktop's opener gets the fetched copy; the viewer is not started.
    window->Settings().HostDblClk = 3;
    Select({"b.bin"});
    DoubleClick("b.bin");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 20000)) << server->log();
    EXPECT_EQ(fs::path(opened.front()).filename(), "b.bin");
    EXPECT_EQ(ReadAll(opened.front()), binary);
    EXPECT_EQ(ViewerCalls().size(), 1u);

    // Both copies go when the program ends.
    const std::vector<std::string>& temp = TempFiles();
    EXPECT_EQ(temp.size(), tempBefore + 2);
    EXPECT_NE(std::find(temp.begin(), temp.end(), viewed.string()), temp.end());
    EXPECT_NE(std::find(temp.begin(), temp.end(), opened.front()), temp.end());

    // Download: nothing opens, the file lands in the local pane's folder.
    window->Settings().HostDblClk = 2;
    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    window->LocalSide().OpenFolder(downloads.toStdString(), true);
    Select({"a.txt"});
    DoubleClick("a.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(fs::path(downloads.toStdString()) / "a.txt") == "abc"; }, 20000));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(ViewerCalls().size(), 1u);
}

// Open and View hand a fetched file on only when it is no program, script or
// launcher; "Edit with..." hands it to the editor the user named.
TEST_F(HostMenuServer, FetchedScriptsAreNeverOpened)
{
    std::ofstream(server->root() / "run.sh") << "#!/bin/sh\necho owned > /tmp/owned\n";
    std::ofstream(server->root() / "go.desktop") << "[Desktop Entry]\nType=Application\nExec=sh -c true\n";
    ASSERT_TRUE(ConnectAndList(5)) << server->log();
    // What the window logged, for a failure's message.
    std::string windowLog;
    QObject::connect(window.get(), &TfrmMain::logLineAdded, window.get(),
                     [&](const QString& Line, int) { windowLog += Line.toStdString() + "\n"; });
    std::vector<QString> started;
    const TProgramStarter previousStarter =
        SetProgramStarter([&](const QString&, const QStringList& Arguments, const QString&) {
            started.push_back(Arguments.value(0));
            return true;
        });
    const auto refusedFor = [&](const std::string& Name) {
        return std::find_if(asked.begin(), asked.end(), [&](const platform::MessageRequest& r) {
            return r.text.find("\"" + Name + "\" was not opened") != std::string::npos;
        });
    };
    struct Road {
        const char* what;
        std::function<void(const char*)> run;
    };
    const Road roads[] = {
        {"Open",
         [&](const char*) {
             window->HostSide().PopupShowing();
             Item("popHostOpen")->trigger();
         }},
        {"View",
         [&](const char*) {
             window->HostSide().PopupShowing();
             Item("popHostView")->trigger();
         }},
        {"double click Open",
         [&](const char* Name) {
             window->Settings().HostDblClk = 3;
             DoubleClick(Name);
         }},
        {"double click View",
         [&](const char* Name) {
             window->Settings().HostDblClk = 1;
             DoubleClick(Name);
         }},
    };
    for (const char* name : {"run.sh", "go.desktop"})
        for (const Road& road : roads) {
            ASSERT_TRUE(WaitForIdle()) << road.what << " " << name << " " << server->log() << windowLog;
            asked.clear();
            Select({name});
            road.run(name);
            ASSERT_TRUE(QTest::qWaitFor([&] { return refusedFor(name) != asked.end(); }, 20000))
                << road.what << " " << name << " " << server->log() << windowLog;
            EXPECT_EQ(refusedFor(name)->type, platform::TMsgDlgType::mtWarning);
            EXPECT_TRUE(opened.empty()) << road.what;
            EXPECT_TRUE(started.empty()) << road.what;
        }

    // "Edit with..." shows the script in the editor the user chose, with no execute bit.
    ASSERT_TRUE(WaitForIdle()) << server->log() << windowLog;
    Select({"run.sh"});
    Find<QAbstractButton>("btnHostEdit")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.empty(); }, 20000)) << server->log() << windowLog;
    EXPECT_EQ(fs::path(started.front().toStdString()).filename(), "run.sh");
    EXPECT_EQ(fs::status(started.front().toStdString()).permissions() & fs::perms::owner_exec, fs::perms::none);
    // With the desktop's opener as the viewer, the editor is no editor: refused too.
    started.clear();
    asked.clear();
    window->Settings().Viewer = "xdg-open";
    ASSERT_TRUE(WaitForIdle()) << server->log() << windowLog;
    Find<QAbstractButton>("btnHostEdit")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return refusedFor("run.sh") != asked.end(); }, 20000))
        << server->log() << windowLog;
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(opened.empty());
    SetProgramStarter(previousStarter);

    // A plain file still opens.
    ASSERT_TRUE(WaitForIdle()) << server->log() << windowLog;
    Select({"a.txt"});
    window->HostSide().PopupShowing();
    Item("popHostOpen")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 20000));
    EXPECT_EQ(fs::path(opened.front()).filename(), "a.txt");
}

TEST_F(HostMenuServer, EditWithFetchesForTheViewerOrAsksForOne)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    auto* edit = Find<QAbstractButton>("btnHostEdit");
    EXPECT_FALSE(edit->isEnabled()); // nothing selected
    Select({"a.txt", "b.bin"});
    EXPECT_FALSE(edit->isEnabled()); // two rows
    Select({"b.bin"});
    ASSERT_TRUE(edit->isEnabled());

    // No viewer: the question, and nothing is fetched or started.
    window->Settings().Viewer = home.filePath(QStringLiteral("no-such-viewer")).toStdString();
    edit->click();
    EXPECT_TRUE(Asked("Please specify a valid viewer"));
    EXPECT_FALSE(pane->ActionDownloading());
    QTest::qWait(200);
    EXPECT_TRUE(ViewerCalls().empty());

    // A viewer: the file is fetched and shown in it.
    window->Settings().Viewer = home.filePath(QStringLiteral("viewer.sh")).toStdString();
    asked.clear();
    window->findChild<QAction*>(QStringLiteral("mnuHostEditNotePad"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ViewerCalls().empty(); }, 20000)) << server->log();
    EXPECT_EQ(ReadAll(ViewerCalls().front()), binary);
    EXPECT_FALSE(Asked("Please specify a valid viewer"));

    // A name a shell would act on reaches the viewer as one argument, and nothing runs.
    const std::string odd = "q \"b\";$(touch ran) 'c'.txt";
    std::ofstream(server->root() / odd) << "odd";
    pane->Refresh();
    ASSERT_TRUE(WaitForRows(4)) << server->log();
    Select({odd.c_str()});
    edit->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ViewerCalls().size() == 2; }, 20000)) << server->log();
    QTest::qWait(200); // a second line would come from the same start
    ASSERT_EQ(ViewerCalls().size(), 2u);
    const fs::path viewed = ViewerCalls().back();
    EXPECT_EQ(ReadAll(viewed), "odd");
    EXPECT_FALSE(fs::exists(viewed.parent_path() / "ran"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "ran"));
}

TEST_F(HostMenuServer, SendToAnyHostFolderMovesOnTheServer)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    const fs::path root = server->root();

    // A line break in the answer is refused before anything is sent.
    Select({"a.txt"});
    inputAnswer = QStringLiteral("/sub\r\nDELE b.bin");
    Item("popHostSendToAnyHostFolder")->trigger();
    EXPECT_TRUE(Asked(LineBreakRefused));
    // Cancel, and the pane's own folder: nothing moves either.
    inputAnswer.reset();
    Item("popHostSendToAnyHostFolder")->trigger();
    inputAnswer = QStringLiteral("/");
    Item("popHostSendToAnyHostFolder")->trigger();
    QTest::qWait(300);
    EXPECT_TRUE(fs::exists(root / "a.txt"));
    EXPECT_TRUE(fs::exists(root / "b.bin"));

    // The question starts from the pane's folder; the answer without its separator
    // still names the folder.
    asked.clear();
    Select({"a.txt", "b.bin"});
    inputAnswer = QStringLiteral("/sub");
    Item("popHostSendToAnyHostFolder")->trigger();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().text, "Move to Another Folder");
    EXPECT_EQ(presets.back(), QStringLiteral("/"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fs::exists(root / "sub" / "a.txt") && fs::exists(root / "sub" / "b.bin"); }, 20000))
        << server->log();
    EXPECT_FALSE(fs::exists(root / "a.txt"));
    EXPECT_EQ(ReadAll(root / "sub" / "b.bin"), binary);
    // The pane lists its folder again: only the folder is left.
    ASSERT_TRUE(WaitForRows(1)) << server->log();
    EXPECT_EQ(pane->GetItemName(0), "sub");
}

TEST_F(HostMenuServer, SendToAnyLocalFolderQueuesDownloads)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    const fs::path target = home.filePath(QStringLiteral("elsewhere")).toStdString();
    fs::create_directory(target);
    QString shownStart;
    TfrmMain::ChooseDestinationFolder = [&](QWidget*, const QString& Start) {
        shownStart = Start;
        return QString::fromStdString(target.string());
    };
    Select({"a.txt", "b.bin"});
    Item("popHostSendToAnyLocalFolder")->trigger();
    EXPECT_EQ(shownStart.toStdString(), window->CurrentLocalView()->GetFolder());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ReadAll(target / "b.bin") == binary && ReadAll(target / "a.txt") == "abc"; }, 20000))
        << server->log();

    // Cancelled: nothing is queued.
    TfrmMain::ChooseDestinationFolder = [](QWidget*, const QString&) { return QString(); };
    fs::remove(target / "a.txt");
    Select({"a.txt"});
    Item("popHostSendToAnyLocalFolder")->trigger();
    QTest::qWait(300);
    EXPECT_FALSE(fs::exists(target / "a.txt"));
}

TEST_F(HostMenuServer, ClipboardAsNameHoldsTheFullPaths)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    pane->ListView()->clearSelection();
    Item("popHostSendToClipboardAsName")->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")); // nothing selected: left alone

    Select({"b.bin", "sub", "a.txt"});
    Item("popHostSendToClipboardAsName")->trigger();
    // In list order, CR LF between them and none at the end.
    std::vector<std::string> names{"a.txt", "b.bin", "sub"};
    std::sort(names.begin(), names.end(), [&](const auto& x, const auto& y) { return Row(x) < Row(y); });
    EXPECT_EQ(clipboard->text().toStdString(), "/" + names[0] + "\r\n/" + names[1] + "\r\n/" + names[2]);
}

TEST_F(HostMenuServer, PopUpMenuFollowsTheSelection)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    QMenu* menu = window->HostSide().PopupMenu();
    auto enabled = [&](const char* Name) { return Item(Name)->isEnabled(); };

    Select({"a.txt"});
    window->HostSide().PopupShowing();
    for (const char* name :
         {"popHostOpen", "popHostView", "popHostDownload", "popHostDownloadNow", "popHostRename", "popHostDelete",
          "popHostSendToAnyHostFolder", "popHostCopy", "popHostCut", "popHostProperties", "popHostNewFolder"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(Item("popHostLinkPointsToFile")->isVisible());
    EXPECT_EQ(menu->defaultAction(), Item("popHostDownload")); // the default double click downloads

    // A folder first: nothing to open or view.
    Select({"sub", "a.txt"});
    window->HostSide().PopupShowing();
    EXPECT_FALSE(enabled("popHostOpen") || enabled("popHostView") || enabled("popHostDownloadNow")
                 || enabled("popHostRename"));
    EXPECT_TRUE(enabled("popHostDownload") && enabled("popHostDelete"));

    window->Settings().HostDblClk = 1;
    window->HostSide().PopupShowing();
    EXPECT_EQ(menu->defaultAction(), Item("popHostView"));

    // The Host menu's clipboard items follow their pop-up twins when it opens.
    auto* hostMenu = Find<QMenu>("mnuHost");
    pane->ListView()->clearSelection();
    emit hostMenu->aboutToShow();
    for (const char* name : {"Cut", "Copy", "Paste"}) {
        QAction* item = hostMenu->findChild<QAction*>(QStringLiteral("mnuHost") + QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->isEnabled(), Item((std::string("popHost") + name).c_str())->isEnabled()) << name;
    }
    EXPECT_FALSE(hostMenu->findChild<QAction*>(QStringLiteral("mnuHostCopy"))->isEnabled());

    // The menu as a right click on a file shows it.
    Select({"a.txt"});
    QAbstractItemView* list = pane->ListView();
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(Row("a.txt"), 0)).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_TRUE(enabled("popHostRename"));
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow");
    QDir().mkpath(dir);
    menu->grab().save(dir + QStringLiteral("/host-popup-menu.png"));
    menu->hide();

    // Download Now fetches into the local pane's folder without the queue.
    const QString downloads = home.filePath(QStringLiteral("now"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    window->LocalSide().OpenFolder(downloads.toStdString(), true);
    Select({"b.bin"});
    Item("popHostDownloadNow")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReadAll(fs::path(downloads.toStdString()) / "b.bin") == binary; }, 20000));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(ViewerCalls().empty());
}

TEST_F(HostMenuServer, NewFolderRenameAndDeleteFromTheButtons)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    const fs::path root = server->root();

    inputAnswer = QStringLiteral("made");
    Find<QAbstractButton>("btnHostNewFolder")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_directory(root / "made"); }, 20000)) << server->log();
    inputAnswer = QStringLiteral("x\ny");
    ASSERT_TRUE(WaitForIdle()) << server->log();
    Item("popHostNewFolder")->trigger();
    EXPECT_TRUE(Asked(LineBreakRefused));
    ASSERT_TRUE(WaitForRows(4)) << server->log();

    Select({"a.txt"});
    Find<QAbstractButton>("btnHostRename")->click();
    ASSERT_TRUE(pane->IsEditing());
    auto* editor = pane->ListView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("a.txt"));
    QTest::keyClick(editor, Qt::Key_Escape);

    Select({"a.txt"});
    Find<QAbstractButton>("btnHostDelete")->click(); // the confirmation is answered Yes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fs::exists(root / "a.txt"); }, 20000)) << server->log();
}

TEST_F(HostMenuServer, LinkKindCanBeChosen)
{
    fs::create_directory_symlink("sub", server->root() / "tosub");
    ASSERT_TRUE(ConnectAndList(4)) << server->log();
    const int row = Row("tosub");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(pane->IsLink(row));
    ASSERT_TRUE(pane->IsFolder(row)); // a target without an extension is taken for a folder

    Select({"tosub"});
    window->HostSide().PopupShowing();
    QAction* link = Item("popHostLinkPointsToFile");
    EXPECT_TRUE(link->isVisible());
    EXPECT_FALSE(link->isChecked());
    link->trigger();
    ASSERT_TRUE(WaitForRows(4));
    const int after = Row("tosub");
    ASSERT_GE(after, 0);
    EXPECT_FALSE(pane->IsFolder(after));
    EXPECT_TRUE(pane->Model().Entry(after)->Attr & engine::RemoteAttrLinkKindFixed);

    // The choice holds when the folder is shown again from the cache, and the menu shows it.
    Select({"tosub"});
    window->HostSide().PopupShowing();
    EXPECT_TRUE(link->isChecked());
    Select({"a.txt", "tosub"});
    window->HostSide().PopupShowing();
    EXPECT_FALSE(link->isVisible()); // only for one selected link
}

TEST_F(HostMenuServer, ALocalTabClosedWhileADownloadIntoItRuns)
{
    // Big enough that the download still runs when the tab goes.
    const std::string big(24 * 1024 * 1024, 'z');
    std::ofstream(server->root() / "big.bin", std::ios::binary) << big;
    ASSERT_TRUE(ConnectAndList(4)) << server->log();
    const QString downloads = home.filePath(QStringLiteral("closing"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    window->LocalSide().NewView();
    window->LocalSide().OpenFolder(downloads.toStdString(), true);
    ASSERT_EQ(LocalTabs()->count(), 2);
    Select({"big.bin"});
    Find<QAbstractButton>("btnDownload")->click();
    ASSERT_FALSE(TransferQueuesIdle()); // queued into the pane, and under way
    window->LocalSide().CloseTab();
    ASSERT_EQ(LocalTabs()->count(), 1);
    // The item ends without telling the pane that is gone.
    ASSERT_TRUE(QTest::qWaitFor([] { return TransferQueuesIdle(); }, 30000)) << server->log();
    EXPECT_EQ(fs::file_size(fs::path(downloads.toStdString()) / "big.bin"), big.size());
}

} // namespace
