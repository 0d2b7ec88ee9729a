#pragma once
// A main window in a temporary home: its own settings file (no site manager at
// the first activation, no password prompt), site list, layout file and log file,
// and every modal answered by the message seam.
#include "engine/core/EngineSettings.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/app/CommandLineConnection.h"
#include "ui/app/HostSide.h"
#include "ui/app/MainWindow.h"
#include "ui/model/PaneState.h"
#include "ui/model/SiteConnection.h"
#include "ui/views/HostView.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("OSTRAND_WRITABLE_DIR", home.path().toLocal8Bit());
        qunsetenv("OSTRAND_REGISTRY_FILE");
        engine::ConnectRetryCount = 1;
        engine::ConnectRetryDelay = 0;
        engine::SocketTimeOut = 10000;
        QFile ini(home.filePath(QStringLiteral("o.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nLogToFile=1\nLogFile=" + home.filePath(QStringLiteral("tabs.log")).toUtf8()
                  + "\nNotifyTransfers=0\n[Connection]\nShowManager=" + QByteArray(showManager ? "1" : "0")
                  + "\nPromptForPass=0\nUsePASVMode=1\n" + connectionSettings + "[Advanced]\nConfirmOverwrites=0\n");
        ini.close();
        if (!ownAnswerer)
            messages = std::make_unique<platform::ScriptedMessages>();
        ui::TMainWindowStart start;
        start.SettingsFile = home.filePath(QStringLiteral("o.ini")).toStdString();
        start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
        start.Arguments = arguments;
        start.AutomationMode = automationMode;
        if (beginEarly) {
            // As the program starts: the settings read once, the command line's
            // connection begun before the window is made.
            auto options = std::make_shared<ui::TOptions>();
            ui::ReadOptions(*options, start.SettingsFile, ui::TOptionsStart{automationMode, arguments});
            start.Options = options;
            start.BegunConnection = ui::BeginCommandLineConnection(arguments, *options, automationMode);
            begun = start.BegunConnection.get();
            if (beforeWindow)
                beforeWindow();
        }
        window = std::make_unique<ui::TfrmMain>(start);
        window->setWindowState(Qt::WindowNoState);
        window->resize(1100, 700);
        if (beforeShow)
            beforeShow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(0); // the first activation's posted work
    }
    void TearDown() override
    {
        window.reset();
        messages.reset();
        qunsetenv("OSTRAND_WRITABLE_DIR");
    }

    QTabWidget* HostTabs() const { return window->findChild<QTabWidget*>(QStringLiteral("pgctrlHost")); }
    QTabWidget* LocalTabs() const { return window->findChild<QTabWidget*>(QStringLiteral("pgctrlLocal")); }
    template <class T = QWidget>
    T* Find(const char* Name) const
    {
        return window->findChild<T*>(QLatin1String(Name));
    }
    ui::THostView* HostPane(int Index) const { return window->HostSide().ViewOfTab(Index); }
    // True once the pane has reported its log-in (among States, the window's host
    // state reports) and shows Rows rows with nothing running.
    static bool WaitForListing(const QSignalSpy& States, ui::THostView* Pane, int Rows)
    {
        return QTest::qWaitFor(
            [&] {
                bool loggedIn = false;
                for (const auto& s : States)
                    loggedIn |= s.at(1).toInt() == ui::usLoggedIn;
                return loggedIn && !Pane->Busy() && !Pane->BuildingList && Pane->RowCount() == Rows;
            },
            20000);
    }
    QString RegistryText() const
    {
        QFile f(home.filePath(QStringLiteral("registry.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString SaveScreenshot(const QString& Name) const
    {
        const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/mainwindow");
        QDir().mkpath(dir);
        const QString file = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
        window->grab().save(file);
        return file;
    }

    QTemporaryDir home;
    // Set before SetUp: the command line and whether the site manager opens at the first activation.
    std::vector<std::string> arguments;
    bool showManager = false;
    QByteArray connectionSettings;         // more lines of the settings file's [Connection] section
    bool ownAnswerer = false;              // the test installs its answerer itself; no script is made
    bool automationMode = false;           // the window is an automation client's chooser
    std::function<void()> beforeShow;      // run once the window is made, before it is shown
    bool beginEarly = false;               // the command line's connection begins before the window, as in the program
    std::function<void()> beforeWindow;    // with beginEarly: run once it has begun, before the window is made
    ui::TBegunConnection* begun = nullptr; // what beginEarly began (null: the run does not begin one)
    std::unique_ptr<platform::ScriptedMessages> messages;
    std::unique_ptr<ui::TfrmMain> window;
};

// The site record of a test server on loopback (anything with a port, a user and a
// password), without a firewall.
template <class TServer>
ui::TSiteConnection LoopbackSite(const TServer& Server)
{
    ui::TSiteConnection site;
    site.Host = "127.0.0.1";
    site.Port = Server.port;
    site.User = Server.user;
    site.Password = Server.password;
    site.UseFirewall = false;
    return site;
}
