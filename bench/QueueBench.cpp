// Adds items to a transfer queue that does not start them (automatic transfer off),
// then offers each one again, and prints the time per phase and per item.
//
//   queue_bench [ITEMS]      (default 10000)
#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/FTPComponent.h"
#include "engine/transfer/TransferQueue.h"

namespace {

using namespace engine;

class IdleWindows final : public TTransferWindows {
public:
    TTransferOptions Options() const override { return {}; }
    TFTPComponent* NewConnection() override { return nullptr; }
    void EnsureProgressWindow() override {}
    void AttachList(TTransferItems*) override {}
    void DetachList(TTransferItems*) override {}
    void ListFinished(TTransferItems*) override {}
    bool AutoTransfer() const override { return false; }
    void QueueCreated(TTransferItems*) override {}
    void QueueDestroyed(TTransferItems*) override {}
    void QueueCaptionChanged(TTransferItems*) override {}
    void SetApplicationTitle(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    // Any message counts, so a message during the first pass would also raise refused.
    void ShowMessage(const std::string&) override { ++refused; }
    int refused = 0;
};

// Items are deterministic in i, so the second pass rebuilds exactly the items of the first; the
// source folder cycles through 40 values while the file name stays unique per i.
std::unique_ptr<TTransferItem> makeItem(int i)
{
    auto item = std::make_unique<TTransferItem>();
    item->Host = "ftp.example.org";
    item->Port = 21;
    item->UserName = "anonymous";
    item->Password = "guest@example.org";
    item->SourceFolder = "/pub/mirror/releases/" + std::to_string(i % 40) + "/";
    item->DestFolder = "/home/user/Downloads/releases/";
    item->SourceName = "package-" + std::to_string(i) + ".tar.gz";
    item->Size = 1000000 + i;
    item->Date = 45000.5;
    return item;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    IdleWindows windows;
    // The windows are registered before the queue is built and cleared only after it is deleted,
    // so they exist for the queue's whole life.
    SetTransferWindows(&windows);
    auto* queue = new TTransferItems();

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        auto item = makeItem(i);
        queue->Add(item);
    }
    const double addMs = msSince(start);

    // Same items again, so each Add should be turned away as already pending.
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        auto item = makeItem(i);
        queue->Add(item); // refused: already pending
    }
    const double againMs = msSince(start);

    start = std::chrono::steady_clock::now();
    // Deleting the queue frees every pending item, and that time is measured on its own.
    delete queue;
    const double clearMs = msSince(start);
    SetTransferWindows(nullptr);

    // Per-item time is ms * 1000 / count, for example 250 ms for 10000 items gives 25.00 us.
    std::printf("items added:              %d in %.1f ms (%.2f us per item, duplicate check included)\n", count, addMs,
                addMs * 1000.0 / count);
    std::printf("duplicates refused:       %d in %.1f ms (%.2f us per item)\n", windows.refused, againMs,
                againMs * 1000.0 / count);
    std::printf("queue freed:              %.1f ms\n", clearMs);
    // Exits 0 only when the refusals equal the item count, one for each repeated item.
    return windows.refused == count ? 0 : 1;
}
