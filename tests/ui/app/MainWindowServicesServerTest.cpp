// Against pyftpdlib on loopback: Ctrl+E, Ctrl+N and Ctrl+K with the host list
// focused run the host commands (a recording viewer gets the fetched copy, the
// new folder appears on the server's disk, the mask dialog is the host one), and
// the automation chooser's fields pick an item by name or set the list's mask.
#include "MainWindowServerFixture.h"

#include "engine/transfer/TransferQueue.h"
#include "controls/widgets/TreeCombo.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/app/MainAutomationWindow.h"
#include "ui/automation/MainAutomationTarget.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/model/SiteConnection.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QPushButton>

#include <filesystem>
#include <fstream>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

class ServicesServer : public MainWindowWithServer {
protected:
    void SetUp() override
    {
        if (const std::string why = StartServer(); !why.empty())
            GTEST_SKIP() << why;
        std::ofstream(server->root() / "Readme.TXT") << "read me";
        std::ofstream(server->root() / "data.bin") << "0123456789";
        fs::create_directory(server->root() / "sub");
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = platform::SetMessageAnswerer([this](const platform::MessageRequest& r) -> int {
            if (auto* mask = qobject_cast<TfrmMask*>(r.dialog)) {
                maskPrompts.push_back(mask->lblPrompt->text());
                return platform::mrCancel;
            }
            if (r.dialog && r.dialog->objectName() == QLatin1String("InputQuery")) {
                auto* field = r.dialog->findChild<QLineEdit*>(QStringLiteral("edtValue"));
                presets.push_back(field->text());
                field->setText(inputAnswer);
                return platform::mrOk;
            }
            return platform::mrOk;
        });
        InstallRecordingViewer();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        WaitForIdleQueues();
        if (server)
            platform::SetMessageAnswerer(previous);
        MainWindowTest::TearDown();
    }

    bool ConnectAndList(int Rows = 3) { return MainWindowWithServer::ConnectAndList(Rows); }
    std::vector<std::string> SelectedNames() const
    {
        std::vector<std::string> names;
        for (TPaneItem item : pane->SelectedItems())
            names.push_back(pane->GetItemName(item));
        return names;
    }
    static void Focus(QWidget* Widget)
    {
        Widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Widget->hasFocus(); }, 30000));
    }

    platform::MessageAnswerer previous;
    std::vector<QString> maskPrompts;
    QString inputAnswer = QStringLiteral("made"); // what an input box is answered with
    std::vector<QString> presets;                 // what each input box showed
};

TEST_F(ServicesServer, CtrlKeysRunTheHostCommandsWhileTheHostListHasTheFocus)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    QAbstractItemView* list = pane->ListView();
    list->selectionModel()->setCurrentIndex(list->model()->index(Row("Readme.TXT"), 0), QItemSelectionModel::NoUpdate);
    pane->SelectItem(Row("Readme.TXT"));
    Focus(list);

    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ViewerCalls().empty(); }, 20000)) << server->log();
    EXPECT_EQ(fs::path(ViewerCalls().front()).filename(), "Readme.TXT");

    Focus(list);
    QTest::keyClick(list, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(maskPrompts, (std::vector<QString>{QStringLiteral("Enter a mask for the host folder:")}));

    ASSERT_TRUE(WaitForRows(3));
    Focus(list);
    QTest::keyClick(list, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fs::is_directory(server->root() / "made"); }, 20000)) << server->log();

    // The same keys with the focus in the remote folder field reach no command.
    const size_t views = ViewerCalls().size();
    ASSERT_TRUE(WaitForRows(4));
    Focus(Find<QWidget>("cmboHostTree"));
    for (Qt::Key key : {Qt::Key_E, Qt::Key_K})
        QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_EQ(ViewerCalls().size(), views);
    EXPECT_EQ(maskPrompts.size(), 1u);
}

TEST_F(ServicesServer, ChangeFolderOpensTheTypedFolder)
{
    auto* button = Find<QAbstractButton>("btnHostChDir");
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(ConnectAndList()) << server->log();
    ASSERT_TRUE(button->isEnabled());
    inputAnswer = QStringLiteral("/sub");
    button->click();
    EXPECT_EQ(presets, (std::vector<QString>{QStringLiteral("/")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->GetFolder() == "/sub/" && !pane->Busy(); }, 20000)) << server->log();
    // The folder tree drops down as wide as the host tabs.
    auto* tree = Find<controls::TTreeCombo>("cmboHostTree");
    ASSERT_TRUE(tree->isEnabled());
    tree->DropDown();
    EXPECT_EQ(tree->DropDownWidth(), Find<QWidget>("pgctrlHost")->width() - 8);
    EXPECT_TRUE(tree->PopupVisible());
}

class ChooserServer : public ServicesServer {
protected:
    void SetUp() override
    {
        automationMode = true;
        ServicesServer::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        window->SetAutomationCallbacks([this] { ++accepted; }, [this] { ++cancelled; });
    }
    int accepted = 0, cancelled = 0;
};

TEST_F(ChooserServer, FileNameFieldPicksAnItemByNameOrSetsTheMask)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    QLineEdit* name = window->ChooserFileName();
    ASSERT_TRUE(name && name->isVisible());
    // The chooser look: the host list alone, no transfer manager.
    EXPECT_FALSE(Find<QWidget>("pnlLocal")->isVisible());
    EXPECT_FALSE(Find<QWidget>("dockManager")->isVisible());
    EXPECT_FALSE(window->menuBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->font().bold());

    // A name that differs only in letter case picks the item and accepts.
    name->setText(QStringLiteral("README.txt"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Readme.TXT"}));
    EXPECT_EQ(accepted, 1);

    // No such item: nothing; a pattern becomes the list's mask.
    name->setText(QStringLiteral("missing.txt"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(pane->GetMask(), "*.*");
    name->setText(QStringLiteral("*.bin"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(pane->GetMask(), "*.bin");
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Row("Readme.TXT") < 0 && Row("data.bin") >= 0; }, 30000));

    // Choosing a file type fills in its pattern; only Enter applies it.
    QComboBox* types = window->ChooserFileTypes();
    types->setCurrentIndex(1);
    emit types->activated(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return types->currentText() == "*.gif;*.jpg;*.bmp;*.png"; }, 30000));
    EXPECT_EQ(pane->GetMask(), "*.bin");
    QTest::keyClick(types->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(pane->GetMask(), "*.gif;*.jpg;*.bmp;*.png");

    // Cancel tells the client; the window stays.
    Find<QWidget>("pnlOLEManager")->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(accepted, 1);
    SaveScreenshot(QStringLiteral("automation-chooser"));
}

TEST_F(ChooserServer, DoubleClickOnAFileAccepts)
{
    ASSERT_TRUE(ConnectAndList()) << server->log();
    pane->SelectItem(Row("data.bin"));
    pane->PerformDoubleClick(Row("data.bin"));
    EXPECT_EQ(accepted, 1);
}

TEST_F(ChooserServer, NameFieldFollowsTheSelectionAndTheClientsDialogAction)
{
    std::ofstream(server->root() / "second file.txt") << "2";
    ASSERT_TRUE(ConnectAndList(4)) << server->log();
    TMainAutomationTarget* target = NewMainAutomationTarget(*window); // the client's side, without a bus
    QLineEdit* name = window->ChooserFileName();
    QPushButton* open = window->ChooserOpenButton();

    // Open: the selected files, folders left out, one name without quotes.
    pane->SelectItem(Row("Readme.TXT"));
    EXPECT_EQ(name->text(), "Readme.TXT");
    pane->SelectItem(Row("second file.txt"));
    pane->SelectItem(Row("sub"));
    EXPECT_EQ(name->text(), "\"Readme.TXT\" \"second file.txt\"");
    open->click(); // accepting drops the folder from the selection
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Readme.TXT", "second file.txt"}));

    // Save: the client's files by name, a fixed field and a Save button.
    target->AddToSaveList(home.filePath(QStringLiteral("out/one.txt")).toStdString());
    target->SetDialogAction(TMainAutomationTarget::daSave);
    pane->SelectItem(Row("data.bin"));
    EXPECT_EQ(name->text(), "one.txt");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(open->text(), "Save");

    // Save As: the name the client sets replaces the selection; the typed one goes back on accept.
    target->SetDialogAction(TMainAutomationTarget::daSaveAs);
    EXPECT_FALSE(name->isReadOnly());
    target->SetSaveAsFileName("new.txt");
    EXPECT_TRUE(pane->SelectedItems().empty());
    EXPECT_EQ(name->text(), "new.txt");
    name->setText(QStringLiteral("edited.txt"));
    open->click();
    EXPECT_EQ(target->GetSaveAsFileName(), "edited.txt");

    // A value the chooser does not know is kept and changes neither the button nor the field.
    target->SetDialogAction(7);
    EXPECT_EQ(target->GetDialogAction(), 7);
    EXPECT_EQ(open->text(), "Save");
    EXPECT_FALSE(name->isReadOnly());
}

} // namespace
