#include "ui/transfer/FileTimes.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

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

namespace {

// mktime reads the zone's rules again on every call (a look at /etc/localtime
// each time, several thousand per download of many files); localtime_r uses
// the rules last read. They are read again when TZ changes, and at most once a
// second otherwise, so a change of the system's zone is still followed.
void KeepZoneRulesCurrent()
{
    static std::mutex lock;
    static std::string lastTz;
    static bool hadTz = false;
    static std::chrono::steady_clock::time_point lastRead{};
    static bool read = false;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> guard(lock);
    const char* tz = std::getenv("TZ");
    const bool tzChanged = (tz != nullptr) != hadTz || (tz && lastTz != tz);
    if (read && !tzChanged && now - lastRead < std::chrono::seconds(1))
        return;
    ::tzset();
    read = true;
    lastRead = now;
    hadTz = tz != nullptr;
    lastTz = tz ? tz : "";
}

// Seconds the local time is ahead of UTC at the instant Time.
std::time_t LocalOffsetAt(std::time_t Time)
{
    std::tm local{};
    localtime_r(&Time, &local);
    return timegm(&local) - Time;
}

} // namespace

std::time_t UnixFromDateTime(TDateTime Date)
{
    // The date is a local wall-clock time: split it into fields and let the time
    // zone rules (daylight saving included) give the instant.
    const std::time_t wall = static_cast<std::time_t>(std::llround((Date - UnixEpochDays) * 86400.0));
    KeepZoneRulesCurrent();
    // Away from a change of the zone's offset the wall time names one instant:
    // the wall time less the offset, the same two days either side.
    const std::time_t offset = LocalOffsetAt(wall - LocalOffsetAt(wall));
    const std::time_t instant = wall - offset;
    constexpr std::time_t TwoDays = 2 * 86400;
    if (LocalOffsetAt(instant) == offset && LocalOffsetAt(instant - TwoDays) == offset
        && LocalOffsetAt(instant + TwoDays) == offset)
        return instant;
    // Near a change (a skipped or repeated hour) the C library decides, as always.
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
