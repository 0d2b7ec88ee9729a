// The main window of a program installed under a prefix: Help Contents opens the
// installed book, the about box shows the installed logo and banners, and the
// activity clip plays, all from <prefix>/share/ostrand as the program finds it
// from <prefix>/bin. A layout file that is not read is told in the log list.
#include "InstallPrefix.h"
#include "MainWindowFixture.h"

#include "controls/gif/GIFImage.h"
#include "controls/widgets/Animate.h"
#include "controls/widgets/HelpSystem.h"
#include "platform/config/AppPaths.h"
#include "platform/config/UnreadFiles.h"
#include "ui/dialogs/About.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QProcess>

#include <sys/stat.h>

using namespace ui;

namespace {

class InstalledData : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        installError = prefix->isValid() ? testsupport::InstallBuildInto(prefix->path()) : QStringLiteral("no folder");
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();
        dataFolder = QString::fromStdString(
            platform::DataDirFor(std::filesystem::path(prefix->filePath(QStringLiteral("bin")).toStdString()))
                .string());
        savedFolder = TfrmMain::ProgramFolder;
        TfrmMain::ProgramFolder = [this] { return dataFolder; };
        savedHelpOpen = controls::THelpSystem::OpenUrl;
        controls::THelpSystem::OpenUrl = [this](const QUrl& Url) {
            helpOpened << Url;
            return true;
        };
        // The about box is looked at while it is up, then closed.
        ownAnswerer = true;
        savedAnswerer = platform::SetMessageAnswerer([this](const platform::MessageRequest& Request) {
            if (auto* about = qobject_cast<QDialog*>(Request.dialog); about && about->objectName() == "frmAbout") {
                about->show(); // the pictures are loaded as the box shows
                auto* logo = about->findChild<TGIFImage*>(QStringLiteral("FTPlogo"));
                auto* banner = about->findChild<TGIFImage*>(QStringLiteral("imgSplash"));
                aboutLogoShown = logo && !logo->Empty() && banner && !banner->Empty();
                about->hide();
                aboutLinks = static_cast<TfrmAbout*>(about)->Links();
            } else {
                asked.push_back(Request.text);
            }
            return int(platform::mrCancel);
        });
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::SetMessageAnswerer(savedAnswerer);
        controls::THelpSystem::OpenUrl = savedHelpOpen;
        TfrmMain::ProgramFolder = savedFolder;
    }

    static inline QTemporaryDir* prefix = nullptr;
    static inline QString installError;
    QString dataFolder;
    std::function<QString()> savedFolder;
    std::function<bool(const QUrl&)> savedHelpOpen;
    platform::MessageAnswerer savedAnswerer;
    QList<QUrl> helpOpened;
    std::vector<std::string> asked;
    bool aboutLogoShown = false;
    QStringList aboutLinks;
};

TEST_F(InstalledData, HelpAboutBoxAndClipComeFromTheInstalledDataFolder)
{
    EXPECT_EQ(QFileInfo(dataFolder).canonicalFilePath(),
              QFileInfo(prefix->filePath(QStringLiteral("share/ostrand"))).canonicalFilePath());

    // F1 on the active window opens the installed book's contents page.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_EQ(helpOpened.size(), 1) << (asked.empty() ? std::string() : asked.back());
    const QString page = helpOpened[0].toLocalFile();
    EXPECT_EQ(page, QDir(dataFolder).filePath(QStringLiteral("help/Wendrow/index.html")));
    EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    EXPECT_TRUE(asked.empty()) << asked.front();

    auto* about = Find<QAction>("mnuAbout");
    ASSERT_NE(about, nullptr);
    about->trigger();
    EXPECT_TRUE(aboutLogoShown);
    EXPECT_FALSE(aboutLinks.isEmpty());

    auto* activity = Find<controls::TAnimate>("aviActivity");
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->Open());
    EXPECT_GT(activity->FrameCount(), 0);
}

TEST_F(InstalledData, TheWindowsIconIsTheProgramsOwnFromTheInstalledThemeFolder)
{
    // Under a prefix no desktop searches, so no theme look-up would find it.
    const QIcon icon = QApplication::windowIcon();
    for (int size : {16, 32, 256}) {
        SCOPED_TRACE(size);
        const QImage installed(
            prefix->filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/ostrand.png").arg(size)));
        ASSERT_FALSE(installed.isNull());
        EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
                  installed.convertToFormat(QImage::Format_ARGB32));
    }
}

// The desktop entry starts the program with nothing it would ignore (it takes no
// files or addresses as arguments), and the programs are installed without their
// debugging information, as the README's install command does.
TEST_F(InstalledData, TheDesktopEntryAndTheProgramsAreWhatAUserShouldGet)
{
    QFile entry(prefix->filePath(QStringLiteral("share/applications/ostrand.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=ostrand"))) << lines.join(QLatin1Char('\n')).toStdString();

    for (const char* program : {"bin/ostrand", "bin/tamberlo"}) {
        SCOPED_TRACE(program);
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-S"), prefix->filePath(QLatin1String(program))});
        ASSERT_TRUE(readelf.waitForFinished(-1));
        ASSERT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
        EXPECT_FALSE(readelf.readAllStandardOutput().contains(".debug_info"));
    }
}

// A layout file that is not read is told in the log list once the window is up.
class UnreadLayoutFile : public MainWindowTest {
protected:
    void SetUp() override
    {
        platform::ForgetUnreadFiles();
        ASSERT_TRUE(home.isValid());
        ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath(QStringLiteral("registry.ini"))).constData(), 0600), 0);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::ForgetUnreadFiles();
    }
};

TEST_F(UnreadLayoutFile, IsToldInTheLogList)
{
    const QString line = QString::fromStdString(
        platform::UnreadFileText(home.filePath(QStringLiteral("registry.ini")).toStdString(), "not a regular file"));
    QStringList lines;
    const auto readLines = [&] {
        lines.clear();
        for (int i = 0; i < window->LogList()->count(); ++i)
            lines << window->LogList()->item(i)->text();
        return lines.contains(line);
    };
    // The log list takes its lines in batches.
    EXPECT_TRUE(QTest::qWaitFor(readLines, 10000)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.count(line), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(messages->Asked().empty());
    // Closing leaves the file as it is and asks nothing.
    window->close();
    EXPECT_TRUE(messages->Asked().empty());
    EXPECT_TRUE(std::filesystem::is_fifo(home.filePath(QStringLiteral("registry.ini")).toStdString()));
}

} // namespace
