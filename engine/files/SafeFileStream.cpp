/*
 * TSafeFileStream opens its file lazily, on the first read, write, seek or size query that needs
 * it, and first waits for any bytes of the same name still held by the flushing threads. A
 * create-mode stream with DeferFlush holds its first writes in Held, up to kHoldBytes and for at
 * most kHoldMs, before creating the file. If it closes while still holding them, the whole content
 * goes to WriteFlushAndClose and a flushing thread creates the file. Written bytes are pushed
 * toward the disk every kWriteBackBytes and flushed when more than kFlushIntervalMs has passed.
 * Close either hands a written descriptor to FlushAndClose under FlushTicket or flushes and closes
 * it here, throwing on failure.
 */
#include "engine/files/SafeFileStream.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/files/FileFlusher.h"
#include "engine/files/LockedFile.h"
#include "platform/config/FileWrites.h"
#include "platform/format/Format.h"

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit");

namespace {

constexpr std::uint64_t kFlushIntervalMs = 4999;  // flush when more than this has passed
constexpr std::int64_t kWriteBackBytes = 8 << 20; // start writing back after this much
constexpr std::size_t kHoldBytes = 256 * 1024;    // a new file's bytes held before it is created
constexpr std::uint64_t kHoldMs = 1000;           // and not for longer than this

std::string SystemText(int code)
{
    return std::strerror(code);
}

} // namespace

// fmCreate is kept only as CreateMode, and Mode is stored as 0, so later checks on Mode & 3 see no
// write access and rely on CreateMode to mark the stream as written.
TSafeFileStream::TSafeFileStream(const std::string& FileName, std::uint16_t Mode, bool SequentialScan)
    : CreateMode(Mode == fmCreate),
      FileName(FileName),
      Mode(Mode == fmCreate ? 0 : Mode),
      SequentialScan(SequentialScan)
{}

// Close can throw EWriteError, and the destructor swallows it; a caller that needs the outcome
// calls Close itself first.
TSafeFileStream::~TSafeFileStream()
{
    try {
        Close();
    } catch (...) {
    }
}

// The steady clock is used, so the interval checks in Write are not moved by changes to the wall
// clock.
std::uint64_t TSafeFileStream::TickCount() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TSafeFileStream::FlushFileBuffers()
{
    if (Handle < 0)
        return;
    // An fdatasync error that platform::FlushFailed does not count as a failure is ignored.
    if (::fdatasync(Handle) != 0 && platform::FlushFailed(errno))
        throw EWriteError("Stream write error (" + SystemText(errno) + ")");
}

void TSafeFileStream::Open()
{
    OpenIfNeeded();
}

void TSafeFileStream::OpenIfNeeded()
{
    if (Handle >= 0)
        return;
    // Bytes of this name still on their way to the disk come first.
    engine::WaitForHeldWrite(FileName);
    if (CreateMode) {
        std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
        if (!folder.empty()) {
            std::error_code ignored; // a failure shows as the creation error below
            std::filesystem::create_directories(folder, ignored);
        }
        // MadeHere records whether this open created the file, which RemoveIfMadeEmpty relies on.
        int fd = OpenLockedForWriting(FileName, O_WRONLY, true, &MadeHere);
        if (fd < 0 && errno == EWOULDBLOCK)
            throw EFCreateError(platform::Format("Cannot create file %s: %s", FileName, LocalFileErrorText(errno)));
        if (fd < 0)
            throw EFCreateError(platform::Format("Cannot create file %s", FileName));
        Handle = fd;
    } else {
        int access;
        // The low two bits select 0 read, 1 write, 2 both; 3 opens with O_PATH.
        switch (Mode & 3) {
        case 0:
            access = O_RDONLY;
            break;
        case 1:
            access = O_WRONLY;
            break;
        case 2:
            access = O_RDWR;
            break;
        default:
            access = O_PATH;
            break; // neither read nor write
        }
        // A file written to is locked first; a file only read is not.
        int fd = access == O_WRONLY || access == O_RDWR ? OpenLockedForWriting(FileName, access, false)
                                                        : ::open(FileName.c_str(), access | O_CLOEXEC | O_NOCTTY);
        // errno is saved at once because the fstat and close below may change it.
        const int openError = errno;
        struct stat info {};
        // A directory is refused as if the open had failed.
        if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(fd);
            fd = -1;
        }
        if (fd < 0 && openError == EWOULDBLOCK)
            throw EFOpenError(platform::Format("Cannot open file %s: %s", FileName, LocalFileErrorText(openError)));
        if (fd < 0)
            throw EFOpenError(platform::Format("Cannot open file %s", FileName));
        Handle = fd;
    }
    if (SequentialScan)
        ::posix_fadvise(Handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The periodic flush is timed from the open, so the first one comes more than kFlushIntervalMs
    // later.
    LastFlush = TickCount();
    if (!Held.empty()) {
        // Held bytes are written first so the file begins with them, and they count toward the
        // next write-back.
        const int error = platform::WriteAll(Handle, Held.data(), Held.size());
        if (error != 0) {
            // A file this stream created that is still empty is removed before the error is
            // thrown.
            RemoveIfMadeEmpty();
            throw EWriteError("Stream write error (" + SystemText(error) + ")");
        }
        UnstartedBytes += static_cast<std::int64_t>(Held.size());
        Held.clear();
        Held.shrink_to_fit();
    }
}

void TSafeFileStream::RemoveIfMadeEmpty()
{
    struct stat info {};
    // MadeHere is cleared afterwards, so a later failure never removes a file this stream did not
    // create.
    if (MadeHere && Handle >= 0 && ::fstat(Handle, &info) == 0 && info.st_size == 0)
        ::unlink(FileName.c_str());
    MadeHere = false;
}

std::int64_t TSafeFileStream::Read(void* Buffer, std::int64_t Count)
{
    // A zero or negative Count returns 0 without opening the file.
    if (Count <= 0)
        return 0;
    OpenIfNeeded();
    char* p = static_cast<char*>(Buffer);
    std::int64_t done = 0;
    // Loops until Count bytes are read or end of file; a shorter result means end of file, which
    // ReadBuffer turns into an error.
    while (done < Count) {
        ssize_t n = ::read(Handle, p + done, static_cast<size_t>(Count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw EReadError("Stream read error (" + SystemText(errno) + ")");
        }
        if (n == 0)
            break; // end of file
        done += n;
    }
    return done;
}

std::int64_t TSafeFileStream::Write(const void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    // For example, with 200 KiB held, a 100 KiB write passes kHoldBytes (262144), so the file is
    // opened, the held bytes are written, then this write; a write arriving more than 1000 ms
    // after the first held one also opens the file.
    if (CreateMode && DeferFlush && Handle < 0 && Held.size() + static_cast<std::size_t>(Count) <= kHoldBytes) {
        const std::uint64_t now = TickCount();
        if (Held.empty())
            HeldSince = now;
        if (now - HeldSince <= kHoldMs) {
            Held.append(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
            return Count;
        }
    }
    OpenIfNeeded();
    const int error = platform::WriteAll(Handle, static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
    if (error != 0) {
        RemoveIfMadeEmpty();
        throw EWriteError("Stream write error (" + SystemText(error) + ")");
    }
    UnstartedBytes += Count;
    // Once 8 MiB (8388608 bytes) have been written since the last start, write-back begins.
    if (UnstartedBytes >= kWriteBackBytes) {
        // Only starts the writing (errors show at the flush) of what was written since
        // the last time, so the flush at the end waits only for the tail and the disk
        // is never asked about the pages already on their way.
        const off_t end = ::lseek(Handle, 0, SEEK_CUR);
        // The range is the last UnstartedBytes before the current offset; it is skipped if lseek
        // fails or a seek back left the offset smaller.
        if (end >= UnstartedBytes)
            ::sync_file_range(Handle, end - UnstartedBytes, UnstartedBytes, SYNC_FILE_RANGE_WRITE);
        UnstartedBytes = 0;
    }
    std::uint64_t now = TickCount();
    // Strictly more than 4999 ms, so the flush comes once 5000 ms have passed.
    if (now - LastFlush > kFlushIntervalMs) {
        LastFlush = now;
        FlushFileBuffers();
    }
    return Count;
}

std::int64_t TSafeFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    // An unopened create stream with nothing held reports position 0 without creating the file;
    // with held bytes it opens.
    if (CreateMode && Handle < 0 && Held.empty())
        return 0;
    OpenIfNeeded();
    int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET : Origin == TSeekOrigin::soCurrent ? SEEK_CUR : SEEK_END;
    off_t position = ::lseek(Handle, static_cast<off_t>(Offset), whence);
    if (position < 0)
        throw EOSError(errno, SystemText(errno));
    return position;
}

void TSafeFileStream::SetSize(std::int64_t NewSize)
{
    OpenIfNeeded();
    // Checked only after opening, so a negative size still creates or opens the file.
    if (NewSize < 0)
        throw EOSError(EINVAL, SystemText(EINVAL));
    if (::ftruncate(Handle, static_cast<off_t>(NewSize)) != 0) {
        int code = errno;
        // A descriptor opened for reading only reports EINVAL; say what it means.
        throw EOSError(code, SystemText(code == EINVAL || code == EBADF ? EACCES : code));
    }
    // The position moves to the new end.
    if (::lseek(Handle, static_cast<off_t>(NewSize), SEEK_SET) < 0)
        throw EOSError(errno, SystemText(errno));
}

void TSafeFileStream::Close()
{
    // Not open: held bytes go to the flushing threads under the existing ticket, else there is
    // nothing to do.
    if (Handle < 0) {
        if (!Held.empty()) {
            // Held bytes exist only with DeferFlush: the flushing threads create the file.
            FlushTicket = engine::WriteFlushAndClose(FileName, std::move(Held), FlushTicket);
            Held.clear();
        }
        return;
    }
    std::string failure;
    int access = Mode & 3;
    const bool written = CreateMode || access == 1 || access == 2;
    if (written && DeferFlush) {
        const int fd = Handle;
        Handle = -1;
        UnstartedBytes = 0;
        // The lock is released before the hand-over, so the next transfer of this name need not
        // wait for the flush; Handle is cleared so a later Close does nothing.
        EndLockedWriting(fd);
        FlushTicket = engine::FlushAndClose(fd, FlushTicket);
        return;
    }
    if (written) {
        try {
            FlushFileBuffers();
        } catch (const EStreamError& e) {
            failure = e.what();
        }
    }
    int fd = Handle;
    Handle = -1;
    // A close error other than EINTR is reported only when the flush succeeded, so the first
    // failure's text is kept.
    if (::close(fd) != 0 && errno != EINTR && failure.empty())
        failure = "Stream write error (" + SystemText(errno) + ")";
    if (!failure.empty())
        throw EWriteError(failure);
}

void TSafeFileStream::ReadBuffer(void* Buffer, std::int64_t Count)
{
    // ReadBuffer demands the full count; a short read throws.
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EReadError("Stream read error");
}

void TSafeFileStream::WriteBuffer(const void* Buffer, std::int64_t Count)
{
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

std::int64_t TSafeFileStream::Position()
{
    return Seek(0, TSeekOrigin::soCurrent);
}

std::int64_t TSafeFileStream::Size()
{
    // An unopened create stream reports its held byte count without creating the file.
    if (CreateMode && Handle < 0)
        return static_cast<std::int64_t>(Held.size());
    OpenIfNeeded();
    struct stat info {};
    if (::fstat(Handle, &info) != 0)
        throw EOSError(errno, SystemText(errno));
    return info.st_size;
}
