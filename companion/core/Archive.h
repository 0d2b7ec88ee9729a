#pragma once
// A serialisation archive for the site settings: length-prefixed byte strings,
// little-endian, with no header, version or class information.
//
//   length 0 to 254       one byte
//   length 255 to 65533   0xFF, then a 16-bit length
//   length 65534 or more  0xFF, 0xFFFF, then a 32-bit length
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

class CArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile, badLength, tooLong };
    CArchiveException(Cause cause, const char* what) : std::runtime_error(what), m_cause(cause) {}
    Cause m_cause;
};

class CArchive {
public:
    // A storing archive appends to sink.
    explicit CArchive(std::string& sink) : m_sink(&sink) {}
    // A loading archive reads at most available bytes from in. No string longer than the
    // bytes left is believed, so a damaged length never leads to a huge allocation.
    CArchive(std::istream& in, std::uint64_t available) : m_in(&in), m_left(available) {}

    bool IsStoring() const { return m_sink != nullptr; }
    bool IsLoading() const { return m_in != nullptr; }

    CArchive& operator<<(const std::string& text);
    // On failure throws CArchiveException and leaves text unchanged.
    CArchive& operator>>(std::string& text);

private:
    void ReadBytes(void* out, std::uint64_t count);
    template <typename T>
    T ReadLittleEndian();

    std::string* m_sink = nullptr;
    std::istream* m_in = nullptr;
    std::uint64_t m_left = 0;
};
