// How a "-x" run with nothing to transfer ends: a real process under a bare X
// server against the scripted server, which records every line it is sent. The
// run logs out as the options say (with "QUIT" unless quick disconnects are
// chosen) and ends with success, also when the server never answers the "QUIT".
#include "tests/support/ScriptedFtpServer.h"
#include "tests/support/XvfbServer.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const QString Program = QStringLiteral(OSTRAND_BINARY_DIR "/ui/ostrand");

// A server with one folder of two files; QuitRule answers "QUIT".
std::string Script(const std::string& QuitRule)
{
    return R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send":
         "-rw-r--r-- 1 u g 6 Jan 01 2020 one.txt\r\n-rw-r--r-- 1 u g 9 Jan 01 2020 two.txt\r\n"},
         "final": ["226 Done."]},
        )J" + QuitRule
           + "]}";
}

struct Ending {
    std::string Name;
    std::string QuitRule;
    std::string QuickDisconnect;
    bool QuitSent;
};

class UnattendedRunEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(UnattendedRunEnd, ARunWithNothingToTransferLogsOutAsTheOptionsSayAndSucceeds)
{
    std::string display;
    const pid_t xvfb = testsupport::StartXvfb(display);
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const fs::path folder = home.path().toStdString();
    fs::create_directories(folder / "run");
    fs::permissions(folder / "run", fs::perms::owner_all);
    std::ofstream(folder / "o.ini") << "[General]\nNotifyTransfers=0\n[Connection]\nShowManager=0\nPromptForPass=0\n"
                                       "UsePASVMode=1\nRetries=1\nTimeout=20\nQuickDisconnect="
                                    << GetParam().QuickDisconnect << "\n";
    auto server = testsupport::ScriptedFtpServer::start(Script(GetParam().QuitRule));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((folder / "run").string()));
    env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), QString::fromStdString(folder.string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((folder / "config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.start(Program, {QStringLiteral("-i"), QString::fromStdString((folder / "o.ini").string()), QStringLiteral("-n"),
                      QString::fromStdString((folder / "Sites.ini").string()), QStringLiteral("-c"),
                      QStringLiteral("127.0.0.1:%1").arg(server->port()), QStringLiteral("-u"),
                      QStringLiteral("someone"), QStringLiteral("-p"), QStringLiteral("secret"), QStringLiteral("-h"),
                      QStringLiteral("/w"), QStringLiteral("-x")});
    // Far above what the run needs: only a run that waits for ever reaches it.
    const bool ended = p.waitForStarted(20000) && p.waitForFinished(180000);
    if (!ended)
        p.kill();
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    const std::string errors = p.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << errors;
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << errors;

    const std::vector<std::string> lines = server->received(1);
    std::string sent;
    for (const std::string& line : lines)
        sent += line + "\n";
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(sent.find("LIST"), std::string::npos) << sent;
    EXPECT_EQ(lines.back() == "QUIT", GetParam().QuitSent) << sent;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, UnattendedRunEnd,
    ::testing::Values(
        Ending{"Answered", R"J({"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"})J", "0", true},
        // A server that takes the "QUIT" and never answers nor closes.
        Ending{"NeverAnswered", R"J({"match": "QUIT", "action": "stall"})J", "0", true},
        Ending{"QuickDisconnect", R"J({"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"})J", "1", false}),
    [](const ::testing::TestParamInfo<Ending>& Info) { return Info.param.Name; });

} // namespace
