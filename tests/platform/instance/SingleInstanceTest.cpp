// Two starts of a program with the same runtime folder, as separate processes.
#include "tests/platform/config/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testsupport::TempFolder;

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
    first->kill(); // SIGKILL: the lock file and the socket file stay behind
    first->waitForFinished(5000);

    auto next = startProbe(folder, &line);
    EXPECT_EQ(line, "primary");
    next->terminate();
    next->waitForFinished(5000);
}

TEST(SingleInstance, OnlyTheUserReachesTheSocketAndOtherTextActivatesNothing)
{
    TempFolder folder;
    QByteArray line;
    auto first = startProbe(folder, &line);
    ASSERT_EQ(line, "primary");
    const std::string socketPath = (folder / "probe.socket").string();
    struct stat st {};
    ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // Nothing else is left beside the lock and the socket.
    EXPECT_EQ(QDir(QString::fromStdString(folder.path().string()))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System | QDir::Hidden),
              QStringList({QStringLiteral("probe.lock"), QStringLiteral("probe.socket")}));

    // A line that is not the request, then one too long, get no answer and bring nothing forward.
    for (const QByteArray& text : {QByteArray("hello\n"), QByteArray(200, 'a')}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, text.constData(), static_cast<std::size_t>(text.size()), MSG_NOSIGNAL), text.size());
        char answer[16];
        EXPECT_LE(::recv(fd, answer, sizeof answer, 0), 0); // closed without a word
        ::close(fd);
    }
    // The holder still answers a real request, which is the only activation it reports.
    QByteArray secondLine;
    auto second = startProbe(folder, &secondLine);
    EXPECT_EQ(secondLine, "another answered");
    ASSERT_TRUE(second->waitForFinished(30000));
    first->terminate();
    ASSERT_TRUE(first->waitForFinished(30000));
    const QList<QByteArray> lines = first->readAll().split('\n');
    EXPECT_EQ(lines.count("activated"), 1);
    // The socket file goes with its holder.
    EXPECT_NE(::access(socketPath.c_str(), F_OK), 0);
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
