// Uploads every file of a local folder into the folder the host pane shows, through
// the real main window offscreen, the way a user does: the local pane shows the
// folder, all of it is selected, the Upload button is clicked. Timed from the click
// until the queue has finished and the host list shows every file. Prints files and
// seconds; exits non-zero when a file failed or is not listed.
//
//   upload_window_bench [--active] HOST PORT USER PASSWORD LOCAL_FOLDER REMOTE_FOLDER
//
// REMOTE_FOLDER must exist and be empty.
#include "bench/PaneBenchSupport.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/app/MainWindow.h"
#include "ui/model/IconTheme.h"
#include "ui/model/SiteConnection.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    bool active = false;
    const std::vector<std::string> args = bench::BenchArguments(argc, argv, active);
    if (args.size() != 6) {
        std::fprintf(stderr,
                     "usage: upload_window_bench [--active] HOST PORT USER PASSWORD LOCAL_FOLDER REMOTE_FOLDER\n");
        return 2;
    }
    const fs::path folder = fs::absolute(args[4]);
    long files = 0;
    for (const auto& e : fs::directory_iterator(folder))
        files += e.is_regular_file();

    QApplication app(argc, argv);
    ui::EnsureIconTheme();
    // The window's files (settings, layout, log) in a folder of its own.
    QTemporaryDir home;
    qputenv("OSTRAND_WRITABLE_DIR", home.path().toLocal8Bit());
    qunsetenv("OSTRAND_REGISTRY_FILE");
    const QString ini = home.filePath(QStringLiteral("bench.ini"));
    {
        QFile f(ini);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QByteArray("[General]\r\nNotifyTransfers=0\r\n[Connection]\r\nShowManager=0\r\nPromptForPass=0\r\n"
                           "UsePASVMode=")
                + (active ? "0" : "1") + "\r\n[Advanced]\r\nConfirmOverwrites=0\r\nTryToResume=0\r\n");
    }
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        std::fprintf(stderr, "unexpected question: %s\n", r.text.c_str());
        return int(platform::mrCancel);
    });
    ui::TMainWindowStart start;
    start.SettingsFile = ini.toStdString();
    start.SitesFile = home.filePath(QStringLiteral("Sites.ini")).toStdString();
    auto window = std::make_unique<ui::TfrmMain>(start);
    window->resize(1100, 700);
    window->show();

    ui::TSiteConnection site;
    site.Host = args[0];
    site.Port = std::stoi(args[1]);
    site.User = args[2];
    site.Password = args[3];
    site.HostFolder = args[5];
    site.UseFirewall = false;
    window->ConnectToSite(site, false);
    ui::THostView* host = window->CurrentHostView();
    const bool shown = bench::RunUntil(
        [&] {
            return host->Connection().LoggedIn() && !host->Busy() && !host->BuildingList
                   && host->FolderCache().HasListing(host->GetFolder());
        },
        60);
    ui::TCustomView* local = window->CurrentLocalView();
    if (!shown || !local || !local->ChangeFolderAndWait(folder.string())) {
        std::fprintf(stderr, "cannot show %s beside %s\n", folder.c_str(), args[5].c_str());
        return 1;
    }
    local->SelectAll();
    auto* upload = window->findChild<QAbstractButton*>(QStringLiteral("btnUpload"));
    if (!upload || !bench::RunUntil([&] { return upload->isEnabled(); }, 30)) {
        std::fprintf(stderr, "the Upload button stays off\n");
        return 1;
    }

    const auto t0 = std::chrono::steady_clock::now();
    upload->click();
    engine::TTransferItems* queue = ui::EngineQueueOf(host->GetTransferItems());
    const bool done = bench::RunUntil(
        [&] {
            return queue && queue->GetStateCount(engine::isPending) == 0 && queue->GetStateCount(engine::isBusy) == 0
                   && host->RowCount() >= files;
        },
        3600);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const int failed = queue ? queue->GetStateCount(engine::isFailed) : -1;
    std::printf("upload: files=%ld listed=%d failed=%d seconds=%.3f\n", files, host->RowCount(), failed, seconds);
    std::fflush(stdout);
    return done && failed == 0 && host->RowCount() == files ? 0 : 1;
}
