/*
 * Drives the preferences dialog TfrmOptions on a TOptions record, with an ini file in a fresh
 * temporary folder for each test. FakeHost stands in for the main window where the dialog asks
 * about pinning, connected panes or refreshing. Accept stores the controls back into the record,
 * while dependent controls and the chosen sound react at once. The tests cover an unchanged round
 * trip, the two conversion rule sets, clamped numbers, the refresh question, the pin state,
 * sounds, file types, accessible names and where file choosers start.
 */
#include "ui/dialogs/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "platform/dialogs/MessageDialogs.h"
#include "platform/sound/SoundPlayer.h"
#include "tests/platform/config/TempFolder.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "tests/ui/dialogs/DialogShots.h"

using namespace ui;
using platform::ScriptedMessages;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

namespace {

// An empty pinned means there is no transfer window to ask. connected is the pane count reported,
// and refreshed counts refresh requests.
struct FakeHost : TOptionsDialogHost {
    std::optional<bool> pinned;
    int connected = 0;
    int refreshed = 0;
    std::optional<bool> TransferWindowPinned() const override { return pinned; }
    int ConnectedHostPanes() const override { return connected; }
    void RefreshAllHostListings() override { ++refreshed; }
};

// Every field away from its default, so a control that does not show or store its
// field changes the file.
TOptions Unusual()
{
    TOptions o;
    o.EMail = "someone@example.net";
    o.Viewer = "/usr/bin/gedit";
    o.UseDDE = true;
    o.DDEMessage = "OPEN(\"%1\")";
    o.DDEApplication = "APP";
    o.DDEAppNotRunning = "/opt/app";
    o.DDETopic = "TOPIC";
    o.LogFile = "/tmp/x.log";
    o.DefaultDir = "/srv";
    o.LogToFile = true;
    o.ShowToolTips = false;
    o.ShowSizeInBytes = true;
    o.ShowStatusSizeInBytes = true;
    o.NoXferOlder = true;
    o.ASCIIOnView = false;
    o.PreserveTimeStamp = false;
    o.ConfirmOverwrites = false;
    o.NotifyTransfers = true;
    o.ListHidden = true;
    o.HideDotFiles = true;
    o.TryToResume = 2;
    o.LocalDblClk = 1;
    o.HostDblClk = 0;
    o.ShowManager = false;
    o.PromptForPass = false;
    o.Ping = false;
    o.HidePings = false;
    o.UsePASVMode = true;
    o.QuickDisconnect = true;
    o.PromptDisconnects = true;
    o.RetryDelay = 17;
    o.InfiniteRetry = true;
    o.Retries = 9;
    o.Timeout = 333;
    o.TransferMode = 3;
    o.ConversionUseShortName = true;
    o.ConversionCase = 2;
    o.ConversionSpaces = 2;
    o.ConversionChar = "-";
    o.ConversionCaseDown = 3;
    o.ConversionSpacesDown = 1;
    o.ConversionCharDown = "+";
    o.FirewallEnabled = true;
    o.FirewallType = 4;
    o.FirewallHost = "fw.example";
    o.FirewallPort = 40000;
    o.FirewallUser = "fwuser";
    o.FirewallPassword = "fwpass";
    o.FileTypes = {".abc", ".txt"};
    o.URLs = {"ftp://h/"};
    o.SingleConnectionsOnly = false;
    o.PinTransferWindow = true;
    return o;
}

// folder is declared before file, so it exists when file is built from it.
class OptionsDialog : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "ostrand.ini";
};

TEST_F(OptionsDialog, OKWithoutChangesWritesTheSameFile)
{
    // read is what the record must equal after OK, and before is the text the file must match byte
    // for byte.
    TOptions written = Unusual();
    ASSERT_TRUE(SaveOptions(written, file));
    const std::string before = ReadText(file);
    TOptions options;
    ReadOptions(options, file, {});
    const TOptions read = options;

    FakeHost host;
    TfrmOptions dlg(options, file, &host);
    // One name per page, in tab order; SaveShot sizes and shows the dialog for each.
    const char* const names[] = {"general",     "viewer",   "advanced", "connection",
                                 "conversions", "firewall", "sounds",   "filetypes"};
    for (int i = 0; i < dlg.pages->count(); ++i) {
        dlg.pages->setCurrentIndex(i);
        SaveShot(dlg, QStringLiteral("preferences-") + QLatin1String(names[i]));
    }
    dlg.pages->setCurrentIndex(0);
    EXPECT_EQ(dlg.findChild<QSpinBox*>("editFirewallPort")->value(), 40000);
    // host.pinned is empty, so the stored pin value true must survive.
    dlg.accept();
    EXPECT_EQ(options, read);
    EXPECT_EQ(ReadText(file), before);
}

TEST_F(OptionsDialog, DependentControlsFollowTheirBoxes)
{
    TOptions options;
    options.FirewallEnabled = false;
    options.Ping = false;
    options.UseDDE = false;
    options.ConversionUseShortName = true;
    TfrmOptions dlg(options, file);
    EXPECT_FALSE(dlg.pnlFirewall->isEnabled());
    EXPECT_FALSE(dlg.findChild<QCheckBox*>("cbHidePings")->isEnabled());
    EXPECT_FALSE(dlg.gbDDEParams->isEnabled());
    // With ConversionUseShortName on, the spaces group is titled for tildes.
    EXPECT_EQ(dlg.rgSpacesBox->title(), "Tildes (~)");
    // Ticking a box enables its dependents at once, before any OK.
    dlg.findChild<QCheckBox*>("cbEnableFirewall")->setChecked(true);
    EXPECT_TRUE(dlg.pnlFirewall->isEnabled());
    dlg.findChild<QCheckBox*>("cbPing")->setChecked(true);
    EXPECT_TRUE(dlg.findChild<QCheckBox*>("cbHidePings")->isEnabled());
}

TEST_F(OptionsDialog, ConversionTabsKeepBothRuleSets)
{
    TOptions options;
    options.ConversionCase = 1;
    options.ConversionSpaces = 1;
    options.ConversionCaseDown = 0;
    options.ConversionSpacesDown = 0;
    // Tab 0 shows the ConversionCase set and tab 1 the ...Down set. The same rgCase and rgSpaces
    // groups show whichever tab is in front, and each tab keeps its own checks.
    TfrmOptions dlg(options, file);
    EXPECT_EQ(dlg.editConvertedFileName->text(), "readtheinstructions.txt");

    dlg.tbctlConversions->setCurrentIndex(1);
    EXPECT_EQ(dlg.editOriginalFileName->text(), "READ_THE_INSTRUCTIONS.TXT");
    EXPECT_FALSE(dlg.rgCase->button(3)->isHidden());
    // On tab 1, case 3 with spaces 2 and a blank replacement turns READ_THE_INSTRUCTIONS.TXT into
    // Read The Instructions.txt. Case choice 3 is hidden on tab 0.
    dlg.rgCase->button(3)->click();
    dlg.rgSpaces->button(2)->click();
    dlg.editReplaceChar->setText(" ");
    EXPECT_EQ(dlg.editConvertedFileName->text(), "Read The Instructions.txt");

    dlg.tbctlConversions->setCurrentIndex(0);
    EXPECT_TRUE(dlg.rgCase->button(3)->isHidden());
    EXPECT_EQ(dlg.rgCase->checkedId(), 1);
    EXPECT_EQ(dlg.editConvertedFileName->text(), "readtheinstructions.txt");
    dlg.tbctlConversions->setCurrentIndex(1);
    EXPECT_EQ(dlg.rgCase->checkedId(), 3);
    EXPECT_EQ(dlg.rgSpaces->checkedId(), 2);

    dlg.editReplaceChar->clear();
    dlg.accept(); // stores with the Download tab in front
    EXPECT_EQ(options.ConversionCase, 1);
    EXPECT_EQ(options.ConversionSpaces, 1);
    EXPECT_EQ(options.ConversionCaseDown, 3);
    EXPECT_EQ(options.ConversionSpacesDown, 2);
    EXPECT_EQ(options.ConversionCharDown, "_"); // an empty field becomes "_" on OK
}

TEST_F(OptionsDialog, NumbersAreHeldToTheirRanges)
{
    TOptions options;
    options.Retries = 0;
    options.Timeout = 0;
    options.RetryDelay = 5000;
    options.FirewallPort = 65535;
    // Out-of-range values come back at the nearest end: Retries and Timeout 0 become 1, RetryDelay
    // 5000 becomes 1000, and port 65535 stays. Setting -4 tries still stores 1 and leaves
    // InfiniteRetry off.
    TfrmOptions dlg(options, file);
    dlg.findChild<QSpinBox*>("editTries")->setValue(-4);
    dlg.accept();
    EXPECT_EQ(options.Retries, 1);
    EXPECT_EQ(options.Timeout, 1);
    EXPECT_EQ(options.RetryDelay, 1000);
    EXPECT_EQ(options.FirewallPort, 65535);
    EXPECT_FALSE(options.InfiniteRetry);
}

TEST_F(OptionsDialog, RefreshQuestionOnlyWhenListingOptionsChange)
{
    FakeHost host;
    // With two connected panes, a PASV change asks nothing. A ListHidden change asks
    // RefreshListingsQuestion once, and the scripted Yes leads to one refresh.
    host.connected = 2;
    {
        TOptions options;
        TfrmOptions dlg(options, file, &host);
        ScriptedMessages messages;
        dlg.findChild<QCheckBox*>("cbUsePASV")->setChecked(true);
        dlg.accept();
        EXPECT_TRUE(messages.Asked().empty());
    }
    TOptions options;
    TfrmOptions dlg(options, file, &host);
    ScriptedMessages messages({platform::mrYes});
    dlg.findChild<QCheckBox*>("cbListHidden")->setChecked(true);
    dlg.accept();
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].text, RefreshListingsQuestion);
    EXPECT_EQ(host.refreshed, 1);
    EXPECT_TRUE(options.ListHidden);
}

TEST_F(OptionsDialog, PinStateIsStoredBothWays)
{
    FakeHost host;
    TOptions options;
    options.PinTransferWindow = true;
    host.pinned = false;
    // Each dialog is accepted at once. A host answer of false or true overwrites the stored pin,
    // and no answer keeps the false stored before it.
    TfrmOptions(options, file, &host).accept();
    EXPECT_FALSE(options.PinTransferWindow);
    host.pinned.reset(); // no progress window: the value stays
    TfrmOptions(options, file, &host).accept();
    EXPECT_FALSE(options.PinTransferWindow);
    host.pinned = true;
    TfrmOptions(options, file, &host).accept();
    EXPECT_TRUE(options.PinTransferWindow);
}

TEST_F(OptionsDialog, ChosenSoundReachesTheRecordAtOnce)
{
    const std::filesystem::path wav = folder / "ding.wav";
    WriteText(wav, "RIFF");
    TOptions options;
    // Play and Stop take the road the program's event sounds take.
    std::vector<std::string> played;
    // Play and Stop reach this recorder instead of the real player until previous is put back.
    const platform::SoundPlayerFn previous =
        platform::SetSoundPlayer([&](const std::string& f) { played.push_back(f); });
    {
        TfrmOptions dlg(options, file);
        // The sound group stays disabled until an event is picked; seError indexes the top-level
        // event items.
        EXPECT_FALSE(dlg.gbSound->isEnabled());
        dlg.tvSounds->setCurrentItem(dlg.tvSounds->topLevelItem(seError));
        EXPECT_TRUE(dlg.gbSound->isEnabled());
        EXPECT_EQ(dlg.comboSound->currentText(), "(None)");
        dlg.comboSound->setEditText(QString::fromStdString(wav.string()));
        EXPECT_TRUE(dlg.SpdBtnPlay->isEnabled());
        EXPECT_FALSE(dlg.tvSounds->topLevelItem(seError)->icon(0).isNull());
        dlg.SpdBtnPlay->click();
        dlg.spdBtnStop->click();
        // Cancel, yet the record already holds the file, because the combo writes into
        // options.Sounds as it changes. Stop plays the empty name, which gives the recorded pair
        // below.
        dlg.reject();
    }
    EXPECT_EQ(options.Sounds[seError], wav.string()); // Cancel keeps the chosen sound
    platform::SetSoundPlayer(previous);
    EXPECT_EQ(played, (std::vector<std::string>{wav.string(), ""}));

    TfrmOptions dlg(options, file);
    dlg.tvSounds->setCurrentItem(dlg.tvSounds->topLevelItem(seError));
    // Picking (None) empties the entry at once, with the dialog still open.
    dlg.comboSound->setCurrentIndex(0); // "(None)"
    EXPECT_EQ(options.Sounds[seError], "");
}

TEST_F(OptionsDialog, FileTypesAndViewerChoice)
{
    TOptions options;
    options.FileTypes = {".txt"};
    TfrmOptions dlg(options, file);
    // Add needs text. TXT is taken as .txt, which is already listed, so the count stays 1. md
    // becomes .md at row 0, ahead of .txt, and the field clears.
    EXPECT_FALSE(dlg.btnAdd->isEnabled());
    dlg.editExtension->setText("TXT");
    EXPECT_TRUE(dlg.btnAdd->isEnabled());
    dlg.btnAdd->click();
    EXPECT_EQ(dlg.lbASCIIExtensions->count(), 1);
    dlg.editExtension->setText("md");
    dlg.btnAdd->click();
    EXPECT_EQ(dlg.lbASCIIExtensions->item(0)->text(), ".md");
    EXPECT_EQ(dlg.editExtension->text(), "");
    dlg.lbASCIIExtensions->setCurrentRow(1);
    EXPECT_TRUE(dlg.btnRemove->isEnabled());
    dlg.btnRemove->click();

    // Choosing this viewer turns DDE on and enables its group. The application stored is the
    // upper-case base name, QUORVEN3.
    dlg.ChooseViewer("/opt/editor/quorven3.exe");
    EXPECT_TRUE(dlg.findChild<QCheckBox*>("cbUseDDE")->isChecked());
    EXPECT_TRUE(dlg.gbDDEParams->isEnabled());
    dlg.accept();
    EXPECT_EQ(options.FileTypes, std::vector<std::string>{".md"});
    EXPECT_EQ(options.Viewer, "/opt/editor/quorven3.exe");
    EXPECT_EQ(options.DDEApplication, "QUORVEN3");
    EXPECT_EQ(options.DDEMessage, "OPEN(\"%1\")");
}

// No two controls of the sound page share a name: Play and Stop are named for what
// they do, not after their group.
TEST_F(OptionsDialog, EveryControlOfTheSoundPageHasItsOwnAccessibleName)
{
    TOptions options;
    TfrmOptions dlg(options, file);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Taking the sound group's parent as the page compares only that page's controls.
    QWidget* soundPage = dlg.gbSound->parentWidget();
    EXPECT_EQ(UnclearAccessibleNames(*soundPage).join(u'\n').toStdString(), "");
    EXPECT_EQ(AccessibleNameOf(dlg.SpdBtnPlay), QStringLiteral("Play"));
    EXPECT_EQ(AccessibleNameOf(dlg.spdBtnStop), QStringLiteral("Stop"));
}

// Every page, walked through its tabs with the mouse the way a user meets it: no control
// without a name and none named like another on its page.
TEST_F(OptionsDialog, EveryControlOfEveryPageHasItsOwnAccessibleName)
{
    TOptions options;
    TfrmOptions dlg(options, file);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTabBar* tabs = dlg.pages->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        // Clicking the tab centre switches pages as a user would. Each page is checked and saved
        // as preferences-page-1 onward.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        ASSERT_EQ(dlg.pages->currentIndex(), i);
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_EQ(UnclearAccessibleNames(dlg).join(u'\n').toStdString(), "");
        SaveShot(dlg, QStringLiteral("preferences-page-%1").arg(i + 1));
    }
}

// A chooser opens on the file a field names, a command found on the path, or the home
// folder: never on the working folder with "(None)" or a bare command as the file name.
TEST_F(OptionsDialog, BrowseStartsFromWhatTheFieldNames)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    ASSERT_FALSE(shell.isEmpty());
    const struct {
        const char* viewer;
        QString start;
    } cases[] = {
        {"sh", shell},
        {"no-such-viewer-anywhere", QDir::homePath()},
        {"", QDir::homePath()},
        {"/usr/bin/gedit", QStringLiteral("/usr/bin/gedit")},
        {"/no/such/folder/viewer", QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewer);
        TOptions options;
        options.Viewer = c.viewer;
        TfrmOptions dlg(options, file);
        QStringList starts;
        // Records each chooser's start folder and returns an empty name, as a cancelled chooser
        // would.
        dlg.ChooseOpenFile = [&](QWidget*, const QString&, const QString& start, const QString&) {
            starts << start;
            return QString();
        };
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        // Page 1 holds the viewer field and page 6 the sounds; a sound showing (None) must start
        // its chooser at home.
        dlg.pages->setCurrentIndex(1);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnBrowseViewer")), Qt::LeftButton);
        dlg.pages->setCurrentIndex(6);
        dlg.tvSounds->setCurrentItem(dlg.tvSounds->topLevelItem(seError));
        ASSERT_EQ(dlg.comboSound->currentText(), "(None)");
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnBrowseSound")), Qt::LeftButton);
        EXPECT_EQ(starts, (QStringList{c.start, QDir::homePath()}));
    }
}

} // namespace
