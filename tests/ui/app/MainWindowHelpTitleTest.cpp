// The main window's Help Contents item, the activity animation's clicks, the
// title the transfer queues give the program, and the log list's pop-up menu in
// the docked manager.
#include "MainWindowFixture.h"

#include "controls/widgets/Animate.h"
#include "controls/widgets/HelpSystem.h"
#include "ui/services/UrlOpener.h"
#include "ui/transferwindows/LogPopupMenu.h"
#include "ui/transferwindows/TransferLogList.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

using namespace ui;

namespace {

class MainWindowHelpTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedFolder = TfrmMain::ProgramFolder;
        TfrmMain::ProgramFolder = [this] { return folder.path(); };
        savedHelpOpen = controls::THelpSystem::OpenUrl;
        controls::THelpSystem::OpenUrl = [this](const QUrl& Url) {
            helpOpened << Url;
            return true;
        };
        savedOpener = SetUrlOpener([this](const QUrl& Url) {
            opened << Url;
            return true;
        });
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetUrlOpener(savedOpener);
        controls::THelpSystem::OpenUrl = savedHelpOpen;
        TfrmMain::ProgramFolder = savedFolder;
    }
    void WriteFile(const QString& Name, const QByteArray& Data)
    {
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(Name)).path());
        QFile f(folder.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
    }

    QTemporaryDir folder; // stands for the program's folder
    std::function<QString()> savedFolder;
    std::function<bool(const QUrl&)> savedHelpOpen;
    TUrlOpener savedOpener;
    QList<QUrl> helpOpened, opened;
};

TEST_F(MainWindowHelpTest, HelpContentsOpensTheMainBooksContentsPage)
{
    auto* contents = Find<QAction>("mnuHelpContents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->text(), QStringLiteral("&Help Contents"));
    EXPECT_EQ(contents->shortcut(), QKeySequence(QKeySequence::HelpContents));
    const QString windowBook = controls::THelpSystem::HelpFile();

    // No book installed: the user is told which page is missing.
    const std::size_t before = messages->Asked().size();
    contents->trigger();
    EXPECT_TRUE(helpOpened.isEmpty());
    ASSERT_EQ(messages->Asked().size(), before + 1);
    EXPECT_EQ(messages->Asked().back().type, platform::TMsgDlgType::mtError);
    EXPECT_NE(messages->Asked().back().text.find("help/Wendrow/index.html is missing"), std::string::npos);

    WriteFile(QStringLiteral("help/Wendrow/index.html"), "<html><body>Contents</body></html>");
    contents->trigger();
    ASSERT_EQ(helpOpened.size(), 1);
    EXPECT_EQ(helpOpened[0], QUrl::fromLocalFile(folder.filePath(QStringLiteral("help/Wendrow/index.html"))));
    EXPECT_EQ(messages->Asked().size(), before + 1);
    EXPECT_EQ(controls::THelpSystem::HelpFile(), windowBook); // the context help keeps its book

    // A book but no program to show it: the box says so under the program's caption.
    controls::THelpSystem::OpenUrl = [](const QUrl&) { return false; };
    contents->trigger();
    ASSERT_EQ(messages->Asked().size(), before + 2);
    EXPECT_EQ(messages->Asked().back().caption, "Wendrow");
    EXPECT_NE(messages->Asked().back().text.find("No program could show the help page"), std::string::npos);

    auto* help = Find<QMenu>("mnuHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->actions().value(0), contents);
    help->popup(window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 30000));
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow");
    QDir().mkpath(dir);
    EXPECT_TRUE(help->grab().save(dir + QStringLiteral("/help-menu.png")));
    help->hide();
}

TEST_F(MainWindowHelpTest, ActivityClicksOpenTheFirstWebAddressOfTheLinkFile)
{
    auto* activity = Find<controls::TAnimate>("aviActivity");
    ASSERT_NE(activity, nullptr);
    // No link file: a click does nothing.
    QTest::mouseClick(activity, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());

    // Only http and https lines count; the first one is the home page.
    WriteFile(QStringLiteral("adv/adv.txt"),
              "file:///etc/passwd\nftp://ftp.example.org/\nhttps://home.example/wendrow\n"
              "https://other.example/\n");
    QTest::mouseClick(activity, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://home.example/wendrow")));
    opened.clear();
    QTest::mouseDClick(activity, Qt::LeftButton);
    ASSERT_FALSE(opened.isEmpty());
    for (const QUrl& url : opened)
        EXPECT_EQ(url, QUrl(QStringLiteral("https://home.example/wendrow")));
    // A right click is not a click.
    opened.clear();
    QTest::mouseClick(activity, Qt::RightButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainWindowHelpTest, TheQueuesTitleShowsInTheCaptionWhileItIsNotTheProductName)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Disconnected - Wendrow"));
    const std::string progress = "40% Transferred (file 1/2), 00:00:03 remaining at 1.50 KB/sec - Wendrow";
    // The road the queues' progress window takes while it is hidden.
    window->TransferHost().SetApplicationTitle(progress);
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(progress));
    // The window's own caption changes meanwhile (another tab): the progress stays in view...
    window->NewHostView();
    EXPECT_EQ(window->windowTitle(), QString::fromStdString(progress));
    // ...and comes back when the queues give the product name again.
    window->TransferHost().SetApplicationTitle("Wendrow");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Disconnected - Wendrow"));
}

TEST_F(MainWindowHelpTest, TheManagersLogSavesToTheLogFileOption)
{
    QListWidget* log = window->LogList();
    auto* menu = log->findChild<TLogPopupMenu*>(QStringLiteral("popLog"));
    ASSERT_NE(menu, nullptr);
    window->HostViewLog(nullptr, "230 Login successful.", engine::TLogType::Reply);
    FlushLogList(log);
    ASSERT_GT(log->count(), 0);
    window->Settings().LogFile = home.filePath(QStringLiteral("saved.log")).toStdString();
    EXPECT_TRUE(menu->SaveClick());
    QFile saved(home.filePath(QStringLiteral("saved.log")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().endsWith("230 Login successful.\r\n"));
    EXPECT_EQ(log->count(), 0);
}

} // namespace
