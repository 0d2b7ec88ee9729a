// GoogleTest main with a Qt GUI application object (the clipboard needs one).
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    // No display is needed (also when the test list is read at build time).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
