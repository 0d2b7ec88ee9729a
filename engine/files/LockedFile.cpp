#include "engine/files/LockedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenLockedForWriting(const std::string& FileName, int Access, bool Create)
{
    const int fd = ::open(FileName.c_str(), Access | (Create ? O_CREAT : 0) | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return -1;
    int error = 0;
    struct stat info {};
    // A file system that keeps no locks (some network and FUSE mounts) is written
    // without one: only another writer's lock refuses the file.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        error = EWOULDBLOCK;
    else if (::fstat(fd, &info) != 0)
        error = errno;
    else if (Create && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
        error = errno; // a device (or a pipe) has nothing to empty
    if (error == 0)
        return fd;
    ::close(fd);
    errno = error;
    return -1;
}

std::string LocalFileErrorText(int Error)
{
    if (Error == EWOULDBLOCK)
        return "another transfer is writing it";
    return std::strerror(Error);
}

void EndLockedWriting(int Fd)
{
    ::flock(Fd, LOCK_UN);
}
