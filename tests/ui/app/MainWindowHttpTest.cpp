// Connect to URL with an http address: the file is queued as a download on the
// default queue and fetched from a real web server (Python's http.server).
#include "MainWindowFixture.h"

#include "ui/dialogs/URLDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>
#include <fstream>

using namespace ui;

namespace {

class MainWindowHttp : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(served.isValid());
        std::ofstream(std::filesystem::path(served.path().toStdString()) / "page.bin") << std::string(90000, 'h');
        // Port 0: the server picks a free one and says which on its first line.
        web.setWorkingDirectory(served.path());
        web.setProcessChannelMode(QProcess::MergedChannels);
        web.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                   QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
        ASSERT_TRUE(web.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return web.canReadLine(); }, 30000)) << "http.server did not start";
        const QString line = QString::fromUtf8(web.readLine());
        const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("port (\\d+)")).match(line);
        ASSERT_TRUE(port.hasMatch()) << line.toStdString();
        url = QStringLiteral("http://127.0.0.1:%1/page.bin").arg(port.captured(1));
        MainWindowTest::SetUp();
        previous = platform::SetMessageAnswerer([this](const platform::MessageRequest& r) -> int {
            if (auto* dialog = qobject_cast<TfrmURL*>(r.dialog)) {
                dialog->cmboURL->setEditText(url);
                dialog->accept();
                return dialog->result() == QDialog::Accepted ? platform::mrOk : platform::mrCancel;
            }
            // The file chooser asking where to save the download.
            if (auto* chooser = qobject_cast<QFileDialog*>(r.dialog)) {
                chooser->selectFile(saveAs);
                return platform::mrOk;
            }
            return platform::mrNo;
        });
    }
    void TearDown() override
    {
        platform::SetMessageAnswerer(previous);
        MainWindowTest::TearDown();
        web.kill();
        web.waitForFinished(5000);
    }

    QTemporaryDir served;
    QProcess web;
    QString url;
    QString saveAs; // what the file chooser is given
    platform::MessageAnswerer previous;
};

TEST_F(MainWindowHttp, AnHttpAddressIsQueuedAsADownload)
{
    const QString downloads = home.filePath(QStringLiteral("dl"));
    ASSERT_TRUE(QDir().mkpath(downloads));
    saveAs = downloads + QStringLiteral("/page.bin");
    Find<QAction>("mnuConnectURL")->trigger();
    const std::filesystem::path file = std::filesystem::path(downloads.toStdString()) / "page.bin";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code ec;
            return std::filesystem::file_size(file, ec) == 90000 && !ec;
        },
        20000));
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == std::string(90000, 'h'));
    EXPECT_FALSE(window->CurrentHostView()->Connected()); // no pane connects for a web address
}

} // namespace
