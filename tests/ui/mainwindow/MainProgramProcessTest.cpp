// The main program as a process: one stand-alone copy per runtime folder (a second
// start brings the first forward and ends with 1), a copy started for an
// automation client serves the bus and never blocks, and SIGTERM closes with the layout saved.
#include "tests/support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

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

    QProcess* Start(QStringList Arguments = {})
    {
        auto* p = new QProcess;
        started.push_back(p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RunDir());
        env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(Program, QStringList{QStringLiteral("-i"), SettingsFile()} + Arguments);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // A second stand-alone start: its exit code, or -1 when it did not end in time.
    int SecondStartExitCode(int TimeoutMs)
    {
        QProcess* second = Start();
        if (!second->waitForFinished(TimeoutMs))
            return -1;
        return second->exitStatus() == QProcess::NormalExit ? second->exitCode() : -2;
    }

    // The first copy is up when a second one is turned away: its event loop
    // answered the activation request, so its signal handling is in place too.
    bool WaitUntilServing()
    {
        // Its socket first, so the probe cannot win the lock from it.
        const QString socket = QDir(RunDir()).filePath(QStringLiteral("ostrand.socket"));
        return QTest::qWaitFor([&] { return QFile::exists(socket); }, 20000)
               && QTest::qWaitFor([&] { return SecondStartExitCode(5000) == 1; }, 20000);
    }

    QTemporaryDir home;
    std::vector<QProcess*> started;
};

TEST_F(MainProgram, SecondStartActivatesTheFirstAndEndsWithOne)
{
    QProcess* first = Start({QStringLiteral("-d")}); // the diagnostic log notes the activation
    ASSERT_TRUE(WaitUntilServing());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(SecondStartExitCode(5000), 1);
    EXPECT_LT(clock.elapsed(), 2000) << "the second start took " << clock.elapsed() << " ms";
    EXPECT_EQ(first->state(), QProcess::Running);

    QFile debug(home.filePath(QStringLiteral("Debug.txt")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return debug.open(QIODevice::ReadOnly) && debug.readAll().contains("Activated by another start");
    }, 5000));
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
    ASSERT_TRUE(first->waitForFinished(10000));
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

TEST_F(MainProgram, RegistrationWordsWriteAndRemoveTheActivationFile)
{
    const QString service = home.filePath(QStringLiteral("data/dbus-1/services/org.teluran.Ostrand.service"));
    QProcess* reg = Start({QStringLiteral("-REGSERVER")});
    ASSERT_TRUE(reg->waitForFinished(10000));
    EXPECT_EQ(reg->exitCode(), 0);
    QFile file(service);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ostrand"));
    file.close();
    QProcess* unreg = Start({QStringLiteral("/unregserver")});
    ASSERT_TRUE(unreg->waitForFinished(10000));
    EXPECT_EQ(unreg->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(service));
}

} // namespace
