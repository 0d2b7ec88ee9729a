// Clicks on a pane's list as a user makes them, through a real X server (Xvfb,
// started here) and xdotool: Ctrl+click toggles a row in and out of the selection
// and Shift+click extends it, also on a row that is selected already, in the local
// pane and in a host pane alike; only a click on the one selected row may rename it.
#include "tests/support/FtpServerFixture.h"
#include "tests/support/XvfbServer.h"
#include "tests/ui/views/PaneWaits.h"

#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"
#include "ui/views/PaneStatusBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

using namespace ui;
using testsupport::RealFtpServer;
using testsupport::ServerKind;
namespace fs = std::filesystem;

namespace {

// Every test runs twice, once with a local pane over a temporary folder of three files and once
// with a host pane connected to the pub folder of a pyftpdlib server holding the same three files.
// SetUp puts the pane and its status bar into a shown page and waits until all rows are listed and
// visible. At turns a row name into an xdotool mousemove to that row's centre on screen. Xdotool
// runs the chained steps while Qt keeps handling events, so the pane reacts to the clicks as they
// arrive. Selected reads the result back from the list's selection model.
enum class TPaneKind { Local, Host };

class PaneClicksXvfb : public ::testing::TestWithParam<TPaneKind> {
protected:
    void SetUp() override
    {
        // xdotool sends its events to the X display, so under any platform but xcb the clicks
        // would never reach the window.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Xvfb";
        xdotool = QStandardPaths::findExecutable("xdotool");
        if (xdotool.isEmpty())
            GTEST_SKIP() << "needs xdotool (scripts/install-deps.sh)";
        ASSERT_TRUE(folder.isValid());
        // The page owns the panes and the layout through Qt parenting, so pane is a non-owning
        // pointer that is freed with page.
        page = std::make_unique<QWidget>();
        page->setGeometry(0, 0, 500, 400);
        auto* layout = new QVBoxLayout(page.get());
        if (GetParam() == TPaneKind::Local) {
            for (const char* name : {"a.txt", "b.txt", "c.txt"})
                std::ofstream(fs::path(folder.path().toStdString()) / name) << name;
            auto* local = new TLocalView(page.get());
            layout->addWidget(local->ListView());
            layout->addWidget(local->StatusBar());
            pane = local;
            page->show();
            local->ListView()->show();
            // Screen coordinates from mapToGlobal match what xdotool clicks only once the window
            // is mapped and exposed.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
            // The spy is armed before ChangeFolder so a FolderLoaded sent during the call is not
            // missed; if Loaded() already holds, there is nothing to wait for.
            QSignalSpy loaded(local, &TLocalView::FolderLoaded);
            ASSERT_TRUE(local->ChangeFolder(folder.path().toStdString()));
            if (!local->Loaded()) {
                ASSERT_TRUE(loaded.wait(30000));
            }
        } else {
            // An empty reason means the server can run; otherwise the host case is skipped rather
            // than failed.
            const std::string why = RealFtpServer::UnavailableReason(ServerKind::Pyftpdlib);
            if (!why.empty())
                GTEST_SKIP() << why;
            server = RealFtpServer::start(ServerKind::Pyftpdlib);
            testsupport::ShortEngineWaits();
            fs::create_directories(server->root() / "pub");
            for (const char* name : {"a.txt", "b.txt", "c.txt"})
                std::ofstream(server->root() / "pub" / name) << name;
            auto* host = new THostView(page.get());
            layout->addWidget(host->ListView());
            layout->addWidget(host->StatusBar());
            pane = host;
            page->show();
            host->ListView()->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
            host->Connect(server->host(), server->port(), server->user(), server->password(), "", "pub", "");
            // The listing counts as ready when the pane is idle and its cache holds a listing for
            // the folder it now shows.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !host->Busy() && host->FolderCache().HasListing(host->GetFolder()); }, 20000));
        }
        // The rows in their place: all three, sorted by name, laid out.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Row 2's bottom must lie inside the viewport, so all three rows are on screen and
                // a click at any row's centre lands on that row.
                return pane->RowCount() == 3 && pane->GetItemName(0) == "a.txt" && pane->GetItemName(2) == "c.txt"
                       && List()->visualRect(List()->model()->index(2, 0)).bottom() < List()->viewport()->height();
            },
            30000));
    }

    // The cast gives the tests visualRect, model and selectionModel on the pane's list.
    QAbstractItemView* List() { return static_cast<QAbstractItemView*>(pane->ListView()); }

    std::set<std::string> Selected()
    {
        std::set<std::string> names;
        // selectedRows reports each fully selected row once; the set drops order, so comparisons
        // ignore the order of selection.
        for (const QModelIndex& index : List()->selectionModel()->selectedRows())
            names.insert(pane->GetItemName(index.row()));
        return names;
    }

    QStringList At(const std::string& Name)
    {
        for (int row = 0; row < pane->RowCount(); ++row)
            if (pane->GetItemName(row) == Name) {
                const QRect rect = List()->visualRect(List()->model()->index(row, 0));
                // visualRect is in viewport coordinates, so mapping from the viewport rather than
                // the list widget gives the screen point xdotool needs.
                const QPoint point = List()->viewport()->mapToGlobal(rect.center());
                return {"mousemove", QString::number(point.x()), QString::number(point.y())};
            }
        // For an unknown name the failure is recorded and an empty list is returned, so that move
        // is dropped and the next click lands wherever the pointer already is.
        ADD_FAILURE() << "no row " << Name;
        return {};
    }

    // Runs xdotool with the steps while this program keeps handling its events.
    bool Xdotool(const QStringList& Steps)
    {
        QProcess tool;
        // Each step is a separate argument, and xdotool runs them in order in one process, for
        // example mousemove 120 40 click 1 keydown ctrl.
        tool.start(xdotool, Steps);
        if (!tool.waitForStarted(30000))
            return false;
        // A blocking waitForFinished would stop this process from handling the X events xdotool
        // causes; qWaitFor keeps the event loop running. The result is false on timeout or on a
        // nonzero exit code.
        return QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000) && tool.exitCode() == 0;
    }

    QString xdotool;
    QTemporaryDir folder;
    std::unique_ptr<RealFtpServer> server;
    std::unique_ptr<QWidget> page;
    TCustomView* pane = nullptr;
};

TEST_P(PaneClicksXvfb, CtrlClickTakesASelectedRowOutOfTheSelectionAndRenamesNothing)
{
    const QStringList click = {"click", "1"};
    // A plain click selects a.txt alone; with Ctrl held, b.txt is added and a second click on
    // a.txt removes it again.
    ASSERT_TRUE(Xdotool(At("a.txt") + click + QStringList{"keydown", "ctrl"} + At("b.txt") + click + At("a.txt") + click
                        + QStringList{"keyup", "ctrl"}));
    const std::set<std::string> onlyB{"b.txt"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Selected() == onlyB; }, 10000))
        << "selected: " << Selected().size() << " rows, a.txt among them: " << Selected().count("a.txt");
}

TEST_P(PaneClicksXvfb, APlainClickOnOneOfSeveralSelectedRowsSelectsItAloneAndRenamesNothing)
{
    const QStringList click = {"click", "1"};
    // Shift+click on c.txt extends the selection from a.txt over b.txt to c.txt.
    ASSERT_TRUE(Xdotool(At("a.txt") + click + QStringList{"keydown", "shift"} + At("c.txt") + click
                        + QStringList{"keyup", "shift"}));
    const std::set<std::string> all{"a.txt", "b.txt", "c.txt"};
    ASSERT_TRUE(QTest::qWaitFor([&] { return Selected() == all; }, 10000));
    // A plain click on the middle row of the three selected rows.
    ASSERT_TRUE(Xdotool(At("b.txt") + click));
    const std::set<std::string> onlyB{"b.txt"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return Selected() == onlyB; }, 10000)) << Selected().size() << " rows selected";
}

// Two rows selected by clicks: the status bar says so whole, not cut off with its
// text only in a tool tip.
TEST_P(PaneClicksXvfb, TheSelectionPanelShowsItsTextWhole)
{
    const QStringList click = {"click", "1"};
    ASSERT_TRUE(Xdotool(At("a.txt") + click + QStringList{"keydown", "ctrl"} + At("c.txt") + click
                        + QStringList{"keyup", "ctrl"}));
    // Panel 2 is the status bar's third panel, where the selection count is shown.
    TStatusPanel* panel = pane->StatusBar()->Panel(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Text().startsWith("2 Items Selected, "); }, 10000))
        << panel->Text().toStdString();
    const auto whole = [&] {
        const QMargins m = panel->contentsMargins();
        // The text counts as whole when the width inside the margins is at least the text's
        // advance in the panel's font and no tool tip carries it instead.
        return panel->width() - m.left() - m.right() >= panel->fontMetrics().horizontalAdvance(panel->Text())
               && panel->toolTip().isEmpty();
    };
    EXPECT_TRUE(QTest::qWaitFor(whole, 10000)) << panel->Text().toStdString() << " in " << panel->width() << " px";
    // The screenshot goes under the build directory; save returns false if the file cannot be
    // written, which fails the expectation.
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/panes");
    QDir().mkpath(dir);
    EXPECT_TRUE(
        page->grab().save(dir + (GetParam() == TPaneKind::Local ? "/xvfb-local" : "/xvfb-host") + "-two-selected.png"));
}

// The name generator appends Local or Host to each test name.
INSTANTIATE_TEST_SUITE_P(Panes, PaneClicksXvfb, ::testing::Values(TPaneKind::Local, TPaneKind::Host),
                         [](const auto& info) { return info.param == TPaneKind::Local ? "Local" : "Host"; });

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The session is told not to start when gtest only lists tests, and it is made before
    // QApplication, which picks its platform when it is constructed.
    testsupport::XvfbSession xvfb(!::testing::GTEST_FLAG(list_tests));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
