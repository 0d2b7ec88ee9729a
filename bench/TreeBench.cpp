// Uploads a local folder tree through a host pane offscreen and downloads it back
// into another folder, by the road of the Upload and Download buttons: select in
// one pane, queue into the other, let the queue run. Prints files, bytes and
// seconds of each direction; exits non-zero when the copy differs from the tree.
//
//   tree_bench [--active] HOST PORT USER PASSWORD LOCAL_TREE REMOTE_FOLDER LOCAL_COPY
//
// The contents of LOCAL_TREE go into REMOTE_FOLDER (which must exist), and come
// back into LOCAL_COPY (made when missing).
#include "bench/PaneBenchSupport.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/IconTheme.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TTreeFigures {
    long Files = 0;
    long long Bytes = 0;
};

TTreeFigures Measure(const fs::path& Root)
{
    TTreeFigures f;
    for (const auto& e : fs::recursive_directory_iterator(Root))
        if (e.is_regular_file()) {
            ++f.Files;
            f.Bytes += static_cast<long long>(e.file_size());
        }
    return f;
}

bool SameFile(const fs::path& A, const fs::path& B)
{
    std::error_code ec;
    if (!fs::is_regular_file(B, ec) || fs::file_size(A) != fs::file_size(B))
        return false;
    std::ifstream a(A, std::ios::binary), b(B, std::ios::binary);
    std::vector<char> x(1 << 16), y(1 << 16);
    while (a && b) {
        a.read(x.data(), static_cast<std::streamsize>(x.size()));
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin()))
            return false;
    }
    return true;
}

// Every file of Tree is in Copy with the same bytes, and Copy holds no other file.
bool SameTree(const fs::path& Tree, const fs::path& Copy)
{
    bool same = true;
    for (const auto& e : fs::recursive_directory_iterator(Tree))
        if (e.is_regular_file() && !SameFile(e.path(), Copy / fs::relative(e.path(), Tree))) {
            std::fprintf(stderr, "differs: %s\n", fs::relative(e.path(), Tree).c_str());
            same = false;
        }
    for (const auto& e : fs::recursive_directory_iterator(Copy))
        if (e.is_regular_file() && !fs::exists(Tree / fs::relative(e.path(), Copy))) {
            std::fprintf(stderr, "extra: %s\n", fs::relative(e.path(), Copy).c_str());
            same = false;
        }
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    bool active = false;
    const std::vector<std::string> args = bench::BenchArguments(argc, argv, active);
    if (args.size() != 7) {
        std::fprintf(stderr,
                     "usage: tree_bench [--active] HOST PORT USER PASSWORD LOCAL_TREE REMOTE_FOLDER LOCAL_COPY\n");
        return 2;
    }
    const fs::path tree = fs::absolute(args[4]), copy = fs::absolute(args[6]);
    std::string remote = args[5];
    if (remote.empty() || remote.back() != '/')
        remote += '/';
    fs::create_directories(copy);

    QApplication app(argc, argv);
    ui::EnsureIconTheme();
    engine::SocketTimeOut = 30000;
    // Nothing to ask: every existing target is replaced, nothing resumed.
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        std::fprintf(stderr, "unexpected question: %s\n", r.text.c_str());
        return int(platform::mrCancel);
    });
    ui::TOptions options;
    options.ConfirmOverwrites = false;
    options.ConfirmRestarts = false;
    options.TryToResume = 0;

    QWidget page;
    new QVBoxLayout(&page);
    auto* host = new ui::THostView(&page);
    auto* local = new ui::TLocalView(&page);
    host->SetOptions(&options);
    local->SetOptions(&options);
    host->Connection().Component()->Passive = !active;
    auto shown = [&] {
        return !host->Busy() && host->FolderCache().HasListing(host->GetFolder()) && !host->BuildingList;
    };
    host->Connect(args[0], std::stoi(args[1]), args[2], args[3], "", remote, "");
    if (!bench::RunUntil(shown, 30) || !host->Connected()) {
        std::fprintf(stderr, "cannot connect and list %s\n", remote.c_str());
        return 1;
    }
    const std::string remoteShown = host->GetFolder();

    // Waits for the queue to finish; false (with the reason) when an item failed.
    auto runQueue = [&](const char* what) {
        engine::TTransferItems* queue = ui::EngineQueueOf(host->GetTransferItems());
        const bool finished = bench::RunUntil(
            [&] {
                return !queue
                       || (queue->GetStateCount(engine::isPending) == 0 && queue->GetStateCount(engine::isBusy) == 0);
            },
            3600);
        if (finished && queue && queue->GetStateCount(engine::isFailed) == 0)
            return true;
        std::fprintf(stderr, "%s: %s\n", what, finished ? "items failed" : "timed out");
        return false;
    };
    auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    };

    // Upload: the tree's entries selected in the local pane, sent to the host pane.
    if (!local->ChangeFolderAndWait(tree.string())) {
        std::fprintf(stderr, "cannot read %s\n", tree.c_str());
        return 1;
    }
    local->SelectAll();
    const TTreeFigures up = Measure(tree);
    auto t0 = std::chrono::steady_clock::now();
    if (!local->TransferTo(host)) {
        std::fprintf(stderr, "the host pane refused the upload\n");
        return 1;
    }
    const double upQueued = since(t0);
    bool ok = runQueue("upload");
    const double upSeconds = since(t0);
    std::printf("upload: files=%ld bytes=%lld seconds=%.3f queued_after=%.3f MB/s=%.2f\n", up.Files, up.Bytes,
                upSeconds, upQueued, up.Bytes / 1e6 / upSeconds);
    std::fflush(stdout);
    if (!ok)
        return 1;

    // Download: the remote folder listed anew, its entries sent back to the local pane.
    host->ClearCache();
    if (!host->ChangeFolderAndWait(remoteShown)) {
        std::fprintf(stderr, "cannot list %s again\n", remoteShown.c_str());
        return 1;
    }
    host->SelectAll();
    if (!local->ChangeFolderAndWait(copy.string()))
        return 1;
    t0 = std::chrono::steady_clock::now();
    if (!host->TransferTo(local)) {
        std::fprintf(stderr, "the download was refused\n");
        return 1;
    }
    const double downQueued = since(t0);
    ok = runQueue("download");
    const double downSeconds = since(t0);
    const TTreeFigures down = Measure(copy);
    std::printf("download: files=%ld bytes=%lld seconds=%.3f queued_after=%.3f MB/s=%.2f\n", down.Files, down.Bytes,
                downSeconds, downQueued, down.Bytes / 1e6 / downSeconds);
    std::fflush(stdout);
    if (!ok)
        return 1;
    if (!SameTree(tree, copy)) {
        std::fprintf(stderr, "the copy differs from the tree\n");
        return 1;
    }
    host->Disconnect();
    return 0;
}
