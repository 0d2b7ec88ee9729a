// Reads a listing file and parses it with the grammar of a chosen server type.
//
//   listing_bench --dump --type N [--today YYYY-MM-DD] FILE
//       prints each entry the parsed listing keeps as attr<TAB>size<TAB>date<TAB>name
//   listing_bench [--type N] [--seconds S] FILE
//       parses the file over and over on one core; prints lines per second and peak memory
//   listing_bench --generate LINES FILE
//       writes a UNIX listing of that many varied lines, to measure with
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"

namespace {

using namespace engine;

// Returns 2, the exit code for wrong arguments.
int Usage()
{
    std::fprintf(stderr, "usage: listing_bench --dump --type N [--today YYYY-MM-DD] FILE\n"
                         "       listing_bench [--type N] [--seconds S] FILE\n"
                         "       listing_bench --generate LINES FILE\n");
    return 2;
}

bool ReadFile(const char* path, std::string& text)
{
    // Opening at the end lets tellg report the file size before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    text.resize(static_cast<size_t>(size)); // one allocation of the file's size
    in.seekg(0);
    // The stream is false if fewer than size bytes were read.
    return static_cast<bool>(in.read(text.data(), size));
}

int Dump(int serverType, TListingContext context, const std::string& text)
{
    // ServerTypeNotRelevant and out-of-range numbers are refused before ParseListingEntries sees
    // them.
    if (serverType == ServerTypeNotRelevant || serverType < 0 || serverType >= ListingServerTypeCount) {
        std::fprintf(stderr, "listing_bench: server type %d has no listing grammar\n", serverType);
        return 1;
    }
    for (const TParsedEntry& e : ParseListingEntries(serverType, text, context)) {
        TDateTimeParts d = DecodeDateTime(e.Entry.Date);
        std::printf("%u\t%lld\t%04d-%02d-%02d %02d:%02d\t", e.Entry.Attr, static_cast<long long>(e.Entry.Size), d.Year,
                    d.Month, d.Day, d.Hour, d.Minute);
        // fwrite writes the name's bytes unchanged, including any that printf would stop at.
        std::fwrite(e.Name.data(), 1, e.Name.size(), stdout); // the name's bytes as received
        std::putchar('\n');
    }
    return 0;
}

int Measure(int serverType, double seconds, const std::string& text)
{
    // Types whose ListingParsers entry is null are refused, so the parser call below never goes
    // through a null pointer.
    if (serverType < 0 || serverType >= ListingServerTypeCount || !ListingParsers[serverType]) {
        std::fprintf(stderr, "listing_bench: server type %d has no listing grammar\n", serverType);
        return 1;
    }
    const TListingParser parser = ListingParsers[serverType];
    struct Tally {
        long long entries = 0;
        long long nameBytes = 0;
    } tally;
    // A captureless lambda, so it can be the parser's callback. It counts entries and name bytes
    // through the void* pointing at tally.
    auto count = [](void* c, std::string_view name, uint16_t, int64_t, TDateTime) {
        auto* t = static_cast<Tally*>(c);
        ++t->entries;
        t->nameBytes += static_cast<long long>(name.size());
    };
    using Clock = std::chrono::steady_clock;
    long long lines = 0, passes = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    // A do-while, so at least one pass runs even when seconds ≤ 0. Each pass uses a fresh cursor
    // and the same fixed day, so passes do identical work.
    do {
        TListingContext context = TListingContext::ForDay(2026, 6, 15);
        TListingCursor cursor(text);
        while (!cursor.AtEnd()) {
            parser(cursor, count, &tally, context);
            // Each parser call is counted as one line.
            ++lines;
        }
        ++passes;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);

    // ru_maxrss is the process's peak resident size, printed as KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // passes is at least 1 after the loop, so this division is defined.
    const double linesPerPass = static_cast<double>(lines) / static_cast<double>(passes);
    std::printf("server type      %d\n", serverType);
    std::printf("file             %zu bytes, %.0f lines, %lld entries a pass\n", text.size(), linesPerPass,
                tally.entries / passes);
    std::printf("passes           %lld in %.2f s\n", passes, elapsed);
    std::printf("lines per second %.0f\n", static_cast<double>(lines) / elapsed);
    std::printf("MB per second    %.1f\n",
                static_cast<double>(text.size()) * static_cast<double>(passes) / elapsed / 1e6);
    std::printf("time a pass      %.1f ms\n", elapsed / static_cast<double>(passes) * 1e3);
    std::printf("peak memory      %ld KiB\n", usage.ru_maxrss);
    return 0;
}

// A listing like a large real folder: files and folders, recent and old dates,
// names of different lengths, a few links, sizes up to terabytes.
int Generate(long long count, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return 1;
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A xorshift generator with a fixed seed, so the same LINES value always gives the same file.
    unsigned long long seed = 88172645463325252ULL;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // A "total" header line comes before the entries. Every line ends in CRLF.
    out << "total " << count * 8 << "\r\n";
    char line[512];
    for (long long i = 0; i < count; ++i) {
        const unsigned long long r = next();
        // r % 20 picks the kind: 0 is a folder of size 4096, 1 a link, 2 a file of up to 5·10^12
        // bytes. The other 17 values are files under 900000 bytes.
        const int kind = static_cast<int>(r % 20);
        const char* mode = kind == 0 ? "drwxr-xr-x" : kind == 1 ? "lrwxrwxrwx" : "-rw-r--r--";
        const long long size =
            kind == 0 ? 4096 : static_cast<long long>((r >> 8) % (kind == 2 ? 5000000000000ULL : 900000ULL));
        const char* month = kMonths[(r >> 20) % 12];
        const int day = static_cast<int>((r >> 24) % 28) + 1;
        char when[16];
        // Half the lines carry HH:MM and the rest a year from 1995 to 2024. The year's leading
        // space fills the 5-wide field.
        if ((r >> 30) % 2)
            std::snprintf(when, sizeof when, "%02d:%02d", static_cast<int>((r >> 32) % 24),
                          static_cast<int>((r >> 40) % 60));
        else
            std::snprintf(when, sizeof when, " %d", 1995 + static_cast<int>((r >> 32) % 30));
        // Names are "report file_i" (two r values in three) or "data_i", ending in ".txt" or, for
        // links, " -> ../target/path". The index i keeps every name distinct.
        int n = std::snprintf(line, sizeof line, "%s %3d %-8s %-8s %13lld %s %2d %5s %s_%lld%s%s\r\n", mode,
                              static_cast<int>((r >> 44) % 40) + 1, "owner", (r >> 50) % 2 ? "staff" : "users", size,
                              month, day, when, (r >> 52) % 3 ? "report file" : "data", i,
                              kind == 1 ? " -> ../target/" : ".txt", kind == 1 ? "path" : "");
        out.write(line, n);
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool dump = false;
    int serverType = 11;
    double seconds = 2.0;
    long long generate = -1;
    const char* file = nullptr;
    // Dates are decoded against today unless --today names another day. Measure always uses its
    // own fixed day.
    TListingContext context = TListingContext::ForToday();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value only matches when a value follows. Otherwise it starts with
        // '-' and falls through to Usage.
        const bool hasValue = i + 1 < argc;
        if (arg == "--dump") {
            dump = true;
        } else if (arg == "--type" && hasValue) {
            serverType = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--generate" && hasValue) {
            generate = std::atoll(argv[++i]);
        } else if (arg == "--today" && hasValue) {
            int y, m, d;
            if (std::sscanf(argv[++i], "%d-%d-%d", &y, &m, &d) != 3)
                return Usage();
            context =
                TListingContext::ForDay(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d));
        } else if (!arg.empty() && arg[0] != '-' && !file) {
            file = argv[i];
        } else {
            return Usage();
        }
    }
    if (!file)
        return Usage();
    // --generate writes to the file instead of reading it, and the parsing options are then
    // ignored.
    if (generate >= 0)
        return Generate(generate, file);

    std::string text;
    if (!ReadFile(file, text)) {
        std::fprintf(stderr, "listing_bench: cannot read %s: %s\n", file, std::strerror(errno));
        return 1;
    }
    // Without --dump the file is measured with the --type value, or the default 11.
    return dump ? Dump(serverType, context, text) : Measure(serverType, seconds, text);
}
