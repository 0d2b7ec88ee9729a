#include "ui/app/Application.h"

#include "engine/files/DebugLog.h"
#include "engine/files/FTPUtils.h"
#include "engine/files/FileFlusher.h"
#include "platform/config/AppPaths.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/instance/QuitSignals.h"
#include "platform/instance/SingleInstance.h"
#include "platform/version/ProgramVersion.h"
#include "ui/model/Options.h"
#include "ui/model/CommandLineSwitches.h"
#include "ui/app/CommandLineConnection.h"
#include "ui/app/MainAutomationWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/UnattendedAnswers.h"
#include "ui/model/UnattendedRun.h"
#include "ui/automation/AutomationService.h"
#include "ui/automation/MainAutomationTarget.h"
#include "ui/automation/StartMode.h"
#include "ui/dialogs/CommandLineOptions.h"
#include "ui/dnd/Clipboard.h"
#include "ui/model/ApplicationHints.h"
#include "ui/model/IconTheme.h"
#include "ui/services/MainServiceRules.h"
#include "ui/transfer/PrivateTempFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

namespace ui {

namespace {

// Exit statuses (the README lists them).
constexpr int ExitAnotherCopy = 1; // another copy runs: it was asked to come forward instead
constexpr int ExitFailed = 2;      // a "-x" run failed; or registration or the bus failed
constexpr int ExitNoDisplay = 3;   // no display to open a window on

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || !qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty();
}

void PrintNoDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (!HasDisplay())
        std::fprintf(stderr, "ostrand: no display (DISPLAY is not set); on a machine without a desktop run it "
                             "under xvfb-run\n");
    else if (!display.isEmpty())
        std::fprintf(stderr,
                     "ostrand: cannot open the display \"%s\"; on a machine without a desktop run it "
                     "under xvfb-run\n",
                     display.constData());
    else
        std::fprintf(stderr, "ostrand: cannot open a display; on a machine without a desktop run it under "
                             "xvfb-run\n");
    std::fflush(stderr);
}

// Qt ends the process with abort() when its platform plugin finds no display.
// While the application object is made its messages are held: when it fails,
// one line says why and the process ends with the status given; when it
// succeeds, the held messages are passed on as they came.
class TPlatformStart {
public:
    TPlatformStart(int FailureStatus, bool Quiet)
    {
        Status() = FailureStatus;
        QuietFailure() = Quiet;
        Held().clear();
        FPrevious = qInstallMessageHandler(&Hold);
    }
    ~TPlatformStart()
    {
        qInstallMessageHandler(FPrevious);
        for (const THeld& m : Held()) {
            const QMessageLogContext context(nullptr, 0, nullptr, m.Category.constData());
            if (FPrevious)
                FPrevious(m.Type, context, m.Text);
            else
                qt_message_output(m.Type, context, m.Text);
        }
        Held().clear();
    }
    TPlatformStart(const TPlatformStart&) = delete;
    TPlatformStart& operator=(const TPlatformStart&) = delete;

private:
    struct THeld {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };
    static std::vector<THeld>& Held()
    {
        static std::vector<THeld> held;
        return held;
    }
    static int& Status()
    {
        static int status = ExitNoDisplay;
        return status;
    }
    static bool& QuietFailure()
    {
        static bool quiet = false;
        return quiet;
    }
    static void Hold(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        if (Type == QtFatalMsg) {
            std::fflush(stdout);
            if (!QuietFailure())
                PrintNoDisplay();
            std::_Exit(Status());
        }
        Held().push_back({Type, QByteArray(Context.category ? Context.category : ""), Text});
    }

    QtMessageHandler FPrevious = nullptr;
};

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

int ShowUsage(int argc, char** argv, bool Window)
{
    // Printed for the terminal; "-?" shows the usage window too when there is a
    // display ("--help" in a terminal returns at once).
    std::puts(HelpText().c_str());
    std::fflush(stdout);
    if (!Window || !HasDisplay())
        return 0;
    std::optional<QApplication> made;
    {
        const TPlatformStart guard(0, true); // printed already: no display is no error here
        made.emplace(argc, argv);
    }
    QApplication& app = *made;
    TfrmCommandLineOptions usage;
    usage.show();
    QObject::connect(&usage, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}

// Ends a "-x" run once its window has gone with everything it does on its way
// (the tabs' logs appended, connections closed, queues freed): the application
// object's and the libraries' own teardown tell nobody anything, and a script
// waits for it. What the program's end would still do is done here: the files
// handed to the flushing threads are on disk, the temporary files and the
// private download folder are removed, and what standard output and standard
// error hold is written.
[[noreturn]] void EndRunNow(int Status)
{
    engine::WaitForFlushes();
    ::DeleteTempFiles();
    ActionDownloadFolder().Remove();
    std::fflush(nullptr);
    std::_Exit(Status);
}

// The local folder a "-x" run downloads into is made when it is missing, as a
// named file's download would make it; one that cannot be made ends the run
// before anything lands elsewhere. The line for standard error, or none.
std::optional<std::string> PrepareLocalFolder(const TSecondPass& Pass)
{
    if (!Pass.LocalFolder || Pass.Receive.empty() || Pass.Host.empty())
        return std::nullopt;
    const std::string folder = *Pass.LocalFolder;
    const QFileInfo info(QString::fromStdString(folder));
    if (info.exists() && !info.isDir())
        return "\"" + folder + "\" failed: it is not a folder; nothing was done";
    if (info.isDir())
        return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (error)
        return "\"" + folder + "\" failed: " + error.message() + "; nothing was done";
    return std::nullopt;
}

int RefuseRun(const std::string& Line)
{
    std::fprintf(stderr, "ostrand: %s\n", Line.c_str());
    std::fflush(stderr);
    return ExitFailed;
}

int RegisterServer(TStartMode Mode, const char* Argv0)
{
    std::string error;
    const bool ok = Mode == TStartMode::RegisterServer ? WriteActivationFile(RunningProgramPath(Argv0), error)
                                                       : RemoveActivationFile(error);
    if (!ok) {
        std::fprintf(stderr, "ostrand: %s\n", error.c_str());
        return ExitFailed;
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
    if (first.ShowVersion) {
        std::printf("ostrand %s\n", platform::ProgramVersion);
        return 0;
    }
    if (first.ShowUsage) {
        // Each "/d" before the "/?" has switched the diagnostic log by the time the usage shows.
        for (int i = 0; i < first.DebugToggles; ++i)
            ToggleDebugMode();
        return ShowUsage(argc, argv, first.UsageWindow);
    }

    const bool automation = mode == TStartMode::Automation;
    const bool exitWhenDone = ReadSecondPass(arguments).ExitWhenDone;
    // A "-x" run has nobody to show a refusal or a question to: a value it cannot
    // use ends it here, before anything is begun.
    const bool unattended = exitWhenDone && !automation;
    if (unattended)
        if (const auto refused = RefusedCommandLineValue(arguments, EnvironmentPassword()))
            return RefuseRun(*refused);

    TMainWindowStart start;
    std::shared_ptr<TOptions> options;
    // The settings are read once: a command-line run that names a host starts
    // logging in with them now, while the window is being built.
    const auto prepare = [&] {
        for (int i = 0; i < first.DebugToggles; ++i)
            ToggleDebugMode();
        start.SettingsFile = first.SettingsFile ? std::filesystem::path(*first.SettingsFile) : DefaultSettingsFile();
        start.SitesFile =
            first.SitesFile ? std::filesystem::path(*first.SitesFile) : platform::WritableFile("Sites.ini");
        start.Arguments = arguments;
        start.AutomationMode = automation;
        options = std::make_shared<TOptions>();
        ReadOptions(*options, start.SettingsFile, TOptionsStart{automation, arguments});
        start.Options = options;
        start.BegunConnection = BeginCommandLineConnection(arguments, *options, automation);
    };
    // What the run needs and the settings would have asked for is there, and its
    // local folder is: else the line and the failure status, with no window.
    const auto unattendedRefusal = [&]() -> std::optional<std::string> {
        if (!unattended)
            return std::nullopt;
        const TSecondPass pass = ReadCommandLine(arguments);
        if (auto missing = MissingCommandLineValue(pass, CommandLinePassword(pass, *options),
                                                   {options->ShowManager, options->PromptForPass}))
            return missing;
        return PrepareLocalFolder(pass);
    };
    // A "-x" run that has a display to open its window on begins before the
    // application object is made (loading the display's plug-in takes a while, the
    // server's greeting and the log-in longer): nothing after this point but a
    // display that cannot be opened stops it, and it takes no part in the
    // single-copy claim below.
    const bool preparedFirst = exitWhenDone && !automation && HasDisplay();
    if (preparedFirst) {
        prepare();
        if (const auto refused = unattendedRefusal())
            return RefuseRun(*refused);
    }

    std::optional<TApplication> made;
    {
        const TPlatformStart guard(ExitNoDisplay, false);
        made.emplace(argc, argv);
    }
    TApplication& app = *made;
    // The tool-tip switch read with the settings takes hold now that there is an application.
    if (preparedFirst)
        SetApplicationShowHint(options->ShowToolTips);
    EnsureIconTheme();

    // Only interactive stand-alone copies take part: a copy the bus starts for a
    // client, or a "-x" run from a script, never blocks one and is never blocked
    // (a running copy could not take over its transfers).
    platform::TSingleInstance instance(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    if (!automation && !exitWhenDone && instance.Claim() == platform::TSingleInstance::TClaim::AnotherRunning) {
        if (instance.ActivateRunningCopy())
            std::fprintf(stderr, "ostrand: another copy is running; it was brought to the front\n");
        else
            std::fprintf(stderr, "ostrand: another copy is running, but it did not answer\n");
        return ExitAnotherCopy;
    }

    if (!preparedFirst) {
        prepare();
        if (const auto refused = unattendedRefusal())
            return RefuseRun(*refused);
    }
    // Nobody is at the screen of a "-x" run: no box waits; each question is
    // answered the way that loses nothing, and what it was about is a failure of
    // the run (said at once while there is no window to report it).
    QPointer<TfrmMain> reporter;
    if (unattended)
        platform::SetMessageAnswerer(
            UnattendedAnswerer([&reporter](const std::string& Name, const std::string& Reason) {
                if (reporter)
                    reporter->UnattendedRun().NoteFailure(Name, Reason);
                else
                    std::fprintf(stderr, "%s\n", CommandLineRunReport({{Name, Reason}}, 0).front().c_str());
            }));
    std::optional<TfrmMain> shown;
    shown.emplace(start);
    TfrmMain& window = *shown;
    reporter = &window;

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
    quitSignals.OnQuitRequested = [&window, &app](int Signal) {
        window.UnattendedRun().NoteStoppedBySignal(Signal);
        window.CloseWithoutQuestion();
        app.quit();
    };
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.CloseWithoutQuestion(); });

    // For an automation client the window stays hidden until it asks to see it;
    // the process ends when its client goes.
    std::unique_ptr<TAutomationService> service;
    TMainAutomationTarget* target = nullptr;
    if (automation) {
        // Only the client ends this process: closing a window it showed does not.
        app.setQuitOnLastWindowClosed(false);
        target = NewMainAutomationTarget(window);
        // The hidden process never waits on a box nobody sees.
        platform::SetMessageAnswerer(
            [target = QPointer<TMainAutomationTarget>(target)](const platform::MessageRequest& Request) {
                if (target)
                    return target->Answer(Request);
                std::fprintf(stderr, "ostrand: %s\n", Request.text.c_str());
                return platform::SafestAnswer(Request);
            });
        service = std::make_unique<TAutomationService>(*target, QDBusConnection::sessionBus());
        target->SetService(service.get());
        if (!service->Register()) {
            std::fprintf(stderr, "ostrand: %s\n", service->LastError().toLocal8Bit().constData());
            return ExitFailed;
        }
        service->OnClientGone = [&app] { app.quit(); };
    } else {
        window.show();
    }
    const int result = app.exec();
    // A copy of ours still on the clipboard stays there without its virtual file, so
    // its addresses and text outlive the program (through a clipboard manager).
    FlushClipboardAtExit();
    if (target)
        target->SetService(nullptr);
    service.reset();
    // "/x": each failure and a summary go to standard error; the run failed when
    // any transfer did not end done.
    if (window.ExitWhenDone()) {
        for (const std::string& line : window.UnattendedRun().Report())
            std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
        const int status = result == 0 && !window.AllTransfersSucceeded() ? ExitFailed : result;
        window.LogOutAfterRun();
        // Nothing may reach the window once it has gone.
        app.OnException = nullptr;
        instance.OnActivationRequested = nullptr;
        quitSignals.OnQuitRequested = nullptr;
        reporter = nullptr;
        shown.reset();
        EndRunNow(status);
    }
    return result;
}

} // namespace ui
