#include "engine/files/SafeFileStream.h"
#include "engine/files/FileFlusher.h"
#include "engine/files/LockedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SafeFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path()
               / ("safestream-" + std::to_string(::getpid()) + "-"
                  + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(SafeFileStreamTest, CreateModeTouchesNothingUntilTheFirstWrite)
{
    std::string existing = Path("keep.bin");
    std::ofstream(existing) << "old contents";
    {
        // A download whose RETR is refused: positioned, sized up, closed, never written.
        TSafeFileStream stream(existing, fmCreate, true);
        EXPECT_EQ(stream.Seek(0, TSeekOrigin::soBeginning), 0);
        EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), 0);
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(stream.Write("x", 0), 0);
        EXPECT_FALSE(stream.IsOpen());
        stream.Close();
    }
    EXPECT_EQ(ReadAll(existing), "old contents");

    std::string fresh = Path("never.bin");
    {
        TSafeFileStream stream(fresh, fmCreate, true);
    }
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(SafeFileStreamTest, FirstWriteReplacesTheFileAndCreatesMissingFolders)
{
    std::string existing = Path("replace.bin");
    std::ofstream(existing) << "a much longer old content";
    {
        TSafeFileStream stream(existing, fmCreate, true);
        stream.WriteBuffer("new", 3);
        EXPECT_EQ(stream.Position(), 3);
    }
    EXPECT_EQ(ReadAll(existing), "new");

    std::string nested = Path("a/b/c/file.txt");
    {
        TSafeFileStream stream(nested, fmCreate, true);
        stream.WriteBuffer("data", 4);
        stream.Close();
    }
    EXPECT_EQ(ReadAll(nested), "data");
}

TEST_F(SafeFileStreamTest, OpenCreatesAnEmptyFileForAnEmptyDownload)
{
    std::string empty = Path("sub/empty.txt");
    TSafeFileStream stream(empty, fmCreate, true);
    stream.Open();
    stream.Close();
    ASSERT_TRUE(fs::exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);
}

TEST_F(SafeFileStreamTest, ResumeOpensForWritingAndAppendsAtTheEnd)
{
    std::string partial = Path("partial.bin");
    std::ofstream(partial) << "0123456789";
    {
        TSafeFileStream stream(partial, fmOpenWrite, true);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), 10);
        stream.WriteBuffer("ABC", 3);
        EXPECT_EQ(stream.Size(), 13);
    }
    EXPECT_EQ(ReadAll(partial), "0123456789ABC");
}

TEST_F(SafeFileStreamTest, OpenAndCreateFailuresNameThePath)
{
    std::string missing = Path("missing.bin");
    TSafeFileStream resume(missing, fmOpenWrite, true);
    try {
        resume.Seek(0, TSeekOrigin::soEnd);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
    }
    EXPECT_FALSE(resume.IsOpen());
    EXPECT_FALSE(fs::exists(missing));

    // A folder in place of the file, and a path under a regular file: even root fails.
    fs::create_directories(Path("folder"));
    TSafeFileStream folderAsFile(Path("folder"), fmOpenRead, true);
    char byte;
    EXPECT_THROW(folderAsFile.Read(&byte, 1), EFOpenError);

    std::ofstream(Path("plain")) << "x";
    std::string underFile = Path("plain/child.bin");
    TSafeFileStream create(underFile, fmCreate, true);
    try {
        create.WriteBuffer("x", 1);
        FAIL() << "created a file under a regular file";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + underFile);
    }
    TSafeFileStream createOverFolder(Path("folder"), fmCreate, true);
    EXPECT_THROW(createOverFolder.WriteBuffer("x", 1), EFCreateError);
}

TEST_F(SafeFileStreamTest, ReadsUntilTheEndAndAFailedReadIsNotTheEnd)
{
    std::string source = Path("upload.bin");
    std::string content(100000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    std::ofstream(source, std::ios::binary) << content;
    TSafeFileStream stream(source, fmOpenRead, true);
    std::string got;
    std::vector<char> block(4096);
    for (std::int64_t n; (n = stream.Read(block.data(), static_cast<std::int64_t>(block.size()))) > 0;)
        got.append(block.data(), static_cast<size_t>(n));
    EXPECT_EQ(got, content);
    EXPECT_THROW(stream.ReadBuffer(block.data(), 1), EReadError);

    // Reading the start of this process's memory fails with an I/O error: it must
    // raise, never look like an empty file.
    TSafeFileStream failing("/proc/self/mem", fmOpenRead, false);
    EXPECT_THROW(failing.Read(block.data(), 16), EReadError);
}

TEST_F(SafeFileStreamTest, AFailedWriteRaises)
{
    TSafeFileStream full("/dev/full", fmOpenWrite, false);
    EXPECT_THROW(full.Write("data", 4), EWriteError);
}

TEST_F(SafeFileStreamTest, SetSizeOnAReadOnlyFileRaises)
{
    std::string file = Path("ro.bin");
    std::ofstream(file) << "abc";
    TSafeFileStream stream(file, fmOpenRead, true);
    EXPECT_THROW(stream.SetSize(1), EOSError);
    TSafeFileStream writable(file, fmOpenReadWrite, true);
    writable.SetSize(1);
    EXPECT_EQ(writable.Position(), 1);
    writable.Close();
    EXPECT_EQ(ReadAll(file), "a");
}

TEST_F(SafeFileStreamTest, OthersCanReadWhileWriting)
{
    std::string file = Path("growing.bin");
    TSafeFileStream stream(file, fmCreate, true);
    stream.WriteBuffer("first part", 10);
    int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 10);
    ::close(reader);
    stream.WriteBuffer("+", 1);
    stream.Close();
    EXPECT_EQ(ReadAll(file), "first part+");
}

TEST_F(SafeFileStreamTest, SixtyFourBitOffsets)
{
    // A sparse file past 4 GiB: positions and sizes keep every bit.
    std::string file = Path("big.bin");
    constexpr std::int64_t kFiveGiB = 5LL << 30;
    {
        TSafeFileStream stream(file, fmCreate, true);
        stream.Open();
        try {
            stream.SetSize(kFiveGiB);
        } catch (const EOSError& e) {
            GTEST_SKIP() << "no sparse files here: " << e.what();
        }
        EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), kFiveGiB);
        stream.WriteBuffer("tail", 4);
        EXPECT_EQ(stream.Size(), kFiveGiB + 4);
    }
    TSafeFileStream resume(file, fmOpenRead, true);
    EXPECT_EQ(resume.Seek(kFiveGiB, TSeekOrigin::soBeginning), kFiveGiB);
    char tail[4];
    resume.ReadBuffer(tail, 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
}

// A stream whose clock the test drives and whose flushes it counts.
class CountingStream : public TSafeFileStream {
public:
    using TSafeFileStream::TSafeFileStream;
    std::uint64_t now = 1000;
    int flushes = 0;

protected:
    std::uint64_t TickCount() const override { return now; }
    void FlushFileBuffers() override { ++flushes; }
};

TEST_F(SafeFileStreamTest, FlushesAboutEveryFiveSecondsWhileWriting)
{
    CountingStream stream(Path("flush.bin"), fmCreate, true);
    stream.WriteBuffer("a", 1); // opens: the interval starts here
    stream.now += 4999;
    stream.WriteBuffer("b", 1);
    EXPECT_EQ(stream.flushes, 0);
    stream.now += 1;
    stream.WriteBuffer("c", 1);
    EXPECT_EQ(stream.flushes, 1);
    stream.now += 3000;
    stream.WriteBuffer("d", 1);
    EXPECT_EQ(stream.flushes, 1);
    stream.now += 2001;
    stream.WriteBuffer("e", 1);
    EXPECT_EQ(stream.flushes, 2);
    stream.Close();
    EXPECT_EQ(stream.flushes, 3); // closing flushes too
}

// A download's stream with a deferred flush holds a new file's first bytes: a small
// file is created, written and flushed whole by the flushing threads; the name is
// untouched until then, and this class opens it again only once it is written. A
// file that grows past what is held, or keeps coming for over a second, is written
// as it comes.
TEST_F(SafeFileStreamTest, ADeferredSmallFileIsCreatedWholeByTheFlushingThreads)
{
    const std::string small = Path("sub/small.bin");
    // The transfer's own ticket, which its flush ends.
    auto ticket = std::make_shared<engine::TFlushTicket>();
    {
        TSafeFileStream stream(small, fmCreate, true);
        stream.DeferFlush = true;
        stream.FlushTicket = ticket;
        stream.WriteBuffer("abc", 3);
        stream.WriteBuffer("def", 3);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.Size(), 6);
        EXPECT_FALSE(fs::exists(small)) << "created before the download ended";
        EXPECT_FALSE(ticket->HandedOver());
        stream.Close();
        EXPECT_EQ(stream.FlushTicket, ticket);
    }
    {
        // Opened again at once: the held bytes are written first.
        TSafeFileStream reader(small, fmOpenRead, false);
        char text[16] = {};
        EXPECT_EQ(reader.Read(text, sizeof text), 6);
        EXPECT_EQ(std::string(text, 6), "abcdef");
    }
    EXPECT_TRUE(ticket->HandedOver());
    engine::WaitForFlushes();
    EXPECT_TRUE(ticket->Ended());
    EXPECT_EQ(ticket->Error(), 0);

    // Past what is held: the file is created and written through.
    const std::string large = Path("large.bin");
    const std::string part(200 * 1024, 'x');
    {
        TSafeFileStream stream(large, fmCreate, true);
        stream.DeferFlush = true;
        stream.WriteBuffer(part.data(), static_cast<std::int64_t>(part.size()));
        EXPECT_FALSE(stream.IsOpen());
        stream.WriteBuffer(part.data(), static_cast<std::int64_t>(part.size()));
        EXPECT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(2 * part.size()));
        stream.Close();
    }
    engine::WaitForFlushes();
    EXPECT_EQ(ReadAll(large), part + part);
}

// Handed over twice under one name, the last content is the one kept; a file that
// cannot be created fails its ticket with the system's reason, and Close does not raise.
TEST_F(SafeFileStreamTest, DeferredCreationsKeepTheirOrderAndReportTheirFailure)
{
    const std::string name = Path("twice.bin");
    for (const std::string text : {"first content", "second"}) {
        TSafeFileStream stream(name, fmCreate, true);
        stream.DeferFlush = true;
        stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
        stream.Close();
    }
    engine::WaitForFlushes();
    EXPECT_EQ(ReadAll(name), "second");

    std::ofstream(Path("plain")) << "a file, not a folder";
    const std::string blocked = Path("plain/inside.bin");
    TSafeFileStream stream(blocked, fmCreate, true);
    stream.DeferFlush = true;
    stream.WriteBuffer("data", 4);
    EXPECT_NO_THROW(stream.Close());
    std::shared_ptr<engine::TFlushTicket> ticket = stream.FlushTicket; // made by the hand-over
    ASSERT_NE(ticket, nullptr);
    engine::WaitForFlushes();
    EXPECT_EQ(ticket->Error(), ENOTDIR);
}

// Two transfers into one local file: while one writes it, another is refused at
// once, whichever way it would write (create, resume, or a small file created by the
// flushing threads), and the first one's bytes are neither cut nor mixed. Reading is
// not refused; once the first's bytes are all written, the file is free again.
TEST_F(SafeFileStreamTest, AFileBeingWrittenIsNotWrittenByASecondTransfer)
{
    const std::string name = Path("same.bin");
    const std::string first(300 * 1024, 'a');
    TSafeFileStream writer(name, fmCreate, true);
    writer.DeferFlush = true;
    writer.WriteBuffer(first.data(), static_cast<std::int64_t>(first.size()));
    ASSERT_TRUE(writer.IsOpen());

    const std::string locked = "another transfer is writing it";
    for (const std::uint16_t mode : {fmCreate, fmOpenWrite, fmOpenReadWrite}) {
        SCOPED_TRACE(mode);
        TSafeFileStream second(name, mode, true);
        try {
            second.WriteBuffer("bbbb", 4);
            ADD_FAILURE() << "a second writer was let in";
        } catch (const EStreamError& e) {
            EXPECT_EQ(std::string(e.what()),
                      (mode == fmCreate ? "Cannot create file " : "Cannot open file ") + name + ": " + locked);
        }
        EXPECT_FALSE(second.IsOpen());
    }
    // A small download's bytes, created by the flushing threads, are refused there.
    TSafeFileStream small(name, fmCreate, true);
    small.DeferFlush = true;
    small.WriteBuffer("tiny", 4);
    small.Close();
    ASSERT_NE(small.FlushTicket, nullptr);
    std::shared_ptr<engine::TFlushTicket> refused = small.FlushTicket;
    engine::WaitForFlushes();
    EXPECT_EQ(refused->Error(), EWOULDBLOCK);
    EXPECT_EQ(LocalFileErrorText(refused->Error()), locked);
    {
        TSafeFileStream reader(name, fmOpenRead, false);
        char byte = 0;
        EXPECT_EQ(reader.Read(&byte, 1), 1);
    }

    writer.WriteBuffer(first.data(), static_cast<std::int64_t>(first.size()));
    writer.Close(); // handed over to be flushed: the writing is over
    EXPECT_EQ(ReadAll(name), first + first);
    {
        TSafeFileStream next(name, fmCreate, true);
        next.WriteBuffer("next", 4);
        next.Close();
    }
    engine::WaitForFlushes();
    EXPECT_EQ(writer.FlushTicket->Error(), 0);
    EXPECT_EQ(ReadAll(name), "next");
}

// A write that meets a full disk, made at once or by the flushing threads: a file
// the stream created is removed again (no empty file is left where there was none);
// a file that was there before stays.
TEST_F(SafeFileStreamTest, AFullDiskLeavesNoEmptyFileThatWasNotThere)
{
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no file system could be mounted: " << std::strerror(errno);
    struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    std::ofstream(disk / "was-there.bin") << "old";
    // Filled up again before each case: replacing the file that was there frees its room.
    int fillers = 0;
    auto fill = [&] {
        std::ofstream filler(disk / ("filler" + std::to_string(fillers++)), std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    };
    const std::string data(32768, 'd'); // more than the room a replaced file frees
    for (const bool deferred : {false, true}) {
        for (const std::string name : {"new.bin", "was-there.bin"}) {
            SCOPED_TRACE(name + (deferred ? " by the flushing threads" : " at once"));
            const bool wasThere = name == "was-there.bin";
            fill();
            {
                TSafeFileStream stream((disk / name).string(), fmCreate, true);
                stream.DeferFlush = deferred;
                if (deferred) {
                    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
                    stream.Close();
                    engine::WaitForFlushes();
                    ASSERT_NE(stream.FlushTicket, nullptr);
                    EXPECT_EQ(stream.FlushTicket->Error(), ENOSPC);
                } else {
                    EXPECT_THROW(stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size())), EWriteError);
                }
            }
            EXPECT_EQ(fs::exists(disk / name), wasThere);
        }
    }
}

class HeldClockStream : public TSafeFileStream {
public:
    using TSafeFileStream::TSafeFileStream;
    std::uint64_t now = 1000;

protected:
    std::uint64_t TickCount() const override { return now; }
};

TEST_F(SafeFileStreamTest, HeldBytesWaitNoLongerThanASecond)
{
    const std::string name = Path("slow.bin");
    HeldClockStream stream(name, fmCreate, true);
    stream.DeferFlush = true;
    stream.WriteBuffer("a", 1);
    stream.now += 1000;
    stream.WriteBuffer("b", 1);
    EXPECT_FALSE(stream.IsOpen());
    stream.now += 1;
    stream.WriteBuffer("c", 1);
    EXPECT_TRUE(stream.IsOpen()) << "a slow download is written as it comes";
    EXPECT_EQ(ReadAll(name), "abc");
    stream.Close();
    engine::WaitForFlushes();
}

} // namespace
