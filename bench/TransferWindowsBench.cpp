// How busy the user-interface thread is while the transfer windows follow one
// large download: a queued download from pyftpdlib on loopback with the progress
// window shown and the manager's lists filled, timed by the thread's own CPU
// clock. Prints figures; passes or fails on nothing.
//
//   transfer_windows_bench [SIZE_MB]   (default 1024)
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// Reads the given POSIX clock and joins its two fields into seconds, e.g. tv_sec 2 and tv_nsec
// 500000000 give 2.5.
double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    // A platform the caller set is kept; otherwise Qt draws offscreen, so the bench also runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument makes atoll return 0, giving a zero-byte file; 1024 MiB times 1024
    // times 1024 is 1073741824 bytes.
    const long long sizeMb = argc > 1 ? std::atoll(argv[1]) : 1024;
    const long long size = sizeMb * 1024 * 1024;
    // Gives up with exit code 1 before any server is started when the Python FTP server cannot be
    // run.
    if (!transferwindowstest::ThrottledServer::Available()) {
        std::printf("python3-pyftpdlib is not installed\n");
        return 1;
    }
    // The engine's socket time-out is set before any connection is made, so the whole run uses it.
    engine::SocketTimeOut = 30000;

    // Sparse on the server's side: the figures are about the client.
    transferwindowstest::ThrottledServer server;
    // Creating an empty file and then resizing it gives the full length without writing any data.
    std::ofstream(server.root() / "big.bin").close();
    std::filesystem::resize_file(server.root() / "big.bin", static_cast<std::uintmax_t>(size));

    ui::TTransferWindowsHost host;
    QEventLoop loop;
    // The loop ends when the engine reports the transfers done; the only other way out is the
    // single-shot timer.
    host.TransfersDone = [&](engine::TTransferItems*) { loop.quit(); };
    long long statusUpdates = 0;
    // Only the number of status texts is kept; their content is ignored.
    host.ShowStatus = [&](const std::string&) { ++statusUpdates; };
    ui::TfrmTransferMngr manager(host);
    manager.resize(900, 260);
    manager.show();
    // The link is handed to the engine so its transfer events reach the manager and progress
    // windows; it is cleared again before main returns.
    ui::TTransferWindowsLink link(host, &manager);
    engine::SetTransferWindows(&link);

    engine::TTransferItems* queue = engine::TransferQueues().NewQueue();
    queue->SetCaption("127.0.0.1");
    auto item = std::make_unique<engine::TTransferItem>();
    // The raw pointer is read after the loop to learn the item's final state, while the queue
    // still holds it.
    engine::TTransferItem* running = item.get();
    item->Host = "127.0.0.1";
    item->Port = server.port;
    item->UserName = server.user;
    item->Password = server.password;
    item->SourceFolder = "/";
    // The destination folder ends in a slash.
    item->DestFolder = server.local().string() + "/";
    item->SourceName = "big.bin";
    item->Size = size;

    // All three clocks start before the item is queued, so queueing, showing the progress window
    // and the whole transfer are counted; the thread clock covers only this (UI) thread.
    const auto wall0 = std::chrono::steady_clock::now();
    const double ui0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    queue->Add(item);
    link.ProgressWindow()->show();
    // 600000 ms is a ten-minute cap; when it fires first, the item is not done and the exit code
    // is 1.
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    const double uiCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - ui0;
    const double procCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

    const bool done = running->State() == engine::isDone;
    std::error_code ec;
    // The error_code form yields 0 bytes for a missing file instead of throwing.
    const auto got = std::filesystem::file_size(server.local() / "big.bin", ec);
    std::printf("download of %lld MiB through a queue, progress window shown: %s\n", sizeMb,
                done ? "done" : "NOT DONE");
    std::printf("  bytes written          %llu\n", static_cast<unsigned long long>(ec ? 0 : got));
    // For example, 1024 MiB in 8 s prints 128.0 MiB/s.
    std::printf("  wall time              %.3f s (%.1f MiB/s)\n", wall, static_cast<double>(sizeMb) / wall);
    // For example, 0.4 s of UI CPU over 8 s of wall time prints 5.00 %.
    std::printf("  UI thread CPU          %.3f s = %.2f %% of the wall time\n", uiCpu, 100.0 * uiCpu / wall);
    std::printf("  whole process CPU      %.3f s (engine thread included)\n", procCpu);
    std::printf("  status updates         %lld\n", statusUpdates);

    // The queue goes while the link is still registered; the link is cleared afterwards, and the
    // exit code is 0 only when the item finished.
    delete queue;
    engine::SetTransferWindows(nullptr);
    return done ? 0 : 1;
}
