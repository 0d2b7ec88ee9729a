// GoogleTest main inside a Qt application object, for every test program that
// needs one. ostrand_add_test(... QT_MAIN kind) compiles it into the program:
//   core     QCoreApplication (the environment is left as it is, for child processes)
//   gui      QGuiApplication, headless unless a platform is chosen
//   widgets  QApplication, headless unless a platform is chosen
//   fusion   QApplication with the Fusion style, so pixels do not depend on a theme
// and with ICON_THEME also US English texts and the program's icon theme.
#include <gtest/gtest.h>

#if defined(OSTRAND_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(OSTRAND_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef OSTRAND_TEST_ICON_THEME
#include "ui/model/IconTheme.h"

#include <QLocale>
#endif

int main(int argc, char** argv)
{
#if defined(OSTRAND_TEST_WIDGETS) || defined(OSTRAND_TEST_GUI)
    // No display is needed (also when the test list is read at build time).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#ifdef OSTRAND_TEST_ICON_THEME
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
#endif
    TestApplication app(argc, argv);
#ifdef OSTRAND_TEST_FUSION
    QApplication::setStyle(QStringLiteral("Fusion"));
#endif
#ifdef OSTRAND_TEST_ICON_THEME
    ui::EnsureIconTheme();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
