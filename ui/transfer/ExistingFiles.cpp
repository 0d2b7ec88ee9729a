/*
 * Looks at what a transfer would replace: a row in a listing by its exact name, or what lies at a
 * local path, where stat follows links.
 */
#include "ui/transfer/ExistingFiles.h"

#include <sys/stat.h>

#include <cerrno>

namespace ui {

int FindExactName(int Count, const std::function<std::string(int Row)>& NameAt, const std::string& Name)
{
    for (int row = 0; row < Count; ++row)
        if (NameAt(row) == Name)
            return row;
    return -1;
}

TLocalTarget ExamineLocalTarget(const std::string& Path)
{
    TLocalTarget target;
    struct stat info {};
    if (::stat(Path.c_str(), &info) != 0)
        return target;
    // Anything stat finds that is not a regular file, such as a folder, a device or a pipe, gives
    // NotAFile.
    if (!S_ISREG(info.st_mode)) {
        target.kind = TLocalTarget::Kind::NotAFile;
        return target;
    }
    target.kind = TLocalTarget::Kind::File;
    target.Size = static_cast<std::int64_t>(info.st_size);
    target.Date = DateTimeFromUnix(info.st_mtim.tv_sec);
    return target;
}

bool LocalFolderAbsent(const std::string& Folder)
{
    struct stat info {};
    // Only ENOENT or ENOTDIR count as absent: a failure such as EACCES leaves the folder's state
    // unknown, so it gives false.
    return ::stat(Folder.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace ui
