// Read side of a file through one 4096-byte buffer, byte by byte. It counts the
// bytes it has delivered (the installer's progress is measured by them) and
// notes when the data has run out instead of failing.
#pragma once
#include <cstdint>

namespace korvande {

class BufferedFile {
public:
    BufferedFile() = default;
    ~BufferedFile() { close(); }
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    bool open(const char* path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Size of the whole file, or -1 when it cannot be told.
    int64_t size() const;
    // Moves to an absolute offset and drops what the buffer held.
    bool seek(int64_t offset);

    // The next byte; 0 with atEnd() set once the data has run out.
    uint8_t readByte()
    {
        if (pos_ == kBufferSize)
            fill();
        if (pos_ >= size_) {
            atEnd_ = true;
            return 0;
        }
        ++bytesRead_;
        return buffer_[pos_++];
    }
    bool atEnd() const { return atEnd_; }
    uint64_t bytesRead() const { return bytesRead_; }

    static constexpr uint32_t kBufferSize = 4096;

private:
    void fill();

    uint8_t buffer_[kBufferSize];
    uint32_t pos_ = kBufferSize;
    uint32_t size_ = kBufferSize;
    uint64_t bytesRead_ = 0;
    bool atEnd_ = false;
    int fd_ = -1;
};

} // namespace korvande
