/*
 * Starts the program. A first pass over the arguments decides whether to show usage. If so, the
 * usage text is printed and, when a display exists, also shown in a dialog whose closing ends the
 * event loop. Otherwise the program only prints a notice.
 */
#include "ui/app/CommandLineSwitches.h"
#include "ui/dialogs/CommandLineOptions.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (ui::ReadFirstPass(arguments).ShowUsage) {
        // Printed for the terminal, and shown as the usage window when there is a display.
        std::puts(ui::UsageText().c_str());
        std::fflush(stdout);
        // With none of these variables set there is no display to open, so the terminal output is
        // all there is.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            && qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty())
            return 0;
        QApplication app(argc, argv);
        ui::TfrmCommandLineOptions usage;
        usage.show();
        QObject::connect(&usage, &QDialog::finished, &app, &QApplication::quit);
        return app.exec();
    }
    std::puts("Ostrand: the main window is not built yet; run the tests to exercise the engine.");
    return 0;
}
