#include "engine/files/FileFlusher.h"
#include "engine/files/LockedFile.h"
#include "platform/config/FileWrites.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace engine {

void TFlushTicket::WhenDone(std::function<void(int Error)> Done)
{
    std::unique_lock lock(FLock);
    if (!FEnded) {
        FDone = std::move(Done);
        return;
    }
    const int error = FError;
    lock.unlock();
    if (Done)
        Done(error);
}

void TFlushTicket::Forget()
{
    std::lock_guard lock(FLock);
    FDone = nullptr;
}

bool TFlushTicket::Ended() const
{
    std::lock_guard lock(FLock);
    return FEnded;
}

int TFlushTicket::Error() const
{
    std::lock_guard lock(FLock);
    return FError;
}

bool TFlushTicket::HandedOver() const
{
    std::lock_guard lock(FLock);
    return FHandedOver;
}

void TFlushTicket::HandOver()
{
    std::lock_guard lock(FLock);
    FHandedOver = true;
}

void TFlushTicket::End(int Error)
{
    // Called under the lock, so a waiter that forgets its call first is never called.
    std::lock_guard lock(FLock);
    FEnded = true;
    FError = Error;
    if (FDone) {
        std::function<void(int)> done = std::move(FDone);
        FDone = nullptr;
        done(Error);
    }
}

namespace {

// Flushes go in rounds: a thread takes every file waiting, starts their write-back
// together and then waits for each. Files handed over as content are created and
// written while their round waits to begin (every CreateEvery), so the round has
// little more to do than flush them.
// On a journalling file system every flush of a new file commits the journal, and a
// commit holds up whoever creates the next file meanwhile; a round commits once for
// all its files. While files keep coming, rounds begin at least FRoundGap
// (DefaultRoundGap) apart, so a stream of small downloads is flushed in rounds rather
// than once per file; once no file has come for FQuietGap (DefaultQuietGap: the end
// of a run, or a pause) the waiting ones go at once, and so a lone download is
// flushed at once. A queue that has nothing left
// to transfer says so (FlushWaitingNow): what waits then goes at once too, so the
// last files of a run are on disk as soon as they can be. A round that takes long (a
// large file) does not hold the next: another thread takes it.
class TFlusherPool {
public:
    static constexpr int Threads = 4;
    static constexpr std::chrono::milliseconds DefaultRoundGap{50};
    static constexpr std::chrono::milliseconds DefaultQuietGap{3};
    static constexpr std::chrono::milliseconds CreateEvery{2};
    static constexpr size_t MaxUnwrittenBytes = 64 << 20;

    ~TFlusherPool()
    {
        {
            std::lock_guard lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads)
            if (t.joinable())
                t.join();
    }

    std::shared_ptr<TFlushTicket> Submit(int Fd, std::shared_ptr<TFlushTicket> ticket, const std::string& FileName = {},
                                         std::string Data = {}, bool Create = false)
    {
        if (!ticket)
            ticket = std::make_shared<TFlushTicket>();
        ticket->HandOver();
        bool wake = false;
        {
            std::unique_lock lock(FLock);
            if (Create) {
                // Rounds may run side by side: the earlier content of a name is written
                // first. And a disk slower than the network does not let the content
                // waiting here grow without bound.
                FWritten.wait(lock, [&] {
                    return FUnwritten.count(FileName) == 0
                           && (FUnwrittenBytes < MaxUnwrittenBytes || FUnwritten.empty());
                });
                FUnwritten.insert(FileName);
                FUnwrittenBytes += Data.size();
            }
            const size_t size = Data.size();
            // Only the first file of a round wakes a thread: the one waiting for the
            // round to begin looks at the files come meanwhile when its wait ends.
            wake = FJobs.empty() && FReady.empty() && FCreating == 0;
            FJobs.push_back({Fd, ticket, Create ? FileName : std::string(), std::move(Data), size, Create});
            FLastSubmit = TClock::now();
            ++FOpen;
            if (FThreads.size() < static_cast<size_t>(Threads) && FIdle == 0)
                FThreads.emplace_back([this] { Run(); });
        }
        if (wake)
            FWake.notify_one();
        return ticket;
    }

    void WaitUnwritten(const std::string& FileName)
    {
        std::unique_lock lock(FLock);
        FWritten.wait(lock, [&] { return FUnwritten.count(FileName) == 0; });
    }

    void Hurry()
    {
        {
            std::lock_guard lock(FLock);
            if (FJobs.empty() && FReady.empty() && FCreating == 0)
                return; // taken by a round already
            FHurry = true;
        }
        FWake.notify_all();
    }

    void SetGaps(std::chrono::milliseconds Round, std::chrono::milliseconds Quiet)
    {
        std::lock_guard lock(FLock);
        FRoundGap = Round.count() > 0 ? Round : DefaultRoundGap;
        FQuietGap = Quiet.count() > 0 ? Quiet : DefaultQuietGap;
    }

    void WaitAll()
    {
        std::unique_lock lock(FLock);
        FAllDone.wait(lock, [this] { return FOpen == 0; });
    }

    void SetFlush(std::function<int(int)> Flush)
    {
        std::lock_guard lock(FLock);
        FFlush = std::move(Flush);
    }

private:
    using TClock = std::chrono::steady_clock;

    struct TJob {
        int Fd;
        std::shared_ptr<TFlushTicket> Ticket;
        std::string Name; // to create, with Data as its content (Create)
        std::string Data;
        size_t Size = 0; // of Data, as handed over
        bool Create = false;
        bool Created = false; // or its creation failed (Error)
        int Error = 0;
    };

    // Creates and writes the files of Jobs not created yet, without the lock; then
    // their names' next content may be handed over.
    void CreateFiles(std::unique_lock<std::mutex>& Lock, std::vector<TJob>& Jobs)
    {
        Lock.unlock();
        bool any = false;
        for (TJob& job : Jobs) {
            if (!job.Create || job.Created)
                continue;
            any = true;
            bool made = false;
            job.Fd = OpenLockedForWriting(job.Name, O_WRONLY, true, &made);
            if (job.Fd < 0 && errno == ENOENT) {
                // Its folder is not there yet: made, then the file once more.
                const std::filesystem::path folder = std::filesystem::path(job.Name).parent_path();
                if (!folder.empty()) {
                    std::error_code ignored; // a failure shows as the creation's error below
                    std::filesystem::create_directories(folder, ignored);
                    job.Fd = OpenLockedForWriting(job.Name, O_WRONLY, true, &made);
                }
            }
            if (job.Fd < 0) {
                job.Error = errno;
            } else {
                job.Error = platform::WriteAll(job.Fd, job.Data.data(), job.Data.size());
                // A file made here that none of its bytes reached (a full disk) goes
                // again: a failed download leaves no empty file where there was none.
                struct stat info {};
                if (job.Error != 0 && made && !job.Data.empty() && ::fstat(job.Fd, &info) == 0 && info.st_size == 0)
                    ::unlink(job.Name.c_str());
                EndLockedWriting(job.Fd);
            }
            std::string().swap(job.Data);
        }
        Lock.lock();
        if (!any)
            return;
        for (TJob& job : Jobs) {
            if (job.Create && !job.Created) {
                job.Created = true;
                FUnwritten.erase(FUnwritten.find(job.Name));
                FUnwrittenBytes -= job.Size;
            }
        }
        FWritten.notify_all();
    }

    void Run()
    {
        std::unique_lock lock(FLock);
        for (;;) {
            ++FIdle;
            FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
            // Not before the gap since the last round began, unless the files have
            // stopped coming or nothing more is coming; those that come meanwhile
            // join this round. A program that ends does not wait. Meanwhile those
            // come are created (every CreateEvery at most) and wait, in the order they
            // came, among the ready ones.
            const TClock::time_point due = FLastRound + FRoundGap;
            for (;;) {
                const TClock::time_point now = TClock::now();
                const TClock::time_point quiet = FLastSubmit + FQuietGap;
                if (FStop || FHurry || now >= due || now >= quiet)
                    break;
                TClock::time_point until = std::min(due, quiet);
                if (!FJobs.empty()) {
                    const TClock::time_point create = FLastCreate + CreateEvery;
                    if (now >= create) {
                        FLastCreate = now;
                        std::vector<TJob> batch(std::make_move_iterator(FJobs.begin()),
                                                std::make_move_iterator(FJobs.end()));
                        FJobs.clear();
                        ++FCreating;
                        CreateFiles(lock, batch);
                        std::move(batch.begin(), batch.end(), std::back_inserter(FReady));
                        if (--FCreating == 0)
                            FCreated.notify_all();
                        continue;
                    }
                    until = std::min(until, create);
                }
                FWake.wait_until(lock, until);
            }
            --FIdle;
            // Files being created by another thread belong to this round too.
            FCreated.wait(lock, [this] { return FCreating == 0; });
            if (FJobs.empty() && FReady.empty()) {
                if (FStop)
                    return; // stopping with nothing left to flush
                continue;   // another thread took them
            }
            FLastRound = TClock::now();
            FHurry = false;
            std::vector<TJob> round(std::make_move_iterator(FReady.begin()), std::make_move_iterator(FReady.end()));
            std::move(FJobs.begin(), FJobs.end(), std::back_inserter(round));
            FReady.clear();
            FJobs.clear();
            std::function<int(int)> flush = FFlush;
            CreateFiles(lock, round);
            lock.unlock();
            FlushRound(round, flush);
            lock.lock();
            FOpen -= static_cast<int>(round.size());
            if (FOpen == 0)
                FAllDone.notify_all();
        }
    }

    static void FlushRound(std::vector<TJob>& Round, const std::function<int(int)>& Flush)
    {
        // Every file's write-back first, so the disk works on all of them while the
        // first flush waits; the journal commit that flush makes covers the others.
        if (!Flush && Round.size() > 1)
            for (const TJob& job : Round)
                if (job.Fd >= 0 && job.Error == 0)
                    ::sync_file_range(job.Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        for (TJob& job : Round) {
            int error = job.Error;
            if (job.Fd < 0) {
                job.Ticket->End(error);
                continue;
            }
            if (error != 0) {
                // the creation's write failed: closed below, nothing to flush
            } else if (Flush) {
                error = Flush(job.Fd);
            } else if (::fdatasync(job.Fd) != 0 && platform::FlushFailed(errno)) {
                error = errno;
            }
            if (::close(job.Fd) != 0 && errno != EINTR && error == 0)
                error = errno;
            job.Error = error;
        }
        // Told together once the round is on disk: those waiting hear of the whole
        // round at once instead of being woken for each file.
        for (TJob& job : Round)
            if (job.Fd >= 0)
                job.Ticket->End(job.Error);
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::condition_variable FAllDone;
    std::condition_variable FWritten;
    std::condition_variable FCreated;      // no thread is creating files outside a round
    std::multiset<std::string> FUnwritten; // names whose handed-over content is not yet written
    size_t FUnwrittenBytes = 0;
    TClock::time_point FLastSubmit{};
    std::deque<TJob> FJobs;  // handed over, not yet created
    std::deque<TJob> FReady; // created (or needing no creation), waiting for their round
    int FCreating = 0;       // threads creating files taken from FJobs for FReady
    TClock::time_point FLastCreate{};
    std::vector<std::thread> FThreads;
    std::function<int(int)> FFlush;
    TClock::time_point FLastRound{};
    std::chrono::milliseconds FRoundGap = DefaultRoundGap;
    std::chrono::milliseconds FQuietGap = DefaultQuietGap;
    bool FHurry = false; // the files waiting go without waiting for the gaps
    int FIdle = 0;
    int FOpen = 0;
    bool FStop = false;
};

TFlusherPool& Pool()
{
    static TFlusherPool pool;
    return pool;
}

} // namespace

std::shared_ptr<TFlushTicket> FlushAndClose(int Fd, std::shared_ptr<TFlushTicket> Ticket)
{
    return Pool().Submit(Fd, std::move(Ticket));
}

std::shared_ptr<TFlushTicket> WriteFlushAndClose(const std::string& FileName, std::string Data,
                                                 std::shared_ptr<TFlushTicket> Ticket)
{
    return Pool().Submit(-1, std::move(Ticket), FileName, std::move(Data), true);
}

void WaitForHeldWrite(const std::string& FileName)
{
    Pool().WaitUnwritten(FileName);
}

void FlushWaitingNow()
{
    Pool().Hurry();
}

void WaitForFlushes()
{
    Pool().WaitAll();
}

void SetFlushFunction(std::function<int(int Fd)> Flush)
{
    Pool().SetFlush(std::move(Flush));
}

void SetFlushRoundGaps(std::chrono::milliseconds Round, std::chrono::milliseconds Quiet)
{
    Pool().SetGaps(Round, Quiet);
}

} // namespace engine
