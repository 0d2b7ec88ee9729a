#include "folder_names.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace korvande {

bool FindFileIgnoringCase(const char* folder, const char* wanted, char* path, size_t pathSize) {
    char found[256] = {};
    DIR* dir = opendir(folder);
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted) != 0) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (found[0] == 0 || strcmp(entry->d_name, wanted) == 0)
            snprintf(found, sizeof found, "%s", entry->d_name);
    }
    closedir(dir);
    if (found[0] == 0) return false;
    const int length = snprintf(path, pathSize, "%s/%s", folder, found);
    return length >= 0 && static_cast<size_t>(length) < pathSize;
}

}  // namespace korvande
