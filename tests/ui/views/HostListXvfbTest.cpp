// The host list with other programs on a real X server (Xvfb, started here, inside
// a session bus of its own): a drag from the host list into a folder window of
// PCManFM-Qt, and a file list put on the X clipboard by xclip pasted onto the list.
// The host pane's partner here records the transfers it is asked for; the tests
// that check the transferred bytes need the local pane and are skipped until it is
// part of this tree.
#include "FakeLocalPane.h"
#include "tests/ui/views/PaneWaits.h"
#include "tests/support/FtpServerFixture.h"
#include "tests/support/XvfbServer.h"

#include "engine/core/EngineSettings.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {


bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

class HostListXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnX11())
            GTEST_SKIP() << "needs Xvfb";
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        testsupport::ShortEngineWaits();
        fs::create_directories(server->root() / "pub");
        std::ofstream(server->root() / "pub" / "data.bin") << std::string(70000, 'd');

        page = std::make_unique<QWidget>();
        page->setGeometry(0, 0, 400, 400);
        new QVBoxLayout(page.get());
        pane = new THostView(page.get());
        page->show();
        pane->ListView()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        pane->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !pane->Busy() && pane->FolderCache().HasListing(pane->GetFolder()) && pane->RowCount() == 1; },
            20000));

        partnerPage = std::make_unique<QWidget>();
        new QVBoxLayout(partnerPage.get());
        partner = new TFakeLocalPane(partnerPage.get());
        partner->setParent(partnerPage.get());
        pane->OnTransfer = [this](TCustomView*, TCustomView*& dest) { dest = partner; };
    }
    void TearDown() override
    {
        for (QProcess* p : {&fileManager, &clipboardOwner}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
    }

    // Runs an X tool to its end while this program keeps handling its events.
    bool RunTool(const QString& program, const QStringList& args, int timeoutMs = 20000)
    {
        QProcess tool;
        tool.start(program, args);
        if (!tool.waitForStarted(30000))
            return false;
        return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, timeoutMs) && tool.exitCode() == 0;
    }

    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QWidget> page, partnerPage;
    THostView* pane = nullptr;
    TFakeLocalPane* partner = nullptr;
    QProcess fileManager, clipboardOwner;
};

TEST_F(HostListXvfb, DragToAFileManagerFolderDownloadsTheFileThere)
{
    const QString pcmanfm = QStandardPaths::findExecutable("pcmanfm-qt");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (pcmanfm.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs pcmanfm-qt and xdotool (scripts/install-deps.sh)";
    QTemporaryDir home, target;
    ASSERT_TRUE(home.isValid() && target.isValid());
    const QString folder = QDir(target.path()).canonicalPath();
    partner->Folders[folder.toStdString()] = {};

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.remove("QT_QPA_PLATFORM");
    fileManager.setProcessEnvironment(env);
    fileManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fileManager.start(pcmanfm, {folder});
    ASSERT_TRUE(fileManager.waitForStarted(30000));
    // Its window beside the host list.
    // Its window beside the host list: xdotool returns once the window has its place and size.
    ASSERT_TRUE(
        RunTool(xdotool, {"search", "--sync", "--onlyvisible", "--name", QFileInfo(folder).fileName(), "windowmove",
                          "--sync", "%@", "420", "0", "windowsize", "--sync", "%@", "370", "500"}))
        << "no folder window of the file manager";

    pane->SelectItem(0);
    const QRect row = pane->ListView()->visualRect(pane->Model().index(0, 0));
    const QPoint from = pane->ListView()->viewport()->mapToGlobal(row.center());
    const QPoint to(605, 330);
    auto num = [](int v) { return QString::number(v); };
    ASSERT_TRUE(RunTool(xdotool, {"mousemove",
                                  num(from.x()),
                                  num(from.y()),
                                  "sleep",
                                  "0.3",
                                  "mousedown",
                                  "1",
                                  "sleep",
                                  "0.3",
                                  "mousemove",
                                  num(from.x() + 20),
                                  num(from.y() + 5),
                                  "sleep",
                                  "0.3",
                                  "mousemove",
                                  num(to.x() - 40),
                                  num(to.y()),
                                  "sleep",
                                  "0.5",
                                  "mousemove",
                                  num(to.x()),
                                  num(to.y()),
                                  "sleep",
                                  "0.8",
                                  "mouseup",
                                  "1",
                                  "sleep",
                                  "0.3"}));
    // The file manager reports its folder; the pane's own queue downloads into it.
    const QString arrived = folder + "/data.bin";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(arrived).size() == 70000; }, 20000))
        << "the file never arrived in the file manager's folder";
    QFile file(arrived);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(70000, 'd'));
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"data.bin"})
        << "no placeholder is left in the folder";
}

TEST_F(HostListXvfb, FilesOnTheXClipboardPasteAsAnUpload)
{
    const QString xclip = QStandardPaths::findExecutable("xclip");
    if (xclip.isEmpty())
        GTEST_SKIP() << "needs xclip (scripts/install-deps.sh)";
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString folder = QDir(local.path()).canonicalPath() + "/";
    std::ofstream((folder + "up load.txt").toStdString()) << "upload me";
    partner->Folders[folder.toStdString()] = {"up load.txt"};

    // xclip owns the clipboard in the foreground (-quiet) until it is stopped.
    clipboardOwner.start(xclip, {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
    ASSERT_TRUE(clipboardOwner.waitForStarted(30000));
    clipboardOwner.write(QUrl::fromLocalFile(folder + "up load.txt").toEncoded() + "\r\n");
    clipboardOwner.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DnDCanPaste(pane->HostList()); }, 30000)) << "nothing to paste";
    pane->PasteFromClipboard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !partner->Transfers.empty(); }, 20000));
    EXPECT_EQ(partner->Transfers,
              (std::vector<std::string>{"upload " + folder.toStdString() + ": up load.txt to " + pane->GetFolder()}));
}

TEST_F(HostListXvfb, FilesOnTheXClipboardPasteAsAnUploadOfTheBytes)
{
    const QString xclip = QStandardPaths::findExecutable("xclip");
    if (xclip.isEmpty())
        GTEST_SKIP() << "needs xclip (scripts/install-deps.sh)";
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString folder = QDir(local.path()).canonicalPath() + "/";
    std::ofstream((folder + "up load.txt").toStdString()) << "upload me";
    // The real local pane is the partner of the host pane's uploads.
    auto* localPane = new TLocalView(partnerPage.get());
    pane->OnTransfer = [localPane](TCustomView*, TCustomView*& dest) { dest = localPane; };

    clipboardOwner.start(xclip, {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
    ASSERT_TRUE(clipboardOwner.waitForStarted(30000));
    clipboardOwner.write(QUrl::fromLocalFile(folder + "up load.txt").toEncoded() + "\r\n");
    clipboardOwner.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return DnDCanPaste(pane->HostList()); }, 30000)) << "nothing to paste";
    pane->PasteFromClipboard();
    const fs::path sent = server->root() / "pub" / "up load.txt";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code ec;
            return fs::file_size(sent, ec) == 9 && !ec;
        },
        20000))
        << server->log();
    std::ifstream in(sent, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "upload me");
}

} // namespace

// Runs itself again inside a session bus of its own (the file manager wants one,
// and a Qt program on X without one starts a stray bus), then on an Xvfb of its own.
int main(int argc, char** argv)
{
    // The flags as given: InitGoogleTest takes its own out of argv.
    std::vector<char*> args{const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    const char* marker = "OSTRAND_TEST_SESSION_BUS";
    if (!listing && !getenv(marker) && access("/usr/bin/dbus-run-session", X_OK) == 0) {
        setenv(marker, "1", 1);
        args.push_back(nullptr);
        execv("/usr/bin/dbus-run-session", args.data());
    }
    testsupport::XvfbSession xvfb(!listing);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
