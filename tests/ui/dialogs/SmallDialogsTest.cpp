#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/dialogs/MessageDialogs.h"
#include "tests/ui/dialogs/AccessibleNames.h"
#include "tests/ui/dialogs/DialogShots.h"
#include "ui/dialogs/CompareOptionsDialog.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/dialogs/PasswordDialog.h"

using namespace ui;

namespace {

struct FakePane : TMaskPane {
    bool local = true;
    QString mask = QStringLiteral("*.txt");
    bool IsLocal() const override { return local; }
    QString GetMask() const override { return mask; }
    void SetMask(const QString& m) override { mask = m; }
};

TEST(MaskDialog, PresetGivesItsPatternAndOKSetsTheTrimmedMask)
{
    FakePane pane;
    pane.local = false;
    TfrmMask dlg(pane);
    EXPECT_EQ(dlg.lblPrompt->text(), "Enter a mask for the host folder:");
    EXPECT_EQ(dlg.cmboMask->currentText(), "*.txt");
    SaveShot(dlg, "mask");

    emit dlg.cmboMask->activated(3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.cmboMask->currentText() == QStringLiteral("*.*"); }, 30000));
    dlg.cmboMask->setEditText(QStringLiteral("  *.c;*.h  "));
    dlg.accept();
    EXPECT_EQ(pane.mask, "*.c;*.h");

    TfrmMask empty(pane);
    empty.cmboMask->setEditText(QString());
    empty.reject();
    EXPECT_EQ(pane.mask, "*.c;*.h"); // Cancel changes nothing
    empty.accept();
    EXPECT_EQ(pane.mask, "");
}

TEST(CompareOptionsDialog, StartsWithDatesIgnoredAndGivesTheBoxes)
{
    {
        TfrmCompareOptions dlg;
        EXPECT_FALSE(dlg.cbIgnoreSize->isChecked());
        EXPECT_TRUE(dlg.cbIgnoreDate->isChecked());
        SaveShot(dlg, "compare-options");
    }
    platform::ScriptedMessages cancel;
    EXPECT_FALSE(AskCompareOptions().has_value());

    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        auto* dlg = static_cast<TfrmCompareOptions*>(r.dialog);
        dlg->cbIgnoreSize->setChecked(true);
        dlg->cbIgnoreDate->setChecked(false);
        return int(platform::mrOk);
    });
    const auto options = AskCompareOptions();
    platform::SetMessageAnswerer({});
    ASSERT_TRUE(options.has_value());
    EXPECT_TRUE(options->IgnoreSize);
    EXPECT_FALSE(options->IgnoreDate);
}

TEST(PasswordDialog, GivesThePasswordOnlyOnOK)
{
    {
        TdlgPassword dlg;
        EXPECT_EQ(dlg.editPassword->echoMode(), QLineEdit::Password);
        SaveShot(dlg, "password");
    }
    platform::ScriptedMessages cancel;
    EXPECT_EQ(AskSessionPassword(), "");
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        static_cast<TdlgPassword*>(r.dialog)->editPassword->setText(QStringLiteral("typed"));
        return int(platform::mrOk);
    });
    EXPECT_EQ(AskSessionPassword(), "typed");
    platform::SetMessageAnswerer({});
}

// The small dialogs as they open: every control a screen reader reaches is named,
// none like another.
TEST(SmallDialogs, EveryControlHasItsOwnAccessibleName)
{
    FakePane pane;
    TfrmMask mask(pane);
    TfrmCompareOptions compare;
    TdlgPassword password;
    for (QDialog* dlg : std::initializer_list<QDialog*>{&mask, &compare, &password}) {
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
        EXPECT_EQ(UnclearAccessibleNames(*dlg).join(u'\n').toStdString(), "") << dlg->objectName().toStdString();
        dlg->hide();
    }
}

} // namespace
