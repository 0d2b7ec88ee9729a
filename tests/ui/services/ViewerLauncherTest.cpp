/*
 * Checks how a file is opened in the configured viewer: the "%1" substitution, the launch plan
 * built from the options, whether the viewer exists, real starts with awkward names, the error
 * messages, and the hand-off to the desktop for the default viewer. RecordingViewer writes a shell
 * script that records each start, so the tests see the exact working folder and arguments a real
 * process received. Messages go through ScriptedMessages and desktop opens through an opener
 * swapped in with SetUrlOpener, so no dialog or application appears.
 */
#include "ui/services/ViewerLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/services/UrlOpener.h"

namespace {

TEST(ViewerLauncher, PlaceholdersAreReplacedOnce)
{
    struct Case {
        const char* templ;
        const char* path;
        const char* expected;
    };
    // Each "%1" in the template is replaced in a single pass, so a "%1" inside the path is not
    // replaced again, and "%%1" keeps its first "%".
    const Case cases[] = {
        {"OPEN(\"%1\")", "/tmp/a b.txt", "OPEN(\"/tmp/a b.txt\")"},
        {"[%1][%1]", "/x", "[/x][/x]"},
        {"%1 and %1", "/dir/%1/f", "/dir/%1/f and /dir/%1/f"}, // the path's own "%1" stays
        {"no placeholder", "/x", "no placeholder"},
        {"%%1", "/x", "%/x"},
        {"", "/x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ReplacePathPlaceholders(c.templ, c.path), c.expected) << c.templ;
}

TEST(ViewerLauncher, WhichProgramStartsAndWithWhat)
{
    QTemporaryDir dir;
    const QString fallback = dir.filePath("fallback-editor");
    // Creates an empty fallback file; the temporary QFile closes it at the end of the statement.
    QFile(fallback).open(QIODevice::WriteOnly);

    ui::TOptions options;
    options.Viewer = "/usr/bin/mousepad";
    // The file is passed as one argument, so the blank and the leading "-rf" stay inside it; the
    // working folder is the file's folder.
    ui::TViewerLaunch plan = ui::PlanViewerLaunch(options, "/home/u/-rf notes.txt");
    EXPECT_FALSE(plan.DesktopDefault);
    EXPECT_EQ(plan.Program, "/usr/bin/mousepad");
    EXPECT_EQ(plan.Arguments, QStringList{"/home/u/-rf notes.txt"});
    EXPECT_EQ(plan.WorkingFolder, "/home/u");

    // A relative name becomes absolute, so "-x" cannot pass for an option.
    plan = ui::PlanViewerLaunch(options, "-x");
    // Resolved against the process's current folder.
    EXPECT_EQ(plan.Arguments, QStringList{QDir::current().absoluteFilePath("-x")});

    options.Viewer = ui::DefaultViewer;
    // DefaultViewer means handing the file to the desktop rather than starting a program.
    EXPECT_TRUE(ui::PlanViewerLaunch(options, "/f").DesktopDefault);

    // The DDE settings' program: the fallback when it exists, else the viewer.
    options.UseDDE = true;
    options.Viewer = "/usr/bin/editor";
    options.DDEAppNotRunning = fallback.toStdString();
    plan = ui::PlanViewerLaunch(options, "/f");
    EXPECT_FALSE(plan.DesktopDefault);
    EXPECT_EQ(plan.Program, fallback);
    options.DDEAppNotRunning = dir.filePath("missing").toStdString();
    EXPECT_EQ(ui::PlanViewerLaunch(options, "/f").Program, "/usr/bin/editor");
}

TEST(ViewerLauncher, ViewerExists)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("viewer");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    ui::TOptions options;
    // Each row: a viewer setting and whether it must count as existing.
    const std::pair<std::string, bool> cases[] = {
        {ui::DefaultViewer, true},
        {"sh", true},                  // found on the PATH
        {script.toStdString(), false}, // not executable yet
        {dir.filePath("missing").toStdString(), false},
        {dir.path().toStdString(), false}, // a folder
        {"", false},
        {"no-such-program-anywhere", false},
    };
    for (const auto& [viewer, exists] : cases) {
        options.Viewer = viewer;
        EXPECT_EQ(ui::ViewerExists(options), exists) << viewer;
    }
    // The same script counts once its owner may execute it.
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    options.Viewer = script.toStdString();
    EXPECT_TRUE(ui::ViewerExists(options));
}

// A viewer script that records its working folder and each argument, NUL-ended, in
// a file of its own, then writes that file's name as one line into a FIFO the test
// reads: waiting on the FIFO needs no sleeping, and starts that overlap do not mix.
class RecordingViewer {
public:
    explicit RecordingViewer(const QString& folder)
    {
        const QString fifo = folder + "/starts.fifo";
        // The FIFO lets the test wait for each start without sleeping; mode 0600 limits it to the
        // owner.
        EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QDir().mkpath(folder + "/records");
        // The program's folder and name hold a blank, an apostrophe and double quotes, so the
        // launcher must pass the path exactly as it is.
        QDir().mkpath(folder + "/my viewer's \"bin\"");
        script_ = folder + "/my viewer's \"bin\"/view it";
        QFile file(script_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Wraps a string in single quotes for sh, turning each ' into '\'' so the shell reads it
        // back unchanged.
        auto quoted = [](QString s) { return "'" + s.replace("'", "'\\''") + "'"; };
        // The script names its record file after its process id, writes $PWD and each argument
        // with a NUL after each, then writes the record's path as one line to the FIFO; NUL cannot
        // occur inside a path, so every part splits back cleanly.
        file.write(("#!/bin/sh\nrecord=" + quoted(folder + "/records/")
                    + "$$\n"
                      "{ printf '%s\\0' \"$PWD\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$record\"\n"
                      "echo \"$record\" > "
                    + quoted(fifo) + "\n")
                       .toUtf8());
        file.close();
        // Without the owner execute bit the script could not be started.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        // O_NONBLOCK lets the read end open while no writer exists yet; O_CLOEXEC keeps these
        // descriptors out of programs the process starts.
        readEnd_ = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(readEnd_, 0);
        // A writer of our own keeps the FIFO from reporting a hang-up between starts.
        keepOpen_ = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(keepOpen_, 0);
    }
    ~RecordingViewer()
    {
        ::close(keepOpen_);
        ::close(readEnd_);
    }
    const QString& Program() const { return script_; }

    // The folder and the arguments of the next start; empty after 10 s without one.
    QStringList NextStart()
    {
        // Reads until at least one whole line is buffered; a line from a start that arrived close
        // behind stays in pending_ for the next call.
        while (!pending_.contains('\n')) {
            pollfd p{readEnd_, POLLIN, 0};
            // 10000 ms without data, or a poll error, ends the wait with an empty list, which
            // fails the caller's comparison.
            if (::poll(&p, 1, 10000) <= 0)
                return {};
            char buffer[4096];
            // The read end is non-blocking, so EAGAIN or EINTR loop back to poll; other errors
            // give up.
            const ssize_t n = ::read(readEnd_, buffer, sizeof buffer);
            if (n > 0)
                pending_.append(buffer, n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return {};
        }
        const qsizetype end = pending_.indexOf('\n');
        QFile record(QString::fromUtf8(pending_.left(end)));
        pending_.remove(0, end + 1);
        if (!record.open(QIODevice::ReadOnly))
            return {};
        // "dir\0file\0" splits into "dir", "file" and an empty piece after the last NUL, which
        // removeLast drops.
        QStringList parts = QString::fromUtf8(record.readAll()).split(QChar(0));
        parts.removeLast();
        return parts;
    }

private:
    QString script_;
    // Bytes read from the FIFO that do not yet form a whole line.
    QByteArray pending_;
    int readEnd_ = -1;
    int keepOpen_ = -1;
};

TEST(ViewerLauncher, TheViewerGetsTheFileAsOneArgument)
{
    QTemporaryDir dir;
    RecordingViewer viewer(dir.path());
    const QString folder = dir.filePath("down loads");
    QDir().mkpath(folder);
    // The name holds an apostrophe, double quotes, $HOME, a semicolon, backquotes and a *, each of
    // which a shell would act on; the record must show it unchanged.
    const QString file = folder + "/it's a \"test\" $HOME; `id` *.txt";
    QFile(file).open(QIODevice::WriteOnly);

    ui::TOptions options;
    options.Viewer = viewer.Program().toStdString();
    platform::ScriptedMessages messages;
    ASSERT_TRUE(ui::ViewerExists(options));
    ASSERT_TRUE(ui::OpenInViewer(options, file));
    // The first recorded part is the working folder, the file's own folder; the file is the only
    // argument.
    EXPECT_EQ(viewer.NextStart(), (QStringList{folder, file}));

    // "Edit with..." opens each file in turn the same way.
    const QString second = dir.filePath("second.txt");
    // second.txt is never created, yet it is still passed, with the temporary folder as its
    // working folder.
    ui::EditWithViewer(options, {file, second});
    std::set<QStringList> starts{viewer.NextStart(), viewer.NextStart()}; // they may finish in any order
    EXPECT_EQ(starts, (std::set<QStringList>{{folder, file}, {dir.path(), second}}));
    // None of the starts so far produced a message.
    EXPECT_TRUE(messages.Asked().empty());

    // With UseDDE on, the viewer is still started with the file.
    options.UseDDE = true;
    options.DDEMessage = "OPEN(\"%1\")";
    ASSERT_TRUE(ui::OpenInViewer(options, file));
    EXPECT_EQ(viewer.NextStart(), (QStringList{folder, file}));
}

TEST(ViewerLauncher, FailuresAreShown)
{
    QTemporaryDir dir;
    ui::TOptions options;
    // A path that does not exist, so no start can succeed.
    options.Viewer = dir.filePath("missing-viewer").toStdString();
    {
        platform::ScriptedMessages messages;
        // OpenInViewer returns false and shows one error with the program's caption.
        EXPECT_FALSE(ui::OpenInViewer(options, dir.filePath("f.txt")));
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, "An error occurred while executing an external program.");
        EXPECT_EQ(messages.Asked()[0].caption, "Wendrow");
        EXPECT_EQ(messages.Asked()[0].type, platform::TMsgDlgType::mtError);
    }
    {
        platform::ScriptedMessages messages;
        // EditWithViewer shows a different message, with no caption, for the same missing viewer.
        ui::EditWithViewer(options, {dir.filePath("f.txt")});
        ASSERT_EQ(messages.Asked().size(), 1u);
        EXPECT_EQ(messages.Asked()[0].text, "Please specify a valid viewer");
        EXPECT_EQ(messages.Asked()[0].caption, "");
    }
}

TEST(ViewerLauncher, DefaultViewerHandsTheFileToTheDesktop)
{
    std::vector<QUrl> opened;
    bool accept = true;
    // SetUrlOpener returns the opener it replaces, which is put back at the end so later tests get
    // it again.
    ui::TUrlOpener previous = ui::SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return accept;
    });
    ui::TOptions options; // Viewer is the default viewer
    platform::ScriptedMessages messages;
    EXPECT_TRUE(ui::OpenInViewer(options, "/tmp/a b#c.txt"));
    ASSERT_EQ(opened.size(), 1u);
    // The path becomes a file URL, and the blank and "#" come back unchanged rather than being
    // taken as a fragment.
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), "/tmp/a b#c.txt");
    accept = false; // no application for the file
    // When the opener refuses, OpenInViewer fails and shows one message.
    EXPECT_FALSE(ui::OpenInViewer(options, "/tmp/x.unknown"));
    EXPECT_EQ(messages.Asked().size(), 1u);
    ui::SetUrlOpener(std::move(previous));
}

} // namespace
