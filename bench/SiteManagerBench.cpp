// Opens the site manager offscreen on generated site lists of 10,000, 20,000 and
// 40,000 sites (or the counts given) and times opening it, Apply of a new site and
// Delete of that site.
//
//   site_manager_bench [N...]
//
// One line per count: sites=N file_mb=F open_ms=X apply_ms=Y delete_ms=Z
// (each the median of three runs; apply and delete include writing the file).
#include "platform/dialogs/MessageRoad.h"
#include "ui/dialogs/SiteManagerDialog.h"
#include "ui/model/Options.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts a copy and takes index size/2, the middle of three runs: {12, 9, 30} sorts to {9, 12, 30}
// and gives 12.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A site list as the program writes it: the list section, then one section per site.
void WriteSiteList(const std::string& file, int n)
{
    // Binary mode keeps "\n" as written on every platform, so file_mb measures the same bytes
    // everywhere.
    std::ofstream out(file, std::ios::binary);
    // The list section maps Site1..SiteN to section names and names the first site as LastSite;
    // one section per site follows it.
    out << "[Sites]\n";
    char name[32];
    for (int i = 1; i <= n; ++i) {
        // Six-digit zero padding makes the names sort in numeric order (site000009 before
        // site000010) for counts below one million.
        std::snprintf(name, sizeof name, "site%06d", i);
        out << "Site" << i << "=" << name << "\n";
    }
    out << "LastSite=site000001\n";
    for (int i = 1; i <= n; ++i) {
        std::snprintf(name, sizeof name, "site%06d", i);
        out << "\n[" << name << "]\nHost=ftp" << i << ".example.org\nAnonymous=0\nUser=user" << i
            << "\nSavePassword=1\nPassword=\nHostFolder=/pub/" << i << "\nPort=21\nFirewall=1\nLocalFolder1=/home/u/"
            << name << "\nLocalFolder2=\nLocalFolder3=\nComments=,\"mirror of project " << i << "\"\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen is forced here even when a platform is set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Every message box is answered automatically with its safest answer, so none blocks the run.
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) { return platform::SafestAnswer(r); });
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {10000, 20000, 40000};

    QTemporaryDir dir;
    // The presets path points at a file that is never created in the temporary folder.
    const std::string presets = dir.filePath(QStringLiteral("no-presets")).toStdString();
    for (const int n : counts) {
        const std::string file = dir.filePath(QStringLiteral("Sites%1.ini").arg(n)).toStdString();
        std::vector<double> open, apply, erase;
        double megabytes = 0;
        for (int run = 0; run < 3; ++run) {
            // The file is rewritten on each run, so Apply and Delete from an earlier run never
            // change the next one.
            WriteSiteList(file, n);
            // Opening at the end makes tellg return the file size in bytes, which is then turned
            // into MiB.
            megabytes = double(std::ifstream(file, std::ios::ate | std::ios::binary).tellg()) / (1024.0 * 1024.0);
            ui::TOptions options;
            auto start = Clock::now();
            // Open time covers building the dialog, showing it and one round of events.
            auto dialog = std::make_unique<ui::TfrmManager>(options, file, presets);
            dialog->show();
            QApplication::processEvents();
            open.push_back(MsSince(start));
            // The site list must show exactly n sites before the timings mean anything.
            if (dialog->cmboSite->count() != n) {
                std::fprintf(stderr, "sites=%d: the site manager lists %d sites\n", n, dialog->cmboSite->count());
                return 1;
            }

            // The new site gets a name that sorts last and a host, then Apply alone is timed.
            dialog->btnNewSiteClick();
            dialog->cmboSite->setEditText(QStringLiteral("zz new site"));
            dialog->editHost->setText(QStringLiteral("ftp.example.net"));
            start = Clock::now();
            dialog->BtnApplyClick();
            QApplication::processEvents();
            apply.push_back(MsSince(start));

            start = Clock::now();
            // The delete confirmation is answered Yes only around btnDeleteSiteClick; the safest
            // answer is restored right after.
            platform::SetMessageAnswerer([](const platform::MessageRequest&) { return int(platform::mrYes); });
            dialog->btnDeleteSiteClick();
            QApplication::processEvents();
            erase.push_back(MsSince(start));
            platform::SetMessageAnswerer([](const platform::MessageRequest& r) { return platform::SafestAnswer(r); });
            // Apply followed by Delete must leave the count at n again.
            if (dialog->cmboSite->count() != n) {
                std::fprintf(stderr, "sites=%d: %d sites after Apply and Delete\n", n, dialog->cmboSite->count());
                return 1;
            }
        }
        std::printf("sites=%d file_mb=%.1f open_ms=%.0f apply_ms=%.0f delete_ms=%.0f\n", n, megabytes, Median(open),
                    Median(apply), Median(erase));
        // Flushing shows each count's line as soon as it is done, even when output is piped.
        std::fflush(stdout);
    }
    return 0;
}
