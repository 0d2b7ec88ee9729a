#include "ui/dialogs/URLDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialogs/MessageRoad.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "tests/ui/dialogs/DialogShots.h"
#include "ui/model/Options.h"

using namespace ui;

namespace {

struct FakeHost : TURLDialogHost {
    bool browser = true;
    bool busyForever = false;
    int stops = 0;
    QStringList navigated;
    std::vector<THttpDownload> queued;
    int transferWindowShown = 0;
    bool HasBrowser() const override { return browser; }
    bool BrowserBusy() const override { return busyForever; }
    void StopBrowser() override { ++stops; }
    void NavigateBrowser(const QString& url) override { navigated << url; }
    QString CurrentLocalFolder() const override { return QStringLiteral("/home/me/Downloads"); }
    bool QueueHttpDownload(const THttpDownload& item) override
    {
        queued.push_back(item);
        return true;
    }
    void ShowTransferWindow() override { ++transferWindowShown; }
    void HideMainWindow() override {}
};

class URLDialog : public ::testing::Test {
protected:
    URLDialog()
    {
        options.EMail = "me@example.org";
        options.HidePasswords = true;
    }
    TOptions options;
    FakeHost host;
};

TEST_F(URLDialog, TypedPartsBuildTheURLAndKeepTheCaret)
{
    TfrmURL dlg(options, host);
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    QTest::keyClicks(dlg.editUserName, "bob");
    QTest::keyClicks(dlg.editPassword, "a/b#c");
    QTest::keyClicks(dlg.editHost, "ftp.example.org");
    QTest::keyClicks(dlg.editFolder, "pub");
    EXPECT_EQ(dlg.editFolder->text(), "/pub/");
    EXPECT_EQ(dlg.editFolder->cursorPosition(), 4); // after "pub", past the "/" the split put in front
    EXPECT_EQ(dlg.editHost->text(), "ftp.example.org");
    EXPECT_EQ(dlg.Model().URLText(), "ftp://bob:a%2Fb%23c@ftp.example.org/pub/");
    EXPECT_EQ(dlg.cmboURL->currentText(), "ftp://bob:*****@ftp.example.org/pub/");
    EXPECT_EQ(dlg.editPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.editPassword->text(), "a/b#c");
    EXPECT_TRUE(dlg.btnOK->isEnabled());
    SaveShot(dlg, "connect-url");

    dlg.accept();
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::FtpConnect);
    EXPECT_EQ(dlg.Model().UserName(), "bob");
    EXPECT_EQ(dlg.Model().Password(), "a/b#c");
    EXPECT_EQ(dlg.Model().Folder(), "/pub/");
    ASSERT_EQ(options.URLs.size(), 1u);
    EXPECT_EQ(options.URLs[0], "ftp://bob@ftp.example.org/pub/");
}

TEST_F(URLDialog, TypedURLChoosesTheTypeAndFillsTheParts)
{
    TfrmURL dlg(options, host);
    dlg.cmboURL->setEditText("HTTP://www.example.org:21/files/a.zip");
    EXPECT_TRUE(dlg.ChkHTTP->isChecked())
        << dlg.cmboURL->currentText().toStdString() << " " << dlg.Model().URLText().toStdString();
    EXPECT_EQ(dlg.editHost->text(), "www.example.org");
    EXPECT_EQ(dlg.editFileName->text(), "a.zip");
    dlg.ChkFTPAn->click();
    EXPECT_EQ(dlg.editUserName->text(), "anonymous");
    EXPECT_EQ(dlg.editPassword->text(), "me@example.org");
    EXPECT_EQ(dlg.editPassword->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(dlg.cmboURL->currentText().startsWith("ftp://www.example.org"));
}

TEST_F(URLDialog, HttpURLIsQueuedAsADownload)
{
    TfrmURL dlg(options, host);
    QString proposed;
    dlg.ChooseSaveFile = [&](QWidget*, const QString& folder, const QString& name) {
        proposed = folder + name;
        return QStringLiteral("/tmp/saved/b.zip");
    };
    dlg.cmboURL->setEditText("http://www.example.org/a.zip");
    dlg.accept();
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::HttpQueued);
    EXPECT_EQ(proposed, "/home/me/Downloads/a.zip");
    ASSERT_EQ(host.queued.size(), 1u);
    EXPECT_EQ(host.queued[0].URL, "http://www.example.org/a.zip");
    EXPECT_EQ(host.queued[0].DestFolder, "/tmp/saved/");
    EXPECT_EQ(host.queued[0].DestName, "b.zip");
    EXPECT_EQ(host.transferWindowShown, 1);

    TfrmURL cancelled(options, host);
    cancelled.ChooseSaveFile = [](QWidget*, const QString&, const QString&) { return QString(); };
    cancelled.cmboURL->setEditText("http://other.example/x");
    cancelled.accept();
    EXPECT_EQ(cancelled.Outcome(), TURLOutcome::HttpNotSaved);
    EXPECT_EQ(host.queued.size(), 1u);
    EXPECT_EQ(options.URLs.front(), "http://other.example/x"); // the URL joined the history anyway
}

TEST_F(URLDialog, BusyBrowserIsWaitedForOnlySoLong)
{
    host.busyForever = true;
    TfrmURL dlg(options, host);
    dlg.BrowserWaitMs = 50;
    dlg.cmboURL->setEditText("http://www.example.org/");
    dlg.cbUseExplorer->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::Browser);
    EXPECT_EQ(host.stops, 1);
    EXPECT_EQ(host.navigated, QStringList{"http://www.example.org/"});

    host.browser = false;
    TfrmURL without(options, host);
    EXPECT_FALSE(without.cbUseExplorer->isEnabled());
}

TEST_F(URLDialog, HistoryMovesAndStaysAtTwenty)
{
    for (int i = 0; i < 20; ++i)
        options.URLs.push_back("ftp://h" + std::to_string(i) + "/");
    TfrmURL dlg(options, host);
    EXPECT_EQ(dlg.cmboURL->count(), 20);
    dlg.cmboURL->setEditText("FTP://H7/");
    dlg.accept();
    EXPECT_EQ(options.URLs.size(), 20u);
    EXPECT_EQ(options.URLs[0], "FTP://H7/");
    EXPECT_EQ(std::count(options.URLs.begin(), options.URLs.end(), "ftp://h7/"), 0);
}

TEST_F(URLDialog, CancelEmptiesTheParts)
{
    TfrmURL dlg(options, host);
    dlg.cmboURL->setEditText("ftp://u:p@h:2121/x/");
    dlg.reject();
    EXPECT_FALSE(dlg.Model().URLValid());
    EXPECT_EQ(dlg.Model().Host(), "");
    EXPECT_EQ(dlg.Model().Port(), 21);
    EXPECT_TRUE(options.URLs.empty());
}

TEST_F(URLDialog, AutomationStartsFromTheLeftURL)
{
    TfrmURL dlg(options, host, true, "ftp://auto.example/pub/");
    EXPECT_TRUE(dlg.cbUseExplorer->isHidden());
    EXPECT_EQ(dlg.editHost->text(), "auto.example");
    EXPECT_TRUE(dlg.ChkFTPAn->isChecked());
}

// An https URL cannot be downloaded: OK says so and the dialog stays open, before a
// file is chosen or anything queued. The desktop's browser opens one as it is.
TEST_F(URLDialog, HttpsURLIsRefusedWithItsReason)
{
    TfrmURL dlg(options, host);
    bool chosen = false;
    dlg.ChooseSaveFile = [&](QWidget*, const QString&, const QString&) {
        chosen = true;
        return QStringLiteral("/tmp/saved/a.zip");
    };
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.cmboURL->lineEdit()->selectAll();
    QTest::keyClicks(dlg.cmboURL->lineEdit(), "HTTPS://www.example.org/a.zip");
    EXPECT_TRUE(dlg.ChkHTTP->isChecked()) << dlg.Model().URLText().toStdString();
    ASSERT_TRUE(dlg.btnOK->isEnabled());
    platform::ScriptedMessages messages;
    QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, HttpsRefused);
    EXPECT_EQ(messages.Asked()[0].type, platform::TMsgDlgType::mtWarning);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::None);
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(host.queued.empty());
    EXPECT_TRUE(options.URLs.empty());

    dlg.cbUseExplorer->setChecked(true);
    QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    EXPECT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::Browser);
    EXPECT_EQ(host.navigated, QStringList{"HTTPS://www.example.org/a.zip"});
}

// An address typed a key at a time parses on the way ("...:9999" before "...:99999"):
// one that ends refused leaves the fields as they were before it was typed, not
// filled with a host and port that were never meant; a taken one fills them.
TEST_F(URLDialog, ARefusedAddressLeavesTheFieldsAsTheyWere)
{
    TfrmURL dlg(options, host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const auto fields = [&dlg] {
        return QStringList{dlg.editUserName->text(), dlg.editHost->text(), dlg.editPort->text(), dlg.editFolder->text(),
                           dlg.editFileName->text()};
    };
    const auto typeURL = [&dlg](const char* url) {
        dlg.cmboURL->lineEdit()->setFocus();
        dlg.cmboURL->lineEdit()->selectAll();
        QTest::keyClicks(dlg.cmboURL->lineEdit(), url);
    };
    typeURL("ftp://bob:pw@example.org:99999/pub/a.zip");
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_TRUE(dlg.lblProblem->text().contains(QLatin1String("not \"99999\"")))
        << dlg.lblProblem->text().toStdString();
    EXPECT_EQ(fields(), (QStringList{"", "", "21", "", ""}));
    EXPECT_TRUE(dlg.ChkFTP->isChecked());
    EXPECT_FALSE(dlg.cmboURL->currentText().contains(QLatin1String("pw"))); // the typed password stays masked
    SaveShot(dlg, "connect-url-refused-fields");

    // The user's own fields stay through a refused address, whatever it held on the way.
    QTest::keyClicks(dlg.editHost, "mine.example");
    dlg.editPort->selectAll();
    QTest::keyClicks(dlg.editPort, "2121");
    QTest::keyClicks(dlg.editUserName, "me");
    ASSERT_TRUE(dlg.btnOK->isEnabled());
    const QStringList mine = fields();
    typeURL("http://other.example:7070x/");
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_EQ(fields(), mine);
    EXPECT_TRUE(dlg.ChkFTP->isChecked());
    EXPECT_EQ(dlg.editPassword->echoMode(), QLineEdit::Password);

    // Mended, the address is taken and fills them.
    QTest::keyClick(dlg.cmboURL->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(dlg.cmboURL->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(dlg.cmboURL->lineEdit(), "/");
    EXPECT_TRUE(dlg.btnOK->isEnabled()) << dlg.lblProblem->text().toStdString();
    EXPECT_EQ(fields(), (QStringList{"", "other.example", "7070", "/", ""}));
    EXPECT_TRUE(dlg.ChkHTTP->isChecked());
}

// Each field is named for what it holds: the host and the port share a row, not a name.
TEST_F(URLDialog, EveryControlHasItsOwnAccessibleName)
{
    TfrmURL dlg(options, host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(UnclearAccessibleNames(dlg).join(u'\n').toStdString(), "");
    EXPECT_EQ(AccessibleNameOf(dlg.editHost), QStringLiteral("Host:"));
    EXPECT_EQ(AccessibleNameOf(dlg.editPort), QStringLiteral("Port"));
}

} // namespace

namespace {

// What the user may type that cannot be opened: OK stays disabled and the reason
// shows beside it; nothing typed is cut.
TEST_F(URLDialog, AURLThatCannotBeOpenedSaysWhyBesideOK)
{
    TfrmURL dlg(options, host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(dlg.lblProblem->text().isEmpty()); // nothing typed yet is no mistake
    struct Row {
        const char* url;
        const char* reason; // a part of the text shown
    };
    const Row rows[] = {
        {"sftp://example.org/", "not sftp://"},
        {"ftps://example.org/", "not ftps://"},
        {"ftp://example.org:0/", "from 1 to 65535, not \"0\""},
        {"ftp://example.org:65536/", "not \"65536\""},
        {"ftp://example.org:99999/", "not \"99999\""},
        {"ftp://example.org:abc/", "not \"abc\""},
        {"ftp://fe80::1/", "in brackets"},
    };
    for (const Row& row : rows) {
        dlg.cmboURL->lineEdit()->selectAll();
        QTest::keyClicks(dlg.cmboURL->lineEdit(), row.url);
        EXPECT_FALSE(dlg.btnOK->isEnabled()) << row.url;
        EXPECT_TRUE(dlg.lblProblem->text().contains(QLatin1String(row.reason)))
            << row.url << ": " << dlg.lblProblem->text().toStdString();
    }
    SaveShot(dlg, "connect-url-refused");
    dlg.cmboURL->lineEdit()->selectAll();
    QTest::keyClicks(dlg.cmboURL->lineEdit(), "ftp://bob:pw@[::1]:2121/pub/");
    EXPECT_TRUE(dlg.btnOK->isEnabled());
    EXPECT_TRUE(dlg.lblProblem->text().isEmpty()) << dlg.lblProblem->text().toStdString();
    EXPECT_EQ(dlg.editHost->text(), "::1");
    EXPECT_EQ(dlg.editPort->text(), "2121");
    EXPECT_EQ(dlg.lblProblem->textFormat(), Qt::PlainText);
}

// A pasted address whose folder is longer than a path may be is kept whole and
// refused with its length; one that fits is taken whole, not cut to a fixed length.
TEST_F(URLDialog, ALongURLIsKeptWholeAndRefusedWhenItDoesNotFit)
{
    TfrmURL dlg(options, host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        dlg.cmboURL->lineEdit()->setFocus();
        dlg.cmboURL->lineEdit()->selectAll();
        QTest::keyClick(dlg.cmboURL->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    };
    const QString tooLong = QStringLiteral("ftp://example.org/") + QString(2100, u'd') + QStringLiteral("/f.txt");
    paste(tooLong);
    EXPECT_EQ(dlg.cmboURL->currentText(), tooLong);
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_TRUE(dlg.lblProblem->text().contains(QLatin1String("too long"))) << dlg.lblProblem->text().toStdString();

    // 2,005 characters: once cut to 512 without a word, and the cut address used.
    const QString fits = QStringLiteral("ftp://example.org/") + QString(1981, u'd') + QStringLiteral("/f.txt");
    ASSERT_EQ(fits.size(), 2005);
    paste(fits);
    ASSERT_TRUE(dlg.btnOK->isEnabled()) << dlg.lblProblem->text().toStdString();
    EXPECT_EQ(dlg.cmboURL->currentText(), fits);
    EXPECT_EQ(dlg.editFolder->text(), QStringLiteral("/") + QString(1981, u'd') + QStringLiteral("/"));
    EXPECT_EQ(dlg.editFileName->text(), "f.txt");
    QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.Outcome(), TURLOutcome::FtpConnect);
    EXPECT_EQ(dlg.Model().Folder().size(), 1983);
    EXPECT_EQ(dlg.Model().FileName(), "f.txt");
}

} // namespace
