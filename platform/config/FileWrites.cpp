#include "platform/config/FileWrites.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

int WriteAll(int Fd, const char* Data, std::size_t Count)
{
    while (Count > 0) {
        const ssize_t n = ::write(Fd, Data, Count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        Data += n;
        Count -= static_cast<std::size_t>(n);
    }
    return 0;
}

bool FlushFailed(int Error)
{
    return Error != EINVAL && Error != EROFS && Error != ENOTSUP;
}

} // namespace platform
