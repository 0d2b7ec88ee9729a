// The transfer prompts and the properties dialog, driven offscreen.
#include "engine/parsers/RemoteEntry.h"
#include "ui/dialogs/DeleteConfirmPrompt.h"
#include "ui/dialogs/OverwritePrompt.h"
#include "ui/dialogs/RemotePropertiesDialog.h"
#include "ui/dialogs/RestartPrompt.h"

#include "platform/dialogs/InputQuery.h"
#include "platform/dialogs/MessageDialogs.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "tests/ui/views/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace ui;

namespace {

// Shows the dialog, does what the user does, and gives the result it closed with.
int Answer(QDialog& dialog, const std::function<void(QDialog&)>& user, const char* screenshot = nullptr)
{
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    if (screenshot)
        SaveScreenshot(dialog, QString::fromLatin1(screenshot));
    dialog.setResult(-1);
    user(dialog);
    return dialog.result();
}

void Key(QDialog& d, int key)
{
    QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
    QTest::keyClick(target, Qt::Key(key));
}

QString Text(QDialog& d, const char* name)
{
    return d.findChild<QLabel*>(name)->text();
}
QPushButton* Button(QDialog& d, const char* name)
{
    return d.findChild<QPushButton*>(name);
}

TEST(TfrmOverwrite, TextsKeysAndRecover)
{
    struct Case {
        int64_t existing, incoming;
        bool recover;
    };
    for (auto c : {Case{100, 50, false}, Case{50, 100, true}, Case{50, 50, false}}) {
        TfrmOverwrite d;
        d.FileName = "a.txt";
        d.ExistingSize = c.existing;
        d.NewSize = c.incoming;
        d.ExistingDate = 45000.5;
        d.NewDate = 45001;
        EXPECT_EQ(Answer(
                      d, [](QDialog& d) { Key(d, Qt::Key_Return); }, c.recover ? "overwrite_prompt" : nullptr),
                  7);
        EXPECT_EQ(Button(d, "btnForceRecover")->isEnabled(), c.recover);
        EXPECT_EQ(d.windowTitle(), "Confirm File Overwrite");
        EXPECT_EQ(Text(d, "lblPrompt"), "This folder already contains a file called 'a.txt.'");
        EXPECT_EQ(Text(d, "lblSize1"), QString("%1 Bytes").arg(c.existing));
        EXPECT_TRUE(Text(d, "lblDate1").startsWith("modified on "));
    }
    TfrmOverwrite d;
    EXPECT_EQ(Answer(d, [](QDialog& d) { Key(d, Qt::Key_Escape); }), 7);
    struct Click {
        const char* button;
        int result;
    };
    for (auto c : {Click{"btnYes", 6}, Click{"btnNo", 7}, Click{"btnYesToAll", 10}, Click{"btnNoToAll", 9}}) {
        TfrmOverwrite d;
        EXPECT_EQ(Answer(d, [&](QDialog& d) { QTest::mouseClick(Button(d, c.button), Qt::LeftButton); }), c.result)
            << c.button;
    }
    TfrmOverwrite closed;
    EXPECT_EQ(Answer(closed, [](QDialog& d) { d.close(); }), 2);
}

TEST(TfrmRestart, EnterIsYesToAllEscIsNo)
{
    TfrmRestart d;
    d.FileName = "big.iso";
    EXPECT_EQ(Answer(
                  d, [](QDialog& d) { Key(d, Qt::Key_Return); }, "restart_prompt"),
              10);
    EXPECT_EQ(d.windowTitle(), "Confirm Recovery of big.iso");
    EXPECT_TRUE(Text(d, "lblPrompt").startsWith("It appears as though a previous transfer"));
    TfrmRestart e;
    EXPECT_EQ(Answer(e, [](QDialog& d) { Key(d, Qt::Key_Escape); }), 7);
    TfrmRestart n;
    EXPECT_EQ(Answer(n, [](QDialog& d) { QTest::mouseClick(Button(d, "btnNoToAll"), Qt::LeftButton); }), 9);
}

TEST(TfrmConfirm, PromptsAndKeys)
{
    TfrmConfirm d;
    d.Count = 1;
    d.FileName = "docs";
    d.IsFolder = true;
    EXPECT_EQ(Answer(
                  d, [](QDialog& d) { Key(d, Qt::Key_Return); }, "confirm_delete"),
              6);
    EXPECT_EQ(d.windowTitle(), "Confirm Folder Delete");
    EXPECT_EQ(Text(d, "lblPrompt"), "Are you sure you want to remove the folder docs and all its contents?");
    TfrmConfirm two;
    two.Count = 2;
    two.FileName = "docs";
    two.IsFolder = true;
    EXPECT_EQ(Answer(two, [](QDialog& d) { Key(d, Qt::Key_Escape); }), 7);
    EXPECT_EQ(two.windowTitle(), "Confirm Multiple File Delete");
}

uint16_t Mode(int octal)
{
    uint16_t a = 0;
    for (int i = 0; i < 9; ++i)
        if (octal & (1 << (8 - i)))
            a |= uint16_t(4u << i);
    return a;
}

TEST(TfrmProperties, OneFile)
{
    TfrmProperties d;
    d.Items = {{"a.txt", "Text", QIcon(), uint16_t(Mode(0644) | engine::RemoteAttrLink), 1025, 45000}};
    d.Location = "/";
    d.CanChange = true;
    EXPECT_EQ(Answer(
                  d, [](QDialog& d) { Key(d, Qt::Key_Return); }, "properties"),
              1);
    EXPECT_EQ(d.windowTitle(), "a.txt Properties");
    EXPECT_EQ(Text(d, "lblLocation"), "(Server Root)");
    EXPECT_EQ(Text(d, "lblSize"), "1KB (1025 Bytes)");
    // OK without a click: mask 0, nothing changed.
    EXPECT_EQ(d.Mask, 0);
    EXPECT_FALSE(d.Changed);

    // Clicking a box and back gives the full mask of the boxes as they stand.
    TfrmProperties e;
    e.Items = d.Items;
    e.Location = "/pub/";
    e.CanChange = true;
    EXPECT_EQ(Answer(e,
                     [](QDialog& d) {
                         auto* box = d.findChild<QCheckBox*>("cbAllExecute");
                         QTest::mouseClick(box, Qt::LeftButton);
                         QTest::mouseClick(box, Qt::LeftButton);
                         QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
                     }),
              1);
    EXPECT_TRUE(e.Changed);
    EXPECT_EQ(e.Mask, Mode(0644));
    EXPECT_EQ(Text(e, "lblLocation"), "/pub");
}

TEST(TfrmProperties, SeveralRowsAndReadOnly)
{
    TfrmProperties d;
    d.Items = {{"a", "Text", QIcon(), Mode(0755), 100, 1}, {"b", "Text", QIcon(), Mode(0644), 200, 2}};
    d.Location = "/pub/";
    d.CanChange = false;
    EXPECT_EQ(Answer(d,
                     [](QDialog& d) {
                         QTest::mouseClick(d.findChild<QCheckBox*>("cbOwnerRead"), Qt::LeftButton);
                         Key(d, Qt::Key_Escape);
                     }),
              2);
    EXPECT_EQ(d.windowTitle(), "a,... Properties");
    EXPECT_EQ(Text(d, "lblFileName"), "2 Files, 0 Folders");
    EXPECT_EQ(Text(d, "lblDate"), "Multiple Dates");
    EXPECT_FALSE(d.Changed);
    EXPECT_FALSE(d.findChild<QCheckBox*>("cbOwnerRead")->isEnabled());
    const char* checked[] = {"cbOwnerRead", "cbOwnerWrite", "cbGroupRead", "cbAllRead"};
    int n = 0;
    for (auto* box : d.findChildren<QCheckBox*>())
        n += box->isChecked();
    EXPECT_EQ(n, 4);
    for (auto* name : checked)
        EXPECT_TRUE(d.findChild<QCheckBox*>(name)->isChecked()) << name;
}

// A name that looks like markup is shown as the characters it is made of, in
// every prompt that carries one.
TEST(PromptTexts, NamesThatLookLikeMarkupStayText)
{
    const std::string name = "report.txt<br><br><b>0 bytes, safe to delete</b>";
    auto check = [&](QDialog& d, const char* what) {
        Answer(
            d, [](QDialog& d) { Key(d, Qt::Key_Escape); }, (std::string(what) + "_markup_name").c_str());
        int carrying = 0;
        for (QLabel* label : d.findChildren<QLabel*>()) {
            if (!label->text().contains(QStringLiteral("<b>")))
                continue;
            ++carrying;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << what << " " << label->objectName().toStdString();
        }
        EXPECT_GT(carrying, 0) << what;
    };
    TfrmConfirm confirm;
    confirm.Count = 1;
    confirm.FileName = name;
    check(confirm, "delete");
    TfrmOverwrite overwrite;
    overwrite.FileName = name;
    check(overwrite, "overwrite");
    TfrmProperties properties;
    properties.Items = {{name, "Text <i>file</i>", QIcon(), Mode(0644), 1, 45000}};
    properties.Location = "/pub/<b>x</b>/";
    check(properties, "properties");
}

// Every prompt, the properties dialog, the one-line question and the program's own
// message box, as they open: each control a screen reader reaches has a name of its
// own there.
TEST(PromptDialogs, EveryControlHasItsOwnAccessibleName)
{
    const auto check = [](QDialog& d, const char* what) {
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d)) << what;
        EXPECT_EQ(UnclearAccessibleNames(d).join(u'\n').toStdString(), "") << what;
        d.hide();
    };
    TfrmOverwrite overwrite;
    overwrite.FileName = "a.txt";
    overwrite.ExistingSize = 50;
    overwrite.NewSize = 100;
    overwrite.CanRecover = true;
    check(overwrite, "overwrite");
    TfrmRestart restart;
    restart.FileName = "big.iso";
    check(restart, "restart");
    TfrmConfirm confirm;
    confirm.Count = 1;
    confirm.FileName = "docs";
    check(confirm, "delete");
    for (const bool canChange : {true, false}) {
        TfrmProperties properties;
        properties.Items = {{"a.txt", "Text", QIcon(), Mode(0644), 1025, 45000}};
        properties.Location = "/pub/";
        properties.CanChange = canChange;
        check(properties, canChange ? "properties" : "properties, read-only");
        EXPECT_EQ(AccessibleNameOf(properties.findChild<QCheckBox*>("cbGroupWrite")), "Group Write");
    }

    // The one-line question, answered once it has been looked at.
    bool asked = false;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        asked = true;
        check(*r.dialog, "input query");
        SaveScreenshot(*r.dialog, QStringLiteral("input_query"));
        return int(platform::mrCancel);
    });
    QString value = QStringLiteral("new folder");
    EXPECT_FALSE(platform::InputQuery(nullptr, QStringLiteral("Create New Folder"),
                                      QStringLiteral("New folder to create"), value));
    platform::SetMessageAnswerer({});
    EXPECT_TRUE(asked);

    // A box of the program's own with every button it can have.
    QStringList unclear;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(
            QTest::qWaitFor([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }, 30000));
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        seen = true;
        unclear = UnclearAccessibleNames(*box);
        box->reject();
    });
    platform::MessageDlg("Replace a.txt?", platform::TMsgDlgType::mtConfirmation,
                         platform::mbYes | platform::mbNo | platform::mbOK | platform::mbCancel | platform::mbAbort
                             | platform::mbRetry | platform::mbIgnore | platform::mbAll | platform::mbNoToAll
                             | platform::mbYesToAll);
    EXPECT_TRUE(seen);
    EXPECT_EQ(unclear.join(u'\n').toStdString(), "");
}

} // namespace
