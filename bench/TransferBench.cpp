// Moves one file with TFTPComponent and prints bytes, seconds, MB/s and the CPU time
// of this process (the engine thread and the waiting main thread).
//
//   transfer_bench [--active] [--resume] [--timeout SECONDS] HOST PORT USER PASSWORD get REMOTE LOCAL
//   transfer_bench [--active] [--resume] [--timeout SECONDS] HOST PORT USER PASSWORD put LOCAL REMOTE
//
// --resume continues from the size already at the destination; --timeout sets the
// engine's time-out for this run. Exits non-zero on failure.
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

int usage()
{
    std::fprintf(
        stderr,
        "usage: transfer_bench [--active] [--resume] [--timeout SECONDS] HOST PORT USER PASSWORD get REMOTE LOCAL\n"
        "       transfer_bench [--active] [--resume] [--timeout SECONDS] HOST PORT USER PASSWORD put LOCAL REMOTE\n");
    return 2;
}

// Sleeps in an event loop until the engine has completed a number of commands
// (processing events with a time limit returns at once when none are waiting, so a
// loop around it would spin a core).
struct Waiter {
    int completed = 0;
    int target = 0;
    bool lastOk = false;
    QEventLoop loop;
    void completedOne(bool ok)
    {
        ++completed;
        lastOk = ok;
        if (completed >= target)
            loop.quit();
    }
    bool wait(int count)
    {
        target = count;
        if (completed < count)
            loop.exec();
        return lastOk;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool active = false, resume = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--active") == 0)
            active = true;
        else if (std::strcmp(argv[i], "--resume") == 0)
            resume = true;
        else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            char* end = nullptr;
            double seconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(seconds > 0) || seconds > 1e9)
                return usage();
            SocketTimeOut = static_cast<int64_t>(seconds * 1000);
        } else
            args.push_back(argv[i]);
    }
    if (args.size() != 7 || (args[4] != "get" && args[4] != "put"))
        return usage();
    const bool get = args[4] == "get";

    TFTPComponent ftp; // ownerless: one attempt, resumes without asking
    ftp.Host = args[0];
    ftp.Port = std::atoi(args[1].c_str());
    ftp.UserName = args[2];
    ftp.Password = args[3];
    ftp.Passive = !active;
    ftp.ServerType = 11;
    Waiter w;
    ftp.OnCommandCompleted = [&](TFTPComponent*, TFTPCommand, bool ok, bool) { w.completedOne(ok); };
    ftp.OnLog = [](TFTPComponent*, const std::string& text, TLogType type) {
        if (type == TLogType::Error)
            std::fprintf(stderr, "%s\n", text.c_str());
    };
    int64_t position = 0;
    ftp.OnProgress = [&](TFTPComponent*, uint8_t, bool, int64_t pos) { position = pos; };

    ftp.Login();
    if (!w.wait(1)) {
        std::fprintf(stderr, "log-in failed\n");
        return 1;
    }
    int expected = 1;
    int64_t start = 0;
    if (get) {
        const std::string& remote = args[5];
        const std::string& local = args[6];
        std::error_code ec;
        if (resume && std::filesystem::exists(local, ec))
            start = static_cast<int64_t>(std::filesystem::file_size(local, ec));
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = cpuSeconds();
        if (start > 0)
            ftp.ResumeDownload("", remote, local, 2, 1, start);
        else
            ftp.Download("", remote, local, 2, 1);
        expected += 2;
        bool ok = w.wait(expected);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            std::fprintf(stderr, "download failed\n");
            return 1;
        }
        int64_t bytes = position - start;
        std::printf("get %lld bytes in %.3f seconds: %.1f MB/s, cpu %.3f s\n", static_cast<long long>(bytes), seconds,
                    bytes / 1e6 / seconds, cpuSeconds() - cpu0);
    } else {
        const std::string& local = args[5];
        const std::string& remote = args[6];
        if (resume) {
            // The size already on the server, from a listing of its folder.
            std::string folder = folderOf(remote);
            ftp.OnProcessList = [&](TFTPComponent*, const std::string&, std::unique_ptr<TRemoteListing> list) {
                int i = list->IndexOf(nameOf(remote));
                if (i >= 0)
                    start = list->Objects(i)->Size;
            };
            ftp.List(folder.empty() ? "." : folder, nameOf(remote));
            w.wait(++expected);
        }
        auto t0 = std::chrono::steady_clock::now();
        const double cpu0 = cpuSeconds();
        ftp.Upload(local, "", remote, 2, start);
        expected += 2;
        bool ok = w.wait(expected);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            std::fprintf(stderr, "upload failed\n");
            return 1;
        }
        int64_t bytes = position - start;
        std::printf("put %lld bytes in %.3f seconds: %.1f MB/s, cpu %.3f s\n", static_cast<long long>(bytes), seconds,
                    bytes / 1e6 / seconds, cpuSeconds() - cpu0);
    }
    ftp.Logout();
    return 0;
}
