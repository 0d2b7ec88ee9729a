// Runs with nobody at the screen: each case is a real "-x" process under an X
// server with no window manager, as a script or a cron job starts it, against
// pyftpdlib (or the scripted server for what pyftpdlib will not do). No case may
// wait at a box: each ends with the status and the standard-error lines the
// README gives, and the files on disk are what those lines say.
#include "tests/support/FtpServerFixture.h"
#include "tests/support/ProcessRunFiles.h"
#include "tests/support/ScriptedFtpServer.h"
#include "tests/support/XvfbServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include <csignal>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::Bytes;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

// Absolute path of the built program, fixed at build time by the OSTRAND_BINARY_DIR macro; every
// case starts this one executable.
const QString Program = QStringLiteral(OSTRAND_BINARY_DIR "/ui/ostrand");

// Makes the parent folders first, so a case can name a file several folders deep that does not
// exist yet; an existing file is truncated and replaced, and binary mode writes the text byte for
// byte with no line-end conversion.
void Write(const fs::path& Path, const std::string& Text)
{
    fs::create_directories(Path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the next step reads the file or starts a process that will.
    std::ofstream(Path, std::ios::binary) << Text;
}

// Settings as [Section] -> key -> value.
using Settings = std::map<std::string, std::map<std::string, std::string>>;

// One process to start and what it must leave behind. The cases below fill it by position, so the
// fields' order (Name, Arguments, Changes, Environment, Prepare, Status, Lines, Check) is part of
// every brace list; moving a field shifts every case.
struct RunCase {
    std::string Name;
    // The command line after "-i" and "-n". In it "{local}" stands for the case's
    // own local folder, "{host}" for pyftpdlib's "127.0.0.1:port", "{user}" and
    // "{password}" for its log-in, "{scripted}" for the scripted server's address,
    // "{closed}" for an address where nothing listens.
    QStringList Arguments;
    // Merged over IniText's base values: a key named here replaces the base value of the same
    // section and key, and a key the base lacks is added.
    Settings Changes; // over the base settings
    // Put in after the fixed variables and after OSTRAND_PASSWORD is removed, so a case can
    // override either, or give the password back.
    std::map<QString, QString> Environment;
    // Called with the case's local folder before the process starts, to place the files the run is
    // to meet; empty for most cases.
    std::function<void(const fs::path& Local)> Prepare;
    // The exit code expected. EndCase reports -1 for a run that did not end in time and -2 for one
    // that did not exit normally, so neither can ever equal an expected 0 or 2.
    int Status = 0;
    // The program's lines on standard error, in order, each a regular expression
    // of the whole line.
    std::vector<std::string> Lines;
    // Called after the run has ended, with the same local folder, to check what is on disk.
    std::function<void(const fs::path& Local)> Check;
};

// A QStringList from words, with "{...}" left for the runner.
QStringList Words(std::initializer_list<const char*> List)
{
    // Each word is taken as UTF-8; no placeholder is replaced here, only later in StartCase.
    QStringList words;
    for (const char* w : List)
        words << QString::fromUtf8(w);
    return words;
}

// Each test gets its own Xvfb display, a fresh temporary home that holds one folder per case, and
// a pyftpdlib server with a fixed tree of files; all three end with the test.
class UnattendedRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The FTP server is checked before Xvfb starts, so a skipped test starts nothing that
        // TearDown would have to stop.
        const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
        if (!why.empty())
            GTEST_SKIP() << why;
        // StartXvfb fills in display and returns the server's pid; an empty display means no X
        // server could be had, and the test is skipped.
        xvfb = testsupport::StartXvfb(display);
        if (display.empty())
            GTEST_SKIP() << "no Xvfb";
        // The temporary folder is made when the fixture is built; if that failed, no case folder
        // could be made below it.
        ASSERT_TRUE(home.isValid());
        // The sizes written here (40000 bytes of 'a', 30000 of 'b') are the sizes and contents the
        // checks below compare against, byte for byte.
        server = RealFtpServer::start(ServerKind::Pyftpdlib);
        const fs::path root = server->root();
        Write(root / "a.bin", std::string(40000, 'a'));
        Write(root / "b.bin", std::string(30000, 'b'));
        Write(root / "d1" / "same.bin", "the same file\n");
        Write(root / "small" / "one.txt", "one\n");
        Write(root / "small" / "two.txt", "two\n");
        fs::path deep = root / "deep";
        // Seventy nested folders l1/l2/.../l70, each with an f.txt holding its level number:
        // deeper than the 64 levels the deep-tree case expects the walk to stop at.
        for (int level = 1; level <= 70; ++level) {
            deep /= "l" + std::to_string(level);
            Write(deep / "f.txt", std::to_string(level));
        }
    }

    // Only Xvfb needs stopping by hand; the server and the temporary home go with their own
    // destructors. The pid > 0 check matters: xvfb stays -1 when SetUp skipped early, and kill(-1)
    // would signal every process the test may signal. waitpid reaps the child so none is left
    // behind.
    void TearDown() override
    {
        if (xvfb > 0) {
            ::kill(xvfb, SIGTERM);
            ::waitpid(xvfb, nullptr, 0);
        }
    }

    // Writes the settings file a run reads with -i. The base turns off notices, the site manager
    // and the password prompt, and sets passive mode and one retry after one second. Since
    // std::map is ordered, sections come out as Advanced, Connection, General, each with its keys
    // sorted: Changes of {Advanced: {ConfirmOverwrites: 1}} gives
    // "[Advanced]\nConfirmOverwrites=1\n[Connection]\n..." with the rest of the base unchanged.
    std::string IniText(const Settings& Changes) const
    {
        Settings all{{"General", {{"NotifyTransfers", "0"}}},
                     {"Connection",
                      {{"ShowManager", "0"},
                       {"PromptForPass", "0"},
                       {"UsePASVMode", "1"},
                       {"Retries", "1"},
                       {"RetryDelay", "1"},
                       {"TransferMode", "2"}}},
                     {"Advanced", {{"ConfirmOverwrites", "0"}}}};
        // operator[] makes any missing section or key, so a case can add keys that the base does
        // not hold, such as TryToResume or Timeout.
        for (const auto& [section, keys] : Changes)
            for (const auto& [key, value] : keys)
                all[section][key] = value;
        std::string text;
        for (const auto& [section, keys] : all) {
            text += "[" + section + "]\n";
            for (const auto& [key, value] : keys)
                text += key + "=" + value + "\n";
        }
        return text;
    }

    // What one ended run gave: its status, the lines that start with "ostrand: ", and the whole of
    // standard error for failure messages.
    struct Outcome {
        // -2 when the process ended but did not exit normally, such as by a signal.
        int Status = -1; // -1: did not end within the limit
        std::vector<std::string> Lines;
        std::string Errors;
    };

    // Starts case Index as its own process, in a folder of its own.
    std::unique_ptr<QProcess> StartCase(size_t Index, const RunCase& c, const QString& Scripted)
    {
        // A port where nothing listens, taken for each case and put where a case writes
        // "{closed}".
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(testsupport::ClosedLoopbackPort());
        const fs::path folder = CaseFolder(Index);
        // Both calls are no-ops on folders that already exist, so a test may make and fill
        // caseN/local before calling this.
        fs::create_directories(folder / "local");
        fs::create_directories(folder / "run");
        // Owner-only access, 0700, which the XDG base-directory rules ask of a runtime folder; Qt
        // warns about a runtime folder with other permissions.
        fs::permissions(folder / "run", fs::perms::owner_all);
        Write(folder / "o.ini", IniText(c.Changes));
        // Runs after the folders and the settings exist and before the start, so the run meets
        // exactly the files Prepare left.
        if (c.Prepare)
            c.Prepare(folder / "local");
        // Starts from the test's own environment so PATH and the rest stay; xcb and the fixture's
        // DISPLAY send any window the program opens to this test's Xvfb and never to a real
        // screen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        // The runtime, writable, config and data folders all lie in the case's own folder, so
        // cases running side by side share no settings or state.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((folder / "run").string()));
        env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), QString::fromStdString(folder.string()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((folder / "config").string()));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
        // A password in the test runner's own environment would otherwise answer the cases about a
        // missing password; a case gives one back with its Environment.
        env.remove(QStringLiteral("OSTRAND_PASSWORD"));
        for (const auto& [name, value] : c.Environment)
            env.insert(name, value);
        // -i and -n come first, so every run reads its own settings and site file.
        QStringList arguments{QStringLiteral("-i"), QString::fromStdString((folder / "o.ini").string()),
                              QStringLiteral("-n"), QString::fromStdString((folder / "Sites.ini").string())};
        for (QString a : c.Arguments) {
            a.replace(QLatin1String("{local}"), QString::fromStdString((folder / "local").string()));
            a.replace(QLatin1String("{host}"), QStringLiteral("127.0.0.1:%1").arg(server->port()));
            a.replace(QLatin1String("{user}"), QString::fromStdString(server->user()));
            a.replace(QLatin1String("{password}"), QString::fromStdString(server->password()));
            a.replace(QLatin1String("{scripted}"), Scripted);
            a.replace(QLatin1String("{closed}"), closed);
            arguments << a;
        }
        // The caller owns the process; QProcess's destructor kills one still running, so an
        // unwaited run does not outlive the test.
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(folder.string()));
        p->start(Program, arguments);
        return p;
    }

    // Waits for a started case's end and reads its report.
    static Outcome EndCase(QProcess& p)
    {
        // Waits up to 20 s for the start and 180 s for the end; a failed start also leaves ended
        // false, and the run reports -1.
        Outcome o;
        // Far above what any case needs: only a run that waits for ever reaches it.
        const bool ended = p.waitForStarted(20000) && p.waitForFinished(180000);
        if (!ended) {
            // Killed and then waited for, so that what the run wrote to standard error before it
            // was stopped can still be read.
            p.kill();
            p.waitForFinished(5000);
        }
        o.Errors = p.readAllStandardError().toStdString();
        // A normal exit gives its code (0 or 2 here), a signal or crash gives -2, and no end in
        // time gives -1, whatever exit code QProcess holds.
        o.Status = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        std::istringstream in(o.Errors);
        // Only the program's own lines count; Qt warnings and other output stay in Errors, for the
        // messages, but cannot break a count.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("ostrand: ", 0) == 0)
                o.Lines.push_back(line);
        return o;
    }

    // Runs every case as its own process, a few at a time, each in a folder of its own.
    std::vector<Outcome> RunAll(const std::vector<RunCase>& Cases, const QString& Scripted = {})
    {
        // Cases run in batches of six: a batch is started, each of its runs is waited for in turn,
        // and only then does the next batch start, so no more than six run at once. With 20 cases
        // the batches are 0-5, 6-11, 12-17 and 18-19. outcomes[i] always belongs to Cases[i].
        std::vector<Outcome> outcomes(Cases.size());
        constexpr size_t AtOnce = 6;
        for (size_t first = 0; first < Cases.size(); first += AtOnce) {
            // The batch's processes are destroyed at the end of each pass, after every one of them
            // has been waited for.
            std::vector<std::unique_ptr<QProcess>> running;
            for (size_t i = first; i < std::min(Cases.size(), first + AtOnce); ++i)
                running.push_back(StartCase(i, Cases[i], Scripted));
            for (size_t k = 0; k < running.size(); ++k)
                outcomes[first + k] = EndCase(*running[k]);
        }
        return outcomes;
    }

    // Outcomes must be as long as Cases, as RunAll returns them. Each case's status and full
    // standard error are printed whether it passes or not, so a log shows every run.
    void CheckAll(const std::vector<RunCase>& Cases, const std::vector<Outcome>& Outcomes)
    {
        for (size_t i = 0; i < Cases.size(); ++i) {
            const RunCase& c = Cases[i];
            const Outcome& o = Outcomes[i];
            SCOPED_TRACE(c.Name);
            std::fprintf(stderr, "-- %s: status %d\n%s", c.Name.c_str(), o.Status, o.Errors.c_str());
            EXPECT_EQ(o.Status, c.Status) << o.Errors;
            // The count is checked on its own; the loop then compares only the lines both have, so
            // a missing or extra line gives a count failure beside any mismatches, without reading
            // past either list.
            EXPECT_EQ(o.Lines.size(), c.Lines.size()) << o.Errors;
            for (size_t l = 0; l < std::min(o.Lines.size(), c.Lines.size()); ++l)
                EXPECT_TRUE(std::regex_match(o.Lines[l], std::regex(c.Lines[l])))
                    << "line " << l << ": " << o.Lines[l] << "\nexpected: " << c.Lines[l];
            // The folder is found again from the index, so Check sees the same local folder that
            // Prepare filled and the run wrote into.
            if (c.Check)
                c.Check(CaseFolder(i) / "local");
        }
    }

    // The folder comes from the case's index alone: cases at the same index in two RunAll calls of
    // one test share a folder, and a test that calls StartCase with 0 and 1 uses case0 and case1.
    fs::path CaseFolder(size_t Index) const
    {
        return fs::path(home.path().toStdString()) / ("case" + std::to_string(Index));
    }

    // Filled by StartXvfb in SetUp; empty means no display.
    std::string display;
    // -1 until Xvfb is started, which TearDown tests before signalling.
    pid_t xvfb = -1;
    QTemporaryDir home;
    std::unique_ptr<RealFtpServer> server;
};

// The log-in to pyftpdlib shared by most cases; each appends its own -r, -s or -h words after it.
const QStringList Login = Words({"-c", "{host}", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x"});
// The last line of a run that had a failure; the regular expression allows any two counts.
const std::string Summary = "ostrand: (\\d+) failed, (\\d+) done";

// The questions a run meets, and the values it cannot use or does not have.
TEST_F(UnattendedRuns, NoBoxWaitsAndEachQuestionIsAnsweredWithoutLoss)
{
    // keepsA expects the local a.bin to be unchanged as localA; hasA writes 50000 bytes, more than
    // the server's 40000-byte a.bin, so it is no part of it.
    const std::string localA = "here before\n";
    const auto keepsA = [localA](const fs::path& Local) { EXPECT_TRUE(Bytes(Local / "a.bin") == localA); };
    const auto hasA = [](const fs::path& Local) { Write(Local / "a.bin", std::string(50000, 'x')); };
    // The streamed message is evaluated only when the check fails, that is when the folder holds
    // at least one entry, so dereferencing the iterator always has an entry to name.
    const auto nothing = [](const fs::path& Local) {
        EXPECT_TRUE(fs::is_empty(Local)) << "files arrived: " << fs::directory_iterator(Local)->path();
    };
    // A file named with -r is named in its line as given, with no leading slash; one matched by a
    // wildcard is named by its path on the server.
    const std::string kept = "ostrand: \"a\\.bin\" failed: a file of that name is there already and was kept: .*";
    // refusal('u') gives "ostrand: the value of -u holds a line break or NUL character; nothing
    // was done".
    const auto refusal = [](char Letter) {
        return std::string("ostrand: the value of -") + Letter
               + " holds a line break or NUL character; nothing was done";
    };
    // The first case, traced: the local a.bin is 12 bytes of localA plus 50000 of 'x', longer than
    // the server's 40000, with ConfirmOverwrites=1 and nobody to answer; the run keeps it, exits 2
    // with the kept line and "1 failed, 0 done", and the file is byte for byte as it was.
    const std::vector<RunCase> cases = {
        {"a named file that is there already is kept",
         Login + Words({"-r", "a.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "1"}}}},
         {},
         [&](const fs::path& L) { Write(L / "a.bin", localA + std::string(50000, 'x')); },
         2,
         {kept, "ostrand: 1 failed, 0 done"},
         [&](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == localA + std::string(50000, 'x')); }},
        {"a file matched by a wildcard that is there already is kept",
         Login + Words({"-r", "*.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "1"}}}},
         {},
         hasA,
         2,
         {"ostrand: \"/a\\.bin\" failed: a file of that name is there already and was kept: .*",
          "ostrand: 1 failed, 1 done"},
         [](const fs::path& L) {
             // The file that was there stays the 50000 bytes of 'x' while b.bin, which was not
             // there, still arrives in full, so one kept file does not stop the rest.
             EXPECT_TRUE(Bytes(L / "a.bin") == std::string(50000, 'x'));
             EXPECT_TRUE(Bytes(L / "b.bin") == std::string(30000, 'b'));
         }},
        {"a shorter file is neither resumed nor replaced",
         Login + Words({"-r", "a.*"}),
         {},
         {},
         [&](const fs::path& L) { Write(L / "a.bin", localA); },
         2,
         {"ostrand: \"/a\\.bin\" failed: a part of it is there already and was kept: .*", "ostrand: 1 failed, 0 done"},
         keepsA},
        {"the settings' answers are followed: replace without asking, never resume",
         Login + Words({"-r", "a.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "0"}, {"TryToResume", "0"}}}},
         {},
         [&](const fs::path& L) { Write(L / "a.bin", localA); },
         0,
         {},
         [](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == std::string(40000, 'a')); }},
        {"a file named twice arrives once; the second is a failure",
         Login + Words({"-r", "d1/same.bin;d1/same.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"same\\.bin\" is already in the transfer queue", "ostrand: 1 failed, 1 done"},
         [](const fs::path& L) { EXPECT_EQ(Bytes(L / "same.bin"), "the same file\n"); }},
        {"the notice of completed transfers does not keep the process",
         Login + Words({"-r", "a.bin;b.bin"}),
         {{"General", {{"NotifyTransfers", "1"}}}},
         {},
         {},
         0,
         {},
         [](const fs::path& L) {
             // Both files arrive whole and the run ends with status 0, although NotifyTransfers=1
             // is set.
             EXPECT_TRUE(Bytes(L / "a.bin") == std::string(40000, 'a'));
             EXPECT_TRUE(Bytes(L / "b.bin") == std::string(30000, 'b'));
         }},
        {"a line break in -r",
         Login + QStringList{QStringLiteral("-r"), QStringLiteral("a.bin\nb.bin")},
         {},
         {},
         {},
         2,
         {refusal('r')},
         nothing},
        {"a line break in -h with a wildcard",
         Login + QStringList{QStringLiteral("-h"), QStringLiteral("/w\n/x"), QStringLiteral("-r"), QStringLiteral("*")},
         {},
         {},
         {},
         2,
         {refusal('h')},
         nothing},
        {"a line break in -u",
         Words({"-c", "{host}", "-p", "{password}", "-l", "{local}", "-x", "-r", "a.bin"})
             + QStringList{QStringLiteral("-u"), QStringLiteral("us\ner")},
         {},
         {},
         {},
         2,
         {refusal('u')},
         nothing},
        {"a line break in -p",
         Words({"-c", "{host}", "-u", "{user}", "-l", "{local}", "-x", "-r", "a.bin"})
             + QStringList{QStringLiteral("-p"), QStringLiteral("pa\rss")},
         {},
         {},
         {},
         2,
         {refusal('p')},
         nothing},
        {"a line break in -a",
         Login
             + QStringList{QStringLiteral("-a"), QStringLiteral("ac\nct"), QStringLiteral("-r"),
                           QStringLiteral("a.bin")},
         {},
         {},
         {},
         2,
         {refusal('a')},
         nothing},
        {"a line break in a file to send",
         Login + QStringList{QStringLiteral("-s"), QStringLiteral("up\n.txt")},
         {},
         {},
         [](const fs::path& L) { Write(L / "up\n.txt", "x"); },
         2,
         {refusal('s')},
         {}},
        {"a line break in the environment's password",
         Words({"-c", "{host}", "-u", "{user}", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {{QStringLiteral("OSTRAND_PASSWORD"), QStringLiteral("pa\nss")}},
         {},
         2,
         {"ostrand: OSTRAND_PASSWORD holds a line break or NUL character; nothing was done"},
         nothing},
        {"no password while the settings would ask for one",
         Words({"-c", "{host}", "-u", "someone", "-l", "{local}", "-x", "-r", "a.bin"}),
         {{"Connection", {{"PromptForPass", "1"}}}},
         {},
         {},
         2,
         {"ostrand: no password for someone at 127\\.0\\.0\\.1: give it with -p or in OSTRAND_PASSWORD .*"},
         nothing},
        {"files named without a host",
         Words({"-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "a.bin"}),
         {{"Connection", {{"ShowManager", "1"}}}},
         {},
         {},
         2,
         {"ostrand: no host to transfer with: name it with -c; nothing was done"},
         nothing},
        {"an empty host, with the site manager on",
         Words({"-c", "", "-l", "{local}", "-x", "-r", "a.bin"}),
         {{"Connection", {{"ShowManager", "1"}}}},
         {},
         {},
         2,
         {"ostrand: -c names no host; nothing was done"},
         nothing},
        {"an empty host, with the site manager off",
         Words({"-c", "", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: -c names no host; nothing was done"},
         nothing},
        {"no host and nothing to do, with the site manager on",
         Words({"-x"}),
         {{"Connection", {{"ShowManager", "1"}}}},
         {},
         {},
         2,
         {"ostrand: no host named with -c, and nobody is there to choose one in the site manager .*"},
         {}},
        {"no host and nothing to do, with the site manager off", Words({"-x"}), {}, {}, {}, 0, {}, {}},
        // A port that cannot be used is refused, never taken for 21 (nor a URL read as a host).
        {"a port out of range",
         Words({"-c", "127.0.0.1:99999", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: the port in -c must be a number from 1 to 65535, not \"99999\"; nothing was done"},
         nothing},
        {"a port that is no number",
         Words({"-c", "127.0.0.1:abc", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "*.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: the port in -c must be a number from 1 to 65535, not \"abc\"; nothing was done"},
         nothing},
        {"a port 0 after an IPv6 address",
         Words({"-c", "[::1]:0", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x"}),
         {},
         {},
         {},
         2,
         {"ostrand: the port in -c must be a number from 1 to 65535, not \"0\"; nothing was done"},
         nothing},
        {"a URL",
         Words({"-c", "ftp://{host}/", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: -c takes a host and an optional port \\(HOST\\[:PORT\\]\\), not the address "
          "\"ftp://127\\.0\\.0\\.1:\\d+/\"; nothing was done"},
         nothing},
    };
    // Every case runs first, in batches of six; only then are they checked, in order.
    CheckAll(cases, RunAll(cases));
}

// What a run was asked for and did not do is never a success, and each failure
// names its file (or folder, or host) and the server's reply or the system's error.
TEST_F(UnattendedRuns, WorkNotDoneIsReportedWithItsReason)
{
    // Fails with the name of a file or folder that arrived; the message is built only when the
    // folder is not empty.
    const auto nothing = [](const fs::path& Local) {
        EXPECT_TRUE(fs::is_empty(Local)) << "files arrived: " << fs::directory_iterator(Local)->path();
    };
    // 300 characters, longer than the 255 bytes most Linux file systems allow in one name; the
    // expected failure is a 550 reply that says too long.
    const std::string longName(300, 'n');
    const std::vector<RunCase> cases = {
        {"a host folder that is not there",
         Login + Words({"-h", "/nonexistent", "-r", "*"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/nonexistent\" failed: 550 .*", "ostrand: 1 failed, 0 done"},
         nothing},
        {"a local folder that is not there is made",
         Words({"-c", "{host}", "-u", "{user}", "-p", "{password}", "-l", "{local}/missing/dir", "-x", "-h", "/small",
                "-r", "*"}),
         {},
         {},
         {},
         0,
         {},
         [](const fs::path& L) {
             // Both files land in the folder the run made, two levels below the case's local
             // folder.
             EXPECT_EQ(Bytes(L / "missing" / "dir" / "one.txt"), "one\n");
             EXPECT_EQ(Bytes(L / "missing" / "dir" / "two.txt"), "two\n");
         }},
        {"a local folder that cannot be made",
         Words({"-c", "{host}", "-u", "{user}", "-p", "{password}", "-l", "{local}/file/dir", "-x", "-h", "/small",
                "-r", "*"}),
         {},
         {},
         [](const fs::path& L) { Write(L / "file", "a file, not a folder"); },
         2,
         {"ostrand: \".*/local/file/dir\" failed: .*; nothing was done"},
         [](const fs::path& L) { EXPECT_FALSE(fs::exists(L / "one.txt")); }},
        {"a tree deeper than the walk goes",
         Login + Words({"-h", "/deep", "-r", "*"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/deep(/l\\d+)+\" failed: it is more than 64 folders deep; the download goes no deeper",
          "ostrand: 1 failed, \\d+ done"},
         [](const fs::path& L) {
             // Follows l1, l2, ... for as long as the next level holds its f.txt: if l1 through
             // l63 arrived, levels ends at 63. The walk must stop before 70 and not far short of
             // the 64 that the line names.
             fs::path level = L;
             int levels = 0;
             while (fs::exists(level / ("l" + std::to_string(levels + 1)) / "f.txt"))
                 level /= "l" + std::to_string(++levels);
             EXPECT_GE(levels, 60);
             EXPECT_LT(levels, 70);
         }},
        {"an unreachable host with files named",
         Words({"-c", "{closed}", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"127\\.0\\.0\\.1\" failed: .*[Cc]onnection refused.*",
          "ostrand: \"a\\.bin\" failed: not transferred: could not log in to 127\\.0\\.0\\.1",
          "ostrand: 2 failed, 0 done"},
         nothing},
        {"an unreachable host with a wildcard",
         Words({"-c", "{closed}", "-u", "{user}", "-p", "{password}", "-l", "{local}", "-x", "-r", "*"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"127\\.0\\.0\\.1\" failed: .*[Cc]onnection refused.*", "ostrand: 1 failed, 0 done"},
         nothing},
        {"a name longer than the local file system takes",
         Login + QStringList{QStringLiteral("-r"), QString::fromStdString(longName)},
         {},
         {},
         {},
         2,
         {"ostrand: \"" + longName + "\" failed: 550 .*[Tt]oo long.*", "ostrand: 1 failed, 0 done"},
         nothing},
        // Root writes into any folder of its own: a folder of the kernel's refuses it too.
        {"a local folder that cannot be written",
         Words({"-c", "{host}", "-u", "{user}", "-p", "{password}", "-x", "-r", "a.bin", "-l"})
             + QStringList{geteuid() == 0 ? QStringLiteral("/sys") : QStringLiteral("{local}/ro")},
         {},
         {},
         [](const fs::path& L) {
             // Read and enter only, so an ordinary user cannot write into it; root can, so a root
             // run is pointed at /sys instead.
             fs::create_directories(L / "ro");
             fs::permissions(L / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         },
         2,
         {"ostrand: \"a\\.bin\" failed: .*[Pp]ermission denied.*", "ostrand: 1 failed, 0 done"},
         [](const fs::path& L) {
             // Write access is given back so the temporary home can be removed; the folder exists
             // whether or not the run used it, since Prepare always makes it.
             fs::permissions(L / "ro", fs::perms::owner_all);
             EXPECT_FALSE(fs::exists(L / "ro" / "a.bin"));
             EXPECT_FALSE(fs::exists("/sys/a.bin"));
         }},
    };
    CheckAll(cases, RunAll(cases));
}

// What no real server does: a passive port nobody listens on, an upload the
// server resets. The reason is the system's error or the server's reply.
// A run into a full disk (a small file system mounted for the test): the large file
// that meets it is fetched once and fails; the files after it fail with the system's
// reason, only those the connection had been given already being fetched; none leaves
// an empty file, and each comes from its own folder (the start folder holds the same
// names).
TEST_F(UnattendedRuns, AFullLocalDiskFailsEachFileOnceWithItsReason)
{
    // The local folder of case 0 is made now, before RunAll, so the file system is mounted over
    // the very folder the run will write into.
    const fs::path local = CaseFolder(0) / "local";
    fs::create_directories(local);
    // A 2 MiB tmpfs; mounting needs privileges the test may not have, and the test is then
    // skipped.
    if (::mount("tmpfs", local.c_str(), "tmpfs", 0, "size=2m") != 0)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(errno);
    // The guard unmounts when the test's scope ends, even after a failed assertion; MNT_DETACH
    // lets the unmount go ahead even if something still holds the mount.
    struct Unmount {
        fs::path At;
        ~Unmount() { ::umount2(At.c_str(), MNT_DETACH); }
    } unmount{local};
    const fs::path root = server->root();
    // 3 << 20 is 3145728 bytes, more than the 2 MiB file system can hold. The start folder gets
    // files of the same names but different contents, so a file fetched from the wrong folder
    // would show in its bytes.
    Write(root / "bulk" / "big.bin", std::string(3 << 20, 'g'));
    Write(root / "big.bin", "the start folder's");
    QStringList names{QStringLiteral("bulk/big.bin")};
    std::vector<std::string> lines{"ostrand: \"bulk/big\\.bin\" failed: .*"};
    // Sixteen small files, s10.txt to s25.txt, 3000 bytes each; starting at 10 keeps every name
    // two digits long. Each must fail with the system's text for ENOSPC.
    constexpr int Small = 16;
    for (int i = 0; i < Small; ++i) {
        const std::string name = "s" + std::to_string(10 + i) + ".txt";
        Write(root / "bulk" / name, std::string(3000, 's'));
        Write(root / name, "the start folder's");
        names << QString::fromStdString("bulk/" + name);
        lines.push_back("ostrand: \"bulk/s" + std::to_string(10 + i) + "\\.txt\" failed: .*" + std::strerror(ENOSPC)
                        + ".*");
    }
    // One line for big.bin and one for each small file: "17 failed, 0 done".
    lines.push_back("ostrand: " + std::to_string(Small + 1) + " failed, 0 done");
    const std::vector<RunCase> cases = {
        {"a full local disk",
         Login + QStringList{QStringLiteral("-r"), names.join(QLatin1Char(';'))},
         {},
         {},
         {},
         2,
         lines,
         [&](const fs::path& L) {
             // The part left must be non-empty, shorter than the whole 3 MiB and all 'g', which
             // shows that it came from bulk/ and not from the start folder.
             const std::string part = Bytes(L / "big.bin");
             EXPECT_TRUE(!part.empty() && part.size() < (3u << 20) && part.find_first_not_of('g') == std::string::npos)
                 << part.size() << " bytes of big.bin";
             // No small file may be left behind, not even an empty one.
             for (int i = 0; i < Small; ++i)
                 EXPECT_FALSE(fs::exists(L / ("s" + std::to_string(10 + i) + ".txt"))) << "an empty file was left";
         }}};
    CheckAll(cases, RunAll(cases));
    // What the server sent, by its own log.
    std::istringstream log(server->log());
    int big = 0, small = 0;
    for (std::string line; std::getline(log, line);) {
        if (line.find("RETR ") == std::string::npos)
            continue;
        EXPECT_NE(line.find("RETR " + (root / "bulk").string() + "/"), std::string::npos) << line;
        // Counts by name: big.bin fetched exactly once, and at most 8 of the 16 small files
        // fetched at all.
        big += line.find("big.bin") != std::string::npos;
        small += line.find(".txt") != std::string::npos;
    }
    EXPECT_EQ(big, 1) << "a file that met a full disk was fetched again";
    EXPECT_LE(small, 8) << "the files after a full disk were each fetched";
}

TEST_F(UnattendedRuns, ConnectionFailuresGiveTheirReason)
{
    // A passive reply gives the port as two numbers p1,p2 with port = p1*256 + p2: port 40123 is
    // written 156,187, since 156*256 = 39936 and 39936 + 187 = 40123.
    const int closed = testsupport::ClosedLoopbackPort();
    const std::string pasv = "227 Entering Passive Mode (127,0,0,1," + std::to_string(closed / 256) + ","
                             + std::to_string(closed % 256) + ").";
    // One log-in for both scripts; the rules after it differ.
    const auto script = [](const std::string& Rules) {
        // The shared rules end with a comma, so Rules must be one or more rules and never empty,
        // or the JSON would not parse.
        return R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["550 No size."]},
        {"match": "MDTM ", "reply": ["550 No time."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},)J"
               + Rules + "]}";
    };
    // "w/" lists three files, one of which the server refuses.
    auto scripted = testsupport::ScriptedFtpServer::start(script(R"J(
        {"match": "PASV", "pasv": true},
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send":
         "-rw-r--r-- 1 u g 6 Jan 01 2020 ok1.txt\r\n-rw-r--r-- 1 u g 9 Jan 01 2020 bad.txt\r\n-rw-r--r-- 1 u g 7 Jan 01 2020 ok2.txt\r\n"},
         "final": ["226 Done."]},
        {"match": "RETR (/w/)?ok1.txt", "reply": ["150 Sending."], "data": {"send": "first\n"}, "final": ["226 Done."]},
        {"match": "RETR (/w/)?ok2.txt", "reply": ["150 Sending."], "data": {"send": "second\n"}, "final": ["226 Done."]},
        {"match": "RETR (/w/)?bad.txt", "reply": ["550 bad.txt: Permission denied."]},
        {"match": "STOR ", "reply": ["150 Go ahead."], "data": {"receive": true, "then": "reset"},
         "action": "reset"})J"));
    // The scripted server accepts any name and password, so fixed ones do.
    const QStringList login = Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "{local}", "-x"});
    const std::vector<RunCase> cases = {
        {"a wildcard run with one file the server refuses",
         login + Words({"-h", "/w", "-r", "*"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/w/bad\\.txt\" failed: 550 bad\\.txt: Permission denied\\.", "ostrand: 1 failed, 2 done"},
         [](const fs::path& L) {
             EXPECT_EQ(Bytes(L / "ok1.txt"), "first\n");
             EXPECT_EQ(Bytes(L / "ok2.txt"), "second\n");
             EXPECT_FALSE(fs::exists(L / "bad.txt"));
         }},
        {"a named-file run with one file the server refuses",
         login + Words({"-r", "/w/ok1.txt;/w/bad.txt;/w/ok2.txt"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/w/bad\\.txt\" failed: 550 bad\\.txt: Permission denied\\.", "ostrand: 1 failed, 2 done"},
         [](const fs::path& L) { EXPECT_EQ(Bytes(L / "ok2.txt"), "second\n"); }},
        {"an upload the server resets",
         login + Words({"-s", "up.bin"}),
         {},
         {},
         [](const fs::path& L) { Write(L / "up.bin", std::string(2000000, 'u')); },
         2,
         {"ostrand: \".*/local/up\\.bin\" failed: .+", "ostrand: 1 failed, 0 done"},
         {}},
    };
    // Each "{scripted}" in these cases becomes this server's address.
    const std::vector<Outcome> outcomes = RunAll(cases, QStringLiteral("127.0.0.1:%1").arg(scripted->port()));
    CheckAll(cases, outcomes);

    // Every passive port it names is one nobody listens on.
    auto deadPorts =
        testsupport::ScriptedFtpServer::start(script(R"J({"match": "PASV", "reply": [")J" + pasv + R"J("]})J"));
    const std::vector<RunCase> dead = {
        {"a passive port nobody listens on",
         login + Words({"-r", "r.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"r\\.bin\" failed: .*[Cc]onnection refused.*", "ostrand: 1 failed, 0 done"},
         [](const fs::path& L) { EXPECT_FALSE(fs::exists(L / "r.bin")); }},
    };
    CheckAll(dead, RunAll(dead, QStringLiteral("127.0.0.1:%1").arg(deadPorts->port())));
    // Whatever the upload's reason is, it is more than the bare word.
    ASSERT_EQ(outcomes.back().Lines.size(), 2u);
    EXPECT_EQ(outcomes.back().Lines[0].find("failed: failed"), std::string::npos) << outcomes.back().Lines[0];
}

// A run with "*" or "?" in -r selects from the host folder's listing: a listing
// that does not come (refused, cut, stopped at a limit, never ended) leaves
// nothing to select, and the folder is the run's failure with its reason.
TEST_F(UnattendedRuns, AWildcardRunWhoseListingFailsNamesTheFolder)
{
    // The same log-in for every server; each answers LIST its own way.
    const auto script = [](const std::string& List) {
        // The script stops inside the LIST rule: List supplies the body after its "match", and
        // "}]}" closes the rule, the rules and the script.
        return R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"},
        {"match": "PASV", "pasv": true},
        {"match": "LIST", )J"
               + List + "}]}";
    };
    // A raw string, so the backslashes stay in the text and the JSON reader turns them into CR LF.
    const std::string someLines = R"(-rw-r--r-- 1 u g 6 Jan 01 2020 a.txt\r\n-rw-r--r-- 1 u g 6 Jan 01 2020 b.txt\r\n)";
    const QStringList login =
        Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "{local}", "-x", "-h", "/pub"});
    const auto nothing = [](const fs::path& Local) {
        EXPECT_TRUE(fs::is_empty(Local)) << "files arrived: " << fs::directory_iterator(Local)->path();
    };
    const std::string summary = "ostrand: 1 failed, 0 done";
    // One LIST rule body and the cases run against the server it makes.
    struct Server {
        std::string List; // the LIST rule's body
        std::vector<RunCase> Cases;
    };
    const std::vector<Server> servers = {
        {R"("reply": ["425 Can't open data connection."])",
         {{"LIST refused with 425",
           login + Words({"-r", "*.txt"}),
           {},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: 425 Can't open data connection\\.", summary},
           nothing},
          {"LIST refused with 425, a pattern and a name",
           login + Words({"-r", "*.txt;a.txt"}),
           {},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: 425 Can't open data connection\\.", summary},
           nothing}}},
        {R"("reply": ["150 Listing."], "data": {"send": ")" + someLines
             + R"(", "then": "close"}, "final": ["451 Local error in processing."])",
         {{"LIST ends with 451",
           login + Words({"-r", "*.txt"}),
           {},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: 451 Local error in processing\\.", summary},
           nothing}}},
        {R"("reply": ["150 Listing."], "data": {"send": ")" + someLines
             + R"(", "then": "reset"}, "final": ["426 Connection closed; transfer aborted."])",
         {{"the listing's data connection is reset",
           login + Words({"-r", "*.txt"}),
           {},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: .+", summary},
           nothing}}},
        {R"("reply": ["150 Listing."], "data": {"send": ")" + someLines + R"(", "then": "stall"})",
         {{"the listing never ends",
           login + Words({"-r", "*.txt"}),
           {{"Connection", {{"Timeout", "2"}}}},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: .+", summary},
           nothing}}},
        {R"("reply": ["150 Listing."], "data": {"send": ")" + std::string(70000, 'x')
             + R"(\r\n"}, "final": ["226 Done."])",
         {{"a listing line past the limit",
           login + Words({"-r", "*.txt"}),
           {},
           {},
           {},
           2,
           {"ostrand: \"/pub/\" failed: .+", summary},
           nothing}}},
    };
    // Each server is started, its cases run and checked, and it is gone at the end of the pass
    // before the next starts; a server that did not start stops the test.
    for (const Server& s : servers) {
        auto scripted = testsupport::ScriptedFtpServer::start(script(s.List));
        ASSERT_TRUE(scripted);
        CheckAll(s.Cases, RunAll(s.Cases, QStringLiteral("127.0.0.1:%1").arg(scripted->port())));
    }
}

// Every name given on the command line transfers or has its line; so has every
// folder a download leaves out, a linked one too. A last "-h" takes nothing away.
TEST_F(UnattendedRuns, EveryNameGivenTransfersOrHasItsLine)
{
    const fs::path root = server->root();
    Write(root / "links" / "realdir" / "x.txt", "x\n");
    Write(root / "links" / "top.txt", "top\n");
    fs::create_directory_symlink("realdir", root / "links" / "linkdir");
    fs::create_directory_symlink(".", root / "links" / "self");
    const auto nothing = [](const fs::path& Local) {
        EXPECT_TRUE(fs::is_empty(Local)) << "files arrived: " << fs::directory_iterator(Local)->path();
    };
    const std::vector<RunCase> cases = {
        {"a name that ends in a slash",
         Login + Words({"-r", "small/"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"small/\" failed: it names a folder, not a file", "ostrand: 1 failed, 0 done"},
         nothing},
        {"a name that ends in a slash, beside a file",
         Login + Words({"-r", "small/;a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"small/\" failed: it names a folder, not a file", "ostrand: 1 failed, 1 done"},
         [](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == std::string(40000, 'a')); }},
        {"a folder to send",
         Login + Words({"-s", "{local}/dir/"}),
         {},
         {},
         [](const fs::path& L) { fs::create_directories(L / "dir"); },
         2,
         {"ostrand: \".*/local/dir/\" failed: it names a folder, not a file", "ostrand: 1 failed, 0 done"},
         [&](const fs::path&) { EXPECT_FALSE(fs::exists(root / "dir")); }},
        {"a pattern with a folder part",
         Login + Words({"-r", "small/*.txt"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"small/\\*\\.txt\" failed: with \\* or \\? in -r, every name is looked for in the host folder "
          "only.*",
          "ostrand: 1 failed, 0 done"},
         nothing},
        {"a pattern and a name that is not there",
         Login + Words({"-h", "/small", "-r", "*.txt;three.txt"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/small/three\\.txt\" failed: it is not listed in /small/", "ostrand: 1 failed, 2 done"},
         [](const fs::path& L) {
             EXPECT_EQ(Bytes(L / "one.txt"), "one\n");
             EXPECT_EQ(Bytes(L / "two.txt"), "two\n");
         }},
        {"a pattern that matches nothing is no failure",
         Login + Words({"-h", "/small", "-r", "*.zip"}),
         {},
         {},
         {},
         0,
         {},
         nothing},
        {"linked folders are named, the real one is downloaded",
         Login + Words({"-h", "/links", "-r", "*"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/links/linkdir\" failed: it is a link to a folder, and links are not followed",
          "ostrand: \"/links/self\" failed: it is a link to a folder, and links are not followed",
          "ostrand: 2 failed, 2 done"},
         [](const fs::path& L) {
             EXPECT_EQ(Bytes(L / "top.txt"), "top\n");
             EXPECT_EQ(Bytes(L / "realdir" / "x.txt"), "x\n");
             EXPECT_FALSE(fs::exists(L / "linkdir"));
             EXPECT_FALSE(fs::exists(L / "self"));
         }},
        {"-h as the last switch",
         Words({"-c", "{host}", "-u", "{user}", "-p", "{password}", "-r", "a.bin", "-l", "{local}", "-x", "-h"}),
         {},
         {},
         {},
         0,
         {},
         [](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == std::string(40000, 'a')); }},
    };
    CheckAll(cases, RunAll(cases));
}

// The scripted server's log-in and answers every run needs, then Rules (tried first).
std::string ScriptedLogIn(const std::string& Rules)
{
    // Rules come first, so a rule given here matches before the shared one for the same command;
    // Rules must be non-empty and end without a comma, since one follows.
    return R"J({"welcome": ["220 Ready."], "rules": [)J" + Rules + R"J(,
        {"match": "USER ", "reply": ["331 Password."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"{cwd}\" is the current directory."]},
        {"match": "CWD ", "cwd": true, "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["550 No size."]},
        {"match": "MDTM ", "reply": ["550 No time."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "PASV", "pasv": true},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}]})J";
}

// The scripted server's fixed pattern of data.
std::string Pattern(size_t Size)
{
    // Byte i is i mod 256, so the 256 values 0 to 255 repeat; 2 MiB is 8192 such rounds.
    std::string bytes(Size, '\0');
    for (size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

// Two runs fetch one file into one local folder from two servers: while the first
// writes it, the second is refused with its reason, and the file is the first's whole.
TEST_F(UnattendedRuns, TwoRunsNeverWriteOneLocalFileAtOnce)
{
    // 2 << 20 is 2097152 bytes; hold_at 1048576 below is exactly half of it.
    const size_t size = 2 << 20;
    // The listing's CR LF is cut off and written back as the two JSON escapes, so that the JSON
    // text carries the line end.
    const std::string listing = "-rw-r--r-- 1 u g " + std::to_string(size) + " Jan 01 2020 same.bin\r\n";
    // The first server sends half the file, then waits for the test.
    auto first = testsupport::ScriptedFtpServer::start(ScriptedLogIn(R"J(
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send": ")J"
                                                                     + listing.substr(0, listing.size() - 2)
                                                                     + R"J(\r\n"}, "final": ["226 Done."]},
        {"match": "SIZE ", "reply": ["213 )J" + std::to_string(size) + R"J("]},
        {"match": "RETR ", "reply": ["150 Opening BINARY mode data connection for same.bin ()J"
                                                                     + std::to_string(size) + R"J( bytes)."],
         "data": {"size": )J" + std::to_string(size) + R"J(, "hold_at": 1048576, "hold": "rest"},
         "final": ["226 Done."]})J"));
    // A different size and byte from the first server's, so a file mixed from the two runs would
    // show.
    const std::string other(600000, 'b');
    auto second = testsupport::ScriptedFtpServer::start(ScriptedLogIn(R"J(
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send": "-rw-r--r-- 1 u g 600000 Jan 01 2020 same.bin\r\n"},
         "final": ["226 Done."]},
        {"match": "SIZE ", "reply": ["213 600000"]},
        {"match": "RETR ", "reply": ["150 Opening BINARY mode data connection for same.bin (600000 bytes)."],
         "data": {"send": ")J" + other + R"J("}, "final": ["226 Done."]})J"));
    const auto address = [](const testsupport::ScriptedFtpServer& s) {
        return QStringLiteral("127.0.0.1:%1").arg(s.port());
    };
    const QStringList login = Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-x", "-r", "same.bin"});
    // Replace without asking and never resume: with these, the second run has no settings reason
    // to refuse, so its refusal can only come from the first run writing the file.
    const Settings replace{{"Advanced", {{"ConfirmOverwrites", "0"}, {"TryToResume", "0"}}}};
    // Case 0's local folder: the first run's {local}, and named in full for the second, so both
    // runs write the same same.bin.
    const fs::path local = CaseFolder(0) / "local";
    const fs::path file = local / "same.bin";
    std::unique_ptr<QProcess> one =
        StartCase(0, {"first", login + Words({"-l", "{local}"}), replace, {}, {}, 0, {}, {}}, address(*first));
    // The first run is writing the file once its first half is there.
    for (int i = 0; i < 6000 && one->state() != QProcess::NotRunning; ++i) {
        std::error_code ec;
        if (fs::file_size(file, ec) >= size / 2 && !ec)
            break;
        one->waitForFinished(10);
    }
    // The second run must start only while the first holds the file half written, or the test
    // proves nothing.
    ASSERT_GE(fs::exists(file) ? fs::file_size(file) : 0, size / 2) << one->readAllStandardError().toStdString();

    // The second run uses case 1 for its settings and runtime folders but case 0's local folder.
    std::unique_ptr<QProcess> two =
        StartCase(1,
                  {"second",
                   login + QStringList{QStringLiteral("-l"), QString::fromStdString(local.string())},
                   replace,
                   {},
                   {},
                   2,
                   {},
                   {}},
                  address(*second));
    // The second run is waited for to its end before the first server is released, so it meets the
    // file while the first run is still writing it.
    const Outcome refused = EndCase(*two);
    // Lets the first server send the rest of its 2 MiB, after which the first run can end.
    first->release("rest");
    const Outcome whole = EndCase(*one);

    EXPECT_EQ(refused.Status, 2) << refused.Errors;
    ASSERT_EQ(refused.Lines.size(), 2u) << refused.Errors;
    EXPECT_TRUE(std::regex_match(refused.Lines[0],
                                 std::regex("ostrand: \"same\\.bin\" failed: Cannot create file .*/same\\.bin: "
                                            "another transfer is writing it")))
        << refused.Errors;
    EXPECT_EQ(refused.Lines[1], "ostrand: 1 failed, 0 done");
    EXPECT_EQ(whole.Status, 0) << whole.Errors;
    EXPECT_TRUE(whole.Lines.empty()) << whole.Errors;
    // Every byte must be the first server's pattern, none of the second server's 'b'.
    EXPECT_TRUE(Bytes(file) == Pattern(size)) << "the file is not the first server's whole: " << fs::file_size(file);
}

// The engine's reasons are the true cause: the bytes past the announced size, the
// transfer ended short, the local disk that is full, and names no command can carry.
TEST_F(UnattendedRuns, DataThatCannotBeTrustedFailsWithItsTrueReason)
{
    // Line ends written as the script's JSON writes them.
    const std::string listing = "-rw-r--r-- 1 u g 10 Jan 01 2020 big.bin\\r\\n"
                                "-rw-r--r-- 1 u g 100 Jan 01 2020 short.bin\\r\\n"
                                "-rw-r--r-- 1 u g 3000000 Jan 01 2020 full\\r\\n";
    // big.bin is announced as 10 bytes but 3000000000 are sent; short.bin is announced as 100 and
    // 60 are sent, with 226; full sends 3000000 bytes and then 426.
    auto scripted = testsupport::ScriptedFtpServer::start(ScriptedLogIn(R"J(
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send": ")J"
                                                                        + listing + R"J("}, "final": ["226 Done."]},
        {"match": "SIZE big.bin", "reply": ["213 10"]},
        {"match": "RETR big.bin", "reply": ["150 Opening BINARY mode data connection for big.bin (10 bytes)."],
         "data": {"size": 3000000000}, "final": ["226 Done."]},
        {"match": "SIZE short.bin", "reply": ["213 100"]},
        {"match": "RETR short.bin", "reply": ["150 Opening BINARY mode data connection for short.bin (100 bytes)."],
         "data": {"size": 60}, "final": ["226 Done."]},
        {"match": "RETR full", "reply": ["150 Opening BINARY mode data connection for full (3000000 bytes)."],
         "data": {"size": 3000000}, "final": ["426 Transfer aborted."]})J"));
    // Not const, since a case for /dev/full may be added below.
    std::vector<RunCase> cases = {
        {"bytes past the announced size",
         Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "{local}", "-x", "-r", "big.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"big\\.bin\" failed: The server sent more than the 10 bytes it announced: the transfer was "
          "stopped after [\\d,]+; a part of it is left in .*/big\\.bin \\(\\d+ bytes\\)",
          "ostrand: 1 failed, 0 done"},
         [](const fs::path& L) {
             std::error_code ec;
             // The run must stop soon after the announced 10 bytes are passed; what it leaves is
             // at most 256 KiB, not the 3 GB sent.
             EXPECT_LE(fs::file_size(L / "big.bin", ec), 256u * 1024);
         }},
        {"a transfer ended short with 226",
         Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "{local}", "-x", "-r", "short.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"short\\.bin\" failed: The transfer ended at 60 of 100 bytes; a part of it is left in "
          ".*/short\\.bin \\(60 bytes\\)",
          "ostrand: 1 failed, 0 done"},
         {}},
    };
    // The local disk is full: the system's words, not the server's answer to the closed data connection.
    if (fs::exists("/dev/full") && geteuid() == 0)
        cases.push_back({"a full local disk",
                         Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "/dev", "-x", "-r", "full"}),
                         {},
                         {},
                         {},
                         2,
                         {"ostrand: \"full\" failed: Stream write error \\(No space left on device\\)",
                          "ostrand: 1 failed, 0 done"},
                         {}});
    // Every case runs against the one scripted server.
    CheckAll(cases, RunAll(cases, QStringLiteral("127.0.0.1:%1").arg(scripted->port())));
}

// A listed name holding a CR or NUL would be fetched as another file, the one its
// name is cut to: it is left out, the other files arrive, and the run says which it
// left out and fails.
TEST_F(UnattendedRuns, ANameAListingCannotCarryIsLeftOut)
{
    auto scripted = testsupport::ScriptedFtpServer::start(ScriptedLogIn(R"J(
        {"match": "LIST", "reply": ["150 Listing."], "data": {"send":
         "-rw-r--r-- 1 u g 3 Jan 01 2020 ok.txt\r\n-rw-r--r-- 1 u g 6 Jan 01 2020 cr\rname\r\n-rw-r--r-- 1 u g 6 Jan 01 2020 nul\u0000name\r\n"},
         "final": ["226 Done."]},
        {"match": "RETR (/pub/)?ok.txt", "reply": ["150 Sending."], "data": {"send": "ok\n"}, "final": ["226 Done."]},
        {"match": "RETR (/pub/)?cr", "reply": ["150 Sending."], "data": {"send": "other\n"}, "final": ["226 Done."]},
        {"match": "RETR (/pub/)?nul", "reply": ["150 Sending."], "data": {"send": "other\n"}, "final": ["226 Done."]})J"));
    const RunCase run{
        "a wildcard over names cut by CR and NUL",
        Words({"-c", "{scripted}", "-u", "someone", "-p", "secret", "-l", "{local}", "-x", "-h", "/pub", "-r", "*"}),
        {},
        {},
        {},
        0,
        {},
        {}};
    // Run by itself with StartCase and EndCase, so its lines can be compared as a whole list.
    std::unique_ptr<QProcess> p = StartCase(0, run, QStringLiteral("127.0.0.1:%1").arg(scripted->port()));
    const Outcome o = EndCase(*p);
    // A run that hung or crashed stops the test before the line checks.
    ASSERT_GE(o.Status, 0) << o.Errors;
    EXPECT_EQ(o.Status, 2) << o.Errors;
    const std::string why = "its name holds a line break or NUL character, which no command to the server can carry";
    // In the expected lines the CR is shown as a space and the NUL as '?'.
    EXPECT_EQ(o.Lines,
              (std::vector<std::string>{"ostrand: \"/pub/cr name\" failed: " + why,
                                        "ostrand: \"/pub/nul?name\" failed: " + why, "ostrand: 2 failed, 1 done"}))
        << o.Errors;
    const fs::path local = CaseFolder(0) / "local";
    EXPECT_EQ(Bytes(local / "ok.txt"), "ok\n") << o.Errors;
    EXPECT_FALSE(fs::exists(local / "cr")) << o.Errors;
    EXPECT_FALSE(fs::exists(local / "nul")) << o.Errors;
    // Every RETR the server received must name ok.txt; any other is a file fetched under a cut
    // name.
    for (const std::string& line : scripted->received())
        if (line.rfind("RETR", 0) == 0) {
            EXPECT_NE(line.find("ok.txt"), std::string::npos) << "fetched as another file: " << line;
        }
}

// The same against a real server, whose files may hold a CR in their names: one
// the pattern matches in the host folder and one in a folder the download walks
// are each a failure with their reason; one the pattern does not match is none.
TEST_F(UnattendedRuns, ANameNoCommandCanCarryFailsTheRunAlsoInAWalkedFolder)
{
    // pyftpdlib serves names holding a CR from disk, so these files reach its listing as they are.
    const fs::path root = server->root() / "odd";
    Write(root / "ok.bin", "ok\n");
    Write(root / "cr\rname.bin", "cut\n");
    Write(root / "cr\rname.txt", "not matched\n");
    Write(root / "sub" / "two.bin", "two\n");
    Write(root / "sub" / "deep\rname", "cut\n");
    const std::string why = "its name holds a line break or NUL character, which no command to the server can carry";
    // "*.bin" matches ok.bin and the CR name ending in .bin, but not the one ending in .txt; "sub"
    // is walked, and its deep name is met there.
    const std::vector<RunCase> cases = {
        {"a pattern over names with a CR, and a folder it walks",
         Login + Words({"-h", "/odd", "-r", "*.bin;sub"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"/odd/cr name\\.bin\" failed: " + why, "ostrand: \"/odd/sub/deep name\" failed: " + why,
          "ostrand: 2 failed, 2 done"},
         [](const fs::path& Local) {
             // After the run, exactly ok.bin, sub and sub/two.bin are in the local folder, in
             // sorted order, and nothing from a cut name.
             EXPECT_EQ(Bytes(Local / "ok.bin"), "ok\n");
             EXPECT_EQ(Bytes(Local / "sub" / "two.bin"), "two\n");
             std::vector<std::string> names;
             for (const auto& e : fs::recursive_directory_iterator(Local))
                 names.push_back(e.path().lexically_relative(Local).string());
             std::sort(names.begin(), names.end());
             EXPECT_EQ(names, (std::vector<std::string>{"ok.bin", "sub", "sub/two.bin"}));
         }},
    };
    CheckAll(cases, RunAll(cases));
}

// Files sent with "-s" meet the question a file of the same name on the server
// asks from the pane: a run with nobody there keeps the server's file.
TEST_F(UnattendedRuns, NamedUploadsAskBeforeReplacingTheServersFile)
{
    const fs::path up = server->root() / "up";
    // 60000 bytes against the 50000 sent, so the server's file is no part of what is sent and can
    // only be replaced or kept.
    const std::string serversOwn(60000, 'S'); // longer than the file sent: no part of it
    Write(up / "u.bin", serversOwn);
    // The first 1000 bytes of the local 50000-byte p.bin, so it is a part that could be resumed.
    Write(up / "p.bin", std::string(1000, 'p')); // a part of the local p.bin
    Write(up / "r.bin", "the server's old r\n");
    // Builds a Prepare that writes the given files; the map is copied into the lambda it returns,
    // so the map passed in need not live on.
    const auto local = [](std::map<std::string, std::string> Files) {
        return [Files](const fs::path& L) {
            for (const auto& [name, text] : Files)
                Write(L / name, text);
        };
    };
    const std::string sent(50000, 's');
    const std::vector<RunCase> cases = {
        {"a file of that name is kept on the server; a new one is sent",
         Login + Words({"-h", "/up", "-s", "u.bin;n.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "1"}}}},
         {},
         local({{"u.bin", sent}, {"n.bin", sent}}),
         2,
         {"ostrand: \".*/local/u\\.bin\" failed: a file of that name is there already and was kept: .*",
          "ostrand: 1 failed, 1 done"},
         {}},
        {"a shorter file on the server is neither resumed nor replaced",
         Login + Words({"-h", "/up", "-s", "p.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "1"}}}},
         {},
         local({{"p.bin", std::string(50000, 'p')}}),
         2,
         {"ostrand: \".*/local/p\\.bin\" failed: a part of it is there already and was kept: .*",
          "ostrand: 1 failed, 0 done"},
         {}},
        {"the settings say replace: the server's file is replaced",
         Login + Words({"-h", "/up", "-s", "r.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "0"}, {"TryToResume", "0"}}}},
         {},
         local({{"r.bin", sent}}),
         0,
         {},
         {}},
        {"a host folder that cannot be opened sends nothing elsewhere",
         Login + Words({"-h", "/nowhere", "-s", "x.bin"}),
         {},
         {},
         local({{"x.bin", sent}}),
         2,
         {"ostrand: \".*/local/x\\.bin\" failed: not transferred: the server folder /nowhere/ cannot be opened: 550 .*",
          "ostrand: 1 failed, 0 done"},
         {}},
    };
    // The files on the server are checked after all the runs: u.bin kept, n.bin sent, p.bin
    // unchanged, r.bin replaced, and no x.bin sent to the root instead.
    CheckAll(cases, RunAll(cases));
    EXPECT_TRUE(Bytes(up / "u.bin") == serversOwn);
    EXPECT_TRUE(Bytes(up / "n.bin") == sent);
    EXPECT_TRUE(Bytes(up / "p.bin") == std::string(1000, 'p'));
    EXPECT_TRUE(Bytes(up / "r.bin") == sent);
    EXPECT_FALSE(fs::exists(server->root() / "x.bin"));
}

// The reasons are the server's words or the system's, and every line names a
// download by its path on the server.
TEST_F(UnattendedRuns, ReasonsAreTheServersWords)
{
    // A wrong password is named by the host with the server's 530 reply; files named with -r or -s
    // then each get their own line, while a wildcard run has no names to list.
    const std::vector<RunCase> cases = {
        {"a wrong password, files named",
         Words({"-c", "{host}", "-u", "{user}", "-p", "wrong", "-l", "{local}", "-x", "-r", "a.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"127\\.0\\.0\\.1\" failed: 530 .+",
          "ostrand: \"a\\.bin\" failed: not transferred: could not log in to 127\\.0\\.0\\.1",
          "ostrand: 2 failed, 0 done"},
         {}},
        {"a wrong password, a wildcard",
         Words({"-c", "{host}", "-u", "{user}", "-p", "wrong", "-l", "{local}", "-x", "-r", "*.bin"}),
         {},
         {},
         {},
         2,
         {"ostrand: \"127\\.0\\.0\\.1\" failed: 530 .+", "ostrand: 1 failed, 0 done"},
         {}},
        {"a wrong password, a file to send",
         Words({"-c", "{host}", "-u", "{user}", "-p", "wrong", "-l", "{local}", "-x", "-s", "s.bin"}),
         {},
         {},
         [](const fs::path& L) { Write(L / "s.bin", "s"); },
         2,
         {"ostrand: \"127\\.0\\.0\\.1\" failed: 530 .+",
          "ostrand: \".*/local/s\\.bin\" failed: not transferred: could not log in to 127\\.0\\.0\\.1",
          "ostrand: 2 failed, 0 done"},
         {}},
        {"a file matched by a wildcard that is kept is named by its path on the server",
         Login + Words({"-h", "/d1", "-r", "*.bin"}),
         {{"Advanced", {{"ConfirmOverwrites", "1"}}}},
         {},
         [](const fs::path& L) { Write(L / "same.bin", "mine, and longer than the server's\n"); },
         2,
         {"ostrand: \"/d1/same\\.bin\" failed: a file of that name is there already and was kept: .*",
          "ostrand: 1 failed, 0 done"},
         [](const fs::path& L) { EXPECT_EQ(Bytes(L / "same.bin"), "mine, and longer than the server's\n"); }},
    };
    CheckAll(cases, RunAll(cases));
}

// A run ended by a signal says so, and names the part a download left under its
// name, with its size.
TEST_F(UnattendedRuns, ASignalNamesThePartItLeaves)
{
    // A script of its own: every SIZE says 1000000, and RETR sends 300000 bytes and then stalls,
    // so the run is still in the middle of big.bin when it is signalled.
    auto scripted = testsupport::ScriptedFtpServer::start(R"J({"welcome": ["220 Ready."], "rules": [
        {"match": "USER ", "reply": ["331 Password."]},
        {"match": "PASS ", "reply": ["230 Logged in."]},
        {"match": "SYST", "reply": ["215 UNIX Type: L8"]},
        {"match": "PWD", "reply": ["257 \"/\" is the current directory."]},
        {"match": "CWD ", "reply": ["250 OK."]},
        {"match": "TYPE ", "reply": ["200 Type set."]},
        {"match": "SIZE ", "reply": ["213 1000000"]},
        {"match": "MDTM ", "reply": ["550 No time."]},
        {"match": "NOOP", "reply": ["200 OK"]},
        {"match": "PASV", "pasv": true},
        {"match": "RETR ", "reply": ["150 Sending."], "data": {"size": 300000, "then": "stall"}},
        {"match": "QUIT", "reply": ["221 Goodbye."], "action": "close"}]})J");
    // The case is set up by hand, as StartCase would, since the test must signal the running
    // process by its pid.
    const fs::path folder = CaseFolder(0);
    const fs::path local = folder / "local";
    fs::create_directories(local);
    fs::create_directories(folder / "run");
    Write(folder / "o.ini", IniText({}));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString((folder / "run").string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString((folder / "config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((folder / "data").string()));
    env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), QString::fromStdString(folder.string()));
    env.remove(QStringLiteral("OSTRAND_PASSWORD"));
    QProcess p;
    p.setProcessEnvironment(env);
    // Two files are named, so the second one has a line of its own when the signal comes.
    p.start(Program, {QStringLiteral("-i"), QString::fromStdString((folder / "o.ini").string()), QStringLiteral("-n"),
                      QString::fromStdString((folder / "Sites.ini").string()), QStringLiteral("-c"),
                      QStringLiteral("127.0.0.1:%1").arg(scripted->port()), QStringLiteral("-u"),
                      QStringLiteral("someone"), QStringLiteral("-p"), QStringLiteral("secret"), QStringLiteral("-l"),
                      QString::fromStdString(local.string()), QStringLiteral("-r"), QStringLiteral("big.bin;after.bin"),
                      QStringLiteral("-x")});
    ASSERT_TRUE(p.waitForStarted(20000));
    // Bytes of the first file have reached the disk, and the server stalls.
    const fs::path part = local / "big.bin";
    // qWaitFor checks the condition over and over for up to 60 s, handling events between checks;
    // the first bytes on disk show that the download is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(part) && fs::file_size(part) > 0; }, 60000))
        << p.readAllStandardError().toStdString();
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    std::vector<std::string> lines;
    std::istringstream in(p.readAllStandardError().toStdString());
    for (std::string line; std::getline(in, line);)
        if (line.rfind("ostrand: ", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    // m holds the path and size from the first line; both are compared with the file as it is on
    // disk.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(lines[0], m,
                         std::regex("ostrand: \"big\\.bin\" failed: (?:cancelled|stopped before it ended): the run "
                                    "was ended by SIGTERM; "
                                    "a part of it is left in (.*) \\((\\d+) bytes\\)")))
        << lines[0];
    EXPECT_EQ(m[1].str(), part.string());
    EXPECT_EQ(std::stoll(m[2].str()), static_cast<long long>(fs::file_size(part)));
    // The second file has not started, so it may be either not transferred or cancelled.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("ostrand: \"after\\.bin\" failed: (not transferred|cancelled): "
                                                      "the run was ended by SIGTERM")))
        << lines[1];
    EXPECT_EQ(lines[2], "ostrand: 2 failed, 0 done");
}

// The README's rows of the questions a run answers, each as question -> the line
// it gives, as a regular expression ("NAME" any name, "..." any text).
std::map<std::string, std::string> ReadmeQuestionRows()
{
    // The README path comes from the OSTRAND_README build macro; a file that cannot be opened
    // gives no rows, and the test asserts there are some.
    std::ifstream in(OSTRAND_README);
    std::map<std::string, std::string> rows;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        // The table starts after this exact header line; separator lines are skipped, and the
        // first line that is empty or does not begin with '|' ends it.
        if (line.rfind("| question | answer in a `-x` run | its line |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0)
            continue;
        if (line.empty() || line[0] != '|')
            break;
        // The question is the first cell, between the leading "| " and the first " | "; the line
        // is the last cell, after the last " | ".
        const size_t last = line.rfind(" | ");
        const std::string question = line.substr(2, line.find(" | ") - 2);
        std::string cell = line.substr(last + 3);
        // Only what lies between the first and last backtick is used; a cell with no backtick, or
        // only one, gives no row.
        const size_t open = cell.find('`'), close = cell.rfind('`');
        if (open == std::string::npos || close == open)
            continue;
        cell = cell.substr(open + 1, close - open - 1);
        std::string pattern;
        for (size_t i = 0; i < cell.size(); ++i) {
            // "NAME" becomes ".+", "..." becomes ".*", and every other regex character is escaped:
            // the cell `"NAME" failed: ...` becomes `".+" failed: .*`. Near the end of the cell
            // compare sees fewer characters and matches neither.
            if (cell.compare(i, 4, "NAME") == 0) {
                pattern += ".+";
                // Together with the loop's own step, this passes over all four letters of NAME.
                i += 3;
            } else if (cell.compare(i, 3, "...") == 0) {
                pattern += ".*";
                i += 2;
            } else {
                if (std::strchr("\\^$.|?*+()[]{}", cell[i]))
                    pattern += '\\';
                pattern += cell[i];
            }
        }
        // Keyed by question; a question repeated in the table keeps its last row.
        rows[question] = "ostrand: " + pattern;
    }
    return rows;
}

// The README's table of questions and what a run does agree, row by row: each case
// names the words of the row that covers it, and its line is that row's.
TEST_F(UnattendedRuns, TheReadmeQuestionsTableIsWhatRunsDo)
{
    const std::map<std::string, std::string> rows = ReadmeQuestionRows();
    ASSERT_FALSE(rows.empty()) << "no table of questions in " << OSTRAND_README;
    const fs::path up = server->root() / "tableup";
    Write(up / "part.bin", std::string(1000, 'p'));
    struct TableCase {
        // Looked for as a substring of each row's question, so a few words are enough to pick the
        // row.
        std::string RowWords; // words of the row's question that cover the case
        RunCase Run;
    };
    // Ask before replacing and ask about resuming: with nobody there, each run has to find its own
    // answer.
    const Settings ask{{"Advanced", {{"ConfirmOverwrites", "1"}, {"TryToResume", "2"}}}};
    const std::string shorter = "aaaa";
    std::vector<TableCase> table = {
        {"a file to download or upload is there already",
         {"a named file that is there, longer",
          Login + Words({"-r", "a.bin"}),
          ask,
          {},
          [](const fs::path& L) { Write(L / "a.bin", std::string(50000, 'x')); },
          2,
          {},
          [](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == std::string(50000, 'x')); }}},
        {"for a file named with `-r` also a shorter one",
         {"a named file that is there, shorter",
          Login + Words({"-r", "a.bin"}),
          ask,
          {},
          [&](const fs::path& L) { Write(L / "a.bin", shorter); },
          2,
          {},
          [&](const fs::path& L) { EXPECT_EQ(Bytes(L / "a.bin"), shorter); }}},
        {"for a file matched by a wildcard",
         {"a file matched by a wildcard that is there, shorter",
          Login + Words({"-r", "a.*"}),
          ask,
          {},
          [&](const fs::path& L) { Write(L / "a.bin", shorter); },
          2,
          {},
          [&](const fs::path& L) { EXPECT_EQ(Bytes(L / "a.bin"), shorter); }}},
        {"or sent with `-s`",
         {"a file sent whose shorter part the server holds",
          Login + Words({"-h", "/tableup", "-s", "part.bin"}),
          ask,
          {},
          [](const fs::path& L) { Write(L / "part.bin", std::string(5000, 'p')); },
          2,
          {},
          {}}},
        {"a file named twice",
         {"a file named twice",
          Login + Words({"-r", "d1/same.bin;d1/same.bin"}),
          {},
          {},
          {},
          2,
          {},
          [](const fs::path& L) { EXPECT_EQ(Bytes(L / "same.bin"), "the same file\n"); }}},
    };
    std::vector<RunCase> cases;
    for (TableCase& t : table) {
        // The first row, in the map's alphabetical order of questions, whose question holds the
        // words.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const auto& r) { return r.first.find(t.RowWords) != std::string::npos; });
        EXPECT_NE(row, rows.end()) << "no row of the README's table covers \"" << t.RowWords << "\"";
        // With no row, "no row" can match no line of the program, so the case fails as well as the
        // EXPECT_NE above.
        t.Run.Lines = {row == rows.end() ? std::string("no row") : row->second, Summary};
        cases.push_back(t.Run);
    }
    // Not a question: the settings' answer. A named file's shorter namesake is replaced,
    // as "ConfirmOverwrites=0" says, though resuming is on.
    cases.push_back({"a named file that is there, shorter, with the settings' answer",
                     Login + Words({"-r", "a.bin"}),
                     {{"Advanced", {{"ConfirmOverwrites", "0"}, {"TryToResume", "2"}}}},
                     {},
                     [&](const fs::path& L) { Write(L / "a.bin", shorter); },
                     0,
                     {},
                     [](const fs::path& L) { EXPECT_TRUE(Bytes(L / "a.bin") == std::string(40000, 'a')); }});
    // The table's cases and the case with the settings' answer all run together.
    CheckAll(cases, RunAll(cases));
    // The server's 1000-byte part of part.bin must be neither resumed nor replaced.
    EXPECT_TRUE(Bytes(up / "part.bin") == std::string(1000, 'p'));
}

// "--help" in a terminal with a display prints every switch and returns; it
// opens no window.
TEST_F(UnattendedRuns, HelpPrintsEverySwitchAndReturns)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    // No case folder exists for this run, so the fixture's temporary home serves as the runtime
    // and writable folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("OSTRAND_WRITABLE_DIR"), home.path());
    p.setProcessEnvironment(env);
    p.start(Program, {QStringLiteral("--help")});
    // A help that opened a window or waited for input would not end within the 60 s, and is
    // killed.
    const bool ended = p.waitForFinished(60000);
    if (!ended)
        p.kill();
    ASSERT_TRUE(ended) << "--help did not return";
    EXPECT_EQ(p.exitCode(), 0);
    const std::string out = p.readAllStandardOutput().toStdString();
    // Every switch and variable must appear in standard output; a missing one is reported with the
    // whole output.
    for (const char* word :
         {"/c - ", "/u - ", "/p - ", "/a - ", "/l - ", "/h - ", "/r - ", "/s - ", "/d - ", "/x - ", "/i - ", "/n - ",
          "--help", "--version", "-REGSERVER", "-UNREGSERVER", "-AUTOMATION", "OSTRAND_PASSWORD"})
        EXPECT_NE(out.find(word), std::string::npos) << word << "\n" << out;
}

} // namespace
