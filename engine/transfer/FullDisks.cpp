#include "engine/transfer/FullDisks.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

// The folder itself, or the nearest of its parents that exists (a download makes
// the folders it lacks): where its disk is asked about.
bool nearestExisting(const std::string& Folder, std::string& Existing, struct stat& Info)
{
    std::filesystem::path p(Folder);
    for (;;) {
        if (!p.empty() && ::stat(p.c_str(), &Info) == 0) {
            Existing = p.string();
            return true;
        }
        const std::filesystem::path parent = p.parent_path();
        if (p.empty() || parent == p)
            return false;
        p = parent;
    }
}

// Bytes a new write there may take; -1 when the disk cannot be asked.
int64_t roomAt(const std::string& Path)
{
    struct statvfs disk {};
    if (::statvfs(Path.c_str(), &disk) != 0)
        return -1;
    // The blocks kept for the administrator are room for that user alone.
    const auto blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return static_cast<int64_t>(blocks) * static_cast<int64_t>(disk.f_frsize);
}

} // namespace

void TFullDisks::Remember(const std::string& Folder)
{
    std::string at;
    struct stat info {};
    if (nearestExisting(Folder, at, info) && std::find(FDevices.begin(), FDevices.end(), info.st_dev) == FDevices.end())
        FDevices.push_back(info.st_dev);
}

bool TFullDisks::RememberWhenShort(const std::string& Folder, int64_t Bytes)
{
    std::string at;
    struct stat info {};
    if (!nearestExisting(Folder, at, info))
        return false;
    const int64_t room = roomAt(at);
    if (room < 0 || room >= std::max<int64_t>(Bytes, 1))
        return false;
    if (std::find(FDevices.begin(), FDevices.end(), info.st_dev) == FDevices.end())
        FDevices.push_back(info.st_dev);
    return true;
}

bool TFullDisks::Refuses(const std::string& Folder, int64_t Bytes) const
{
    if (FDevices.empty())
        return false;
    std::string at;
    struct stat info {};
    if (!nearestExisting(Folder, at, info)
        || std::find(FDevices.begin(), FDevices.end(), info.st_dev) == FDevices.end())
        return false;
    const int64_t room = roomAt(at);
    return room >= 0 && room < std::max<int64_t>(Bytes, 1);
}

std::string TFullDisks::Reason()
{
    return std::strerror(ENOSPC);
}

} // namespace engine
