// The real installer stub: its size and libraries, and installers made of it
// and archives of the real archiver, run as programs on the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "sfx_test_support.h"

extern char** environ;

namespace {

using namespace sfxtest;

struct RunResult {
    // Stays -1 when the installer did not exit normally, for example when a signal killed it. The
    // expected exit codes of 128 plus a signal number therefore require the installer itself to
    // exit with that code.
    int exitCode = -1;
    std::string errors; // what the installer wrote on standard error
};

// Starts the installer with TMPDIR set and no display; onStarted may act on
// the running process, given its pid and the read end of its stderr pipe.
template <typename OnStarted>
RunResult RunInstaller(const fs::path& installer, const fs::path& tmpdir, OnStarted onStarted)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the installer, except the write end that is
    // duplicated onto its standard error.
    EXPECT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    // Shrinking the pipe to 4 KiB lets the signal test fill it, so the installer blocks on its
    // status output.
    fcntl(pipeFds[0], F_SETPIPE_SZ, 4096);
    // TMPDIR puts the installer's unpack folder inside the test's scratch folder. No display
    // variable is passed.
    std::vector<std::string> env = {"TMPDIR=" + tmpdir.string(), "PATH=/usr/bin:/bin", "LC_ALL=C"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // Standard input is /dev/null, so neither the installer nor its setup program can wait on the
    // test's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string path = installer.string();
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copy of the write end, so the read loop sees end of file once the
    // installer and every program it started have closed theirs.
    close(pipeFds[1]);
    // Runs before the output is drained, so while this callback waits, the installer may block
    // once the pipe is full.
    onStarted(pid, pipeFds[0]);
    RunResult result;
    char buffer[4096];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        result.errors.append(buffer, got);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

RunResult RunInstaller(const fs::path& installer, const fs::path& tmpdir)
{
    return RunInstaller(installer, tmpdir, [](pid_t, int) {});
}

std::string Stub()
{
    return ReadFile(KORVANDE_STUB);
}

// Makes an installer with the project's script.
bool MakeInstaller(const fs::path& archive, const fs::path& output)
{
    // The script's error output is discarded; the result is true only on exit status 0.
    const std::string command = std::string("sh '") + KORVANDE_MAKE_INSTALLER + "' '" + KORVANDE_STUB + "' '"
                                + archive.string() + "' '" + output.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(Stub, IsExactly32KiBAndNeedsOnlyTheCLibrary)
{
    EXPECT_EQ(Stub().size(), 32768u);
    const std::string command = std::string("readelf -d '") + KORVANDE_STUB + "' | grep NEEDED";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr)
        needed += line;
    pclose(pipe);
    EXPECT_NE(needed.find("[libc.so.6]"), std::string::npos) << needed;
    // find and rfind agree only when the output holds at most one newline, that is, at most one
    // NEEDED line.
    EXPECT_EQ(needed.find("\n"), needed.rfind("\n")) << "more than one library: " << needed;
}

TEST(Stub, BuildStepRefusesATooBigStubAndPadsOneThatFits)
{
    ScratchDir dir;
    // Runs the build's pad script through cmake -P. It must zero-fill a smaller stub to 32768
    // bytes, leave an exact one unchanged, and fail on a larger one and delete it.
    const auto pad = [&](const fs::path& stub) {
        const std::string command = std::string("'") + KORVANDE_CMAKE + "' -DSTUB='" + stub.string()
                                    + "' -DSIZE=32768 -P '" + KORVANDE_PAD_SCRIPT + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    };
    WriteFile(dir / "small", std::string(1000, 'x'));
    EXPECT_TRUE(pad(dir / "small"));
    EXPECT_EQ(ReadFile(dir / "small"), std::string(1000, 'x') + std::string(31768, '\0'));
    WriteFile(dir / "exact", std::string(32768, 'x'));
    EXPECT_TRUE(pad(dir / "exact"));
    EXPECT_EQ(fs::file_size(dir / "exact"), 32768u);
    WriteFile(dir / "big", std::string(32769, 'x'));
    EXPECT_FALSE(pad(dir / "big"));
    EXPECT_FALSE(fs::exists(dir / "big"));
}

// files_ holds inputs and archives; temp_ is the installer's TMPDIR, which must be empty again
// after every run.
class StubTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LhaAvailable())
            GTEST_SKIP() << "lha (jlha-utils) is not installed";
    }
    ScratchDir files_;
    ScratchDir temp_;
};

TEST_F(StubTest, InstallersOfEveryMethodUnpackAndRunSetup)
{
    // The setup program compares what it finds with the originals, byte for byte.
    const fs::path originals = files_ / "originals";
    fs::create_directory(originals);
    const fs::path pack = files_ / "pack";
    fs::create_directory(pack);
    std::vector<std::string> names = {"SETUP.EXE"};
    // Covers an empty file, one byte, text that compresses, noise that does not, a second copy of
    // Noise(15000, 3) starting 24000 bytes after the first, and 65537 zeros.
    const std::pair<std::string, std::string> samples[] = {
        {"empty", ""},
        {"one", "1"},
        {"text", Text(50000, 1)},
        {"noise", Noise(33000, 2)},
        {"far", Noise(15000, 3) + Text(9000, 4) + Noise(15000, 3)},
        {"zeros", std::string(65537, '\0')},
    };
    for (const auto& [name, data] : samples) {
        WriteFile(originals / name, data);
        WriteFile(pack / name, data);
        names.push_back(name);
    }
    const fs::path report = files_ / "report";
    // The script changes to its own folder, where the installer unpacked it, and writes an "ok"
    // line for each file that matches its original byte for byte.
    WriteFile(pack / "SETUP.EXE", "#!/bin/sh\n"
                                  "cd \"$(dirname \"$0\")\" || exit 1\n"
                                  "for f in empty one text noise far zeros; do\n"
                                  "  cmp -s \"$f\" '"
                                      + originals.string()
                                      + "/'\"$f\" && echo \"$f ok\"\n"
                                        "done > '"
                                      + report.string() + "'\n");
    // Level-1 headers with the z, default and o6 methods; the old archive is removed so lha makes
    // a new one each time.
    for (const char* command : {"c1z", "c1", "c1o6"}) {
        SCOPED_TRACE(command);
        fs::remove(pack / "a.lzh");
        ASSERT_TRUE(Lha(pack, command, "a.lzh", names));
        ASSERT_TRUE(MakeInstaller(pack / "a.lzh", files_ / "installer"));
        fs::remove(report);
        const RunResult result = RunInstaller(files_ / "installer", temp_.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(ReadFile(report), "empty ok\none ok\ntext ok\nnoise ok\nfar ok\nzeros ok\n");
        EXPECT_NE(result.errors.find("Extracting : SETUP.EXE\n"), std::string::npos) << result.errors;
        // The failure messages in these tests begin with "Setup:", so none may appear on a good
        // run.
        EXPECT_EQ(result.errors.find("Setup:"), std::string::npos) << result.errors;
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(StubTest, BrokenArchiveIsReportedOnTheTerminal)
{
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\ntouch '" + (files_ / "ran").string() + "'\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE"}));
    std::string archive = ReadFile(files_ / "a.lzh");
    archive[1] = static_cast<char>(archive[1] + 1); // header checksum
    // Joined by hand, because the project's script refuses a damaged header; chmod makes the file
    // runnable.
    WriteFile(files_ / "installer", Stub() + archive);
    chmod((files_ / "installer").c_str(), 0755);
    const RunResult result = RunInstaller(files_ / "installer", temp_.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("Setup: Failed to extract setup files.\n\nSetup file may be broken.\n"),
              std::string::npos)
        << result.errors;
    // The marker file of the setup program proves it never ran.
    EXPECT_FALSE(fs::exists(files_ / "ran"));
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(StubTest, NothingToRunIsReportedAndFails)
{
    WriteFile(files_ / "readme", "no setup program here");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"readme"}));
    // The bare stub must fail with 4, and an archive without a setup program must fail with 3.
    // Each message must follow a newline and the "Setup: " prefix.
    const struct {
        const char* what;
        std::string installer;
        int exitCode;
        const char* message;
    } cases[] = {
        {"the bare program", Stub(), 4, "No setup files are attached to this installer."},
        {"no setup program", Stub() + ReadFile(files_ / "a.lzh"), 3,
         "The setup files hold no setup program\n(SETUP32.EXE or SETUP.EXE)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(files_ / "installer", c.installer);
        chmod((files_ / "installer").c_str(), 0755);
        const RunResult result = RunInstaller(files_ / "installer", temp_.path());
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.errors.find(std::string("\nSetup: ") + c.message + "\n"), std::string::npos) << result.errors;
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(StubTest, PassesOnTheSetupProgramsExitStatus)
{
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\nexit 42\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE"}));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    EXPECT_EQ(RunInstaller(files_ / "installer", temp_.path()).exitCode, 42);
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(StubTest, SignalsDuringTheExtraction)
{
    // Many members with long names: the status lines fill the 4 KiB pipe, so
    // the installer is held in the middle of its archive until it is read.
    std::vector<std::string> names = {"SETUP.EXE"};
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\ntouch '" + (files_ / "ran").string() + "'\n");
    // Members are named ...-1000.txt to ...-1159.txt, and each holds its own 100 bytes of text.
    for (int i = 0; i < 160; ++i) {
        names.push_back("member-with-a-rather-long-name-" + std::to_string(1000 + i) + ".txt");
        WriteFile(files_ / names.back(), Text(100, i));
    }
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", names));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    // Ctrl+C cancels with the message; SIGTERM and SIGHUP end it at once.
    const struct {
        int signal;
        int exitCode;
        bool aborted;
    } cases[] = {{SIGINT, 2, true}, {SIGTERM, 128 + SIGTERM, false}, {SIGHUP, 128 + SIGHUP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        const RunResult result = RunInstaller(files_ / "installer", temp_.path(), [&](pid_t pid, int errors) {
            int waiting = 0;
            EXPECT_TRUE(WaitUntil([&] {
                // FIONREAD gives the unread bytes in the pipe. Within 200 bytes of 4096, the
                // installer is about to block on a status line while still inside the archive.
                ioctl(errors, FIONREAD, &waiting);
                return waiting >= 4096 - 200;
            }));
            kill(pid, c.signal);
        });
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.errors.find("Setup: Setup is aborted.\n") != std::string::npos, c.aborted) << result.errors;
        // The last member's name never reaching standard error shows the run stopped before the
        // end of the archive.
        EXPECT_EQ(result.errors.find("member-with-a-rather-long-name-1159"), std::string::npos);
        EXPECT_FALSE(fs::exists(files_ / "ran"));
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(StubTest, TerminatedWhileSetupRunsStopsItAndRemovesTheFolder)
{
    const fs::path pidFile = files_ / "setup.pid";
    // exec lets sleep keep the shell's pid, so the pid written is that of the process that must
    // get the signal.
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nexec sleep 60\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE"}));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    std::string setupPid;
    const RunResult result = RunInstaller(files_ / "installer", temp_.path(), [&](pid_t pid, int) {
        // The pid counts as written only once its newline is there; until the file exists,
        // ReadFile gives an empty string.
        EXPECT_TRUE(WaitUntil([&] { return (setupPid = ReadFile(pidFile)).find('\n') != std::string::npos; }));
        kill(pid, SIGTERM);
    });
    EXPECT_EQ(result.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(fs::is_empty(temp_.path()));
    ASSERT_FALSE(setupPid.empty());
    // The setup program got the signal too: gone, or a zombie left to reap.
    std::string state = "gone";
    WaitUntil([&] {
        const std::string stat = ReadFile("/proc/" + setupPid.substr(0, setupPid.find('\n')) + "/stat");
        // The state letter follows the last ')' and a space; the search runs from the right
        // because the command name may contain ')'. An unreadable file means the process is gone.
        state = stat.empty() ? "gone" : stat.substr(stat.rfind(')') + 2, 1);
        return state == "gone" || state == "Z";
    });
    EXPECT_TRUE(state == "gone" || state == "Z") << state;
}

TEST_F(StubTest, EndSignalsWaitForASetupProgramThatHandlesThem)
{
    // The setup program traps the signal, then waits for the test's word
    // before it looks for its files: they must still be there.
    const fs::path go = files_ / "go";
    // The trap's read blocks on this named pipe until the test writes, holding the setup program
    // after the installer got its signal.
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    const std::string files = files_.path().string();
    WriteFile(files_ / "DATA", "data");
    // sleep runs in the background under wait, so the trap runs at once. The trap kills the sleep,
    // marks "trapped", waits for the word, copies DATA to report and exits 5.
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\n"
                                    "dir=$(dirname \"$0\")\n"
                                    "trap 'kill $!; touch \""
                                        + files + "/trapped\"; read word < \"" + go.string()
                                        + "\"; "
                                          "cat \"$dir/DATA\" > \""
                                        + files
                                        + "/report\"; exit 5' TERM HUP\n"
                                          "sleep 60 </dev/null >/dev/null 2>&1 &\n"
                                          "touch \""
                                        + files
                                        + "/started\"\n"
                                          "wait $!\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE", "DATA"}));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        for (const char* name : {"started", "trapped", "report"})
            fs::remove(files_ / name);
        const RunResult result = RunInstaller(files_ / "installer", temp_.path(), [&](pid_t pid, int) {
            EXPECT_TRUE(WaitUntil([&] { return fs::exists(files_ / "started"); }));
            kill(pid, signal);
            EXPECT_TRUE(WaitUntil([&] { return fs::exists(files_ / "trapped"); }));
            // Opening for writing blocks until the trap opens the pipe for reading.
            const int writer = open(go.c_str(), O_WRONLY);
            EXPECT_EQ(write(writer, "go\n", 3), 3);
            close(writer);
        });
        // The copied DATA shows the unpacked files stayed until the setup program finished. The
        // installer still exits with 128 plus the signal, not with the program's 5.
        EXPECT_EQ(ReadFile(files_ / "report"), "data");
        EXPECT_EQ(result.exitCode, 128 + signal);
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

TEST_F(StubTest, ASetupProgramThatIgnoresTheSignalIsKilledAfterAGraceTime)
{
    const fs::path pidFile = files_ / "setup.pid";
    // trap '' leaves SIGHUP ignored across the exec, so a SIGHUP cannot end the sleep and only the
    // kill after the grace time can.
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\ntrap '' HUP\necho $$ > '" + pidFile.string()
                                        + "'\nexec sleep 600 </dev/null >/dev/null 2>&1\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE"}));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    std::string setupPid;
    const RunResult result = RunInstaller(files_ / "installer", temp_.path(), [&](pid_t pid, int) {
        EXPECT_TRUE(WaitUntil([&] { return (setupPid = ReadFile(pidFile)).find('\n') != std::string::npos; }));
        kill(pid, SIGHUP);
    });
    EXPECT_EQ(result.exitCode, 128 + SIGHUP);
    EXPECT_TRUE(fs::is_empty(temp_.path()));
    ASSERT_FALSE(setupPid.empty());
    // stoi stops at the newline.
    const pid_t setup = std::stoi(setupPid);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(setup)));
    // Only tidies up after a failed expectation, so a leftover sleep does not run on for 600
    // seconds.
    if (fs::exists("/proc/" + std::to_string(setup)))
        kill(setup, SIGKILL);
}

TEST_F(StubTest, WaitsForSetupAsleep)
{
    // The setup program blocks on a pipe that the test holds; meanwhile the
    // installer must sleep in the kernel's wait, not poll.
    const fs::path fifo = files_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\nread line < '" + fifo.string() + "'\n");
    ASSERT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"SETUP.EXE"}));
    ASSERT_TRUE(MakeInstaller(files_ / "a.lzh", files_ / "installer"));
    std::string state, wchan;
    const RunResult result = RunInstaller(files_ / "installer", temp_.path(), [&](pid_t pid, int) {
        // Opening the pipe for writing waits until the setup program reads it.
        const int writer = open(fifo.c_str(), O_WRONLY);
        const std::string proc = "/proc/" + std::to_string(pid);
        // Where it sleeps is hidden on some kernels ("0"); its state is not.
        WaitUntil([&] {
            wchan = ReadFile(proc + "/wchan");
            const std::string stat = ReadFile(proc + "/stat");
            state = stat.substr(stat.rfind(')') + 2, 1);
            return state == "S" && (wchan == "do_wait" || wchan == "0");
        });
        // The word lets the setup program end, so the installer can exit 0.
        write(writer, "go\n", 3);
        close(writer);
    });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(wchan == "do_wait" || wchan == "0") << wchan;
    EXPECT_EQ(state, "S");
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

// Runs the project's script; returns its exit status and what it printed.
std::pair<int, std::string> RunMakeInstaller(const fs::path& archive, const fs::path& output)
{
    const std::string command = std::string("sh '") + KORVANDE_MAKE_INSTALLER + "' '" + KORVANDE_STUB + "' '"
                                + archive.string() + "' '" + output.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string printed;
    char buffer[512];
    size_t got;
    while (pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        printed.append(buffer, got);
    // -1 when popen failed; otherwise pclose gives the wait status that the macros below take
    // apart.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, printed};
}

TEST_F(StubTest, MakeInstallerAcceptsWhatTheStubUnpacks)
{
    WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\n");
    WriteFile(files_ / "a.txt", Text(20000, 1));
    WriteFile(files_ / "b.bin", Noise(3000, 2));
    for (const char* command : {"c1", "c1o6", "c1z"}) {
        SCOPED_TRACE(command);
        fs::remove(files_ / "a.lzh");
        ASSERT_TRUE(Lha(files_.path(), command, "a.lzh", {"SETUP.EXE", "a.txt", "b.bin"}));
        const auto [status, printed] = RunMakeInstaller(files_ / "a.lzh", files_ / "ok");
        EXPECT_EQ(status, 0) << printed;
        // The result must be the stub's bytes followed by the archive's bytes, unchanged, and
        // runnable by its owner.
        EXPECT_EQ(ReadFile(files_ / "ok"), Stub() + ReadFile(files_ / "a.lzh"));
        EXPECT_TRUE((fs::status(files_ / "ok").permissions() & fs::perms::owner_exec) != fs::perms::none);
    }
}

TEST_F(StubTest, MakeInstallerRefusesWhatTheStubCannotUnpackAndSaysWhy)
{
    const fs::path pack = files_ / "pack";
    fs::create_directories(pack / "sub");
    WriteFile(pack / "SETUP.EXE", "#!/bin/sh\n");
    WriteFile(pack / "a.txt", Text(20000, 1));
    WriteFile(pack / "sub" / "b.txt", "in a folder");
    const std::string setup = StoredMember("SETUP.EXE", "#!/bin/sh\n");
    std::string badChecksum = setup + StoredMember("a.txt", "a");
    // Raising byte 1, the checksum of the first header, damages member 1 at byte 0.
    ++badChecksum[1];
    // "a name twice" adds "setup.exe" after SETUP.EXE, so the expected refusal treats names that
    // differ only in case as the same. "data cut short" drops the last three bytes of SETUP.EXE's
    // stored data.
    const struct {
        const char* what;
        std::string lhaCommand; // empty: the archive below, made by hand
        std::vector<std::string> names;
        std::string archive;
        const char* reason;
    } cases[] = {
        {"a member in a folder", "c1", {"SETUP.EXE", "sub/b.txt"}, {}, "(\"sub/b.txt\") is in a folder"},
        {"a folder", "c1", {"SETUP.EXE", "sub"}, {}, "(\"sub/\") is a folder"},
        {"-lh7-", "c1o7", {"SETUP.EXE", "a.txt"}, {}, "(\"a.txt\") is packed with -lh7-"},
        {"level 2", "c2", {"SETUP.EXE"}, {}, "has a level-2 header"},
        {"no setup program", "c1", {"a.txt"}, {}, "holds no setup program"},
        {"a name twice", "", {}, setup + StoredMember("setup.exe", "x"), "\"SETUP.EXE\" comes before it"},
        {"a damaged header", "", {}, badChecksum, "member 1 (at byte 0): the header checksum is wrong"},
        {"data cut short", "", {}, setup.substr(0, setup.size() - 3), "the archive ends inside its data"},
        {"not an archive", "", {}, "just some text, no archive", "is not an LHA member header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = files_ / "a.lzh";
        fs::remove(archive);
        if (c.lhaCommand.empty()) {
            WriteFile(archive, c.archive);
        } else {
            // lha runs inside pack with the archive's full path, so names like sub/b.txt stay
            // relative to pack.
            ASSERT_TRUE(Lha(pack, c.lhaCommand, archive.string(), c.names));
        }
        const auto [status, printed] = RunMakeInstaller(archive, files_ / "installer");
        EXPECT_EQ(status, 1);
        EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
        // A refused archive must leave no installer file behind.
        EXPECT_FALSE(fs::exists(files_ / "installer"));
    }
}

} // namespace
