// Builds a host pane offscreen, hands it a generated UNIX listing of N entries as
// if the server had sent it, shows it and sorts it by each column.
//
//   pane_bench [N]          (default 100000)
//
// The last line is: entries=N shown_ms=X sort_ms=Y peak_rss_mb=Z
// (sort_ms is the slowest of the four column sorts; each is printed before it).
//
//   pane_bench --server HOST PORT EVENTS FOLDER
//
// The whole road instead: a host pane with its own connection logs in to a
// bench/listing_server.py started with --empty-root and --events EVENTS, settles in
// the empty "/", then opens FOLDER. It prints the time from the server's last byte
// of that listing ("listing-sent" in EVENTS) to its rows painted in the view, and
// the peak memory beyond what the process held before the listing, per entry:
//   entries=N after_last_byte_s=X peak_kib=P before_kib=B bytes_per_entry=E
#include "bench/PaneBenchSupport.h"
#include "bench/ResidentMemory.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/parsers/ListingParsers.h"
#include "tests/support/IdleHostConnection.h"
#include "ui/model/IconTheme.h"
#include "ui/views/HostView.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string GenerateListing(int n)
{
    static const char* ext[] = {".txt", ".tar.gz", ".c", ".h", ".png", ".pdf", ".iso", "", ".md", ".json"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text;
    text.reserve(static_cast<size_t>(n) * 72);
    char line[256];
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const bool folder = i % 50 == 0;
        const unsigned long long size = folder ? 4096 : (seed >> 8) % 50000000ull;
        std::snprintf(line, sizeof line, "%s   1 user     group %12llu %s %2u %02u:%02u %s_%06d%s\r\n",
                      folder ? "drwxr-xr-x" : "-rw-r--r--", size, months[(seed >> 3) % 12], 1 + (seed >> 5) % 28,
                      (seed >> 7) % 24, (seed >> 11) % 60, folder ? "dir" : "file", i, folder ? "" : ext[i % 10]);
        text += line;
    }
    return text;
}

double PeakMb()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double Ms(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// The last time What was noted in the server's events file (seconds since 1970), or 0.
double LastEvent(const char* Events, const std::string& What)
{
    std::ifstream in(Events);
    std::string what;
    double at = 0, last = 0;
    while (in >> what >> at)
        if (what == What)
            last = at;
    return last;
}

double SecondsSince1970()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

int ServerRun(const char* Host, int Port, const char* Events, std::string Folder)
{
    engine::SocketTimeOut = 60000;
    engine::ListingEntryLimit = int64_t(1) << 40; // the memory per entry is measured, not a limit
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    ui::TOptions options;
    QWidget page;
    page.resize(900, 700);
    new QVBoxLayout(&page);
    auto* pane = new ui::THostView(&page);
    pane->SetOptions(&options);
    pane->Connection().Component()->Passive = true;
    page.show();
    auto shows = [&](const std::string& path) {
        return [&, path] {
            return !pane->Busy() && pane->GetFolder() == path && pane->FolderCache().HasListing(path)
                   && !pane->BuildingList;
        };
    };
    pane->Connect(Host, Port, "bench", "bench", "", "/", "");
    if (!bench::RunUntil(shows("/"), 60) || !pane->Connected()) {
        std::fprintf(stderr, "cannot connect to %s:%d and list /\n", Host, Port);
        return 1;
    }
    const long before = bench::ResidentKiB();
    pane->ChangeFolder(Folder);
    if (!bench::RunUntil(shows(Folder), 3600)) {
        std::fprintf(stderr, "%s was not shown\n", Folder.c_str());
        return 1;
    }
    pane->ListView()->viewport()->repaint(); // the first screen of rows is painted
    const double shown = SecondsSince1970();
    const double sent = LastEvent(Events, "listing-sent");
    const long peak = static_cast<long>(PeakMb() * 1024);
    const int rows = pane->RowCount();
    if (sent <= 0 || rows <= 0) {
        std::fprintf(stderr, "no listing was sent or shown\n");
        return 1;
    }
    std::printf("entries=%d after_last_byte_s=%.3f peak_kib=%ld before_kib=%ld bytes_per_entry=%.1f\n", rows,
                shown - sent, peak, before, (peak - before) * 1024.0 / rows);
    pane->Disconnect();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 6 && std::strcmp(argv[1], "--server") == 0) {
        ui::EnsureIconTheme();
        return ServerRun(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    }
    ui::EnsureIconTheme();
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;

    QWidget page;
    page.resize(900, 700);
    new QVBoxLayout(&page);
    auto connection = std::make_unique<TIdleHostConnection>(11);
    TIdleHostConnection* c = connection.get();
    auto* pane = new ui::THostView(&page, std::move(connection));
    page.show();
    pane->ListView()->show();
    QApplication::processEvents();

    // The road of a new folder: logged in, CWD and PWD replies, then the listing.
    c->OnLoggedIn();
    c->OnFolderReply("/big", ui::frCWD, true);
    c->OnFolderReply("/big", ui::frPWD, true);

    // Parsed the way the engine does it: each entry straight into the listing.
    auto listing = std::make_unique<engine::TRemoteListing>();
    {
        const std::string text = GenerateListing(n);
        auto context = engine::TListingContext::ForDay(2026, 12, 14);
        engine::ParseListingText(
            11, text, context,
            [](void* target, std::string_view name, uint16_t attr, int64_t size, engine::TDateTime date) {
                if (!engine::AcceptListingEntry(name, attr, size))
                    return;
                static_cast<engine::TRemoteListing*>(target)->Add(
                    std::string(name), std::make_shared<engine::TRemoteEntry>(engine::TRemoteEntry{attr, size, date}));
            },
            listing.get());
    }
    const int count = listing->Count();
    std::printf("peak_after_parse_mb=%.1f\n", PeakMb());

    const auto shownStart = std::chrono::steady_clock::now();
    c->OnProcessList("/big/", std::move(listing));
    page.repaint(); // the first screen of rows is painted
    QApplication::processEvents();
    const double shownMs = Ms(shownStart);
    std::printf("rows=%d shown_ms=%.1f peak_mb=%.1f\n", pane->RowCount(), shownMs, PeakMb());

    static const char* names[] = {"name", "size", "type", "modified"};
    double slowest = 0;
    for (int column = 0; column < 4; ++column) {
        const auto start = std::chrono::steady_clock::now();
        pane->ColumnClick(column);
        page.repaint();
        const double ms = Ms(start);
        slowest = std::max(slowest, ms);
        std::printf("sort_%s_ms=%.1f peak_mb=%.1f\n", names[column], ms, PeakMb());
    }

    std::printf("entries=%d shown_ms=%.1f sort_ms=%.1f peak_rss_mb=%.1f\n", count, shownMs, slowest, PeakMb());
    return 0;
}
