// Lists one folder with TFTPComponent and prints the entries, the time and the peak
// memory of this process against its memory before the listing.
//
//   listing_fetch_bench [--entry-limit N] HOST PORT
//
// bench/listing_bench.sh runs it for listings of growing size from a local server.
#include "bench/ResidentMemory.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Reads the process's peak resident set from getrusage; on Linux ru_maxrss is in KiB and is the
// highest value since the process started, not just during the listing.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* host = nullptr;
    const char* port = nullptr;
    // A third positional argument clears host and port and ends the loop, so too many arguments
    // fall through to the usage message.
    for (int i = 1; i < argc; ++i) {
        // The limit goes into the engine's global ListingEntryLimit before the component exists;
        // atoll does no checking, so text that is not a number gives 0.
        if (std::strcmp(argv[i], "--entry-limit") == 0 && i + 1 < argc)
            ListingEntryLimit = std::atoll(argv[++i]);
        else if (!host)
            host = argv[i];
        else if (!port)
            port = argv[i];
        else
            port = nullptr, host = nullptr, i = argc;
    }
    if (!host || !port) {
        std::fprintf(stderr, "usage: listing_fetch_bench [--entry-limit N] HOST PORT\n");
        return 2;
    }
    TFTPComponent ftp;
    ftp.Host = host;
    ftp.Port = std::atoi(port);
    ftp.UserName = "bench";
    ftp.Password = "bench";
    ftp.Passive = true;
    ftp.ServerType = 11;
    QEventLoop loop;
    bool ok = false;
    // One loop serves both the log-in and the listing: each exec returns at the next completed
    // command, and ok holds that command's result.
    ftp.OnCommandCompleted = [&](TFTPComponent*, TFTPCommand, bool success, bool) {
        ok = success;
        loop.quit();
    };
    ftp.OnError = [](TFTPComponent*, int, const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    std::unique_ptr<TRemoteListing> listing;
    // The listing is kept until after the result line, so its memory still counts in the peak.
    ftp.OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing> list) {
        listing = std::move(list);
    };
    int64_t received = 0;
    // Only positive positions are kept, so received holds the last nonzero byte count.
    ftp.OnProgress = [&](TFTPComponent*, uint8_t, bool, int64_t position) {
        if (position > 0)
            received = position;
    };
    ftp.Login();
    loop.exec();
    if (!ok) {
        std::fprintf(stderr, "log-in failed\n");
        return 1;
    }
    // Per-entry memory is (peak - before) * 1024 / entries; for example, peak 60000 KiB, before
    // 20000 KiB and 100000 entries give 409.6 bytes per entry.
    const long before = bench::ResidentKiB();
    const auto t0 = std::chrono::steady_clock::now();
    ftp.List("/", "");
    loop.exec();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const long peak = peakKiB();
    // With no listing delivered, entries is 0 and bytes_per_entry prints as 0.0.
    const long entries = listing ? listing->Count() : 0;
    std::printf("entries=%ld bytes=%lld seconds=%.3f rss_before_kib=%ld peak_kib=%ld bytes_per_entry=%.1f%s\n", entries,
                static_cast<long long>(received), seconds, before, peak,
                entries > 0 ? (peak - before) * 1024.0 / static_cast<double>(entries) : 0.0, ok ? "" : " failed");
    listing.reset();
    ftp.Logout();
    // A failed listing still prints its line, ending in " failed", but exits 1.
    return ok ? 0 : 1;
}
