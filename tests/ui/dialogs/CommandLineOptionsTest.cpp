/*
 * Checks the command line usage window: its title, the start of its usage text, and that an OK
 * click, Return or Escape finishes and hides it. It also checks its accessible names and saves a
 * screenshot under the build folder.
 */
#include "ui/dialogs/CommandLineOptions.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/dialogs/AccessibleNames.h"

namespace {

TEST(CommandLineOptions, ShowsTheUsageAndEndsOnOkEnterOrEscape)
{
    // Zero stands for a mouse click on OK; the other entries are keys sent to the window.
    for (int key : {0, int(Qt::Key_Return), int(Qt::Key_Escape)}) {
        // A new window for each way of closing, since each pass hides the one before.
        ui::TfrmCommandLineOptions window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.windowTitle(), "Wendrow Command Line Usage");
        auto* label = window.findChild<QLabel*>("lblUsage");
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith("Drovane [/c Host[:port]]"));

        QSignalSpy finished(&window, &QDialog::finished);
        if (key == 0)
            QTest::mouseClick(window.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        else
            QTest::keyClick(&window, Qt::Key(key));
        EXPECT_EQ(finished.count(), 1) << "key " << key;
        EXPECT_FALSE(window.isVisible());
    }
}

TEST(CommandLineOptions, EveryControlHasItsOwnAccessibleName)
{
    ui::TfrmCommandLineOptions window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(UnclearAccessibleNames(window).join(u'\n').toStdString(), "");
}

TEST(CommandLineOptions, Screenshot)
{
    ui::TfrmCommandLineOptions window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grab().save(dir + "/command-line-usage.png"));
}

} // namespace
