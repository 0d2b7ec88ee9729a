#pragma once
// The file stream through which the engine writes downloads and reads uploads.
//
// - The file is opened (or created) only at its first real use, so a download that
//   fails before any data arrives neither creates the file nor truncates an existing
//   one: in create mode a Seek before the first write opens nothing.
// - While writing, the data is flushed to disk at least every five seconds, so an
//   interrupted download leaves what arrived on disk for a later resume, and the
//   disk is asked to start writing every few megabytes, so the flush at the end
//   waits only for the last of them.
// - With DeferFlush, Close hands a file opened for writing to the flushing threads
//   (FileFlusher.h) and returns at once; the flush's outcome is in FlushTicket. A new
//   file's first bytes (up to 256 KiB, for up to a second) are then held in memory
//   rather than written: a small file that ends within them is created, written,
//   flushed and closed by those threads, so a stream of small downloads never waits
//   for the file system's creation of each file. A failed creation or write is
//   then the ticket's outcome too.
// - A file the stream created that its first write could not reach (a full disk)
//   is removed again: a failed download leaves no empty file where there was none.
// - A file whose held bytes are still on their way to the disk is opened again
//   (by this class) only once they are written.
// - Other programs may read the file while it is written. Two transfers (of this
//   process or another) never write one file at once: a file opened for writing
//   holds an exclusive advisory lock, and a second writer fails without touching it.
// - Sizes and positions are 64-bit. A failed read or write raises; a short count
//   from Read means end of file only.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {
class TFlushTicket;
}

// Open modes: the two lowest bits choose the access; fmCreate creates (replacing).
constexpr std::uint16_t fmOpenRead = 0;
constexpr std::uint16_t fmOpenWrite = 1;
constexpr std::uint16_t fmOpenReadWrite = 2;
constexpr std::uint16_t fmCreate = 0xFFFF;

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

struct EStreamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// "Cannot create file <path>", with ": another transfer is writing it" when it is locked
struct EFCreateError : EStreamError {
    using EStreamError::EStreamError;
};
// "Cannot open file <path>", with ": another transfer is writing it" when it is locked
struct EFOpenError : EStreamError {
    using EStreamError::EStreamError;
};
// A failed read of the file (never taken as end of file).
struct EReadError : EStreamError {
    using EStreamError::EStreamError;
};
// A failed write or flush: the data did not reach the file.
struct EWriteError : EStreamError {
    using EStreamError::EStreamError;
};
// Another failed system call (seek, set size); ErrorCode is errno.
struct EOSError : EStreamError {
    EOSError(int code, const std::string& message) : EStreamError(message), ErrorCode(code) {}
    int ErrorCode;
};

class TSafeFileStream {
public:
    // Mode fmCreate creates the file (and its missing folders) at first use; any other
    // value opens the existing file with the access of its two lowest bits. Nothing is
    // opened here.
    TSafeFileStream(const std::string& FileName, std::uint16_t Mode, bool SequentialScan);
    virtual ~TSafeFileStream(); // Close, errors ignored: call Close first to see them
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    // Reads up to Count bytes; fewer only at the end of the file.
    std::int64_t Read(void* Buffer, std::int64_t Count);
    // Writes all Count bytes (0 for a Count of 0 or less, without opening anything).
    std::int64_t Write(const void* Buffer, std::int64_t Count);
    // In create mode before the file is open: returns 0 and opens nothing.
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin);
    // Makes NewSize the end of the file (opening it); raises EOSError when the file
    // cannot be resized, for example when opened for reading only.
    void SetSize(std::int64_t NewSize);
    // Flushes to disk and closes; a later use opens the file again.
    void Close();
    bool DeferFlush = false;
    // The ticket a deferred flush ends: the transfer's own when it sets one, else one
    // made by the hand-over. Untouched when nothing was handed over.
    std::shared_ptr<engine::TFlushTicket> FlushTicket;

    // Reads or writes exactly Count bytes or raises (EReadError at a premature end).
    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);

    // Opens (in create mode: creates) the file now. For a transfer that succeeded with
    // no data: an empty remote file becomes an empty local file.
    void Open();

    std::int64_t Position();
    std::int64_t Size();
    // False while a new file's first bytes are only held in memory.
    bool IsOpen() const { return Handle >= 0; }
    int GetHandle() const { return Handle; }
    const std::string& GetFileName() const { return FileName; }
    bool IsCreateMode() const { return CreateMode; }

protected:
    // Seams for tests: the millisecond clock and the flush to disk.
    virtual std::uint64_t TickCount() const;
    virtual void FlushFileBuffers();

private:
    void OpenIfNeeded();
    // After a failed write: the file goes when this stream created it and it is empty.
    void RemoveIfMadeEmpty();

    bool CreateMode;
    std::string FileName;
    std::uint16_t Mode;
    int Handle = -1;
    bool MadeHere = false; // the file did not exist before this stream created it
    std::uint64_t LastFlush = 0;
    std::int64_t UnstartedBytes = 0; // written since the disk was last asked to start writing
    bool SequentialScan;
    std::string Held; // a new file's first bytes, not yet written (see DeferFlush)
    std::uint64_t HeldSince = 0;
};
