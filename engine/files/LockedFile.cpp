#include "engine/files/LockedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenLockedForWriting(const std::string& FileName, int Access, bool Create, bool* Made)
{
    const int flags = Access | O_CLOEXEC | O_NOCTTY;
    // Made first with O_EXCL, so that the caller knows a file it may take away again.
    int fd = Create ? ::open(FileName.c_str(), flags | O_CREAT | O_EXCL, 0666) : -1;
    const bool made = fd >= 0;
    if (!made && (!Create || errno == EEXIST))
        fd = ::open(FileName.c_str(), flags | (Create ? O_CREAT : 0), 0666);
    if (Made)
        *Made = made;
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

bool AnotherTransferIsWriting(const std::string& FileName)
{
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // A shared lock is refused only while a writer holds the exclusive one.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
