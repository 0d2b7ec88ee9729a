// The companion's window against a real FTP server on loopback: listing, uploads,
// downloads, deletes, failures, and closing while a worker runs.
#include "DialogHarness.h"
#include "SilentServer.h"
#include "app/CFtpApp.h"
#include "tests/support/FtpServerFixture.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

std::string ReadAll(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string, with no error.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& text)
{
    // Parent folders are made first, so a test can write a deep path in one call; binary mode
    // writes the text byte for byte.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// One pyftpdlib serves every test of the program; each test starts with its folder empty.
class DialogFtp : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The server is started once for the suite; when it is unavailable, s_why keeps the reason
        // and SetUp skips every test with it.
        s_why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (s_why.empty())
            s_server = RealFtpServer::start(ServerKind::Pyftpdlib);
    }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        // Skipped tests stop here, before touching a server that does not exist.
        if (!s_server)
            GTEST_SKIP() << s_why;
        m_server = s_server.get();
        std::error_code ec;
        // Clears what an earlier test left in the shared server folder; errors go into ec instead
        // of being thrown, and the emptiness check afterwards catches anything left.
        for (const fs::directory_entry& entry : fs::directory_iterator(Remote()))
            fs::remove_all(entry.path(), ec);
        ASSERT_TRUE(fs::is_empty(Remote()));
        // Each test's local files live under its own temporary configuration home.
        m_local = m_home.dir() / "local";
        fs::create_directories(m_local);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server->port()); }
    void StoreSite1(const std::string& folder = "", const std::string& password = "")
    {
        // An empty password means the server's real one, so a test passes a wrong password only
        // when it wants the login to fail.
        StoreSites({{Address(), m_server->user(), password.empty() ? m_server->password() : password, folder}});
    }
    // Opens the window as the program does and waits for what it starts.
    std::unique_ptr<CFtpDlg> Open()
    {
        auto dlg = std::make_unique<CFtpDlg>();
        // Plays the command line's file list; it is set before OnInitDialog, which starts the
        // uploads.
        dlg->m_pCmdFiles = &m_files;
        // Every text the percent field shows is recorded in order, so tests can check the whole
        // progress sequence, including the final reset to 0%.
        QObject::connect(dlg->m_editPercent, &QLineEdit::textChanged,
                         [this](const QString& text) { m_percents << text; });
        dlg->OnInitDialog();
        dlg->show();
        // EXPECT, not ASSERT, because a fatal assertion cannot return from a function that returns
        // a value.
        EXPECT_TRUE(WaitIdle(*dlg));
        return dlg;
    }
    void Drop(CFtpDlg& dlg, const std::vector<fs::path>& paths)
    {
        std::vector<std::string> list;
        for (const fs::path& p : paths)
            list.push_back(p.string());
        // Goes through the same handler a real drop uses, then waits for the worker it starts.
        dlg.OnDropFiles(list);
        ASSERT_TRUE(WaitIdle(dlg));
    }
    fs::path Remote() const { return m_server->root(); }

    TempConfigHome m_home;
    ScriptedSeam m_seam;
    // Shared by every test; inline statics need no definition outside the class.
    static inline std::unique_ptr<RealFtpServer> s_server;
    static inline std::string s_why;
    RealFtpServer* m_server = nullptr;
    std::vector<std::string> m_files;
    fs::path m_local;
    QStringList m_percents;
};

TEST_F(DialogFtp, ProgramUploadsTheFilesNamedOnItsCommandLine)
{
    StoreSite1();
    WriteText(m_local / "cli.txt", "from the command line");
    WriteText(m_local / "second.txt", "second");
    const std::string first = (m_local / "cli.txt").string();
    const std::string second = (m_local / "second.txt").string();
    // argv[0] is the program name; the two paths become the upload list.
    const char* argv[] = {"tamberlo", first.c_str(), second.c_str()};

    // Closes the window once the upload is reported complete (or after a minute).
    QElapsedTimer clock;
    clock.start();
    QTimer closer;
    closer.setInterval(20);
    // Polls every 20 ms from the event loop while InitInstance runs, closing the window only when
    // no worker runs and completion was reported, or once 60000 ms have passed.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = dynamic_cast<CFtpDlg*>(w);
                dlg && dlg->isVisible() && !dlg->IsWorkerRunning() && (m_seam.Completed() || clock.elapsed() > 60000))
                dlg->reject();
    });
    closer.start();
    CFtpApp app;
    // False once the window has closed, and the parsed arguments stay in m_files.
    EXPECT_FALSE(app.InitInstance(3, argv));
    EXPECT_EQ(app.m_files, (std::vector<std::string>{first, second}));
    EXPECT_EQ(ReadAll(Remote() / "cli.txt"), "from the command line");
    EXPECT_EQ(ReadAll(Remote() / "second.txt"), "second");
    // Only the completion message appears, so no error came up on the way.
    EXPECT_EQ(m_seam.Texts(), QStringList({"Transfer Information"}));
}

TEST_F(DialogFtp, StartListsTheLoginFolderOfSite1)
{
    WriteText(Remote() / "b.txt", "b");
    fs::create_directories(Remote() / "docs");
    StoreSite1();
    auto dlg = Open();
    // No message at all on a good start; otherwise the joined texts are printed to explain the
    // failure.
    EXPECT_TRUE(m_seam.asked.empty()) << m_seam.Texts().join("|").toStdString();
    QStringList entries = ListTexts(*dlg);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.front(), "..");
    entries.removeFirst();
    // Everything after ".." is sorted, so the check does not depend on the server's listing order.
    entries.sort();
    EXPECT_EQ(entries, QStringList({"b.txt", "docs"}));
    EXPECT_TRUE(dlg->m_list->isEnabled());
    EXPECT_EQ(dlg->m_panes[0]->m_editFolder->text(), "/") << "an empty folder field shows the login folder";

    // Into a folder and back up again.
    SelectEntries(*dlg, {"docs"});
    // Entering a folder runs on a worker, hence the wait before checking the folder field.
    dlg->OnDblclkRemoteList();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(dlg->m_panes[0]->m_editFolder->text(), "/docs");
    EXPECT_EQ(ListTexts(*dlg), QStringList({".."})) << "an empty folder lists as \"..\"";
    SelectEntries(*dlg, {".."});
    dlg->OnDblclkRemoteList();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(dlg->m_panes[0]->m_editFolder->text(), "/");
    // Back at the root, the list again holds .., b.txt and docs.
    EXPECT_EQ(ListTexts(*dlg).size(), 3);

    // A double-click on a file starts nothing.
    SelectEntries(*dlg, {"b.txt"});
    dlg->OnDblclkRemoteList();
    // Checked without waiting, since no worker should have started at all.
    EXPECT_FALSE(dlg->IsWorkerRunning());

    // Home goes back to the login folder.
    dlg->m_panes[0]->m_editFolder->setText("/docs");
    // The field was edited by hand to /docs; Home ignores that and lists the login folder again.
    dlg->OnHome();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(dlg->m_panes[0]->m_editFolder->text(), "/");
}

TEST_F(DialogFtp, CommandLineFilesGoToSite1AndShowCompletion)
{
    StoreSite1();
    for (const char* name : {"one.txt", "two.txt", "three.bin"}) {
        WriteText(m_local / name, std::string("data of ") + name);
        m_files.push_back((m_local / name).string());
    }
    auto dlg = Open();
    for (const char* name : {"one.txt", "two.txt", "three.bin"})
        EXPECT_EQ(ReadAll(Remote() / name), std::string("data of ") + name);
    EXPECT_EQ(m_seam.Texts(), QStringList({"Transfer Information"}));
    // Three files give steps of 33 and 67 (one third and two thirds, rounded), and the field
    // returns to 0% when the transfer ends.
    EXPECT_EQ(m_percents, QStringList({"0%", "33%", "67%", "100%", "0%"}));
    EXPECT_EQ(dlg->m_editNow->text(), "");
    // After the upload the folder is listed again, so the three new files appear beside "..".
    EXPECT_EQ(ListTexts(*dlg).size(), 4) << "the folder is listed again: .. and three files";
    EXPECT_TRUE(dlg->m_btnRefresh->isEnabled());
    EXPECT_TRUE(dlg->acceptDrops());
}

TEST_F(DialogFtp, DroppedFolderTreeIsRebuiltRemotely)
{
    fs::create_directories(Remote() / "pub");
    // The site folder is pub, so every upload lands under pub.
    StoreSite1("pub");
    WriteText(m_local / "tree" / "top.txt", "top");
    fs::create_directories(m_local / "tree" / "empty");
    WriteText(m_local / "tree" / "deep" / "deeper" / "leaf.txt", "leaf");
    WriteText(m_local / "tree" / "deep" / "mid.txt", "mid");
    WriteText(m_local / "other" / "o.txt", "o");
    WriteText(m_local / "single.txt", "single");
    auto dlg = Open();
    // Cleared so only the drop's percentages are compared, not any recorded while opening.
    m_percents.clear();
    // Five files in all, three in tree, one in other and single.txt; the empty folder is made but
    // not counted, so progress moves in steps of 20%.
    Drop(*dlg, {m_local / "tree", m_local / "other", m_local / "single.txt"});

    EXPECT_EQ(m_seam.Texts(), QStringList({"Transfer Information"}));
    EXPECT_EQ(ReadAll(Remote() / "pub" / "tree" / "top.txt"), "top");
    EXPECT_TRUE(fs::is_directory(Remote() / "pub" / "tree" / "empty"));
    EXPECT_EQ(ReadAll(Remote() / "pub" / "tree" / "deep" / "deeper" / "leaf.txt"), "leaf");
    EXPECT_EQ(ReadAll(Remote() / "pub" / "tree" / "deep" / "mid.txt"), "mid");
    EXPECT_EQ(ReadAll(Remote() / "pub" / "other" / "o.txt"), "o") << "the second folder starts at the site folder";
    EXPECT_EQ(ReadAll(Remote() / "pub" / "single.txt"), "single");
    // Only the first five values are compared, leaving out whatever follows them.
    EXPECT_EQ(m_percents.mid(0, 5), QStringList({"20%", "40%", "60%", "80%", "100%"}));
}

TEST_F(DialogFtp, LinkBackIntoTheTreeIsNotFollowedAgain)
{
    StoreSite1();
    WriteText(m_local / "tree" / "a.txt", "a");
    // A link inside tree that points back to tree; following it would walk the same files over and
    // over.
    fs::create_directory_symlink(m_local / "tree", m_local / "tree" / "loop");
    auto dlg = Open();
    Drop(*dlg, {m_local / "tree"});
    // Only a.txt is counted, so the link was neither followed nor uploaded.
    EXPECT_EQ(dlg->m_nTotal, 1);
    EXPECT_EQ(m_seam.Texts(), QStringList({"Transfer Information"}));
    EXPECT_EQ(ReadAll(Remote() / "tree" / "a.txt"), "a");
    EXPECT_FALSE(fs::exists(Remote() / "tree" / "loop"));
}

TEST_F(DialogFtp, FolderThatCannotBeEnteredKeepsItsFilesOut)
{
    // A remote file already holds the name the folder needs, so the folder can be neither made nor
    // entered.
    WriteText(Remote() / "clash", "a remote file where the folder should go");
    StoreSite1();
    WriteText(m_local / "clash" / "inner.txt", "inner");
    WriteText(m_local / "clash" / "sub" / "x.txt", "x");
    auto dlg = Open();
    Drop(*dlg, {m_local / "clash"});
    EXPECT_EQ(m_seam.Texts(), QStringList({"Could not transfer file"}));
    EXPECT_FALSE(m_seam.Completed());
    // The files of a folder that could not be entered must not land in the current remote folder
    // instead.
    EXPECT_FALSE(fs::exists(Remote() / "inner.txt")) << "not put into the folder above";
    EXPECT_FALSE(fs::exists(Remote() / "sub"));
    EXPECT_EQ(ReadAll(Remote() / "clash"), "a remote file where the folder should go");
}

TEST_F(DialogFtp, MissingFilesAndLineBreakNamesAreNotReportedComplete)
{
    StoreSite1();
    WriteText(m_local / "good.txt", "good");
    // A local name holding CR LF followed by an FTP delete command; good.txt still being there
    // afterwards shows the name never went to the server as it stands.
    WriteText(m_local / "bad\r\nDELE good.txt", "bad");
    auto dlg = Open();
    // A missing file, the line-break name and a good file: the good one still uploads, and each
    // kind of failure gets its own message.
    Drop(*dlg, {m_local / "nothing-here.txt", m_local / "bad\r\nDELE good.txt", m_local / "good.txt"});
    EXPECT_EQ(m_seam.Texts(), QStringList({"Could not transfer file", kLineBreakText}));
    EXPECT_FALSE(m_seam.Completed());
    EXPECT_EQ(ReadAll(Remote() / "good.txt"), "good");
    EXPECT_FALSE(fs::exists(Remote() / "nothing-here.txt"));
    // good.txt is the only thing on the server.
    EXPECT_EQ(std::distance(fs::directory_iterator(Remote()), fs::directory_iterator()), 1);
    EXPECT_EQ(dlg->m_editPercent->text(), "0%");
}

TEST_F(DialogFtp, DownloadFetchesSelectedFilesOnly)
{
    WriteText(Remote() / "a", "file a");
    fs::create_directories(Remote() / "a_dir");
    WriteText(Remote() / "report.txt", "report");
    fs::create_directories(Remote() / "folder");
    StoreSite1();
    auto dlg = Open();
    const fs::path target = m_local / "downloads";
    fs::create_directories(target);
    // The trailing slash on the download folder is accepted as well.
    dlg->m_editPath->setText(QString::fromStdString(target.string() + "/"));
    // a and a_dir share a prefix; the folders and .. are skipped, yet progress counts all five
    // selected entries, hence five steps of 20%.
    SelectEntries(*dlg, {"a", "a_dir", "report.txt", "folder", ".."});
    m_percents.clear();
    dlg->OnDownload();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(m_seam.Texts(), QStringList({"Transfer Information"}));
    EXPECT_EQ(ReadAll(target / "a"), "file a") << "a name is matched exactly, not by its first match";
    EXPECT_EQ(ReadAll(target / "report.txt"), "report");
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
    EXPECT_EQ(m_percents, QStringList({"20%", "40%", "60%", "80%", "100%", "0%"}));
}

TEST_F(DialogFtp, DownloadNeverOverwritesAndReportsTheFailure)
{
    WriteText(Remote() / "keep.txt", "remote");
    WriteText(Remote() / "fresh.txt", "fresh");
    StoreSite1();
    auto dlg = Open();
    WriteText(m_local / "keep.txt", "local");
    dlg->m_editPath->setText(QString::fromStdString(m_local.string()));
    SelectEntries(*dlg, {"keep.txt", "fresh.txt"});
    // Kept to show that the failed download leaves the listing as it was.
    const int itemsBefore = dlg->m_list->count();
    dlg->OnDownload();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(m_seam.Texts(), QStringList({"Could not transfer file to this location - File Exists!"}));
    EXPECT_EQ(ReadAll(m_local / "keep.txt"), "local");
    EXPECT_EQ(ReadAll(m_local / "fresh.txt"), "fresh") << "the other names are still fetched";
    EXPECT_EQ(dlg->m_list->count(), itemsBefore);
    EXPECT_EQ(dlg->m_editPercent->text(), "0%");

    // A file that vanished from the server is a failure too, and leaves nothing behind.
    fs::remove(Remote() / "fresh.txt");
    fs::remove(m_local / "fresh.txt");
    // Earlier messages are cleared, so Completed looks at this download alone.
    m_seam.asked.clear();
    SelectEntries(*dlg, {"fresh.txt"});
    dlg->OnDownload();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_FALSE(m_seam.Completed());
    EXPECT_FALSE(fs::exists(m_local / "fresh.txt"));
}

TEST_F(DialogFtp, DownloadOfFoldersAloneIsRefusedNotReportedComplete)
{
    WriteText(Remote() / "folder" / "inside.txt", "inside");
    fs::create_directories(Remote() / "other");
    // A colon in the name; the download refuses it and names it in the message.
    WriteText(Remote() / "at 12:30.log", "a name not used in the download folder");
    StoreSite1();
    auto dlg = Open();
    dlg->m_editPath->setText(QString::fromStdString(m_local.string()));
    const QString folders = "Folders can't be downloaded - select one or more files";
    // Each case pairs a selection with the one message expected; folders alone, even with .., are
    // refused as a whole.
    const std::pair<QStringList, QString> cases[] = {
        {{"folder"}, folders},
        {{"folder", "other", ".."}, folders},
        {{"at 12:30.log"},
         "Could not transfer file to this location - the name holds \"/\", \"\\\" or \":\":\nat 12:30.log"},
    };
    for (const auto& [selection, message] : cases) {
        m_seam.asked.clear();
        SelectEntries(*dlg, selection);
        dlg->OnDownload();
        ASSERT_TRUE(WaitIdle(*dlg));
        EXPECT_EQ(m_seam.Texts(), QStringList({message})) << selection.join(",").toStdString();
        // Nothing is written locally, and Download stays usable after each refusal.
        EXPECT_TRUE(fs::is_empty(m_local));
        EXPECT_EQ(dlg->m_editPercent->text(), "0%");
        EXPECT_TRUE(dlg->m_btnDownload->isEnabled());
    }
}

TEST_F(DialogFtp, NamesLeftOutOfADownloadAreNamedNotReportedComplete)
{
    WriteText(Remote() / "at 12:30.log", "a name not used in the download folder");
    WriteText(Remote() / "back\\slash.txt", "another");
    WriteText(Remote() / "fine.txt", "fine");
    StoreSite1();
    auto dlg = Open();
    dlg->m_editPath->setText(QString::fromStdString(m_local.string()));
    // The selection mixes one good name between two that the download folder cannot take.
    SelectEntries(*dlg, {"at 12:30.log", "fine.txt", "back\\slash.txt"});
    dlg->OnDownload();
    ASSERT_TRUE(WaitIdle(*dlg));
    // The others are fetched; the left-out names are each named, and nothing says "complete".
    EXPECT_EQ(ReadAll(m_local / "fine.txt"), "fine");
    const QStringList texts = m_seam.Texts();
    ASSERT_EQ(texts.size(), 1) << texts.join("|").toStdString();
    EXPECT_TRUE(texts[0].startsWith("Could not transfer file to this location - the name holds"));
    EXPECT_TRUE(texts[0].contains("\nat 12:30.log")) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].contains("\nback\\slash.txt")) << texts[0].toStdString();
    EXPECT_FALSE(m_seam.Completed());
    // Only fine.txt arrives locally.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_local), fs::directory_iterator()), 1);
}

TEST_F(DialogFtp, DownloadFailuresNameTheirCause)
{
    // A name that fits the server but not under a deep download folder: the local path
    // is longer than the system takes.
    const std::string longName(240, 'n');
    WriteText(Remote() / longName, "long");
    WriteText(Remote() / "gone.txt", "gone");
    WriteText(Remote() / "keep.txt", "remote");
    fs::create_symlink("nowhere", Remote() / "broken-link"); // listed, but the server can't open it
    StoreSite1();
    fs::path deep = m_local;
    // Adds 200-character components until the folder path reaches 3900 characters; with the
    // 240-character name the local path then passes 4100 characters.
    while (deep.string().size() < 3900)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    WriteText(m_local / "keep.txt", "local");
    auto dlg = Open();
    fs::remove(Remote() / "gone.txt"); // listed, then taken away on the server

    struct Case {
        fs::path folder;
        QString entry;
        const char* message;
    };
    const Case cases[] = {
        {m_local, "keep.txt", "Could not transfer file to this location - File Exists!"},
        {m_local, "gone.txt", "Could not transfer file - it is no longer on the FTP server"},
        {m_local, "broken-link", "Could not transfer file - the FTP server refused to send it"},
        {deep, QString::fromStdString(longName), "Could not transfer file to this location - the name is too long"},
    };
    // The same window serves every case; only the download folder and the selection change.
    for (const Case& c : cases) {
        m_seam.asked.clear();
        dlg->m_editPath->setText(QString::fromStdString(c.folder.string()));
        SelectEntries(*dlg, {c.entry});
        dlg->OnDownload();
        ASSERT_TRUE(WaitIdle(*dlg));
        EXPECT_EQ(m_seam.Texts(), QStringList({c.message}));
    }
    EXPECT_EQ(ReadAll(m_local / "keep.txt"), "local");
    EXPECT_FALSE(fs::exists(m_local / "gone.txt"));
    EXPECT_FALSE(fs::exists(m_local / "broken-link"));
    // The deep folder holds nothing, so the failed download left no partial file.
    EXPECT_TRUE(fs::is_empty(deep));
}

TEST_F(DialogFtp, SiteTabStaysWithTheSiteACommandWorksOn)
{
    // A server that never answers, as site 1, so its listing can only end by timeout.
    SilentServer silent;
    WriteText(Remote() / "on-site-2.txt", "x");
    StoreSites({{"127.0.0.1:" + std::to_string(silent.port()), "u", "p", ""},
                {Address(), m_server->user(), m_server->password(), ""}});
    auto dlg = std::make_unique<CFtpDlg>();
    dlg->m_session.SetTimeouts({2, 2, 2}); // the listing of site 1 ends after two seconds
    dlg->OnInitDialog();
    dlg->show();
    ASSERT_TRUE(dlg->IsWorkerRunning());

    // Neither a click nor a change made by other means moves away from the busy site.
    QTest::mouseClick(dlg->m_tab, Qt::LeftButton, {}, dlg->m_tab->tabRect(1).center());
    // While the listing runs, neither a mouse click nor a direct setCurrentIndex leaves tab 0.
    EXPECT_EQ(dlg->m_tab->currentIndex(), 0);
    dlg->m_tab->setCurrentIndex(2);
    EXPECT_EQ(dlg->m_tab->currentIndex(), 0);
    EXPECT_EQ(dlg->m_pCurPane, dlg->m_panes[0]);
    EXPECT_TRUE(dlg->m_panes[0]->isVisible());

    ASSERT_TRUE(WaitIdle(*dlg));
    // The timed-out listing is reported, and the tab bar is usable again.
    EXPECT_EQ(m_seam.Texts(), QStringList({"Can't display the remote directory"}));
    EXPECT_EQ(dlg->m_tab->currentIndex(), 0);
    EXPECT_EQ(dlg->m_pCurPane, dlg->m_panes[0]);
    EXPECT_TRUE(dlg->m_tab->isEnabled());

    // Once the command has ended a click chooses the site, and Refresh acts on it.
    QTest::mouseClick(dlg->m_tab, Qt::LeftButton, {}, dlg->m_tab->tabRect(1).center());
    // Now the click is taken, and switching lists site 2, the real server.
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(dlg->m_tab->currentIndex(), 1);
    EXPECT_EQ(dlg->m_pCurPane, dlg->m_panes[1]);
    EXPECT_TRUE(ListTexts(*dlg).contains("on-site-2.txt"));
    dlg->OnRefresh();
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_TRUE(ListTexts(*dlg).contains("on-site-2.txt"));
    // Closed here, since the window was not made by Open.
    dlg->reject();
}

// Saves a picture of the window with a listed folder, for looking at it.
TEST_F(DialogFtp, WindowPicture)
{
    for (const char* name : {"readme.txt", "release-notes.html", "setup.tar.gz", "photo.jpg"})
        WriteText(Remote() / name, "x");
    for (const char* name : {"docs", "incoming", "pub"})
        fs::create_directories(Remote() / name);
    StoreSite1();
    auto dlg = Open();
    dlg->m_editPath->setText(QString::fromStdString(m_local.string()));
    SelectEntries(*dlg, {"readme.txt"});
    // Pictures go under the build folder, which is created if missing.
    const QDir out(QStringLiteral(OSTRAND_BINARY_DIR "/test-output/companion"));
    ASSERT_TRUE(out.mkpath(QStringLiteral(".")));
    const QString file = out.filePath(QStringLiteral("tamberlo-window.png"));
    const QPixmap picture = dlg->grab();
    ASSERT_TRUE(picture.save(file));
    // The saved image has the window's size, so the grab covered the whole window.
    EXPECT_EQ(QImage(file).size(), dlg->size());

    // The progress area as a transfer shows it.
    dlg->m_editNow->setText(QString::fromStdString((m_local / "photos" / "holiday-2026-08-14.jpg").string()));
    // Fills the progress area by hand at two of three steps, to picture a transfer in progress.
    dlg->m_progress->setRange(0, 3);
    dlg->m_progress->setValue(2);
    dlg->m_editPercent->setText(QStringLiteral("67%"));
    const QString busy = out.filePath(QStringLiteral("tamberlo-window-busy.png"));
    ASSERT_TRUE(dlg->grab().save(busy));
    std::cout << "window pictures: " << file.toStdString() << " " << busy.toStdString() << "\n";
}

TEST_F(DialogFtp, DeleteFilesAndEmptyFolders)
{
    WriteText(Remote() / "gone.txt", "x");
    fs::create_directories(Remote() / "empty");
    WriteText(Remote() / "full" / "inside.txt", "x");
    WriteText(Remote() / "stays.txt", "x");
    StoreSite1();
    auto dlg = Open();

    // Only one No is queued; later confirmations get the seam's default answer, which lets the
    // deletes go ahead.
    m_seam.answers = {IDNO};
    SelectEntries(*dlg, {"gone.txt"});
    dlg->OnDeleteFiles();
    EXPECT_TRUE(fs::exists(Remote() / "gone.txt")) << "answered No";

    SelectEntries(*dlg, {"gone.txt", "empty"});
    dlg->OnDeleteFiles();
    // Two confirmations in all: the refused one and this one.
    EXPECT_EQ(m_seam.Count("Delete the file(s)?"), 2);
    EXPECT_FALSE(fs::exists(Remote() / "gone.txt"));
    EXPECT_FALSE(fs::exists(Remote() / "empty"));
    EXPECT_FALSE(ListTexts(*dlg).contains("gone.txt"));

    m_seam.asked.clear();
    SelectEntries(*dlg, {"..", "stays.txt"});
    dlg->OnDeleteFiles();
    // The .. entry fails first with the folder-not-empty message, and stays.txt is never reached.
    EXPECT_EQ(m_seam.Texts(), QStringList({"Delete the file(s)?", "The directory contains files"}));
    EXPECT_TRUE(fs::exists(Remote() / "stays.txt")) << "a failure ends the delete";

    m_seam.asked.clear();
    SelectEntries(*dlg, {"full"});
    dlg->OnDeleteFiles();
    // A folder with contents is not deleted recursively; its file stays.
    EXPECT_EQ(m_seam.Texts(), QStringList({"Delete the file(s)?", "The directory contains files"}));
    EXPECT_TRUE(fs::exists(Remote() / "full" / "inside.txt"));
}

TEST_F(DialogFtp, ConnectionFailuresAreNamed)
{
    struct Case {
        std::string address;
        std::string password;
        std::string folder;
        const char* message;
    };
    WriteText(m_local / "f.txt", "f");
    // Every bad setting gives the same listing message on opening, but a later drop names its
    // specific cause.
    const Case cases[] = {
        {Address(), "wrong", "", "Can't connect to FTP server - check the FTP username/password"},
        {"no-such-host.invalid", "", "", "Can't connect to FTP server - check the FTP address"},
        {"127.0.0.1:" + std::to_string(ClosedPort()), "", "", "Can't connect to the FTP server"},
        {Address(), "", "/no/such/folder", "Directory is not contained on FTP server - check the Directory"},
    };
    for (const Case& c : cases) {
        StoreSites({{c.address, m_server->user(), c.password.empty() ? m_server->password() : c.password, c.folder}});
        m_seam.asked.clear();
        auto dlg = Open();
        EXPECT_EQ(m_seam.Texts(), QStringList({"Can't display the remote directory"})) << c.message;
        // A failed listing leaves the list disabled.
        EXPECT_FALSE(dlg->m_list->isEnabled());
        m_seam.asked.clear();
        Drop(*dlg, {m_local / "f.txt"});
        EXPECT_EQ(m_seam.Texts(), QStringList({c.message}));
        EXPECT_FALSE(fs::exists(Remote() / "f.txt"));
        // Each case gets a fresh window, closed before the next settings are stored.
        dlg->reject();
    }
}

TEST_F(DialogFtp, FileManagerDropUploads)
{
    StoreSite1();
    WriteText(m_local / "dropped file.txt", "dropped");
    auto dlg = Open();
    QMimeData data;
    // One local file URL and one web URL; only the local file is uploaded, and the drop still
    // reports completion.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((m_local / "dropped file.txt").string())),
                  QUrl(QStringLiteral("https://example.org/not-a-file"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &enter);
    // The drag must be accepted on entering, as a file manager's drag needs.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &drop);
    ASSERT_TRUE(WaitIdle(*dlg));
    EXPECT_EQ(ReadAll(Remote() / "dropped file.txt"), "dropped");
    EXPECT_TRUE(m_seam.Completed());
}

TEST_F(DialogFtp, CommandsWaitWhileAWorkerRuns)
{
    SilentServer silent;
    StoreSites({{"127.0.0.1:" + std::to_string(silent.port()), "u", "p", ""}});
    auto dlg = std::make_unique<CFtpDlg>();
    dlg->m_session.SetTimeouts({600, 600, 600}); // only closing the window can end the listing
    dlg->OnInitDialog();
    dlg->show();
    ASSERT_TRUE(dlg->IsWorkerRunning());
    // Refresh turns off once the worker runs; the wait allows the change time to show.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->m_btnRefresh->isEnabled(); }, 60000));
    EXPECT_FALSE(dlg->m_tab->isEnabled());

    // A second operation does not start while the listing runs.
    QThread* running = dlg->m_pWorker.get();
    // The worker pointer is compared afterwards: none of these calls may replace the running
    // worker or ask anything.
    dlg->OnRefresh();
    dlg->OnDropFiles({"/etc/hostname"});
    dlg->m_editPath->setText("/tmp");
    dlg->OnDownload();
    dlg->OnDeleteFiles();
    EXPECT_EQ(dlg->m_pWorker.get(), running);
    EXPECT_TRUE(m_seam.asked.empty());

    // Closing stops the worker first, and the sites are still saved.
    dlg->reject();
    EXPECT_FALSE(dlg->IsWorkerRunning());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(m_seam.asked.empty()) << "nothing is reported for a stopped worker";
    // Closing still saves the site settings, even with the worker stopped.
    EXPECT_TRUE(fs::exists(CompanionConfigDir() / kSettingsFileName));
    dlg.reset();
}

TEST_F(DialogFtp, ClosingDuringAnUploadStopsIt)
{
    SilentServer silent;
    StoreSites({{"127.0.0.1:" + std::to_string(silent.port()), "u", "p", ""}});
    WriteText(m_local / "f.txt", "f");
    m_files = {(m_local / "f.txt").string()};
    auto dlg = std::make_unique<CFtpDlg>();
    dlg->m_session.SetTimeouts({600, 600, 600});
    dlg->m_pCmdFiles = &m_files;
    dlg->OnInitDialog();
    dlg->show();
    ASSERT_TRUE(dlg->IsWorkerRunning());
    // close() takes the same path as the window's close box.
    dlg->close(); // the close box
    EXPECT_FALSE(dlg->IsWorkerRunning());
    EXPECT_TRUE(m_seam.asked.empty());
    // The window is destroyed after its worker has stopped.
    dlg.reset(); // no crash when the window goes
}

} // namespace
