// The main program as a process: one stand-alone copy per runtime folder (a second
// start brings the first forward and ends with 1), a copy started for an
// automation client serves the bus and never blocks, and SIGTERM closes with the layout saved.
#include "tests/support/PrivateSessionBus.h"

#include <QCoreApplication>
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

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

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
        env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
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
        p->setProcessChannelMode(CaptureErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        p->start(Program, (WithSettings ? QStringList{QStringLiteral("-i"), SettingsFile()} : QStringList{})
                              + Arguments);
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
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
    EXPECT_TRUE(errors.contains("ostrand: another copy is running; it was brought to the front\n")) << errors.constData();

    QFile debug(home.filePath(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return debug.open(QIODevice::ReadOnly) && debug.readAll().contains("Activated by another start");
    }, 30000));
}

TEST_F(MainProgram, AutomationCopyServesTheBusAndDoesNotBlockAStandAloneStart)
{
    testsupport::PrivateSessionBus bus;
    if (!bus.Running())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess* automation = Start({QStringLiteral("-AUTOMATION")});
    QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(QTest::qWaitFor([&] { return names->isServiceRegistered(QStringLiteral("org.teluran.Ostrand")); },
                                20000));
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
        {"a -x run", noDisplay, {QStringLiteral("-c"), QStringLiteral("127.0.0.1:1"), QStringLiteral("-x")},
         "ostrand: no display (DISPLAY is not set)"},
        {"a display without a server", deadDisplay, {},
         "ostrand: cannot open the display \":"},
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
        const QDBusMessage created = client.call(
            QDBusMessage::createMethodCall(name, path, QStringLiteral("org.teluran.Ostrand.Lifetime"),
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
            {"CurrentFolder", props, QStringLiteral("Set"),
             {main, QStringLiteral("CurrentFolder"), QVariant::fromValue(QDBusVariant(QStringLiteral("/a\nb")))}},
            {"CreateFolder", main, QStringLiteral("CreateFolder"), {QStringLiteral("new\nfolder")}},
            {"RenameItem", main, QStringLiteral("RenameItem"), {0, QStringLiteral("x\ry")}},
            {"ConnectTo", main, QStringLiteral("ConnectTo"),
             {QStringLiteral("127.0.0.1"), 21, QStringLiteral("u\nSITE x"), QStringLiteral("p"), QString(), QString()}},
        };
        for (const Case& c : cases) {
            const QDBusMessage reply = call(client, c.iface, c.member, c.args);
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.what;
            EXPECT_EQ(reply.errorName(), QStringLiteral("org.teluran.Ostrand.Error.Unexpected")) << c.what;
            EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("line break"))) << c.what << ": "
                                                                                     << reply.errorMessage().toStdString();
        }

        // Another peer: introspection and Peer answer it, members do not.
        EXPECT_EQ(call(other, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"), {})
                      .type(),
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

} // namespace
