#include "ui/app/Application.h"

#include "engine/files/DebugLog.h"
#include "platform/config/AppPaths.h"
#include "platform/instance/QuitSignals.h"
#include "platform/instance/SingleInstance.h"
#include "ui/Options.h"
#include "ui/app/CommandLineSwitches.h"
#include "ui/app/MainAutomationTarget.h"
#include "ui/app/MainWindow.h"
#include "ui/automation/AutomationService.h"
#include "ui/automation/StartMode.h"
#include "ui/dialogs/CommandLineOptions.h"
#include "ui/model/IconTheme.h"
#include "ui/services/MainServiceRules.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

namespace ui {

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty();
}

// An exception that escapes an event handler is logged and the program goes on:
// it is written to the diagnostic log and shown as an error line in the log list.
class TApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::function<void(const std::string& Class, const std::string& Message)> OnException;

    bool notify(QObject* Receiver, QEvent* Event) override
    {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (const std::exception& e) {
            Report(typeid(e).name(), e.what());
        } catch (...) {
            Report("unknown", "");
        }
        return false;
    }

private:
    void Report(const std::string& Class, const std::string& Message)
    {
        try {
            DebugLog("Application Exception. Class = %s, Message = \"%s\"", Class, Message);
            if (OnException)
                OnException(Class, Message);
        } catch (...) {
        }
    }
};

int ShowUsage(int argc, char** argv)
{
    // Printed for the terminal, and shown as the usage window when there is a display.
    std::puts(UsageText().c_str());
    std::fflush(stdout);
    if (!HasDisplay())
        return 0;
    QApplication app(argc, argv);
    TfrmCommandLineOptions usage;
    usage.show();
    QObject::connect(&usage, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}

int RegisterServer(TStartMode Mode, const char* ProgramPath)
{
    std::string error;
    const bool ok = Mode == TStartMode::RegisterServer
                        ? WriteActivationFile(QFileInfo(QString::fromLocal8Bit(ProgramPath)).absoluteFilePath().toStdString(),
                                              error)
                        : RemoveActivationFile(error);
    if (!ok) {
        std::fprintf(stderr, "ostrand: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

} // namespace

int RunMainProgram(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TStartMode mode = ReadStartMode(arguments);
    if (mode == TStartMode::RegisterServer || mode == TStartMode::UnregisterServer)
        return RegisterServer(mode, argv[0]);
    const TFirstPass first = ReadFirstPass(arguments);
    if (first.ShowUsage)
        return ShowUsage(argc, argv);

    TApplication app(argc, argv);
    EnsureIconTheme();
    const bool automation = mode == TStartMode::Automation;

    // Only stand-alone copies take part: a copy the bus starts for a client never
    // blocks one, and is never blocked.
    platform::TSingleInstance instance(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    if (!automation && instance.Claim() == platform::TSingleInstance::TClaim::AnotherRunning) {
        instance.ActivateRunningCopy();
        return 1;
    }

    for (int i = 0; i < first.DebugToggles; ++i)
        ToggleDebugMode();

    TMainWindowStart start;
    start.SettingsFile = first.SettingsFile ? std::filesystem::path(*first.SettingsFile) : DefaultSettingsFile();
    start.SitesFile = first.SitesFile ? std::filesystem::path(*first.SitesFile) : platform::WritableFile("Sites.ini");
    start.Arguments = arguments;
    start.AutomationMode = automation;
    TfrmMain window(start);

    app.OnException = [&window](const std::string&, const std::string& Message) {
        window.HostViewLog(nullptr, Message, engine::TLogType::Error);
    };
    instance.OnActivationRequested = [&window] {
        if (window.isMinimized())
            window.showNormal();
        window.show();
        window.raise();
        window.activateWindow();
        WriteDebugLog("Activated by another start");
    };
    // A signal or the end of the session closes as a "Yes" to the quit question.
    platform::TQuitSignals quitSignals;
    quitSignals.OnQuitRequested = [&window, &app](int) {
        window.CloseWithoutQuestion();
        app.quit();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window](QSessionManager&) {
        window.CloseWithoutQuestion();
    });

    // For an automation client the window stays hidden until it asks to see it;
    // the process ends when its client goes.
    std::unique_ptr<TAutomationService> service;
    TMainAutomationTarget* target = nullptr;
    if (automation) {
        target = new TMainAutomationTarget(window);
        service = std::make_unique<TAutomationService>(*target, QDBusConnection::sessionBus());
        target->SetService(service.get());
        if (!service->Register()) {
            std::fprintf(stderr, "ostrand: %s\n", service->LastError().toLocal8Bit().constData());
            return 2;
        }
        service->OnClientGone = [&app] { app.quit(); };
    } else {
        window.show();
    }
    const int result = app.exec();
    if (target)
        target->SetService(nullptr);
    service.reset();
    // "/x": the run failed when any transfer did not end done.
    if (result == 0 && window.FExitWhenDone && !window.AllTransfersSucceeded())
        return 2;
    return result;
}

} // namespace ui
