#include "extractor.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "folder_names.h"
#include "progress_ui.h"

namespace korvande {
namespace {

// The member's MS-DOS time stamp, taken as local time. Returns false for a
// stamp that names no real moment; the file then keeps its own time.
bool DosTimeToUnix(uint16_t dosDate, uint16_t dosTime, time_t& result)
{
    struct tm t;
    memset(&t, 0, sizeof t);
    t.tm_year = 80 + (dosDate >> 9);
    t.tm_mon = ((dosDate >> 5) & 15) - 1;
    t.tm_mday = dosDate & 31;
    t.tm_hour = dosTime >> 11;
    t.tm_min = (dosTime >> 5) & 63;
    t.tm_sec = (dosTime & 31) * 2;
    t.tm_isdst = -1;
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59)
        return false;
    result = mktime(&t);
    return result != static_cast<time_t>(-1);
}

void SetModificationTime(int fd, uint16_t dosDate, uint16_t dosTime)
{
    time_t when;
    if (!DosTimeToUnix(dosDate, dosTime, when))
        return;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = when;
    times[1].tv_nsec = 0;
    futimens(fd, times);
}

} // namespace

uint8_t Extractor::readPackedByte(void* self)
{
    return static_cast<Extractor*>(self)->file_.readByte();
}

bool Extractor::extractArchive(ProgressUi& ui, const char* archivePath, const char* folder)
{
    archiveSize_ = 0;
    written_.clear();
    if (!file_.open(archivePath))
        return false;
    const int64_t fileSize = file_.size();
    archiveSize_ = fileSize < 0 ? 0 : fileSize - kArchiveOffset;
    bool ok = fileSize >= 0 && file_.seek(kArchiveOffset);
    while (ok) {
        const HeaderResult result = ReadMemberHeader(file_, header_);
        if (result == HeaderResult::EndOfArchive)
            break;
        ok = result == HeaderResult::Read && extractMember(ui, folder);
    }
    file_.close();
    return ok;
}

bool Extractor::writeChunk(int fd, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        const ssize_t written = write(fd, output_ + done, count - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<uint32_t>(written);
    }
    crc_.update(output_, count);
    return true;
}

bool Extractor::extractMember(ProgressUi& ui, const char* folder)
{
    crc_.reset();
    const char method = SupportedMethodDigit(header_.method);
    if (method == 0)
        return false;
    if (!SkipExtendedHeaders(file_, header_))
        return false;
    // Stored data is its own output: more output than data would be read
    // from whatever follows the member.
    if (method == '0' && header_.originalSize > header_.packedSize)
        return false;
    if (!IsPlainFileName(header_.name, header_.nameLength))
        return false;

    char path[PATH_MAX];
    const int pathLength = snprintf(path, sizeof path, "%s/%s", folder, header_.name);
    if (pathLength < 0 || pathLength >= static_cast<int>(sizeof path))
        return false;
    // A second member of a name already extracted, in any letter case, must
    // not replace the first (the setup program is found the same way). The
    // folder is the installer's own, so what it wrote is all it holds.
    if (!written_.add(header_.name))
        return false;
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    char status[300];
    snprintf(status, sizeof status, "Extracting : %s", header_.name);
    ui.setStatus(status);
    ui.pump();

    if (method != '0')
        decoder_.start(method, header_.packedSize, ByteSource{&readPackedByte, this});
    uint32_t packedLeft = header_.packedSize;
    uint32_t remaining = header_.originalSize;
    bool ok = true;
    while (ok && remaining != 0) {
        const uint32_t count = remaining < kChunkSize ? remaining : kChunkSize;
        const uint64_t consumed = file_.bytesRead();
        ui.setProgress(archiveSize_ > 0 ? static_cast<int>(consumed * 100 / archiveSize_) : 0);
        ui.pump();
        if (ui.cancelled()) {
            ok = false;
            break;
        }
        if (method == '0') {
            for (uint32_t i = 0; i < count; ++i)
                output_[i] = file_.readByte();
            ok = !file_.atEnd();
            packedLeft = packedLeft > count ? packedLeft - count : 0;
        } else {
            ok = decoder_.decodeBlock(count, output_);
        }
        ok = ok && writeChunk(fd, count);
        remaining -= count;
    }
    if (ok)
        SetModificationTime(fd, header_.dosDate, header_.dosTime);
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        return false;

    // The next header follows the member's packed data, however much of it
    // the decoder needed.
    if (method != '0')
        packedLeft = decoder_.packedLeft();
    for (; packedLeft > 0 && !file_.atEnd(); --packedLeft)
        file_.readByte();
    // Data cut short inside the member fails it even if the CRC happens to fit.
    return !file_.atEnd() && crc_.value() == header_.crc;
}

} // namespace korvande
