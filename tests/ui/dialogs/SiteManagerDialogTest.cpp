#include "ui/dialogs/SiteManagerDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialogs/MessageDialogs.h"
#include "tests/platform/config/TempFolder.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "tests/ui/dialogs/DialogShots.h"
#include "ui/model/Options.h"

using namespace ui;
using platform::ScriptedMessages;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

class SiteManager : public ::testing::Test {
protected:
    SiteManager()
    {
        options.EMail = "me@example.org";
        options.DefaultDir = "/home/me";
        options.HidePasswords = true;
    }
    std::unique_ptr<TfrmManager> Open() { return std::make_unique<TfrmManager>(options, file, folder / "Dev"); }
    void WriteSites(std::initializer_list<const char*> names, const char* last)
    {
        TSiteList list(file);
        for (const char* name : names) {
            TSiteEntry site;
            site.Host = std::string(name) + ".example";
            site.User = std::string("user-") + name;
            site.Password = "pw";
            list.SaveSite(name, site);
        }
        if (last)
            list.SaveSite(last, list.LoadSite(last));
    }

    TOptions options;
    TempFolder folder;
    std::filesystem::path file = folder / "Sites.ini";
};

TEST_F(SiteManager, OpensOnTheLastSite)
{
    WriteSites({"a", "b", "c"}, "b");
    auto dlg = Open();
    EXPECT_EQ(dlg->cmboSite->count(), 3);
    EXPECT_EQ(dlg->cmboSite->currentText(), "b");
    EXPECT_EQ(dlg->editHost->text(), "b.example");
    EXPECT_EQ(dlg->editUser->text(), "user-b");
    EXPECT_EQ(dlg->editPassword->text(), "pw");
    EXPECT_EQ(dlg->editPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dlg->btnDeleteSite->isEnabled());
    SaveShot(*dlg, "site-manager-general");
    dlg->pgctrlMain->setCurrentIndex(1);
    SaveShot(*dlg, "site-manager-additional");
}

// A screen reader names every field of both pages by its label, read back over the
// accessibility interface.
TEST_F(SiteManager, EveryFieldIsNamedToScreenReaders)
{
    auto dlg = Open();
    const std::pair<QWidget*, QString> fields[] = {
        {dlg->cmboSite->lineEdit(), QStringLiteral("Host Name")},
        {dlg->editHost, QStringLiteral("Host Address:")},
        {dlg->editUser, QStringLiteral("User ID:")},
        {dlg->editPassword, QStringLiteral("Password:")},
        {dlg->editPort, QStringLiteral("Port:")},
        {dlg->editHostFolder, QStringLiteral("Host Folder:")},
        {dlg->editLocalFolder[0], QStringLiteral("Local Folder 1:")},
        {dlg->editLocalFolder[1], QStringLiteral("Local Folder 2:")},
        {dlg->editLocalFolder[2], QStringLiteral("Local Folder 3:")},
    };
    for (const auto& [field, name] : fields) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
        ASSERT_NE(reader, nullptr) << field->objectName().toStdString();
        EXPECT_EQ(reader->role(), QAccessible::EditableText) << name.toStdString();
        EXPECT_EQ(reader->text(QAccessible::Name), name) << field->objectName().toStdString();
    }
}

TEST_F(SiteManager, EmptyListStartsWithNew)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->cmboSite->currentText(), "");
    EXPECT_EQ(dlg->editPort->text(), "21");
    EXPECT_EQ(dlg->editLocalFolder[0]->text(), "/home/me");
    EXPECT_FALSE(dlg->btnDeleteSite->isEnabled());
    EXPECT_EQ(dlg->pgctrlMain->count(), 3); // no preset file, no preset tab

    // Typing a new name keeps what New put in the fields.
    QTest::keyClicks(dlg->cmboSite->lineEdit(), "ne");
    EXPECT_EQ(dlg->FCurrentSite, "ne");
    EXPECT_EQ(dlg->editUser->text(), "");
    EXPECT_EQ(dlg->editLocalFolder[0]->text(), "/home/me");
}

TEST_F(SiteManager, TypedFieldsStayUntilAStoredSiteIsPicked)
{
    WriteSites({"alpha", "beta"}, "beta");
    auto dlg = Open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->btnNewSite->click();
    dlg->editHost->setText("typed.example");
    dlg->editUser->setText("typist");
    dlg->editPort->setText("2121");
    // A name typed letter by letter, also one that begins like a stored site's.
    for (const char* name : {"Office", "alphabet"}) {
        dlg->cmboSite->lineEdit()->clear();
        QTest::keyClicks(dlg->cmboSite->lineEdit(), name);
        EXPECT_EQ(dlg->editHost->text(), "typed.example") << name;
        EXPECT_EQ(dlg->editUser->text(), "typist") << name;
        EXPECT_EQ(dlg->editPort->text(), "2121") << name;
    }
    dlg->cmboSite->lineEdit()->clear();
    QTest::keyClicks(dlg->cmboSite->lineEdit(), "Office");
    EXPECT_EQ(dlg->FCurrentSite, "Office");

    // Picking a stored site from the list loads it.
    dlg->cmboSite->setFocus();
    QTest::keyClick(dlg->cmboSite, Qt::Key_Down);
    ASSERT_GE(dlg->cmboSite->currentIndex(), 0);
    const QString picked = dlg->cmboSite->currentText();
    EXPECT_EQ(dlg->FCurrentSite, picked);
    EXPECT_EQ(dlg->editHost->text(), picked + ".example");
    EXPECT_EQ(dlg->editUser->text(), "user-" + picked);
    EXPECT_EQ(dlg->editPort->text(), "21");
}

TEST_F(SiteManager, ConnectRefusesMissingFields)
{
    auto dlg = Open();
    struct Case {
        const char* host;
        const char* user;
        const char* port;
        const char* message;
    };
    const Case cases[] = {
        {"", "u", "21", "'Host' field cannot be empty"},
        {"h", "", "21", "'User ID' field cannot be empty"},
        {"h", "u", "abc", "'Port' field must be a number from 1 to 65535"},
    };
    for (const Case& c : cases) {
        ScriptedMessages messages;
        dlg->editHost->setText(c.host);
        dlg->editUser->setText(c.user);
        dlg->editPort->setText(c.port);
        dlg->btnOK->click();
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, c.message);
        EXPECT_EQ(dlg->result(), QDialog::Rejected);
    }
}

TEST_F(SiteManager, ConnectSavesTheSiteAndGivesItsFields)
{
    auto dlg = Open();
    QTest::keyClicks(dlg->cmboSite->lineEdit(), "Work");
    dlg->editHost->setText("ftp.work.example");
    dlg->editUser->setText("bob");
    dlg->editPassword->setText("s3");
    dlg->editPort->setText("2121");
    dlg->memoComment->setPlainText("first, \"quoted\"\nsecond");
    ScriptedMessages messages;
    dlg->btnOK->click();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const TSiteConnection c = dlg->Connection();
    EXPECT_EQ(c.SiteName, "Work");
    EXPECT_EQ(c.Host, "ftp.work.example");
    EXPECT_EQ(c.Port, 2121);
    EXPECT_EQ(c.User, "bob");
    EXPECT_EQ(c.Password, "s3");
    EXPECT_EQ(c.LocalFolders[0], "/home/me"); // what New put there stays while the name is typed

    const TSiteEntry stored = TSiteList(file).LoadSite("Work");
    EXPECT_EQ(stored.Notes, (std::vector<std::string>{"first, \"quoted\"", "second"}));
    // Applying again stores the same text and the notes keep their two lines.
    const std::string once = ReadText(file);
    dlg->BtnApply->click();
    dlg->BtnApply->click();
    EXPECT_EQ(ReadText(file), once);
    EXPECT_EQ(dlg->memoComment->toPlainText(), "first, \"quoted\"\nsecond");
}

TEST_F(SiteManager, AnonymousSiteShowsTheAnonymousPassword)
{
    options.EMail.clear();
    auto dlg = Open();
    dlg->cmboSite->setEditText("Pub");
    dlg->editHost->setText("pub.example");
    dlg->cbAnonymous->click();
    EXPECT_EQ(dlg->editUser->text(), "anonymous");
    EXPECT_EQ(dlg->editPassword->echoMode(), QLineEdit::Normal);
    dlg->editPassword->setText("guest@example.org");
    ScriptedMessages messages;
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // The typed anonymous password becomes the empty EMail option.
    EXPECT_EQ(options.EMail, "guest@example.org");
    EXPECT_EQ(dlg->Connection().Password, "guest@example.org");

    dlg->btnNewSite->click();
    EXPECT_EQ(dlg->editPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg->editLocalFolder[0]->text(), "/home/me");
}

TEST_F(SiteManager, TypedNameOfAListedSiteIsNotAddedTwice)
{
    WriteSites({"Home"}, "Home");
    auto dlg = Open();
    dlg->cmboSite->setEditText("HOME");
    dlg->editHost->setText("new.example");
    dlg->BtnApply->click();
    EXPECT_EQ(dlg->cmboSite->count(), 1);
    EXPECT_EQ(TSiteList(file).Names(), std::vector<std::string>{"Home"});
    EXPECT_EQ(TSiteList(file).LoadSite("Home").Host, "new.example");
}

TEST_F(SiteManager, SiteNamedLikeTheListIsRefused)
{
    auto dlg = Open();
    dlg->cmboSite->setEditText("sites");
    dlg->editHost->setText("h");
    ScriptedMessages messages;
    dlg->BtnApply->click();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SiteManager, DeleteAsksAndShowsTheLastSite)
{
    WriteSites({"a", "b", "c"}, "b");
    auto dlg = Open();
    {
        ScriptedMessages no({platform::mrNo});
        dlg->btnDeleteSite->click();
        EXPECT_EQ(no.Asked().at(0).text, "Are you sure you want to delete site 'b'?");
        EXPECT_EQ(TSiteList(file).Names().size(), 3u);
    }
    ScriptedMessages yes({platform::mrYes});
    dlg->btnDeleteSite->click();
    EXPECT_EQ(TSiteList(file).Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(dlg->cmboSite->count(), 2);
    EXPECT_EQ(dlg->cmboSite->currentText(), "c");
    EXPECT_EQ(dlg->editHost->text(), "c.example");
}

TEST_F(SiteManager, PastedFtpURLIsSplitIntoTheFields)
{
    auto dlg = Open();
    dlg->editHost->setText("FTP://bob:p%40ss@ftp.example.org:2121/pub/dir/file.zip");
    EXPECT_EQ(dlg->editHost->text(), "ftp.example.org");
    EXPECT_EQ(dlg->editPort->text(), "2121");
    EXPECT_EQ(dlg->editHostFolder->text(), "/pub/dir/");
    EXPECT_FALSE(dlg->cbAnonymous->isChecked());
    EXPECT_EQ(dlg->editUser->text(), "bob");
    EXPECT_EQ(dlg->editPassword->text(), "p@ss");

    dlg->editHost->setText("ftp://ftp.example.org/");
    EXPECT_TRUE(dlg->cbAnonymous->isChecked());
    EXPECT_EQ(dlg->editUser->text(), "anonymous");
    EXPECT_EQ(dlg->editPassword->text(), "me@example.org");
    EXPECT_EQ(dlg->editPassword->echoMode(), QLineEdit::Normal);
}

TEST_F(SiteManager, PresetTabComesFirstAndFillsTheFields)
{
    std::filesystem::create_directories(folder / "Dev");
    WritePresetSite(folder / "Dev", {"Company", "ftp.company.example", false, "me", "pw"});
    auto dlg = Open();
    ASSERT_NE(dlg->tbshtPred, nullptr);
    EXPECT_EQ(dlg->pgctrlMain->currentWidget(), dlg->tbshtPred);
    EXPECT_EQ(dlg->pgctrlMain->tabText(0), "Company");
    EXPECT_EQ(dlg->editHost->text(), "ftp.company.example");
    dlg->EditUserPred->setText("other");
    EXPECT_EQ(dlg->editUser->text(), "other");
    SaveShot(*dlg, "site-manager-preset");
    ScriptedMessages messages;
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(dlg->Connection().User, "other");
    EXPECT_EQ(ReadPresetSite(folder / "Dev")->User, "other");
}

// The Host Name field no longer loads a site as it is typed: Apply and Connect with
// the name of another stored site ask before that site is written over, and write
// nothing unless the user says Yes.
TEST_F(SiteManager, ApplyAsksBeforeWritingOverAnotherStoredSite)
{
    const struct {
        const char* what;
        bool newFirst;     // New before typing, else the fields of "beta" are shown
        const char* typed; // into the Host Name field
        int answer;
        bool connect; // &Connect instead of Apply
        bool overwritten;
    } cases[] = {
        {"another site's name, No", false, "alpha", platform::mrNo, false, false},
        {"another site's name, Yes", false, "alpha", platform::mrYes, false, true},
        {"after New, in capitals, No", true, "ALPHA", platform::mrNo, false, false},
        {"after New, in capitals, Yes", true, "ALPHA", platform::mrYes, false, true},
        {"Connect, No", false, "Alpha", platform::mrNo, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file);
        WriteSites({"alpha", "beta"}, "beta");
        const TSiteEntry alphaBefore = TSiteList(file).LoadSite("alpha");
        auto dlg = Open();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        if (c.newFirst)
            QTest::mouseClick(dlg->btnNewSite, Qt::LeftButton);
        dlg->editHost->setText("shown.example");
        dlg->editUser->setText("shown-user");
        dlg->cmboSite->lineEdit()->selectAll();
        QTest::keyClicks(dlg->cmboSite->lineEdit(), c.typed);
        ScriptedMessages answers({c.answer});
        QTest::mouseClick(c.connect ? static_cast<QWidget*>(dlg->btnOK) : dlg->BtnApply, Qt::LeftButton);
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].text,
                  "A site named 'alpha' is stored already. Replace its settings with the ones shown?");
        EXPECT_EQ(answers.Asked()[0].buttons, platform::mbYesNo);
        const TSiteList after(file);
        EXPECT_EQ(after.Names(), (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(after.LoadSite("beta").Host, "beta.example");
        if (c.overwritten) {
            EXPECT_EQ(after.LoadSite("alpha").Host, "shown.example");
            EXPECT_EQ(after.LoadSite("alpha").User, "shown-user");
            EXPECT_EQ(after.LastSite(), "alpha");
            // Now the fields shown are alpha's own: a second Apply asks nothing.
            ScriptedMessages none;
            QTest::mouseClick(dlg->BtnApply, Qt::LeftButton);
            EXPECT_TRUE(none.Asked().empty());
        } else {
            EXPECT_EQ(after.LoadSite("alpha"), alphaBefore);
            EXPECT_EQ(after.LastSite(), "beta");
        }
        if (c.connect) {
            EXPECT_TRUE(dlg->isVisible()); // the dialog stays open for another name
        }
    }
}

// Fields past what the site list reads back are refused with a message, and
// nothing is written.
TEST_F(SiteManager, NotesTooLongToReadBackAreRefused)
{
    WriteSites({"alpha"}, "alpha");
    const std::string before = ReadText(file);
    auto dlg = Open();
    dlg->memoComment->setPlainText(QString(3000, QLatin1Char('n')));
    ScriptedMessages answers;
    QTest::mouseClick(dlg->BtnApply, Qt::LeftButton);
    ASSERT_EQ(answers.Asked().size(), 1u);
    EXPECT_EQ(answers.Asked()[0].text, "The notes cannot be stored: in the site list they take 3001 bytes, and a "
                                       "site's field keeps at most 2047.");
    EXPECT_EQ(ReadText(file), before);
}

// Both pages, reached by clicking their tabs: every control named, none twice.
TEST_F(SiteManager, EveryControlOfBothPagesHasItsOwnAccessibleName)
{
    WriteSites({"a"}, "a");
    auto dlg = Open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QTabBar* tabs = dlg->pgctrlMain->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        ASSERT_EQ(dlg->pgctrlMain->currentIndex(), i);
        EXPECT_EQ(UnclearAccessibleNames(*dlg).join(u'\n').toStdString(), "") << i;
    }
    SaveShot(*dlg, "site-manager-named");
}

// Delete is for a stored site: off after New, on again once the new site is applied,
// off again when a new name is typed.
TEST_F(SiteManager, DeleteIsOffUntilTheSiteIsStored)
{
    WriteSites({"a", "b"}, "a");
    auto dlg = Open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    ASSERT_TRUE(dlg->btnDeleteSite->isEnabled());
    QTest::mouseClick(dlg->btnNewSite, Qt::LeftButton);
    EXPECT_FALSE(dlg->btnDeleteSite->isEnabled());
    QTest::keyClicks(dlg->cmboSite->lineEdit(), "c");
    EXPECT_FALSE(dlg->btnDeleteSite->isEnabled());
    QTest::keyClicks(dlg->editHost, "c.example");
    QTest::mouseClick(dlg->BtnApply, Qt::LeftButton);
    EXPECT_TRUE(dlg->btnDeleteSite->isEnabled());
    QTest::mouseClick(dlg->btnNewSite, Qt::LeftButton);
    QTest::keyClicks(dlg->cmboSite->lineEdit(), "d");
    EXPECT_FALSE(dlg->btnDeleteSite->isEnabled());
}

// Each Browse button opens on its own row's folder (the first row's while its own is
// empty) and fills its own row.
TEST_F(SiteManager, EachBrowseStartsFromItsOwnFolder)
{
    auto dlg = Open();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    QStringList starts;
    dlg->ChooseFolder = [&](QWidget*, const QString& start) {
        starts << start;
        return QStringLiteral("/chosen%1").arg(starts.size());
    };
    dlg->pgctrlMain->setCurrentIndex(1);
    dlg->editLocalFolder[0]->setText("/one");
    dlg->editLocalFolder[1]->setText("/two");
    dlg->editLocalFolder[2]->clear();
    for (const char* name : {"btnBrowse2", "btnBrowse3", "btnBrowse1"})
        QTest::mouseClick(dlg->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    EXPECT_EQ(starts, (QStringList{"/two", "/one", "/one"}));
    EXPECT_EQ(dlg->editLocalFolder[1]->text(), "/chosen1");
    EXPECT_EQ(dlg->editLocalFolder[2]->text(), "/chosen2");
    EXPECT_EQ(dlg->editLocalFolder[0]->text(), "/chosen3");
}

} // namespace
