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
void RemoveContents(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        struct stat st;
        if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            const int sub = openat(dirFd, name, kOpenFolder);
            if (sub >= 0) RemoveContents(sub);
            unlinkat(dirFd, name, AT_REMOVEDIR);
        } else {
            unlinkat(dirFd, name, 0);
        }
    }
    closedir(dir);
}

}  // namespace

bool MakeExtractionFolder(const char* base, char* folder, size_t folderSize) {
    const int length = snprintf(folder, folderSize, "%s%sPELXXXXXX", base,
                                base[0] && base[strlen(base) - 1] == '/' ? "" : "/");
    if (length < 0 || static_cast<size_t>(length) >= folderSize) return false;
    return mkdtemp(folder) != nullptr;
}

bool DeleteFolderTree(const char* folder) {
    const int fd = open(folder, kOpenFolder);
    if (fd >= 0) RemoveContents(fd);
    return rmdir(folder) == 0;
}

}  // namespace korvande
