// The main window against pyftpdlib on loopback: Connect through the site manager,
// the listing, the commands a selection enables, the remote folder tree while any
// tab is logged in, and the quit question while a pane's connection is open.
#include "MainWindowFixture.h"
#include "ui/app/HostSide.h"
#include "ui/commands/CommandActions.h"
#include "ui/app/LocalSide.h"

#include "platform/sound/SoundPlayer.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/app/MainAutomationWindow.h"
#include "ui/automation/MainAutomationTarget.h"
#include "ui/app/MainWindowRules.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/dialogs/SiteManagerDialog.h"
#include "ui/dialogs/URLDialog.h"
#include "ui/model/SiteList.h"
#include "ui/transferwindows/ViewerPage.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"
#include "ui/views/LocalView.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

class MainWindowServer : public MainWindowTest {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        std::ofstream(server->root() / "a.txt") << "abc";
        std::ofstream(server->root() / "b.bin") << std::string(70000, 'x');
        MainWindowTest::SetUp();
        // The site manager is filled in and confirmed; boxes take the scripted answers.
        previous = platform::SetMessageAnswerer([this](const platform::MessageRequest& r) -> int {
            asked.push_back(r);
            if (r.dialog && dialogHook)
                if (const std::optional<int> answer = dialogHook(r.dialog))
                    return *answer;
            if (auto* dialog = qobject_cast<TfrmURL*>(r.dialog)) {
                shownURL = window->AutomationURL();
                if (cancelURL)
                    return platform::mrCancel;
                dialog->cmboURL->setEditText(url);
                dialog->accept();
                return dialog->result() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
            }
            if (auto* manager = qobject_cast<TfrmManager*>(r.dialog)) {
                manager->cbAnonymous->setChecked(false);
                manager->editHost->setText(QString::fromStdString(server->host()));
                manager->editPort->setText(QString::number(server->port()));
                manager->editUser->setText(QString::fromStdString(server->user()));
                manager->editPassword->setText(noManagerPassword ? QString()
                                                                 : QString::fromStdString(server->password()));
                return platform::mrOk;
            }
            if (answers.empty())
                return platform::mrNo;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        if (server)
            platform::SetMessageAnswerer(previous);
        MainWindowTest::TearDown();
    }

    // The server as the site "NoPassword", saved without its password, first on the recent list.
    void SaveSiteWithoutPassword()
    {
        TSiteList sites(home.filePath(QStringLiteral("Sites.ini")).toStdString());
        TSiteEntry site;
        site.Host = server->host();
        site.Port = std::to_string(server->port());
        site.User = server->user();
        site.SavePassword = false;
        site.Firewall = false;
        ASSERT_EQ(sites.SaveSite("NoPassword", site), TSiteList::SaveResult::Saved);
        window->RecentSites().AddRecentSite("NoPassword");
    }

    // Connect pressed; true once the pane is logged in and shows the server's folder.
    bool ConnectAndList()
    {
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        Find<QAbstractButton>("btnConnect")->click();
        THostView* pane = window->CurrentHostView();
        return WaitForListing(states, pane, 2);
    }

    // Three folders of two files each under "tree" on the server, each file holding
    // its own name; the names, as under the download folder.
    std::vector<std::filesystem::path> MakeTree()
    {
        std::vector<std::filesystem::path> files;
        for (int f = 0; f < 3; ++f)
            for (int i = 0; i < 2; ++i) {
                const std::filesystem::path name =
                    std::filesystem::path("tree") / ("d" + std::to_string(f)) / ("f" + std::to_string(i) + ".txt");
                std::filesystem::create_directories((server->root() / name).parent_path());
                std::ofstream(server->root() / name) << name.string();
                files.push_back(name);
            }
        return files;
    }
    // The local pane in a fresh download folder, then Connect pressed: the pane once
    // it lists the server's folder (a.txt, b.bin, tree), or nullptr.
    THostView* ConnectBesideDownloads()
    {
        localFolder = home.filePath(QStringLiteral("dl")).toStdString();
        std::filesystem::create_directories(localFolder);
        window->LocalSide().OpenFolder(localFolder.string(), true);
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        Find<QAbstractButton>("btnConnect")->click();
        THostView* pane = window->CurrentHostView();
        return WaitForListing(states, pane, 3) ? pane : nullptr;
    }
    // "tree" selected and the Download button pressed; false when it is not listed.
    bool DownloadTree(THostView& Pane)
    {
        int row = 0;
        while (row < Pane.RowCount() && Pane.GetItemName(row) != "tree")
            ++row;
        if (row == Pane.RowCount())
            return false;
        Pane.SelectItem(row);
        Find<QAbstractButton>("btnDownload")->click();
        return true;
    }

    std::unique_ptr<RealFtpServer> server;
    platform::MessageAnswerer previous;
    std::vector<platform::MessageRequest> asked;
    std::vector<int> answers;
    QString url;      // what the URL dialog is given
    QString shownURL; // the client's URL the dialog was made with
    bool cancelURL = false;
    bool noManagerPassword = false; // the site manager is confirmed without a password
    // Answers a dialog first, when it gives an answer.
    std::function<std::optional<int>(QDialog*)> dialogHook;
    std::filesystem::path localFolder; // the local pane's folder (ConnectBesideDownloads)
};

TEST_F(MainWindowServer, ConnectListSelectAndQuitWithTheQuestion)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    THostView* pane = window->CurrentHostView();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(server->host() + " - Wendrow"));
    EXPECT_TRUE(Find("cmboHostTree")->isEnabled());
    EXPECT_TRUE(Find("btnDisconnect")->isEnabled());
    EXPECT_TRUE(Find("btnHostRefresh")->isEnabled());
    EXPECT_FALSE(Find("btnHostRename")->isEnabled());

    // One file selected: rename and delete are offered.
    int row = 0;
    while (row < pane->RowCount() && pane->GetItemName(row) != "a.txt")
        ++row;
    pane->SelectItem(row);
    EXPECT_TRUE(Find("btnHostRename")->isEnabled());
    EXPECT_TRUE(Find("btnHostDelete")->isEnabled());
    SaveScreenshot(QStringLiteral("main-window-connected"));

    // A second tab that never logged in reports a disconnect: the tree stays
    // enabled while the first tab is logged in.
    window->NewHostView();
    THostView* idle = window->CurrentHostView();
    idle->OnUpdateState(idle, usDisconnected, 0);
    EXPECT_TRUE(Find("cmboHostTree")->isEnabled());
    EXPECT_EQ(window->CurrentHostView(), pane);

    // Quitting with the pane's connection open asks first; No keeps the window.
    answers = {platform::mrNo};
    window->close();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().text, QuitQuestion(1));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(pane->Connected());

    // Yes closes the connection and the window, and stores the recent site.
    answers = {platform::mrYes};
    window->close();
    EXPECT_FALSE(window->isVisible());
    // The log-outs run on the connections' threads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ActiveConnectionCount() == 0; }, 30000));
    EXPECT_TRUE(RegistryText().contains(QString::fromStdString("Site=" + server->host())))
        << RegistryText().toStdString();
}

TEST_F(MainWindowServer, ConnectSelectDownloadUploadAndClose)
{
    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    window->LocalSide().OpenFolder(downloads.toStdString(), true);
    ASSERT_TRUE(ConnectAndList()) << server->log();
    THostView* pane = window->CurrentHostView();
    auto* download = Find<QAbstractButton>("btnDownload");
    EXPECT_FALSE(download->isEnabled()); // nothing selected

    int row = 0;
    while (row < pane->RowCount() && pane->GetItemName(row) != "b.bin")
        ++row;
    ASSERT_LT(row, pane->RowCount());
    pane->SelectItem(row);
    ASSERT_TRUE(download->isEnabled());
    download->click();

    const std::filesystem::path arrived = std::filesystem::path(downloads.toStdString()) / "b.bin";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(arrived, ec) == 70000 && !ec;
        },
        20000))
        << server->log();
    std::ifstream in(arrived, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string(70000, 'x'));

    // And back: a local file selected, Upload, the server has it.
    std::ofstream(std::filesystem::path(downloads.toStdString()) / "up.txt") << "uploaded";
    auto* local = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return local->FindItem("up.txt") >= 0; }, 30000));
    auto* upload = Find<QAbstractButton>("btnUpload");
    local->SelectItem(local->FindItem("up.txt"));
    ASSERT_TRUE(upload->isEnabled());
    upload->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::ifstream f(server->root() / "up.txt");
            std::string text;
            std::getline(f, text);
            return text == "uploaded";
        },
        20000))
        << server->log();

    answers = {platform::mrYes, platform::mrYes};
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowServer, CloseWithoutQuestionCutsTheConnection)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    window->CloseWithoutQuestion();
    EXPECT_FALSE(window->isVisible());
    for (const auto& r : asked)
        EXPECT_NE(r.text, QuitQuestion(1));
    // The log-outs run on the connections' threads.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ActiveConnectionCount() == 0; }, 30000));
    EXPECT_TRUE(RegistryText().contains(QStringLiteral("State=")));
}

} // namespace

namespace {

TEST_F(MainWindowServer, AutomationClientDrivesTheCurrentHostTab)
{
    TMainAutomationTarget& target = *NewMainAutomationTarget(*window);
    target.Hide();
    EXPECT_FALSE(window->isVisible());
    target.Show();
    EXPECT_TRUE(window->isVisible());

    QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Disconnected - Wendrow"));
    target.ConnectTo(server->host(), server->port(), server->user(), server->password(), "", "/");
    // The caption names the host at once, as the other connect roads do.
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(server->host()) + QStringLiteral(" - Wendrow"));
    THostView* pane = window->CurrentHostView();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pane->Connected() && !pane->Busy() && !pane->BuildingList && target.ItemCount() == 2; }, 20000))
        << server->log();
    std::vector<std::string> names{target.ItemName(0), target.ItemName(1)};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.bin"}));
    const int32_t big = target.ItemName(0) == "b.bin" ? 0 : 1;
    EXPECT_EQ(target.ItemSize(big), 70000);
    EXPECT_FALSE(target.ItemIsFolder(big));
    target.SelectItem(big, true);
    EXPECT_TRUE(target.ItemIsSelected(big));
    EXPECT_FALSE(target.ItemIsSelected(1 - big));
    EXPECT_THROW(target.ItemName(2), std::out_of_range);
    EXPECT_THROW(target.SelectItem(-1, true), std::out_of_range);

    // Connect to URL from a client: the dialog opens with the client's URL, which
    // is forgotten once the command returns.
    cancelURL = true;
    target.ConnectToURL("ftp://127.0.0.1/pub/x.txt");
    EXPECT_EQ(shownURL, QStringLiteral("ftp://127.0.0.1/pub/x.txt"));
    EXPECT_TRUE(window->AutomationURL().isEmpty());

    // A second ConnectTo while connected opens a new tab and leaves the first connected.
    target.ConnectTo(server->host(), server->port(), server->user(), server->password(), "", "/");
    EXPECT_EQ(HostTabs()->count(), 2);
    EXPECT_TRUE(pane->Connected());
    answers = {platform::mrYes};
}

} // namespace

namespace {

TEST_F(MainWindowServer, ReconnectConnectsToARecentSiteWithoutADialog)
{
    // A stored site, and the same name at the head of the recent sites.
    {
        TSiteList sites(home.filePath(QStringLiteral("Sites.ini")).toStdString());
        TSiteEntry site;
        site.Host = server->host();
        site.Port = std::to_string(server->port());
        site.User = server->user();
        site.Password = server->password();
        site.Firewall = false;
        ASSERT_EQ(sites.SaveSite("Loopback", site), TSiteList::SaveResult::Saved);
    }
    window->RecentSites().AddRecentSite("Loopback");
    window->RecentSites().AddRecentSite("Gone"); // deleted from the site list since
    const std::size_t dialogsBefore = asked.size();

    window->mnuLastConnect(0); // "Gone": no host, nothing happens
    EXPECT_FALSE(window->CurrentHostView()->Connected());
    EXPECT_EQ(HostTabs()->count(), 1);

    window->mnuLastConnect(1);
    THostView* pane = window->CurrentHostView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Connected() && !pane->Busy() && pane->RowCount() == 2; }, 20000))
        << server->log();
    EXPECT_EQ(asked.size(), dialogsBefore); // no site manager, no password prompt
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Loopback - Wendrow"));
    EXPECT_EQ(window->RecentSites().Slot(0), "Loopback");
    EXPECT_EQ(window->RecentSites().Slot(1), "Gone");
    answers = {platform::mrYes};
}

} // namespace

namespace {

// A site without a stored password and the password prompt turned off: Connect and
// Reconnect both stop, and say so; neither logs in with an empty password.
TEST_F(MainWindowServer, ConnectAndReconnectStopAlikeWithoutAPassword)
{
    ASSERT_FALSE(window->Settings().PromptForPass);
    ASSERT_NO_FATAL_FAILURE(SaveSiteWithoutPassword());
    auto told = [&] {
        int boxes = 0;
        for (const auto& r : asked)
            boxes += r.kind == platform::MessageRequest::Kind::Box && r.text.find("Not connected") != std::string::npos;
        return boxes;
    };
    auto* status = Find<QLabel>("barStatusPanel0");

    window->mnuLastConnect(0);
    EXPECT_EQ(told(), 1);
    EXPECT_FALSE(window->CurrentHostView()->Connected());
    EXPECT_FALSE(window->CurrentHostView()->Connection().Busy());
    if (status) {
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("Not connected"))) << status->text().toStdString();
    }

    // Connect: the site manager confirms the site without its password.
    noManagerPassword = true;
    Find<QAbstractButton>("btnConnect")->click();
    EXPECT_EQ(told(), 2);
    EXPECT_FALSE(window->CurrentHostView()->Connected());
    EXPECT_FALSE(window->CurrentHostView()->Connection().Busy());
    QTest::qWait(0);
    EXPECT_EQ(server->log().find("session opened"), std::string::npos) << server->log();
}

// A connection stopped for want of a password says so on the status line, until a
// later connection logs in.
TEST_F(MainWindowServer, TheNoPasswordLineGoesWhenALaterConnectionLogsIn)
{
    window->Settings().PromptForPass = true;
    ASSERT_NO_FATAL_FAILURE(SaveSiteWithoutPassword());
    auto* status = Find<QLabel>("barStatusPanel0");
    ASSERT_NE(status, nullptr);

    window->mnuLastConnect(0); // the password prompt is closed without a password
    EXPECT_EQ(status->text().toStdString(), "Not connected: no password was given.");
    EXPECT_FALSE(window->CurrentHostView()->Connection().Busy());

    ASSERT_TRUE(ConnectAndList()) << server->log(); // Connect, the site manager gives the password
    EXPECT_NE(status->text().toStdString(), "Not connected: no password was given.");
    SaveScreenshot(QStringLiteral("logged_in_after_no_password"));
}

// The preferences dialog works with the window: a changed listing option asks to
// refresh the connected tabs (Yes lists them again from the server), and the
// progress window's pin is kept.
TEST_F(MainWindowServer, PreferencesRefreshListingsAndKeepThePin)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    THostView* pane = window->CurrentHostView();
    std::ofstream(server->root() / "new.txt") << "x"; // only a listing from the server shows it
    window->TransferLink().EnsureProgressWindow();
    TfrmTransfer* progress = window->TransferLink().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    progress->findChild<QAbstractButton*>(QStringLiteral("btnPinned"))->setChecked(true);
    ASSERT_FALSE(window->Settings().PinTransferWindow);
    ASSERT_FALSE(window->Settings().HideDotFiles);

    dialogHook = [](QDialog* Dialog) -> std::optional<int> {
        auto* options = qobject_cast<TfrmOptions*>(Dialog);
        if (!options)
            return std::nullopt;
        options->findChild<QCheckBox*>(QStringLiteral("cbHideDotFiles"))->setChecked(true);
        options->accept();
        return platform::mrOk;
    };
    answers = {platform::mrYes}; // refresh all listings
    window->Commands().Run(ui::TCommandId::Options);
    dialogHook = nullptr;
    EXPECT_TRUE(window->Settings().HideDotFiles);
    EXPECT_TRUE(window->Settings().PinTransferWindow);
    bool question = false;
    for (const auto& r : asked)
        question |= r.text
                    == "Some listing options have changed. Do you wish to refresh all current listings? "
                       "(Recommended)";
    EXPECT_TRUE(question);
    // Listed again from the server, now with the new file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->Busy() && !pane->BuildingList && pane->RowCount() == 3; }, 20000))
        << pane->RowCount() << server->log();
    answers = {platform::mrYes};
}

TEST_F(MainWindowServer, ConnectToUrlQueuesNamedFilesOrConnectsAPane)
{
    const QString base = QStringLiteral("ftp://%1:%2@%3:%4/")
                             .arg(QString::fromStdString(server->user()), QString::fromStdString(server->password()),
                                  QString::fromStdString(server->host()))
                             .arg(server->port());
    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    const auto previousChooser = TfrmMain::ChooseDestinationFolder;
    TfrmMain::ChooseDestinationFolder = [&](QWidget*, const QString&) { return downloads; };

    // Two names with an empty one between them: two downloads, and no pane connects.
    url = base + QStringLiteral("a.txt;;b.bin");
    Find<QAction>("mnuConnectURL")->trigger();
    namespace fs = std::filesystem;
    const fs::path dl = downloads.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code a, b;
            return fs::file_size(dl / "a.txt", a) == 3 && !a && fs::file_size(dl / "b.bin", b) == 70000 && !b;
        },
        20000))
        << server->log();
    EXPECT_FALSE(window->CurrentHostView()->Connected());

    // No file part: the current pane connects to the folder.
    url = base;
    Find<QAction>("mnuConnectURL")->trigger();
    THostView* pane = window->CurrentHostView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Connected() && !pane->Busy() && pane->RowCount() == 2; }, 20000))
        << server->log();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(server->host() + " - Wendrow"));
    TfrmMain::ChooseDestinationFolder = previousChooser;
    answers = {platform::mrYes};
}

TEST_F(MainWindowServer, ConnectToUrlReachesAnIPv6AddressInBrackets)
{
    if (const std::string why = RealFtpServer::NoIPv6LoopbackReason(); !why.empty())
        GTEST_SKIP() << why;
    server = RealFtpServer::startOnIPv6Loopback();
    std::ofstream(server->root() / "v6.txt") << "over IPv6";
    url = QStringLiteral("ftp://%1:%2@[::1]:%3/")
              .arg(QString::fromStdString(server->user()), QString::fromStdString(server->password()))
              .arg(server->port());
    Find<QAction>("mnuConnectURL")->trigger();
    THostView* pane = window->CurrentHostView();
    auto listed = [&] {
        for (int row = 0; row < pane->RowCount(); ++row)
            if (pane->GetItemName(row) == "v6.txt")
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->Connected() && !pane->Busy() && listed(); }, 20000))
        << server->log();
    answers = {platform::mrYes};
}

} // namespace

namespace {

TEST_F(MainWindowServer, CompareFoldersSelectsWhatDiffersOnBothSides)
{
    const QString local = home.filePath(QStringLiteral("cmp"));
    ASSERT_TRUE(QDir().mkpath(local));
    std::ofstream(std::filesystem::path(local.toStdString()) / "a.txt") << "ten bytes!"; // bigger than the host's
    std::ofstream(std::filesystem::path(local.toStdString()) / "only-here.txt") << "1";
    window->LocalSide().OpenFolder(local.toStdString(), true);
    auto* localPane = qobject_cast<TLocalView*>(window->CurrentLocalView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return localPane->FindItem("only-here.txt") >= 0; }, 30000));
    auto* compare = Find<QAction>("mnuCompareFolders");
    EXPECT_FALSE(compare->isEnabled());
    ASSERT_TRUE(ConnectAndList()) << server->log();
    EXPECT_TRUE(compare->isEnabled());

    answers = {platform::mrOk}; // the options as offered: sizes count, dates are ignored
    compare->trigger();
    auto selectedNames = [](TCustomView* pane) {
        std::vector<std::string> names;
        for (TPaneItem item : pane->SelectedItems())
            names.push_back(pane->GetItemName(item));
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(selectedNames(localPane), (std::vector<std::string>{"a.txt", "only-here.txt"}));
    EXPECT_EQ(selectedNames(window->CurrentHostView()), (std::vector<std::string>{"b.bin"}));
    EXPECT_TRUE(Find("btnDownload")->isEnabled());
    answers = {platform::mrYes};
}

} // namespace

namespace {

// A download queued through Connect to URL runs in the default queue: the docked
// manager lists it, the progress window follows it, the "all done" report reaches
// the window's state handling, and closing writes where the manager sat.
// A folder downloaded with the Download button: its walk lets the queue run, and
// the queue runs dry after each folder of two files. The end of all transfers is
// reported once, when the last folder's files are there.
TEST_F(MainWindowServer, ADownloadedTreeReportsTheEndOfAllTransfersOnceWhenItsLastFileIsThere)
{
    const std::vector<std::filesystem::path> files = MakeTree();
    THostView* pane = ConnectBesideDownloads();
    ASSERT_NE(pane, nullptr) << server->log();
    int reports = 0;
    size_t thereAtFirstReport = 0;
    QObject::connect(window.get(), &TfrmMain::hostStateReported, window.get(), [&](QObject*, int State, int) {
        if (State != usAllTransfersDone || reports++ > 0)
            return;
        for (const auto& name : files)
            thereAtFirstReport += std::filesystem::exists(localFolder / name);
    });
    ASSERT_TRUE(DownloadTree(*pane));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports > 0; }, 20000)) << server->log();
    EXPECT_EQ(thereAtFirstReport, files.size());
    EXPECT_FALSE(pane->Building());
    for (const auto& name : files) {
        std::ifstream in(localFolder / name);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, name.string());
    }
    EXPECT_EQ(reports, 1);
}

// A download's walk lists folder after folder while its files transfer: the host
// list stays where it is, the busy panel never takes its place for a folder, and
// the list is never shown empty between two folders (each folder's rows replace the
// last one's at once).
TEST_F(MainWindowServer, ADownloadsWalkKeepsTheListInPlaceOfTheBusyPanel)
{
    MakeTree();
    THostView* pane = ConnectBesideDownloads();
    ASSERT_NE(pane, nullptr) << server->log();
    QWidget* list = pane->ListView();
    QWidget* busy = Find("pnlAVI");
    ASSERT_TRUE(list->isVisible());
    ASSERT_FALSE(busy->isVisible());

    // Counts the list leaving and the busy panel coming, whatever hides or shows them.
    struct TVisibility : QObject {
        QWidget* List;
        QWidget* Busy;
        int ListHidden = 0, BusyShown = 0;
        TVisibility(QWidget* L, QWidget* B) : List(L), Busy(B) {}
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Watched == List && Event->type() == QEvent::Hide)
                ++ListHidden;
            if (Watched == Busy && Event->type() == QEvent::Show)
                ++BusyShown;
            return false;
        }
    } visibility(list, busy);
    list->installEventFilter(&visibility);
    busy->installEventFilter(&visibility);
    // The list as the window would paint it: whenever the event loop waits (for the
    // server, among others), an empty list would show.
    // What needs the connection stays off while the walk lists on it.
    int emptyWhileWaiting = 0, refreshOnWhileListing = 0, listingWaits = 0;
    const QPointer<THostView> shown(pane);
    auto* refresh = Find<QAbstractButton>("btnHostRefresh");
    const QMetaObject::Connection waits = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, window.get(), [&] {
            if (!shown)
                return;
            emptyWhileWaiting += shown->ListView()->model()->rowCount() == 0;
            listingWaits += shown->WalkListing();
            refreshOnWhileListing += shown->WalkListing() && refresh->isEnabled();
        });
    int done = 0;
    QObject::connect(window.get(), &TfrmMain::hostStateReported, window.get(), [&](QObject*, int State, int) {
        if (State == usAllTransfersDone)
            ++done;
    });
    ASSERT_TRUE(DownloadTree(*pane));
    const bool ended = QTest::qWaitFor([&] { return done > 0 && !pane->Building(); }, 20000);
    QObject::disconnect(waits);
    ASSERT_TRUE(ended) << server->log();
    EXPECT_TRUE(std::filesystem::exists(localFolder / "tree" / "d2" / "f1.txt"));
    EXPECT_EQ(visibility.ListHidden, 0) << "the list left its place during the walk";
    EXPECT_EQ(visibility.BusyShown, 0) << "the busy panel showed for a folder of the walk";
    EXPECT_EQ(emptyWhileWaiting, 0) << "the list showed no rows between two folders of the walk";
    EXPECT_GT(listingWaits, 0) << "the walk listed its folders on the pane's connection";
    EXPECT_EQ(refreshOnWhileListing, 0) << "Refresh was on while the walk listed a folder";
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(busy->isVisible());
    EXPECT_FALSE(pane->Animating);
}

// The files of a downloaded tree start while its walk goes on: the progress window
// shows them then, not once the walk has ended.
TEST_F(MainWindowServer, ADownloadedTreeShowsItsProgressWhileItsWalkGoesOn)
{
    MakeTree();
    THostView* pane = ConnectBesideDownloads();
    ASSERT_NE(pane, nullptr) << server->log();

    // Whether the pane still walked when the progress window was first shown.
    struct TShowWatch : QObject {
        THostView* Pane = nullptr;
        int Shown = 0;
        bool WhileWalking = false;
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::Show && Watched->objectName() == QStringLiteral("frmTransfer") && Shown++ == 0)
                WhileWalking = Pane->Building();
            return false;
        }
    } watch;
    watch.Pane = pane;
    qApp->installEventFilter(&watch);
    ASSERT_TRUE(DownloadTree(*pane));
    const std::filesystem::path last = localFolder / "tree" / "d2" / "f1.txt";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::filesystem::exists(last) && !pane->Building()
                   && engine::TransferQueues().CountInState(engine::isBusy)
                              + engine::TransferQueues().CountInState(engine::isPending)
                          == 0;
        },
        20000));
    qApp->removeEventFilter(&watch);
    EXPECT_GE(watch.Shown, 1);
    EXPECT_TRUE(watch.WhileWalking);
    EXPECT_TRUE(window->AllTransfersSucceeded());
}

TEST_F(MainWindowServer, QueuedDownloadShowsInTheManagerAndTheProgressWindow)
{
    auto* dock = Find<QDockWidget>("dockManager");
    ASSERT_NE(dock, nullptr);
    auto* manager = dock->findChild<QWidget*>(QStringLiteral("frmTransferMngr"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->findChild<QListWidget*>(QStringLiteral("lbLog")), window->LogList());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(Find<QAction>("mnuShowTransferManager")->isChecked());

    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    const auto previousChooser = TfrmMain::ChooseDestinationFolder;
    TfrmMain::ChooseDestinationFolder = [&](QWidget*, const QString&) { return downloads; };
    QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
    url = QStringLiteral("ftp://%1:%2@%3:%4/b.bin")
              .arg(QString::fromStdString(server->user()), QString::fromStdString(server->password()),
                   QString::fromStdString(server->host()))
              .arg(server->port());
    Find<QAction>("mnuConnectURL")->trigger();
    TfrmMain::ChooseDestinationFolder = previousChooser;

    auto allDone = [&] {
        for (const auto& s : states)
            if (s.at(1).toInt() == usAllTransfersDone)
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(allDone, 20000)) << server->log();
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(downloads.toStdString()) / "b.bin", ec), 70000u);
    // The finished item is in the manager's transferred list, and the progress
    // window that followed it exists.
    auto rows = [&](const char* List) {
        auto* view = manager->findChild<QAbstractItemView*>(QLatin1String(List));
        return view && view->model() ? view->model()->rowCount() : -1;
    };
    EXPECT_EQ(rows("lvTransferPending"), 0);
    EXPECT_EQ(rows("lvTransferCompleted"), 1);
    bool progressMade = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        progressMade |= top->objectName() == QStringLiteral("frmTransfer");
    EXPECT_TRUE(progressMade);
    EXPECT_TRUE(window->AllTransfersSucceeded());
    if (auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("MainPageControl")))
        pages->setCurrentIndex(1);
    manager->findChild<QAbstractButton*>(QStringLiteral("btnPending"))->click(); // "Transferred files"
    SaveScreenshot(QStringLiteral("main-window-manager-docked"));

    // The Show Manager command hides the dock; the closed window remembers it.
    Find<QAction>("mnuShowTransferManager")->trigger();
    EXPECT_FALSE(dock->isVisible());
    window->CloseWithoutQuestion();
    const QString stored = RegistryText();
    EXPECT_TRUE(stored.contains(QStringLiteral("LogHeight="))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("LogVisible=0"))) << stored.toStdString();
}

} // namespace

namespace {

// A queued download that arrives sounds "end of file" and "end of all"; one that
// fails sounds the error, and its run ends without the "end of all" sound.
TEST_F(MainWindowServer, AFailedDownloadSoundsTheError)
{
    std::vector<std::string> played;
    const platform::SoundPlayerFn previousPlayer =
        platform::SetSoundPlayer([&](const std::string& File) { played.push_back(File); });
    auto sound = [&](const char* Name) {
        const QString file = home.filePath(QLatin1String(Name));
        QFile(file).open(QIODevice::WriteOnly);
        return file.toStdString();
    };
    const std::string fileDone = sound("file.wav"), allDone = sound("all.wav"), error = sound("error.wav");
    window->Settings().Sounds[seEndOfFile] = fileDone;
    window->Settings().Sounds[seEndOfTotal] = allDone;
    window->Settings().Sounds[seError] = error;
    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    const auto previousChooser = TfrmMain::ChooseDestinationFolder;
    TfrmMain::ChooseDestinationFolder = [&](QWidget*, const QString&) { return downloads; };
    const QString base = QStringLiteral("ftp://%1:%2@%3:%4/")
                             .arg(QString::fromStdString(server->user()), QString::fromStdString(server->password()),
                                  QString::fromStdString(server->host()))
                             .arg(server->port());
    struct Case {
        const char* name;
        std::vector<std::string> sounds;
    };
    for (const Case& c : {Case{"b.bin", {fileDone, allDone}}, Case{"missing.bin", {error}}}) {
        played.clear();
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        url = base + QLatin1String(c.name);
        Find<QAction>("mnuConnectURL")->trigger();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto& s : states)
                    if (s.at(1).toInt() == usAllTransfersDone)
                        return true;
                return false;
            },
            20000))
            << c.name << server->log();
        EXPECT_EQ(played, c.sounds) << c.name;
    }
    TfrmMain::ChooseDestinationFolder = previousChooser;

    // Download Now of a file gone from the server since it was listed.
    ASSERT_TRUE(ConnectAndList()) << server->log();
    THostView* pane = window->CurrentHostView();
    std::filesystem::remove(server->root() / "a.txt");
    pane->ListView()->clearSelection();
    for (int r = 0; r < pane->RowCount(); ++r)
        if (pane->GetItemName(r) == "a.txt")
            pane->SelectItem(r);
    played.clear();
    window->HostSide().DownloadNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->ActionDownloading(); }, 20000)) << server->log();
    EXPECT_EQ(played, std::vector<std::string>{error});
    platform::SetSoundPlayer(previousPlayer);
    answers = {platform::mrYes};
}

} // namespace

namespace {

// The Viewer page previews the host list's selected file, fetched with the
// pane's log-in; the address it shows never carries the password.
TEST_F(MainWindowServer, ViewerPreviewsTheSelectedHostFile)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    THostView* pane = window->CurrentHostView();
    int row = 0;
    while (row < pane->RowCount() && pane->GetItemName(row) != "a.txt")
        ++row;
    ASSERT_LT(row, pane->RowCount());
    pane->SelectItem(row);

    const auto target = window->PreviewTarget();
    ASSERT_TRUE(target && target->OnHost);
    EXPECT_EQ(target->Name, "a.txt");
    auto* pages = Find<QTabWidget>("MainPageControl");
    auto* viewer = Find<TViewerPage>("Viewer");
    ASSERT_TRUE(pages && viewer);
    // The program's start page sits beside the program, not beside this test.
    viewer->SetWelcomePage(QStringLiteral(OSTRAND_BINARY_DIR "/ui/welcome.html"));
    pages->setCurrentIndex(2);
    ASSERT_TRUE(viewer->WaitUntilIdle(20000));
    EXPECT_EQ(viewer->Shown(), TViewerPage::TShown::Text)
        << int(viewer->Shown()) << " " << viewer->toPlainText().toStdString() << server->log();
    EXPECT_TRUE(viewer->ShownAddress().endsWith(QStringLiteral("/a.txt"))) << viewer->ShownAddress().toStdString();
    EXPECT_FALSE(viewer->ShownAddress().contains(QString::fromStdString(server->password())));

    // The page follows the selection while it shows.
    std::ofstream(server->root() / "c.txt") << "see";
    pane->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->Busy() && !pane->BuildingList && pane->RowCount() == 3; }, 20000))
        << server->log();
    ASSERT_TRUE(viewer->WaitUntilIdle(20000));
    pane->ListView()->clearSelection();
    for (int r = 0; r < pane->RowCount(); ++r)
        if (pane->GetItemName(r) == "c.txt")
            pane->SelectItem(r);
    ASSERT_EQ(pane->SelectedItems().size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->ShownAddress().endsWith(QStringLiteral("/c.txt")); }, 20000))
        << viewer->ShownAddress().toStdString();
    ASSERT_TRUE(viewer->WaitUntilIdle(20000));
    EXPECT_EQ(viewer->Shown(), TViewerPage::TShown::Text);
    EXPECT_TRUE(viewer->toPlainText().contains(QStringLiteral("see"))) << viewer->toPlainText().toStdString();
    answers = {platform::mrYes};
}

} // namespace
