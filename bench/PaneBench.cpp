// Builds a host pane offscreen, hands it a generated UNIX listing of N entries as
// if the server had sent it, shows it and sorts it by each column.
//
//   pane_bench [N]          (default 100000)
//
// The last line is: entries=N shown_ms=X sort_ms=Y peak_rss_mb=Z
// (sort_ms is the slowest of the four column sorts; each is printed before it).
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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
