// The companion's window without a server: texts, keys, closing, sites and settings.
#include "DialogHarness.h"
#include "app/CAnimateCtrl.h"
#include "app/SmallDialogs.h"
#include "tests/ui/dialogs/AccessibleNames.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps bytes unchanged; a path that cannot be opened reads as an empty string.
std::string ReadAllText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Members are built in order: the private settings home first, then the seam, so every window a
// test opens already reads and writes there and answers to the seam. Windows held by a test body
// are destroyed before these members.
class Dialog : public testing::Test {
protected:
    // m_pCmdFiles points at the fixture's list, so a test that fills m_files before Open starts
    // the window as if files had been given on the command line. OnInitDialog is called directly
    // so startup, including reading the settings, runs without a modal loop.
    std::unique_ptr<CFtpDlg> Open()
    {
        auto dlg = std::make_unique<CFtpDlg>();
        dlg->m_pCmdFiles = &m_files;
        dlg->OnInitDialog();
        dlg->show();
        return dlg;
    }
    static std::string SettingsBytes()
    {
        std::ifstream in(CompanionConfigDir() / kSettingsFileName, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TempConfigHome m_home;
    ScriptedSeam m_seam;
    std::vector<std::string> m_files;
};

TEST_F(Dialog, TextsOfTheWindow)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Tamberlo");
    QStringList tabs;
    for (int i = 0; i < dlg->m_tab->count(); ++i)
        tabs << dlg->m_tab->tabText(i);
    EXPECT_EQ(tabs, QStringList({"FTP Site 1 (Default)", "FTP Site 2", "FTP Site 3", "FTP Site 4", "FTP Site 5"}));
    QStringList buttons;
    for (QPushButton* b : {dlg->m_btnQuit, dlg->m_btnAbout, dlg->m_btnHelp, dlg->m_btnRefresh, dlg->m_btnHome,
                           dlg->m_btnDelete, dlg->m_btnDownload, dlg->m_btnBrowse})
        buttons << b->text();
    EXPECT_EQ(buttons, QStringList({"&Quit", "&About", "&Help", "&Refresh", "H&ome", "&Delete File(s)", "Do&wnload",
                                    "&Browse"}));
    QStringList labels;
    for (QLabel* label : dlg->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            labels << label->text();
    for (const char* text : {"Download Path", "Now Transferring:", "Files Transfered:", "FTP Address", "Username",
                             "Password", "Directory"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_EQ(dlg->m_editPercent->text(), "0%");
    EXPECT_FALSE(dlg->m_list->isEnabled()) << "no listing without a complete site";
    EXPECT_EQ(dlg->m_pCurPane, dlg->m_panes[0]);
    EXPECT_TRUE(dlg->m_panes[0]->isVisible());
    EXPECT_FALSE(dlg->m_panes[1]->isVisible());
    EXPECT_EQ(dlg->m_panes[0]->m_editPassword->echoMode(), QLineEdit::Password);

    dlg->OnAbout();
    ASSERT_EQ(m_seam.asked.size(), 1u);
    EXPECT_EQ(m_seam.asked[0].text, "About Tamberlo");

    dlg->OnHelp();
    // Help either opens a link or reports the missing help file, so exactly one of the two must be
    // recorded.
    EXPECT_EQ(m_seam.opened.size() + static_cast<std::size_t>(m_seam.Count("The help file of Tamberlo was not found.")),
              1u);
}

TEST_F(Dialog, EnterAndEscapeInAPaneCloseNothing)
{
    auto dlg = Open();
    QLineEdit* edit = dlg->m_panes[0]->m_editAddress;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(m_seam.asked.empty()) << "no quit question either";
}

TEST_F(Dialog, EscapeClosesWithoutAskingAndSaves)
{
    auto dlg = Open();
    dlg->m_panes[0]->m_editAddress->setText("ftp.example.org");
    dlg->m_panes[0]->m_editPassword->setText("pw");
    dlg->m_editPath->setText("/home/anna/Downloads");
    // Escape goes through reject, which saves without the quit question asked by OnOK.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(m_seam.asked.empty());

    const std::string bytes = SettingsBytes();
    EXPECT_EQ(bytes.substr(0, 16), std::string("\x0F"
                                               "ftp.example.org",
                                               16));
    // Each field is a length byte followed by its bytes: site 1 holds 1+15 for the address, 1 for
    // the empty user, 1+2 for "pw" and 1 for the empty folder, 21 in all. Four empty sites add 4
    // bytes each, giving 37.
    EXPECT_EQ(bytes.size(), 16u + 1 + 3 + 1 + 4 * 4) << "site 1 then four empty sites";
    CRegKeyHelper key;
    std::string path;
    // The download path is kept under its own key, apart from the sites file.
    ASSERT_TRUE(key.Open("Brennick\\Tamberlo"));
    ASSERT_TRUE(key.QueryStringValue("Path", path));
    EXPECT_EQ(path, "/home/anna/Downloads");

    // The next start shows what was saved.
    auto again = Open();
    EXPECT_EQ(again->m_panes[0]->m_editAddress->text(), "ftp.example.org");
    EXPECT_EQ(again->m_panes[0]->m_editPassword->text(), "pw");
    EXPECT_EQ(again->m_editPath->text(), "/home/anna/Downloads");
}

TEST_F(Dialog, FiveEmptySitesSaveAsTwentyZeroBytes)
{
    auto dlg = Open();
    dlg->reject();
    // Five sites of four empty fields each save as twenty length bytes of zero.
    EXPECT_EQ(SettingsBytes(), std::string(20, '\0'));
}

TEST_F(Dialog, SettingsThatCannotBeSavedAreReported)
{
    auto dlg = Open();
    // A plain file where the folder should be makes both saves fail. The file's unchanged content
    // shows that neither save replaced it.
    std::ofstream(CompanionConfigDir()) << "a file where the settings folder should be";
    dlg->reject();
    EXPECT_EQ(m_seam.asked.size(), 2u) << "the download path and the sites";
    for (const Asked& a : m_seam.asked)
        EXPECT_TRUE(a.text.startsWith("Could not save")) << a.text.toStdString();
    EXPECT_EQ(ReadAllText(CompanionConfigDir()), "a file where the settings folder should be");
}

TEST_F(Dialog, QuitAsksFirst)
{
    auto dlg = Open();
    // The queued IDNO refuses the quit, so the window must stay open.
    m_seam.answers = {IDNO};
    dlg->OnOK();
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(m_seam.asked.size(), 1u);
    EXPECT_EQ(m_seam.asked[0].text, "Quit the Tamberlo program?");
    EXPECT_EQ(m_seam.asked[0].caption, "Quit Confirm");
    EXPECT_EQ(m_seam.asked[0].type, unsigned(MB_YESNO | MB_ICONQUESTION));

    m_seam.answers = {IDYES};
    // With IDYES queued, Enter in the path edit reaches OnOK through the default button, and the
    // quit saves the sites.
    QTest::keyClick(dlg->m_editPath, Qt::Key_Return); // Enter presses the default button
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(CompanionConfigDir() / kSettingsFileName));
}

TEST_F(Dialog, IncompleteSiteIsReportedFieldByField)
{
    struct Case {
        SiteFields site;
        const char* message;
        int focusIndex; // 0 address, 1 user, 2 password
    };
    const Case cases[] = {
        {{"", "u", "p", ""}, "You must supply the FTP Internet address", 0},
        {{"h", "", "p", ""}, "You must supply the FTP username", 1},
        {{"h", "u", "", ""}, "You must supply the FTP password", 2},
        {{"h\r\nQUIT", "u", "p", ""}, kLineBreakText, 0},
    };
    auto dlg = Open();
    TabPane* pane = dlg->m_pCurPane;
    QLineEdit* edits[] = {pane->m_editAddress, pane->m_editUser, pane->m_editPassword};
    // Each case puts one fault into the pane's strings and pushes them into the edits. The silent
    // check must report nothing. The loud check must show one error box and move focus to the
    // faulty edit.
    for (const Case& c : cases) {
        m_seam.asked.clear();
        pane->m_strAddress = c.site.address;
        pane->m_strUser = c.site.user;
        pane->m_strPassword = c.site.password;
        pane->UpdateData(false);
        EXPECT_FALSE(dlg->ValidateSite(false));
        EXPECT_TRUE(m_seam.asked.empty());
        EXPECT_FALSE(dlg->ValidateSite(true));
        ASSERT_EQ(m_seam.asked.size(), 1u) << c.message;
        EXPECT_EQ(m_seam.asked[0].text, c.message);
        EXPECT_EQ(m_seam.asked[0].caption, "ERROR");
        EXPECT_EQ(m_seam.asked[0].type, unsigned(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(dlg->focusWidget(), edits[c.focusIndex]) << c.message;
    }
    // Only the edits are set here, while the strings still hold the last case, so this passes only
    // if ValidateSite takes its values from the edits.
    pane->m_editAddress->setText("h");
    pane->m_editUser->setText("u");
    pane->m_editPassword->setText("p");
    EXPECT_TRUE(dlg->ValidateSite(true)) << "the folder may be empty";
}

TEST_F(Dialog, CommandLineUploadWithIncompleteSiteUploadsNothing)
{
    // A command-line file with no usable site is neither queued nor uploaded. The missing address
    // is reported once at start.
    m_files = {"/etc/hostname"};
    auto dlg = Open();
    EXPECT_FALSE(dlg->IsWorkerRunning());
    EXPECT_TRUE(dlg->m_uploadList.empty());
    EXPECT_EQ(m_seam.Count("You must supply the FTP Internet address"), 1);
}

TEST_F(Dialog, DamagedSettingsKeepWhatWasRead)
{
    fs::create_directories(CompanionConfigDir());
    // The file begins with two fields that read in full and continues with bytes that cannot be
    // read as a field. The window keeps the two fields, leaves the password empty and reports the
    // damage once.
    std::ofstream(CompanionConfigDir() / kSettingsFileName, std::ios::binary)
        << std::string("\x04host\x04user\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 17);
    auto dlg = Open();
    EXPECT_EQ(dlg->m_panes[0]->m_editAddress->text(), "host");
    EXPECT_EQ(dlg->m_panes[0]->m_editUser->text(), "user");
    EXPECT_EQ(dlg->m_panes[0]->m_editPassword->text(), "");
    ASSERT_EQ(m_seam.asked.size(), 1u);
    EXPECT_TRUE(m_seam.asked[0].text.contains("damaged"));
}

TEST_F(Dialog, ChangingTabsShowsThatSite)
{
    auto dlg = Open();
    dlg->m_panes[2]->m_editAddress->setText("third");
    // Switching tabs takes the edits into the pane's strings before the pane is shown, and an
    // incomplete site starts no listing.
    dlg->m_tab->setCurrentIndex(2);
    EXPECT_EQ(dlg->m_pCurPane, dlg->m_panes[2]);
    EXPECT_TRUE(dlg->m_panes[2]->isVisible());
    EXPECT_FALSE(dlg->m_panes[0]->isVisible());
    EXPECT_EQ(dlg->m_panes[2]->m_strAddress, "third") << "the edits were taken into the strings";
    EXPECT_FALSE(dlg->m_list->isEnabled());
    EXPECT_FALSE(dlg->IsWorkerRunning()) << "an incomplete site is not listed";
}

// Each site's tab, reached by a click on it, and the two small boxes: every control a
// screen reader reaches has a name of its own (the five sites' fields are one tab's each).
TEST_F(Dialog, EveryControlHasItsOwnAccessibleName)
{
    auto dlg = Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    for (int i = 0; i < dlg->m_tab->count(); ++i) {
        // The tab is reached by a real click on its centre, and names are checked per tab because
        // only the current pane's fields are visible.
        QTest::mouseClick(dlg->m_tab, Qt::LeftButton, {}, dlg->m_tab->tabRect(i).center());
        ASSERT_EQ(dlg->m_pCurPane, dlg->m_panes[i]);
        EXPECT_EQ(UnclearAccessibleNames(*dlg).join(u'\n').toStdString(), "") << i;
    }
    EXPECT_EQ(AccessibleNameOf(dlg->m_editPath), "Download Path");
    EXPECT_EQ(AccessibleNameOf(dlg->m_panes[4]->m_editAddress), "FTP Address");
    // Saves an image of the window for inspection; nothing checks it.
    dlg->grab().save(QStringLiteral("/tmp/tamberlo-window.png"));

    // Both boxes are built and shown directly, without the seam, so their controls are actually
    // exposed for the name check.
    CAboutDlg about;
    CTransferDoneDlg done;
    for (QDialog* box : std::initializer_list<QDialog*>{&about, &done}) {
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_EQ(UnclearAccessibleNames(*box).join(u'\n').toStdString(), "") << box->windowTitle().toStdString();
    }
}

TEST_F(Dialog, BytesThatAreNotUtf8SurviveBeingShownInThePane)
{
    // A server's Latin-1 folder name (or any such field) is shown with a fallback
    // decoding; taking the edits back must not turn it into other bytes.
    TabPane pane;
    const std::string latin1Folder = "/pub/caf\xE9";
    pane.m_strAddress = "h\xF6st";
    pane.m_strUser = "j\xF8rn";
    pane.m_strPassword = "p\xE4ss";
    pane.m_strFolder = latin1Folder;
    pane.UpdateData(false);
    // The pane round-trips: strings are pushed into the edits, then taken back, and every field
    // must come back byte for byte.
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_strAddress, "h\xF6st");
    EXPECT_EQ(pane.m_strUser, "j\xF8rn");
    EXPECT_EQ(pane.m_strPassword, "p\xE4ss");
    EXPECT_EQ(pane.m_strFolder, latin1Folder);

    // What the user types is taken as typed.
    pane.m_editFolder->setText(QString::fromUtf8("/pub/caf\xC3\xA9/new"));
    pane.UpdateData(true);
    EXPECT_EQ(pane.m_strFolder, "/pub/caf\xC3\xA9/new");
}

TEST_F(Dialog, DownloadIntoAFolderThatIsNotThere)
{
    auto dlg = Open();
    // A missing folder, a path to a regular file and an empty path each give the same single
    // complaint.
    for (const char* path : {"/no/such/folder", "/etc/hostname", ""}) {
        m_seam.asked.clear();
        dlg->m_editPath->setText(path);
        dlg->OnDownload();
        ASSERT_EQ(m_seam.asked.size(), 1u) << path;
        EXPECT_EQ(m_seam.asked[0].text, "Invalid directory for download, please reselect");
    }
}

TEST_F(Dialog, BrowseSetsTheDownloadFolder)
{
    auto dlg = Open();
    m_seam.folder = "/tmp";
    // The seam's folder is used as the chosen one; clearing it makes the next browse look
    // cancelled, which must leave the path as it was.
    dlg->OnBrowse();
    ASSERT_EQ(m_seam.asked.size(), 1u);
    EXPECT_EQ(m_seam.asked[0].text, "Choose A Directory For FTP Download");
    EXPECT_EQ(dlg->m_editPath->text(), "/tmp");
    m_seam.folder.clear();
    dlg->OnBrowse();
    EXPECT_EQ(dlg->m_editPath->text(), "/tmp") << "cancelled: unchanged";
}

TEST_F(Dialog, AnimationPlaysAndRests)
{
    auto dlg = Open();
    // These arguments start the animation. Play(0, 0, 0) must leave it stopped at frame 0.
    dlg->m_animate->Play(0, -1, -1);
    EXPECT_TRUE(dlg->m_animate->IsPlaying());
    dlg->m_animate->Play(0, 0, 0);
    EXPECT_FALSE(dlg->m_animate->IsPlaying());
    EXPECT_EQ(dlg->m_animate->CurrentFrame(), 0);
}

} // namespace
