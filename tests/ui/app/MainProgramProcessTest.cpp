// The main program as a process: one stand-alone copy per runtime folder (a second
// start brings the first forward and ends with 1), a copy started for an
// automation client serves the bus and never blocks, and SIGTERM closes with the layout saved,
// even when the settings cannot be written; settings files that are no plain files or far
// too large are left alone; a copy installed under a prefix finds its data there and
// writes nothing beside itself.
#include "InstallPrefix.h"
#include "tests/support/PrivateSessionBus.h"
#include "ui/services/AboutRules.h"

#include <QCoreApplication>
#include <QDate>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QImage>

#include <gtest/gtest.h>

#include <regex>

#include <csignal>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

const QString Program = QStringLiteral(OSTRAND_BINARY_DIR "/ui/ostrand");

class MainProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkdir(QStringLiteral("run"));
        QFile::setPermissions(RunDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No site manager at the first activation: nothing waits for a user.
        QFile ini(SettingsFile());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Connection]\nShowManager=0\n");
    }
    void TearDown() override
    {
        for (QProcess* p : started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }

    QString RunDir() const { return home.filePath(QStringLiteral("run")); }
    QString SettingsFile() const { return home.filePath(QStringLiteral("o.ini")); }

    using EnvironmentEdit = std::function<void(QProcessEnvironment&)>;

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RunDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigDir());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("OSTRAND_REGISTRY_FILE"));
        if (ownPlaces) {
            env.remove(QStringLiteral("OSTRAND_WRITABLE_DIR"));
            env.insert(QStringLiteral("HOME"), home.path());
        } else {
            env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
        }
        return env;
    }

    // Standard error is kept (read it with readAllStandardError) when CaptureErrors.
    QProcess* Start(QStringList Arguments = {}, const EnvironmentEdit& Edit = {}, bool CaptureErrors = false,
                    bool WithSettings = true)
    {
        auto* p = new QProcess;
        started.push_back(p);
        QProcessEnvironment env = Environment();
        if (Edit)
            Edit(env);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(CaptureErrors || captureErrors ? QProcess::SeparateChannels
                                                                : QProcess::ForwardedErrorChannel);
        if (childSetup)
            p->setChildProcessModifier(childSetup);
        if (ownPlaces) {
            QDir(home.path()).mkdir(QStringLiteral("elsewhere"));
            p->setWorkingDirectory(home.filePath(QStringLiteral("elsewhere")));
        }
        p->start(program,
                 (WithSettings && !ownPlaces ? QStringList{QStringLiteral("-i"), SettingsFile()} : QStringList{})
                     + Arguments);
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    // The per-user folder the program keeps its files in when it picks the places itself.
    QString ConfigDir() const { return home.filePath(QStringLiteral("config")); }
    QString OwnConfigFile(const QString& Name) const
    {
        return QDir(ConfigDir()).filePath(QStringLiteral("ostrand/") + Name);
    }

    // SIGTERM, then the end of the process: its exit code, or -1 when it did not end.
    int Terminate(QProcess* Process)
    {
        ::kill(Process->processId(), SIGTERM);
        if (!Process->waitForFinished(60000))
            return -1;
        return Process->exitStatus() == QProcess::NormalExit ? Process->exitCode() : -2;
    }

    // A second stand-alone start: its exit code, or -1 when it did not end in time.
    int SecondStartExitCode(int TimeoutMs, QByteArray* Errors = nullptr)
    {
        QProcess* second = Start({}, {}, Errors != nullptr);
        if (!second->waitForFinished(TimeoutMs))
            return -1;
        if (Errors)
            *Errors = second->readAllStandardError();
        return second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -2;
    }

    // The first copy is up when a second one is turned away: its event loop
    // answered the activation request, so its signal handling is in place too.
    bool WaitUntilServing()
    {
        // Its socket first, so the probe cannot win the lock from it.
        const QString socket = QDir(RunDir()).filePath(QStringLiteral("ostrand.socket"));
        return QTest::qWaitFor([&] { return QFile::exists(socket); }, 20000)
               && QTest::qWaitFor([&] { return SecondStartExitCode(30000) == 1; }, 60000);
    }

    QTemporaryDir home;
    std::vector<QProcess*> started;
    // How Start runs the program: which one, whether it picks its own places for
    // its files (no "-i", no folder forced), whether its standard error is kept
    // for the test, and what the child does before the program starts.
    QString program = Program;
    bool ownPlaces = false;
    bool captureErrors = false;
    std::function<void()> childSetup;
};

TEST_F(MainProgram, SecondStartActivatesTheFirstAndEndsWithOne)
{
    QProcess* first = Start({QStringLiteral("-d")}); // the diagnostic log notes the activation
    ASSERT_TRUE(WaitUntilServing());
    // It ends with 1 once the first copy has taken the activation (noted below);
    // how fast a program starts depends on how busy the machine is.
    QByteArray errors;
    EXPECT_EQ(SecondStartExitCode(30000, &errors), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
    // It says what it did.
    EXPECT_TRUE(errors.contains("ostrand: another copy is running; it was brought to the front\n"))
        << errors.constData();

    QFile debug(home.filePath(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debug.open(QIODevice::ReadOnly) && debug.readAll().contains("Activated by another start"); },
        30000));
}

// "-d" before "-?" switches the diagnostic log on before the usage is given (in a
// terminal without a display: printed, and the program ends).
TEST_F(MainProgram, DebugSwitchBeforeTheUsageSwitchStillSwitchesTheLog)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RunDir());
    env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.start(Program, {QStringLiteral("-d"), QStringLiteral("-?")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("/d - Activate Debug mode"));
    QFile debug(home.filePath(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly)) << "no diagnostic log was written";
    EXPECT_TRUE(debug.readAll().contains("Debug Mode On"));
}

TEST_F(MainProgram, AutomationCopyServesTheBusAndDoesNotBlockAStandAloneStart)
{
    testsupport::PrivateSessionBus bus;
    if (!bus.Running())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess* automation = Start({QStringLiteral("-AUTOMATION")});
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return names->isServiceRegistered(QStringLiteral("org.teluran.Ostrand")); }, 20000));
    EXPECT_EQ(automation->state(), QProcess::Running);
    QProcess* standAlone = Start();
    // The stand-alone copy runs and now holds the lock itself.
    ASSERT_TRUE(WaitUntilServing());
    EXPECT_EQ(standAlone->state(), QProcess::Running);
}

TEST_F(MainProgram, SigtermClosesAndSavesTheLayout)
{
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilServing());
    ::kill(first->processId(), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);

    QFile registry(home.filePath(QStringLiteral("registry.ini")));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly)) << "no layout file written";
    const QByteArray text = registry.readAll();
    EXPECT_TRUE(text.contains("[Software\\Teluran\\Kelvast\\Windows\\Main]")) << text.constData();
    EXPECT_TRUE(text.contains("State=")) << text.constData();
    EXPECT_TRUE(text.contains("LocalViewStyle=")) << text.constData();
    // The settings file was written back too (it keeps what it held).
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("ShowManager=0"));
}

TEST_F(MainProgram, AnExitWhenDoneRunIsNotSwallowedByARunningCopy)
{
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilServing());
    // "-x" with nothing to do: it runs by itself and ends with 0, the first copy stays.
    QProcess* run = Start({QStringLiteral("-x")}, {}, true);
    ASSERT_TRUE(run->waitForFinished(30000));
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run->exitCode(), 0);
    EXPECT_FALSE(run->readAllStandardError().contains("ostrand:"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Without a display the program says so on one line and ends with 3; the usage
// and the version need none.
TEST_F(MainProgram, WithoutADisplayOneLineAndStatusThree)
{
    const EnvironmentEdit noDisplay = [](QProcessEnvironment& env) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    };
    // A display named that has no server behind it: an X socket number nobody uses.
    int unused = 4000;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const EnvironmentEdit deadDisplay = [unused](QProcessEnvironment& env) {
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(unused));
    };
    struct Case {
        const char* what;
        EnvironmentEdit edit;
        QStringList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"no display", noDisplay, {}, "ostrand: no display (DISPLAY is not set)"},
        {"a -x run",
         noDisplay,
         {QStringLiteral("-c"), QStringLiteral("127.0.0.1:1"), QStringLiteral("-x")},
         "ostrand: no display (DISPLAY is not set)"},
        {"a display without a server", deadDisplay, {}, "ostrand: cannot open the display \":"},
    };
    for (const Case& c : cases) {
        QProcess* p = Start(c.arguments, c.edit, true);
        ASSERT_TRUE(p->waitForFinished(30000)) << c.what;
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(p->exitCode(), 3) << c.what;
        const QByteArray errors = p->readAllStandardError();
        EXPECT_EQ(errors.count('\n'), 1) << c.what << ": " << errors.constData();
        EXPECT_TRUE(errors.startsWith(c.expected)) << c.what << ": " << errors.constData();
        EXPECT_TRUE(errors.contains("xvfb-run")) << c.what << ": " << errors.constData();
    }

    for (const QStringList& words : {QStringList{QStringLiteral("-?")}, QStringList{QStringLiteral("--help")},
                                     QStringList{QStringLiteral("-h")}, QStringList{QStringLiteral("--version")}}) {
        QProcess* p = Start(words, noDisplay, true, false);
        ASSERT_TRUE(p->waitForFinished(30000)) << words.join(' ').toStdString();
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << words.join(' ').toStdString();
        const QByteArray out = p->readAllStandardOutput();
        EXPECT_TRUE(out.startsWith(words.first() == QLatin1String("--version") ? "ostrand " : "")) << out.constData();
        EXPECT_GT(out.count('\n'), words.first() == QLatin1String("--version") ? 0 : 10) << out.constData();
        EXPECT_TRUE(p->readAllStandardError().isEmpty());
    }
}

// `--version` names the version the About box shows.
TEST_F(MainProgram, VersionIsTheAboutBoxVersion)
{
    QProcess* p = Start({QStringLiteral("--version")}, {}, true, false);
    ASSERT_TRUE(p->waitForFinished(30000));
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    const QString aboutLine = ui::VersionLine(QDate(2026, 3, 9));
    const QString aboutVersion = aboutLine.section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(aboutLine.left(aboutLine.indexOf(QLatin1String(" - "))), QStringLiteral("Version ") + aboutVersion);
    EXPECT_EQ(out, QStringLiteral("ostrand %1\n").arg(aboutVersion));
}

TEST_F(MainProgram, RegistrationWordsWriteAndRemoveTheActivationFile)
{
    const QString service = home.filePath(QStringLiteral("data/dbus-1/services/org.teluran.Ostrand.service"));
    QProcess* reg = Start({QStringLiteral("-REGSERVER")});
    ASSERT_TRUE(reg->waitForFinished(30000));
    EXPECT_EQ(reg->exitCode(), 0);
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ostrand"));
    file.close();
    QProcess* unreg = Start({QStringLiteral("/unregserver")});
    ASSERT_TRUE(unreg->waitForFinished(30000));
    EXPECT_EQ(unreg->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(service));
}

// A registration that cannot write says why: the system's reason, not only the file.
TEST_F(MainProgram, RegistrationThatCannotWriteGivesTheSystemsReason)
{
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("data")));
    QFile blocker(home.filePath(QStringLiteral("data/dbus-1")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
    blocker.close();
    QProcess* reg = Start({QStringLiteral("-REGSERVER")}, {}, true);
    ASSERT_TRUE(reg->waitForFinished(30000));
    EXPECT_EQ(reg->exitCode(), 2);
    const std::string errors = reg->readAllStandardError().toStdString();
    EXPECT_TRUE(std::regex_search(errors, std::regex("^ostrand: Unable to write to .*/data/dbus-1/services/"
                                                     "org\\.teluran\\.Ostrand\\.service(\\.tmp)?: "
                                                     "(Not a directory|File exists)\n$")))
        << errors;
}

TEST_F(MainProgram, RegistrationNamesTheRunningProgramNotTheWayItWasCalled)
{
    // Found on PATH through a link, run from another folder: argv[0] is only "ostrand".
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(Program, home.filePath(QStringLiteral("bin/ostrand"))));
    QProcess reg;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("PATH"), home.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
    reg.setProcessEnvironment(env);
    reg.setWorkingDirectory(home.filePath(QStringLiteral("elsewhere")));
    reg.setProcessChannelMode(QProcess::ForwardedChannels);
    reg.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec ostrand -REGSERVER")});
    ASSERT_TRUE(reg.waitForFinished(10000));
    EXPECT_EQ(reg.exitCode(), 0);
    QFile file(home.filePath(QStringLiteral("data/dbus-1/services/org.teluran.Ostrand.service")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QByteArray real = QFileInfo(Program).canonicalFilePath().toLocal8Bit();
    EXPECT_TRUE(text.contains("\nExec=" + real + " -AUTOMATION\n")) << text.constData() << " not " << real.constData();
}

// The hidden copy a client drives: every refusal is an error at once (never a
// box), a huge call from another peer leaves it serving, and it ends with its client.
TEST_F(MainProgram, AutomationCopyAnswersAtOnceAndOutlivesAHugeCallFromAnotherPeer)
{
    testsupport::PrivateSessionBus bus;
    if (!bus.Running())
        GTEST_SKIP() << "no dbus-daemon";
    const QString name = QStringLiteral("org.teluran.Ostrand");
    const QString path = QStringLiteral("/org/teluran/Ostrand");
    QProcess* automation = Start({QStringLiteral("-AUTOMATION")}, {}, true);
    {
        // By address: the bus library keeps the first session bus address it read.
        const QString address = QString::fromUtf8(bus.Address());
        QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("c1"));
        QDBusConnection other = QDBusConnection::connectToBus(address, QStringLiteral("o1"));
        ASSERT_TRUE(client.isConnected()) << client.lastError().message().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.interface()->isServiceRegistered(name); }, 20000))
            << automation->readAllStandardError().constData();
        const QDBusMessage created =
            client.call(QDBusMessage::createMethodCall(name, path, QStringLiteral("org.teluran.Ostrand.Lifetime"),
                                                       QStringLiteral("Create")),
                        QDBus::Block, 10000);
        ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
        const QString server = created.service();

        auto call = [&](QDBusConnection& bus, const QString& iface, const QString& member, const QVariantList& args) {
            QDBusMessage m = QDBusMessage::createMethodCall(server, path, iface, member);
            m.setArguments(args);
            return bus.call(m, QDBus::Block, 10000);
        };
        const QString main = QStringLiteral("org.teluran.Ostrand");
        const QString props = QStringLiteral("org.freedesktop.DBus.Properties");

        QFile local(home.filePath(QStringLiteral("up.txt")));
        ASSERT_TRUE(local.open(QIODevice::WriteOnly));
        local.write("data\n");
        local.close();
        struct Case {
            const char* what;
            QString iface, member;
            QVariantList args;
        };
        const Case cases[] = {
            {"Upload", main, QStringLiteral("Upload"), {local.fileName(), QStringLiteral("up\r\nDELE x")}},
            {"CurrentFolder",
             props,
             QStringLiteral("Set"),
             {main, QStringLiteral("CurrentFolder"), QVariant::fromValue(QDBusVariant(QStringLiteral("/a\nb")))}},
            {"CreateFolder", main, QStringLiteral("CreateFolder"), {QStringLiteral("new\nfolder")}},
            {"RenameItem", main, QStringLiteral("RenameItem"), {0, QStringLiteral("x\ry")}},
            {"ConnectTo",
             main,
             QStringLiteral("ConnectTo"),
             {QStringLiteral("127.0.0.1"), 21, QStringLiteral("u\nSITE x"), QStringLiteral("p"), QString(), QString()}},
        };
        for (const Case& c : cases) {
            const QDBusMessage reply = call(client, c.iface, c.member, c.args);
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.what;
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.teluran.Ostrand.Error.Unexpected")) << c.what;
            EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("line break")))
                << c.what << ": " << reply.errorMessage().toStdString();
        }

        // Another peer: introspection and Peer answer it, members do not.
        EXPECT_EQ(
            call(other, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {}).type(),
            QDBusMessage::ReplyMessage);
        EXPECT_EQ(call(other, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {}).type(),
                  QDBusMessage::ReplyMessage);
        EXPECT_EQ(call(other, main, QStringLiteral("ItemCount"), {}).errorName(),
                  QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));

        // About 70 MB in one call from the other peer; then the client is served again.
        QDBusMessage huge = QDBusMessage::createMethodCall(server, path, main, QStringLiteral("CreateFolder"));
        huge.setArguments({QString(70 * 1024 * 1024, QLatin1Char('x'))});
        EXPECT_EQ(other.call(huge, QDBus::Block, 60000).errorName(),
                  QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        const QDBusMessage after = call(client, main, QStringLiteral("ItemCount"), {});
        EXPECT_NE(after.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
        EXPECT_TRUE(after.type() == QDBusMessage::ReplyMessage || after.type() == QDBusMessage::ErrorMessage);
        const QDBusMessage ping = call(client, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {});
        EXPECT_EQ(ping.type(), QDBusMessage::ReplyMessage) << ping.errorMessage().toStdString();
        EXPECT_EQ(automation->state(), QProcess::Running);
    }
    // The client goes: so does the process.
    QDBusConnection::disconnectFromBus(QStringLiteral("c1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("o1"));
    ASSERT_TRUE(automation->waitForFinished(20000));
    EXPECT_EQ(automation->exitStatus(), QProcess::NormalExit);
    const QByteArray errors = automation->readAllStandardError();
    EXPECT_FALSE(errors.contains("QSocketNotifier")) << errors.constData();
}

// The highest resident memory of a running process, in MB (0 when unknown).
long PeakMegabytes(qint64 Pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong() / 1024;
    return 0;
}

QStringList FolderEntries(const QString& Path)
{
    return QDir(Path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A settings file that is a FIFO, a link to /dev/zero or 100 MB of lines is not
// read: the window comes up with the defaults, says so once on standard error,
// and the file is left as it is when the program ends.
TEST_F(MainProgram, SettingsFilesThatAreNotReadLeaveTheDefaults)
{
    ownPlaces = true;
    captureErrors = true;
    const QString ini = OwnConfigFile(QStringLiteral("ostrand.ini"));
    const QString registry = OwnConfigFile(QStringLiteral("registry.ini"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).path()));
    const QByteArray hundredMegabytes = [] {
        QByteArray lines;
        lines.reserve(100 * 1024 * 1024 + 64);
        while (lines.size() < 100 * 1024 * 1024)
            lines += "[Connection]\nShowManager=0\n";
        return lines;
    }();

    enum class Kind { Fifo, DevZero, Huge };
    for (const Kind kind : {Kind::Fifo, Kind::DevZero, Kind::Huge}) {
        SCOPED_TRACE(int(kind));
        QFile::remove(ini);
        QFile::remove(registry);
        switch (kind) {
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
            ASSERT_EQ(::mkfifo(QFile::encodeName(registry).constData(), 0600), 0);
            break;
        case Kind::DevZero:
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), ini));
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), registry));
            break;
        case Kind::Huge: {
            QFile file(ini);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(hundredMegabytes), hundredMegabytes.size());
            break;
        }
        }
        const QFileInfo before(ini);

        // Named with "/i", so that a settings file beside the build's program cannot stand in for it.
        QProcess* copy = Start({QStringLiteral("-i"), ini});
        ASSERT_TRUE(WaitUntilServing()) << "the window did not come up";
        const long peak = PeakMegabytes(copy->processId());
        RecordProperty("peak_mb_" + std::to_string(int(kind)), std::to_string(peak));
        std::printf("settings file kind %d: peak resident memory %ld MB\n", int(kind), peak);
        EXPECT_LT(peak, 1024) << "the settings file was taken into memory";
        EXPECT_EQ(Terminate(copy), 0);

        const QString errors = QString::fromLocal8Bit(copy->readAllStandardError());
        const QString told = ini + QStringLiteral(" was not read (");
        EXPECT_EQ(errors.count(told), 1) << errors.toStdString();
        if (kind != Kind::Huge) {
            EXPECT_EQ(errors.count(registry + QStringLiteral(" was not read (not a regular file)")), 1)
                << errors.toStdString();
        }
        EXPECT_FALSE(errors.contains(QStringLiteral("Unable to write"))) << errors.toStdString();

        const QFileInfo after(ini);
        switch (kind) {
        case Kind::Fifo:
            EXPECT_EQ(QFileInfo(ini).isFile(), false);
            EXPECT_TRUE(std::filesystem::is_fifo(QFile::encodeName(ini).toStdString()));
            break;
        case Kind::DevZero:
            EXPECT_EQ(after.symLinkTarget(), QStringLiteral("/dev/zero"));
            break;
        case Kind::Huge:
            EXPECT_EQ(after.size(), hundredMegabytes.size());
            EXPECT_EQ(after.lastModified(), before.lastModified());
            break;
        }
    }
}

// When the settings file cannot be written, SIGTERM still ends the program at once:
// the failure goes to standard error, and no box waits for an answer.
TEST_F(MainProgram, SigtermEndsTheProgramWhenTheSettingsCannotBeWritten)
{
    captureErrors = true;
    // No file of the program may grow beyond a few bytes: a write that fails even for root.
    childSetup = [] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    QProcess* copy = Start();
    ASSERT_TRUE(WaitUntilServing());
    EXPECT_EQ(Terminate(copy), 0) << "the program did not end after SIGTERM";
    const QString errors = QString::fromLocal8Bit(copy->readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("Unable to write to ") + SettingsFile() + QStringLiteral(": ")))
        << errors.toStdString();
    QFile ini(SettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Connection]\nShowManager=0\n"));
}

// Installed under a prefix and run from another folder, the program finds its help
// and other files in <prefix>/share/ostrand and keeps what it writes in the
// per-user folder: nothing is written beside it.
TEST_F(MainProgram, AnInstalledCopyReadsItsDataAndWritesNothingBesideItself)
{
    const QString prefix = home.filePath(QStringLiteral("prefix"));
    const QString installError = testsupport::InstallBuildInto(prefix);
    ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();
    const QDir data(prefix + QStringLiteral("/share/ostrand"));
    for (const char* name :
         {"help/Wendrow/index.html", "help/Wendrow/topics.txt", "help/Viri95/index.html", "help/Viri95/topics.txt",
          "Activity.ftp", "welcome.html", "drovane.grf", "adv/adv.txt", "adv/adv1.gif"})
        EXPECT_TRUE(QFileInfo(data.filePath(QLatin1String(name))).isFile()) << name;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString icon = prefix + QStringLiteral("/share/icons/hicolor/%1x%1/apps/ostrand.png").arg(size);
        const QImage image(icon);
        EXPECT_EQ(image.size(), QSize(size, size)) << icon.toStdString();
    }
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/ostrand.svg")).isFile());

    const QString bin = prefix + QStringLiteral("/bin");
    const QStringList installed = FolderEntries(bin);
    program = bin + QStringLiteral("/ostrand");
    ownPlaces = true;
    QDir().mkpath(QFileInfo(OwnConfigFile(QStringLiteral("ostrand.ini"))).path());
    QFile ini(OwnConfigFile(QStringLiteral("ostrand.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Connection]\nShowManager=0\n");
    ini.close();

    QProcess* copy = Start({QStringLiteral("-d")});
    ASSERT_TRUE(WaitUntilServing());
    EXPECT_EQ(Terminate(copy), 0);

    EXPECT_EQ(FolderEntries(bin), installed);
    EXPECT_TRUE(FolderEntries(home.filePath(QStringLiteral("elsewhere"))).isEmpty());
    QFile debug(OwnConfigFile(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly)) << "no diagnostic log in the per-user folder";
    const QByteArray lines = debug.readAll();
    EXPECT_TRUE(lines.contains("Data folder: " + QFileInfo(data.path()).absoluteFilePath().toUtf8() + "\n")
                || lines.contains("Data folder: " + QFileInfo(data.path()).absoluteFilePath().toUtf8() + "\r\n"))
        << lines.constData();
    EXPECT_TRUE(QFileInfo::exists(OwnConfigFile(QStringLiteral("registry.ini"))));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("ShowManager=0"));
}

} // namespace
