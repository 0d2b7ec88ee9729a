// Transfers named on the command line, driven from outside: the program is
// started against pyftpdlib with "-r" or "-s" and "-x", and ends by itself once
// its transfers have ended, with 0 when every one ended done and 2 otherwise.
#include "tests/support/FtpServerFixture.h"
#include "tests/support/ProcessRunFiles.h"
#include "tests/support/ScriptedFtpServer.h"
#include "tests/support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

const QString Program = QStringLiteral(OSTRAND_BINARY_DIR "/ui/ostrand");

std::string Pattern(size_t Size)
{
    std::string s(Size, '\0');
    for (size_t i = 0; i < Size; ++i)
        s[i] = char((i * 7 + i / 251) & 0xff);
    return s;
}

class CommandLineTransfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(home.isValid());
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        fs::create_directories(server->root() / "sub");
        std::ofstream(server->root() / "big.bin", std::ios::binary) << big;
        std::ofstream(server->root() / "sub" / "b.txt") << "in a subfolder\n";
        std::ofstream(server->root() / "empty.txt");
        QDir(home.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(Path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(home.path()).mkpath(QStringLiteral("local"));
        QFile ini(Path("o.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Binary transfers: every file, text ones too, arrives byte for byte.
        // One connection attempt: a run whose server does not answer ends soon.
        ini.write("[General]\nNotifyTransfers=0\n[Connection]\nShowManager=0\nPromptForPass=0\nUsePASVMode=1\n"
                  "Retries=1\nRetryDelay=1\n"
                  "TransferMode=2\n"
                  "[Advanced]\nConfirmOverwrites=0\n");
    }

    QString Path(const char* Name) const { return home.filePath(QLatin1String(Name)); }
    fs::path Local() const { return fs::path(Path("local").toStdString()); }

    // Runs the program to its end: its exit code, or -1 when it did not end in time.
    // Host: "-c" value; empty leaves "-c" out.
    int Run(const QStringList& Arguments, const QString& EnvPassword = {}, const QString& Host = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (!display.empty()) {
            // A bare X server: no window manager ever activates the window.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("run"));
        env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
        env.remove(QStringLiteral("OSTRAND_PASSWORD"));
        if (!EnvPassword.isEmpty())
            env.insert(QStringLiteral("OSTRAND_PASSWORD"), EnvPassword);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        QStringList common{
            QStringLiteral("-i"), Path("o.ini"),
            QStringLiteral("-n"), Path("Sites.ini"),
            QStringLiteral("-c"), Host.isEmpty() ? QStringLiteral("127.0.0.1:%1").arg(server->port()) : Host,
            QStringLiteral("-u"), QString::fromStdString(server->user()),
            QStringLiteral("-h"), QStringLiteral("/"),
            QStringLiteral("-l"), Path("local"),
            QStringLiteral("-x")};
        if (Host == QLatin1String("none"))
            common.remove(4, 2);
        p.start(Program, common + Arguments);
        const bool ended = p.waitForStarted(10000) && p.waitForFinished(60000);
        errors = p.readAllStandardError().toStdString();
        std::fputs(errors.c_str(), stderr);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }

    QStringList Password(const std::string& Text) const { return {QStringLiteral("-p"), QString::fromStdString(Text)}; }

    // The lines of the last run's standard error that the program itself wrote.
    std::vector<std::string> ReportLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(errors);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ostrand: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    const std::string big = Pattern(300 * 1024 + 17);
    std::string display; // empty: offscreen
    std::string errors;  // the last run's standard error
    QTemporaryDir home;
    std::unique_ptr<RealFtpServer> server;
};

TEST_F(CommandLineTransfers, NamedDownloadsArriveIntactAndTheRunEndsWithZero)
{
    // A 0-byte file among them: its progress never divides by its size.
    ASSERT_EQ(Run(Password(server->password())
                  + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin;sub/b.txt;empty.txt")}),
              0)
        << server->log();
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    EXPECT_EQ(Bytes(Local() / "b.txt"), "in a subfolder\n");
    ASSERT_TRUE(fs::exists(Local() / "empty.txt"));
    EXPECT_EQ(fs::file_size(Local() / "empty.txt"), 0u);
    // No date was known for these items: the files keep the time they were written.
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(Local() / "big.bin");
    EXPECT_LT(std::chrono::duration_cast<std::chrono::hours>(age).count(), 1);
}

TEST_F(CommandLineTransfers, AnIPv6AddressInBracketsConnectsAndDownloads)
{
    if (const std::string why = RealFtpServer::NoIPv6LoopbackReason(); !why.empty())
        GTEST_SKIP() << why;
    server = RealFtpServer::startOnIPv6Loopback();
    std::ofstream(server->root() / "big.bin", std::ios::binary) << big;
    // Listings and files travel on extended passive (EPSV) connections over IPv6,
    // and on extended active (EPRT) ones with passive mode off.
    for (const char* passive : {"1", "0"}) {
        SCOPED_TRACE(std::string("UsePASVMode=") + passive);
        QFile ini(Path("o.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[General]\nNotifyTransfers=0\n[Connection]\nShowManager=0\nPromptForPass=0\n"
                             "Retries=1\nRetryDelay=1\nTransferMode=2\nUsePASVMode=")
                  + passive + "\n[Advanced]\nConfirmOverwrites=0\n");
        ini.close();
        fs::remove(Local() / "big.bin");
        ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin")}, {},
                      QStringLiteral("[::1]:%1").arg(server->port())),
                  0)
            << server->log();
        EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    }
}

TEST_F(CommandLineTransfers, WildcardNamesAreSelectedAfterTheListingAndDownloaded)
{
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("*.bin")}), 0)
        << server->log();
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    EXPECT_FALSE(fs::exists(Local() / "empty.txt"));
}

TEST_F(CommandLineTransfers, TheRunsEndStillWritesTheSettingsAndAppendsTheHostTabsLog)
{
    // What the window does on its way out: the settings file is written in full
    // and the host tab's log is appended to the log file when the tab goes.
    const std::string logFile = Path("session.log").toStdString();
    {
        QFile ini(Path("o.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        text.replace("[General]\n", QByteArray::fromStdString("[General]\nLogToFile=1\nLogFile=" + logFile + "\n"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("*.bin")}), 0)
        << server->log();
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    const std::string log = Bytes(logFile);
    EXPECT_NE(log.find("RETR"), std::string::npos) << log;
    EXPECT_NE(log.find("226"), std::string::npos) << log;
    // Keys the run's own file did not have are there after it.
    const std::string settings = Bytes(Path("o.ini").toStdString());
    EXPECT_NE(settings.find("ShowToolTips="), std::string::npos) << settings;
    EXPECT_NE(settings.find("LogFile=" + logFile), std::string::npos) << settings;
}

TEST_F(CommandLineTransfers, NamedUploadsArriveIntact)
{
    std::ofstream(Local() / "up.bin", std::ios::binary) << big;
    std::ofstream(Local() / "note.txt") << "sent from the command line\n";
    // One path with its folder, one taken from the local folder.
    const QString paths = Path("local") + QStringLiteral("/up.bin;note.txt");
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-s"), paths}), 0) << server->log();
    EXPECT_EQ(Bytes(server->root() / "up.bin"), big);
    EXPECT_EQ(Bytes(server->root() / "note.txt"), "sent from the command line\n");
    EXPECT_TRUE(ReportLines().empty()) << errors;
}

TEST_F(CommandLineTransfers, ANamedFileThatCannotBeReadFailsTheRun)
{
    std::ofstream(Local() / "a.txt") << "here\n";
    fs::create_directories(Local() / "folder");
    for (const char* missing : {"missing.txt", "folder"}) {
        SCOPED_TRACE(missing);
        fs::remove(server->root() / "a.txt");
        // The files that can be read still go; the run ends with the failure code and names the file.
        EXPECT_EQ(Run(Password(server->password())
                      + QStringList{QStringLiteral("-s"), QStringLiteral("a.txt;") + QLatin1String(missing)}),
                  2)
            << server->log();
        EXPECT_EQ(Bytes(server->root() / "a.txt"), "here\n");
        EXPECT_FALSE(fs::exists(server->root() / missing));
        const std::vector<std::string> lines = ReportLines();
        ASSERT_EQ(lines.size(), 2u) << errors;
        EXPECT_EQ(lines[0].rfind("ostrand: \"" + (Local() / missing).string() + "\" failed: ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "ostrand: 1 failed, 1 done");
    }
}

TEST_F(CommandLineTransfers, ManyFilesInFoldersAllArriveBeforeTheRunEnds)
{
    // Files end one after another, many in each round of the event loop: the run
    // ends only after the last of them, every one intact, with nothing to report.
    std::map<fs::path, std::string> sent;
    for (int f = 0; f < 3; ++f) {
        const fs::path folder = fs::path("many" + std::to_string(f));
        fs::create_directories(server->root() / folder);
        for (int i = 0; i < 70; ++i) {
            const fs::path name = folder / ("n" + std::to_string(i) + ".dat");
            std::string content = Pattern(size_t(1 + (i * 397 + f * 31) % 5000));
            content += name.string();
            std::ofstream(server->root() / name, std::ios::binary) << content;
            sent[name] = content;
        }
    }
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("*")}), 0)
        << server->log();
    EXPECT_TRUE(ReportLines().empty()) << errors;
    for (const auto& [name, content] : sent)
        ASSERT_EQ(Bytes(Local() / name), content) << name;
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
}

// The queue runs while the walk lists folders: with a few files in each folder it
// runs dry before the walk has listed the next one. The run ends only after the
// last folder's files.
TEST_F(CommandLineTransfers, AQueueThatRunsDryBetweenTheWalksFoldersDoesNotEndTheRun)
{
    std::map<fs::path, std::string> sent;
    for (int f = 0; f < 4; ++f) {
        const fs::path folder = fs::path("few" + std::to_string(f));
        fs::create_directories(server->root() / folder);
        for (int i = 0; i < 2; ++i) {
            const fs::path name = folder / ("f" + std::to_string(i) + ".dat");
            sent[name] = Pattern(size_t(100 + f * 10 + i)) + name.string();
            std::ofstream(server->root() / name, std::ios::binary) << sent[name];
        }
    }
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("*")}), 0)
        << server->log();
    EXPECT_TRUE(ReportLines().empty()) << errors;
    for (const auto& [name, content] : sent)
        EXPECT_EQ(Bytes(Local() / name), content) << name;
    EXPECT_EQ(Bytes(Local() / "sub" / "b.txt"), "in a subfolder\n");
}

TEST_F(CommandLineTransfers, PasswordDecidesTheExitCode)
{
    struct Case {
        const char* Name;
        bool OnCommandLine;
        bool Right;
        int ExitCode;
    };
    for (const Case& c :
         {Case{"wrong password", true, false, 2}, Case{"password from the environment", false, true, 0}}) {
        SCOPED_TRACE(c.Name);
        fs::remove(Local() / "big.bin");
        const std::string password = c.Right ? server->password() : "not-" + server->password();
        const QStringList arguments = (c.OnCommandLine ? Password(password) : QStringList{})
                                      + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin")};
        EXPECT_EQ(Run(arguments, c.OnCommandLine ? QString() : QString::fromStdString(password)), c.ExitCode)
            << server->log();
        EXPECT_EQ(fs::exists(Local() / "big.bin") && Bytes(Local() / "big.bin") == big, c.Right);
    }
}

TEST_F(CommandLineTransfers, ARunWithNothingToTransferEndsToo)
{
    // A port where nothing listens: the connection fails before anything is queued.
    const int closedPort = testsupport::ClosedLoopbackPort();
    struct Case {
        const char* Name;
        QStringList Arguments;
        bool RightPassword;
        QString Host;
        int ExitCode;
    };
    const Case cases[] = {
        {"no host named", {}, true, QStringLiteral("none"), 0},
        {"only a host to show", {}, true, {}, 0},
        {"a pattern that matches nothing", {QStringLiteral("-r"), QStringLiteral("*.none")}, true, {}, 0},
        {"a pattern and a wrong password", {QStringLiteral("-r"), QStringLiteral("*.bin")}, false, {}, 2},
        {"a host that does not answer", {}, true, QStringLiteral("127.0.0.1:%1").arg(closedPort), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string password = c.RightPassword ? server->password() : "not-" + server->password();
        EXPECT_EQ(Run(Password(password) + c.Arguments, {}, c.Host), c.ExitCode) << server->log();
    }
    EXPECT_FALSE(fs::exists(Local() / "big.bin"));
}

TEST_F(CommandLineTransfers, TheAccountGivenWithDashAIsSentWhenTheServerAsksForOne)
{
    // A server that wants an account after the password: the host pane's own
    // connection and the download's connection both answer with the "-a" one.
    auto account = testsupport::ScriptedFtpServer::start(R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER alice$", "reply": ["331 Password."]},
        {"match": "PASS hostsecret$", "reply": ["332 Account needed."]},
        {"match": "ACCT acct-7$", "reply": ["230 Logged in."]},
        {"match": "ACCT", "reply": ["530 Wrong account."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Listing."],
         "data": {"send": "-rw-r--r-- 1 u g 5 Jan 01 2020 f.txt\r\n"}, "final": ["226 Done."]},
        {"match": "RETR f.txt", "reply": ["150 Sending."], "data": {"send": "hello"}, "final": ["226 Done."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}]})J");
    const QStringList login{QStringLiteral("-u"),         QStringLiteral("alice"), QStringLiteral("-p"),
                            QStringLiteral("hostsecret"), QStringLiteral("-a"),    QStringLiteral("acct-7")};
    EXPECT_EQ(Run(login + QStringList{QStringLiteral("-r"), QStringLiteral("*.txt")}, {},
                  QStringLiteral("127.0.0.1:%1").arg(account->port())),
              0);
    EXPECT_EQ(Bytes(Local() / "f.txt"), "hello");
    int accounts = 0;
    for (const std::string& line : account->received()) {
        EXPECT_NE(line, "ACCT ") << "an empty account was sent";
        accounts += line == "ACCT acct-7";
    }
    EXPECT_GE(accounts, 1);
}

TEST_F(CommandLineTransfers, FailedTransfersAreReportedOneLineEachThenASummary)
{
    ASSERT_EQ(Run(Password(server->password())
                  + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin;missing.bin;sub/gone.txt")}),
              2)
        << server->log();
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    const std::vector<std::string> lines = ReportLines();
    ASSERT_EQ(lines.size(), 3u) << errors;
    EXPECT_EQ(lines[0].rfind("ostrand: \"/missing.bin\" failed: 550", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("ostrand: \"/sub/gone.txt\" failed: 550", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "ostrand: 2 failed, 1 done");

    // A host that refuses the log-in: its line names the host.
    ASSERT_EQ(Run(Password("not-" + server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("*.bin")}),
              2);
    const std::vector<std::string> refused = ReportLines();
    ASSERT_EQ(refused.size(), 2u) << errors;
    EXPECT_EQ(refused[0].rfind("ostrand: \"127.0.0.1\" failed: ", 0), 0u) << refused[0];
    EXPECT_EQ(refused[1], "ostrand: 1 failed, 0 done");

    // Nothing on success.
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin")}), 0);
    EXPECT_TRUE(ReportLines().empty()) << errors;
}

// Under an X server with no window manager the window is never activated: the
// command line still runs once the window shows, and the run ends by itself.
TEST_F(CommandLineTransfers, UnderABareXServerDownloadsAndUploadsRunAndEnd)
{
    const pid_t xvfb = testsupport::StartXvfb(display);
    if (display.empty())
        GTEST_SKIP() << "no Xvfb";
    struct StopXvfb {
        pid_t pid;
        ~StopXvfb()
        {
            if (pid > 0) {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } stop{xvfb};

    ASSERT_EQ(
        Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("big.bin;sub/b.txt")}), 0)
        << server->log();
    EXPECT_EQ(Bytes(Local() / "big.bin"), big);
    EXPECT_EQ(Bytes(Local() / "b.txt"), "in a subfolder\n");

    std::ofstream(Local() / "up.bin", std::ios::binary) << big;
    ASSERT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-s"), QStringLiteral("up.bin")}), 0)
        << server->log();
    EXPECT_EQ(Bytes(server->root() / "up.bin"), big);

    // A failed download still ends the run, with the failure's status.
    EXPECT_EQ(Run(Password(server->password()) + QStringList{QStringLiteral("-r"), QStringLiteral("missing.bin")}), 2);
}

} // namespace
