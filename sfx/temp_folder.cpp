#include "temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvande {
namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Empties the folder open as fd (which it closes), working relative to open
// folder descriptors only, so a link swapped in on the way is never followed.
// Only system calls and a buffer on the stack: this also runs in a signal
// handler, when the installer is told to end at once.
void RemoveContents(int fd)
{
    alignas(8) char entries[1024];
    for (;;) {
        const ssize_t got = getdents64(fd, entries, sizeof entries);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            struct stat st;
            if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (S_ISDIR(st.st_mode)) {
                const int sub = openat(fd, name, kOpenFolder);
                if (sub >= 0)
                    RemoveContents(sub);
                unlinkat(fd, name, AT_REMOVEDIR);
            } else {
                unlinkat(fd, name, 0);
            }
        }
    }
    close(fd);
}

} // namespace

bool MakeExtractionFolder(const char* base, char* folder, size_t folderSize)
{
    const int length =
        snprintf(folder, folderSize, "%s%sPELXXXXXX", base, base[0] && base[strlen(base) - 1] == '/' ? "" : "/");
    if (length < 0 || static_cast<size_t>(length) >= folderSize)
        return false;
    return mkdtemp(folder) != nullptr;
}

bool DeleteFolderTree(const char* folder)
{
    const int fd = open(folder, kOpenFolder);
    if (fd >= 0)
        RemoveContents(fd);
    return rmdir(folder) == 0;
}

} // namespace korvande
