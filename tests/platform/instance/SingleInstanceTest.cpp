// Two starts of a program with the same runtime folder, as separate processes.
#include "tests/platform/config/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using testing_support::TempFolder;

QString probePath()
{
    return QStringLiteral(OSTRAND_BINARY_DIR "/tests/platform/single_instance_probe");
}

// Starts the probe and waits for its first line.
std::unique_ptr<QProcess> startProbe(const TempFolder& folder, QByteArray* firstLine)
{
    auto p = std::make_unique<QProcess>();
    p->start(probePath(), {QString::fromStdString(folder.path().string())});
    EXPECT_TRUE(p->waitForStarted(30000));
    while (!p->canReadLine() && p->state() == QProcess::Running)
        p->waitForReadyRead(30000);
    *firstLine = p->readLine().trimmed();
    return p;
}

bool waitForLine(QProcess& p, const QByteArray& wanted)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        while (p.canReadLine()) {
            if (p.readLine().trimmed() == wanted)
                return true;
        }
        if (!p.waitForReadyRead(200) && p.state() != QProcess::Running)
            return false;
    }
    return false;
}

TEST(SingleInstance, ASecondStartActivatesTheFirstAndEndsWithCode1)
{
    TempFolder folder;
    QByteArray line;
    auto first = startProbe(folder, &line);
    ASSERT_EQ(line, "primary");

    QByteArray secondLine;
    auto second = startProbe(folder, &secondLine);
    EXPECT_EQ(secondLine, "another answered");
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_TRUE(waitForLine(*first, "activated"));

    // SIGTERM reaches the event loop as a quit request; the lock and socket go with it.
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    EXPECT_TRUE(waitForLine(*first, "quit 15"));
    ASSERT_TRUE(first->waitForFinished(30000));
    EXPECT_EQ(first->exitCode(), 0);

    auto third = startProbe(folder, &line);
    EXPECT_EQ(line, "primary");
    third->terminate();
    third->waitForFinished(5000);
}

TEST(SingleInstance, ACopyThatDiedNeverBlocksANewOne)
{
    TempFolder folder;
    QByteArray line;
    auto first = startProbe(folder, &line);
    ASSERT_EQ(line, "primary");
    first->kill();  // SIGKILL: the lock file and the socket file stay behind
    first->waitForFinished(5000);

    auto next = startProbe(folder, &line);
    EXPECT_EQ(line, "primary");
    next->terminate();
    next->waitForFinished(5000);
}

TEST(SingleInstance, AMissingRuntimeFolderSkipsTheCheck)
{
    TempFolder folder;
    QProcess p;
    p.start(probePath(), {QString::fromStdString((folder / "missing").string())});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.readAll().trimmed(), "skipped");
    EXPECT_EQ(p.exitCode(), 4);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
