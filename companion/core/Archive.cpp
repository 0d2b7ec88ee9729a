/*
 * Writes and reads the archive's length-prefixed strings. operator<< appends the prefix and the
 * bytes to the sink. operator>> decodes the prefix with ReadLittleEndian and fetches the bytes
 * through ReadBytes, which counts every byte against the budget given at construction.
 */
#include "Archive.h"

namespace {
void PutLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
} // namespace

CArchive& CArchive::operator<<(const std::string& text)
{
    const std::uint64_t length = text.size();
    // No prefix form can hold a length above 32 bits, so such a string throws before anything is
    // appended.
    if (length > 0xFFFFFFFFull)
        throw CArchiveException(CArchiveException::tooLong, "string too long for the archive");
    if (length < 255) {
        PutLittleEndian(*m_sink, length, 1);
    } else if (length < 0xFFFE) {
        m_sink->push_back(static_cast<char>(0xFF));
        PutLittleEndian(*m_sink, length, 2);
    } else {
        m_sink->push_back(static_cast<char>(0xFF));
        PutLittleEndian(*m_sink, 0xFFFF, 2);
        PutLittleEndian(*m_sink, length, 4);
    }
    m_sink->append(text);
    return *this;
}

void CArchive::ReadBytes(void* out, std::uint64_t count)
{
    // Checked against the budget before reading, so the stream is never read past the size given
    // at construction.
    if (count > m_left)
        throw CArchiveException(CArchiveException::endOfFile, "unexpected end of the archive");
    m_in->read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    // A short read from the stream throws the same end-of-file cause as running past the budget.
    if (static_cast<std::uint64_t>(m_in->gcount()) != count)
        throw CArchiveException(CArchiveException::endOfFile, "unexpected end of the archive");
    m_left -= count;
}

template <typename T>
T CArchive::ReadLittleEndian()
{
    unsigned char bytes[sizeof(T)];
    ReadBytes(bytes, sizeof(T));
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(bytes[i]) << (8 * i);
    return value;
}

CArchive& CArchive::operator>>(std::string& text)
{
    std::uint64_t length = ReadLittleEndian<std::uint8_t>();
    if (length == 0xFF) {
        length = ReadLittleEndian<std::uint16_t>();
        if (length == 0xFFFF)
            length = ReadLittleEndian<std::uint32_t>();
    }
    // Checked before the allocation below, so a damaged prefix claiming up to 4 GiB fails at once
    // instead of allocating it.
    if (length > m_left)
        throw CArchiveException(CArchiveException::badLength, "string length beyond the end of the archive");
    std::string value(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        ReadBytes(value.data(), length);
    // Assigned only after every byte has arrived, so a throw leaves text as it was.
    text = std::move(value);
    return *this;
}
