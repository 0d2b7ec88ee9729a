#include "ui/transfer/FileTimes.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace ui {

namespace {
constexpr double UnixEpochDays = 25569.0; // 1 January 1970 in days since 30 December 1899
}

TDateTime DateTimeFromUnix(std::time_t Time)
{
    std::tm local{};
    localtime_r(&Time, &local);
    const std::time_t asUtc = timegm(&local);
    return static_cast<double>(asUtc) / 86400.0 + UnixEpochDays;
}

std::time_t UnixFromDateTime(TDateTime Date)
{
    // The date is a local wall-clock time: split it into fields and let the time
    // zone rules (daylight saving included) give the instant.
    const std::time_t wall = static_cast<std::time_t>(std::llround((Date - UnixEpochDays) * 86400.0));
    std::tm fields{};
    gmtime_r(&wall, &fields);
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

bool SetFileDate(const std::string& Path, TDateTime Date, std::string* Error)
{
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = UnixFromDateTime(Date);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, Path.c_str(), times, 0) == 0)
        return true;
    if (Error)
        *Error = std::strerror(errno);
    return false;
}

bool ShouldPreserveDate(bool PreserveTimeStamp, bool IsDownload, bool IsFolder, bool EndedDone, TDateTime Date)
{
    return PreserveTimeStamp && IsDownload && !IsFolder && EndedDone && Date != 0;
}

} // namespace ui
