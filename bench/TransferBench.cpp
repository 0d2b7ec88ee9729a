// Moves one file with TFTPComponent and prints bytes, seconds and MB/s.
//
//   transfer_bench [--active] [--resume] HOST PORT USER PASSWORD get REMOTE LOCAL
//   transfer_bench [--active] [--resume] HOST PORT USER PASSWORD put LOCAL REMOTE
//
// --resume continues from the size already at the destination. Exits non-zero on failure.
#include "engine/FTPComponent.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: transfer_bench [--active] [--resume] HOST PORT USER PASSWORD get REMOTE LOCAL\n"
                 "       transfer_bench [--active] [--resume] HOST PORT USER PASSWORD put LOCAL REMOTE\n");
    return 2;
}

struct Waiter {
    int completed = 0;
    bool lastOk = false;
    bool wait(int count)
    {
        while (completed < count)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return lastOk;
    }
};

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
        else
            args.push_back(argv[i]);
    }
    if (args.size() != 7 || (args[4] != "get" && args[4] != "put"))
        return usage();
    const bool get = args[4] == "get";

    TFTPComponent ftp;  // ownerless: one attempt, resumes without asking
    ftp.Host = args[0];
    ftp.Port = std::atoi(args[1].c_str());
    ftp.UserName = args[2];
    ftp.Password = args[3];
    ftp.Passive = !active;
    ftp.ServerType = 11;
    Waiter w;
    ftp.OnCommandCompleted = [&](TFTPComponent*, TFTPCommand, bool ok, bool) {
        ++w.completed;
        w.lastOk = ok;
    };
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
        std::printf("get %lld bytes in %.3f seconds: %.1f MB/s\n", static_cast<long long>(bytes), seconds,
                    bytes / 1e6 / seconds);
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
        ftp.Upload(local, "", remote, 2, start);
        expected += 2;
        bool ok = w.wait(expected);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ok) {
            std::fprintf(stderr, "upload failed\n");
            return 1;
        }
        int64_t bytes = position - start;
        std::printf("put %lld bytes in %.3f seconds: %.1f MB/s\n", static_cast<long long>(bytes), seconds,
                    bytes / 1e6 / seconds);
    }
    ftp.Logout();
    return 0;
}
