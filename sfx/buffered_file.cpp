/*
 * Reads through one buffer that fill() refills. open and seek set pos_ and size_ to kBufferSize,
 * so the next readByte refills before returning anything.
 */
#include "buffered_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvande {

bool BufferedFile::open(const char* path)
{
    close();
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    pos_ = size_ = kBufferSize;
    bytesRead_ = 0;
    atEnd_ = false;
    return fd_ >= 0;
}

void BufferedFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

int64_t BufferedFile::size() const
{
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

bool BufferedFile::seek(int64_t offset)
{
    if (fd_ < 0 || lseek(fd_, offset, SEEK_SET) < 0)
        return false;
    pos_ = size_ = kBufferSize;
    atEnd_ = false;
    return true;
}

void BufferedFile::fill()
{
    ssize_t got;
    do {
        got = ::read(fd_, buffer_, kBufferSize);
    } while (got < 0 && errno == EINTR);
    // A failed read counts as the end of the data.
    size_ = got > 0 ? static_cast<uint32_t>(got) : 0;
    // After a short read, size_ stays below kBufferSize, so once pos_ reaches it readByte reports
    // the end without reading again.
    pos_ = 0;
}

} // namespace korvande
