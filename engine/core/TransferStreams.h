#pragma once
// What a data transfer reads from or writes to: a local file, memory (listings),
// or a file behind a decoder of HTTP chunked framing.
#include "engine/files/SafeFileStream.h"
#include "engine/parsers/ListingReader.h"

#include <cstdint>
#include <string>

namespace engine {

class TTransferStream {
public:
    virtual ~TTransferStream() = default;
    // Reads up to count bytes; 0 at the end. Raises on a read error.
    virtual int64_t Read(char* buffer, int64_t count) = 0;
    // Writes all bytes or raises.
    virtual void Write(const char* buffer, int64_t count) = 0;
    virtual int64_t Position() = 0;
    // The transfer is over: a file is flushed and closed (raises when that fails).
    virtual void Finish() {}
    // The data written has told its own end: nothing more is to be received.
    virtual bool Complete() const { return false; }
};

class TFileTransferStream : public TTransferStream {
public:
    explicit TFileTransferStream(TSafeFileStream& file) : File(file) {}
    int64_t Read(char* buffer, int64_t count) override { return File.Read(buffer, count); }
    void Write(const char* buffer, int64_t count) override
    {
        File.WriteBuffer(buffer, count);
        Written += count;
    }
    int64_t Position() override { return File.IsOpen() ? File.Position() : Written; }
    void Finish() override { File.Close(); }
    // Bytes written through this object.
    int64_t Written = 0;

private:
    TSafeFileStream& File;
};

// A local text file sent or received in ASCII mode: CR LF on the data connection
// becomes LF in the file, and LF in the file goes out as CR LF. A CR not followed
// by LF is kept; a line already ending in CR LF is not given a second CR.
class TAsciiFileTransferStream : public TFileTransferStream {
public:
    using TFileTransferStream::TFileTransferStream;
    int64_t Read(char* buffer, int64_t count) override;
    void Write(const char* buffer, int64_t count) override;
    void Finish() override;

private:
    bool FPendingCR = false; // received data ended in CR: it depends on what follows
    bool FLastReadCR = false;
    std::string FBuffer;
};

// A listing stopped past a limit; the text says which.
struct EListingStopped : EStreamError {
    using EStreamError::EStreamError;
};

// A listing parsed as it arrives: the text is never kept whole. Past the limits
// (entries counted by the reader's receiver, bytes received, one line's length) Write
// raises EListingStopped and nothing more is parsed.
class TListingTransferStream : public TTransferStream {
public:
    struct TLimits {
        int64_t Entries = 0;
        int64_t Bytes = 0;
    };
    TListingTransferStream(TListingReader& reader, const int64_t& entries, TLimits limits)
        : Reader(reader),
          Entries(entries),
          Limits(limits)
    {}
    int64_t Read(char*, int64_t) override { return 0; }
    void Write(const char* buffer, int64_t count) override;
    int64_t Position() override { return Received; }
    // A listing stopped at a limit has nothing more to parse.
    void Finish() override;
    // Why the listing was stopped; empty while it was not.
    const std::string& StopReason() const { return Reason; }

private:
    TListingReader& Reader;
    const int64_t& Entries;
    TLimits Limits;
    int64_t Received = 0;
    bool ParseEnded = false; // a line the grammar choked on ends the parse, not the listing
    std::string Reason;
};

// Decodes a "Transfer-Encoding: chunked" body into the stream underneath.
class TChunkedDecodingStream : public TTransferStream {
public:
    explicit TChunkedDecodingStream(TTransferStream& target) : Target(target) {}
    int64_t Read(char*, int64_t) override { return 0; }
    void Write(const char* buffer, int64_t count) override;
    int64_t Position() override { return Target.Position(); }
    void Finish() override { Target.Finish(); }
    // The last (empty) chunk and the trailer have arrived.
    bool Complete() const override { return State == Done; }
    // The framing was not chunked framing.
    bool Malformed() const { return State == Bad; }

private:
    enum StateKind { SizeLine, Data, DataEnd, Trailer, Done, Bad };
    TTransferStream& Target;
    StateKind State = SizeLine;
    std::string Line;
    int64_t Left = 0;
};

} // namespace engine
