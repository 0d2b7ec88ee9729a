// The installer's desktop dialog on a virtual X display (Xvfb): shown while
// extracting, Cancel by the mouse, and the message box closed by its OK key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "sfx_test_support.h"
#include "tests/support/XvfbServer.h"

namespace {

using namespace sfxtest;

// Asks the shell whether the program can be found on PATH; `command -v` exits with zero only when
// it finds it, and its output is discarded.
bool Available(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command and returns its standard output with trailing newlines and spaces removed.
// The result is empty when popen fails or nothing is printed, and callers read empty as "not
// found".
std::string Capture(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Starts a program without a shell, with exactly the given environment and with stdin read from
// /dev/null; stdout is redirected only when stdoutFd is not negative.
pid_t Spawn(std::vector<std::string> args, std::vector<std::string> env, int stdoutFd = -1)
{
    std::vector<char*> argv, envp;
    // The vectors are taken by value, so these char pointers point into copies that stay alive
    // until posix_spawn returns.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must already be a path to the program.
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

class X11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Available("Xvfb") || !Available("xdotool") || !LhaAvailable())
            GTEST_SKIP() << "needs Xvfb, xdotool and lha";
        // Xvfb picks a free display and says its number once it is ready.
        server_ = testsupport::StartXvfb(display_);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        // server_ is -1 when no server started or a test already stopped it, so only a live server
        // is killed and reaped here.
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    // Runs xdotool against this fixture's display only. Its errors are discarded, so a failed
    // command yields an empty string.
    std::string Xdotool(const std::string& args)
    {
        return Capture("DISPLAY=" + display_ + " xdotool " + args + " 2>/dev/null");
    }
    // Waits (bounded) until a window of that exact name exists.
    std::string WaitForWindow(const std::string& name)
    {
        std::string id;
        WaitUntil([&] {
            // Anchoring the name with ^ and $ keeps "Setup" from also matching "Setup is
            // Self-Extracting".
            id = Xdotool("search --name '^" + name + "$'");
            return !id.empty();
        });
        // A search may print several ids, one per line, and only the first is kept. An empty id
        // stays empty, because find returns npos and substr(0, npos) takes the whole string.
        return id.substr(0, id.find('\n'));
    }

    // Starts the installer on the display, stopped right after its first member.
    pid_t StartStopped(const fs::path& installer)
    {
        // The environment is built from nothing. TMPDIR points at temp_ so the tests can watch the
        // extraction folder, and the preload shim is what stops the installer.
        const pid_t pid =
            Spawn({installer.string()}, {"DISPLAY=" + display_, "TMPDIR=" + temp_.path().string(), "PATH=/usr/bin:/bin",
                                         std::string("LD_PRELOAD=") + KORVANDE_STOP_SHIM});
        int status = 0;
        // WUNTRACED makes waitpid also return when the child stops, not only when it exits, so the
        // test continues with the installer frozen mid-extraction.
        EXPECT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        EXPECT_TRUE(WIFSTOPPED(status));
        return pid;
    }
    // Reaps the installer and returns its exit code, or -1 when it did not exit normally.
    int Finish(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Builds an LHA archive of a small file, a large file and a SETUP.EXE script, in that order,
    // then joins it to the stub to form a runnable installer.
    fs::path MakeInstaller()
    {
        WriteFile(files_ / "first.txt", Text(1000, 1));
        WriteFile(files_ / "second.txt", Text(100000, 2));
        // SETUP.EXE is a shell script whose only effect is creating files_/ran, which is the
        // tests' proof that setup ran.
        WriteFile(files_ / "SETUP.EXE", "#!/bin/sh\ntouch '" + (files_ / "ran").string() + "'\n");
        EXPECT_TRUE(Lha(files_.path(), "c1", "a.lzh", {"first.txt", "second.txt", "SETUP.EXE"}));
        WriteInstaller(files_ / "installer", ReadFile(files_ / "a.lzh"), ReadFile(KORVANDE_STUB));
        // owner_all replaces the whole mode with read, write and execute for the owner only, which
        // makes the installer executable.
        fs::permissions(files_ / "installer", fs::perms::owner_all);
        return files_ / "installer";
    }

    pid_t server_ = -1;
    std::string display_;
    ScratchDir files_;
    ScratchDir temp_;
};

TEST_F(X11Test, DialogShowsWhileExtractingThenSetupRuns)
{
    const pid_t pid = StartStopped(MakeInstaller());
    EXPECT_FALSE(WaitForWindow("Setup is Self-Extracting").empty());
    // SIGCONT resumes the stopped installer so extraction finishes and setup runs.
    kill(pid, SIGCONT);
    EXPECT_EQ(Finish(pid), 0);
    EXPECT_TRUE(fs::exists(files_ / "ran"));
    // A successful run must remove its extraction folder, which leaves temp_ empty.
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(X11Test, CancelButtonAbortsAndTheMessageBoxWaitsForOk)
{
    const pid_t pid = StartStopped(MakeInstaller());
    const std::string dialog = WaitForWindow("Setup is Self-Extracting");
    ASSERT_FALSE(dialog.empty());
    // The Cancel button's middle; the click waits in the connection meanwhile.
    Xdotool("mousemove --window " + dialog + " 115 104 click 1");
    kill(pid, SIGCONT);
    // After the cancel, a window named exactly "Setup" is the message box.
    const std::string box = WaitForWindow("Setup");
    ASSERT_FALSE(box.empty()) << "no message box";
    EXPECT_TRUE(fs::exists(temp_.path()) && !fs::is_empty(temp_.path())); // still shown
    Xdotool("key --window " + box + " Return");
    // A cancelled installer exits with status 2, and SETUP.EXE never runs.
    EXPECT_EQ(Finish(pid), 2);
    EXPECT_FALSE(fs::exists(files_ / "ran"));
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(X11Test, LosingTheDisplayStillRemovesTheFolder)
{
    const pid_t pid = StartStopped(MakeInstaller());
    EXPECT_FALSE(fs::is_empty(temp_.path()));
    // The X server dies while the installer is stopped. Clearing server_ keeps TearDown from
    // killing and reaping it again.
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    kill(pid, SIGCONT);
    EXPECT_EQ(Finish(pid), 2);
    EXPECT_FALSE(fs::exists(files_ / "ran"));
    EXPECT_TRUE(fs::is_empty(temp_.path()));
}

TEST_F(X11Test, TerminationEndsItAtOnceAndRemovesTheFolder)
{
    // While extracting, and while the message box waits for its OK.
    for (const bool inMessageBox : {false, true}) {
        SCOPED_TRACE(inMessageBox ? "message box" : "extracting");
        const pid_t pid = StartStopped(MakeInstaller());
        if (inMessageBox) {
            const std::string dialog = WaitForWindow("Setup is Self-Extracting");
            ASSERT_FALSE(dialog.empty());
            Xdotool("mousemove --window " + dialog + " 115 104 click 1");
            kill(pid, SIGCONT);
            ASSERT_FALSE(WaitForWindow("Setup").empty()) << "no message box";
        }
        EXPECT_FALSE(fs::is_empty(temp_.path()));
        // The extracting installer is stopped, so it acts on SIGTERM only after SIGCONT resumes
        // it. In the message-box case it is already running.
        kill(pid, SIGTERM);
        if (!inMessageBox)
            kill(pid, SIGCONT);
        // The installer handles the signal and exits with 128 plus its number, as shells report
        // it. Dying from the signal would make Finish return -1.
        EXPECT_EQ(Finish(pid), 128 + SIGTERM);
        EXPECT_FALSE(fs::exists(files_ / "ran"));
        EXPECT_TRUE(fs::is_empty(temp_.path()));
    }
}

} // namespace
