#pragma once
// Finished downloads made durable off the connection's thread. A stream closed
// with a deferred flush hands its descriptor (or a small file's whole content) here: a small pool of threads runs
// fdatasync and close on it, many files in one round (so the file system commits
// them together), while the connection goes on with the next file. The ticket of that
// flush belongs to the one transfer that wrote the file: it is made for that transfer
// (or by the hand-over) and goes only to whoever holds it, never to another transfer
// of the same name. A flush nobody waits for is still flushed and closed.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace engine {

class TFlushTicket {
public:
    TFlushTicket() { ++LiveCount; }
    ~TFlushTicket() { --LiveCount; }
    TFlushTicket(const TFlushTicket&) = delete;
    TFlushTicket& operator=(const TFlushTicket&) = delete;
    // Tickets that exist now: once every transfer and stream has let go of its own,
    // none is left (nothing keeps an outcome that nobody holds).
    static int64_t Live() { return LiveCount.load(); }

    // Done is called once with 0 or the errno of a failed flush or close: at once on
    // this thread when the flush has ended already, else on the flushing thread.
    void WhenDone(std::function<void(int Error)> Done);
    // Nothing is to be called any more (the waiter goes).
    void Forget();
    bool Ended() const;
    int Error() const;
    // The file was handed to the flushing threads under this ticket: it ends.
    bool HandedOver() const;

    // The flushing side.
    void HandOver();
    void End(int Error);

private:
    static inline std::atomic<int64_t> LiveCount{0};
    mutable std::mutex FLock;
    bool FHandedOver = false;
    bool FEnded = false;
    int FError = 0;
    std::function<void(int)> FDone;
};

// Flushes and closes Fd on a flushing thread and ends Ticket with the outcome (a new
// ticket when none is given); returns the ticket.
std::shared_ptr<TFlushTicket> FlushAndClose(int Fd, std::shared_ptr<TFlushTicket> Ticket = nullptr);
// The same for a new file not yet created: a flushing thread creates FileName (and
// its missing folders), writes Data, flushes and closes it; a failed creation or
// write ends the ticket with its errno. Waits first while bytes handed over earlier
// under the same name are still unwritten, so the last handed over is the one kept.
std::shared_ptr<TFlushTicket> WriteFlushAndClose(const std::string& FileName, std::string Data,
                                                 std::shared_ptr<TFlushTicket> Ticket = nullptr);
// Returns once no bytes handed to WriteFlushAndClose under FileName wait to be written.
void WaitForHeldWrite(const std::string& FileName);
// Nothing more is coming for now (a queue has nothing left to transfer): the files
// waiting for their round are flushed at once, not after the gap between rounds.
void FlushWaitingNow();
// Waits until every flush handed over so far has ended (for a program that ends).
void WaitForFlushes();

// Tests: what flushes a descriptor (returns 0 or an errno); empty: fdatasync.
void SetFlushFunction(std::function<int(int Fd)> Flush);
// Tests: the least time between the starts of two rounds, and the pause in the files
// coming after which the waiting ones go; zero or less: the usual values.
void SetFlushRoundGaps(std::chrono::milliseconds Round, std::chrono::milliseconds Quiet);

} // namespace engine
