/*
 * Provides the shared test helpers: a temporary folder that removes itself, whole-file reads and
 * writes, seeded text and byte generators, a millisecond polling wait, shell calls to lha, and a
 * builder for hand-made archive members. BuildMember lays out a member header and calls
 * FixChecksum on it. MemberOffsets walks headers back through the same size byte and packed-size
 * field, so all three must agree on that layout.
 */
#include "sfx_test_support.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "crc16.h"

namespace sfxtest {

ScratchDir::ScratchDir()
{
    std::string pattern = (fs::temp_directory_path() / "korvande-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place in the string's buffer, so afterwards pattern
    // holds the name of the created folder.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // Errors are swallowed so the destructor never throws.
    fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // A file that cannot be opened gives an empty string, not an error; the tests that poll for a
    // file not yet written rely on this.
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const fs::path& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Catches both a failed open and a short write, since either leaves the stream failed.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

namespace {
uint32_t NextRandom(uint32_t& state)
{
    // One linear congruential step modulo 2^32, done by unsigned wrap; the shift drops the low
    // bits, whose periods are short.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
} // namespace

std::string Text(size_t size, unsigned seed)
{
    static const char* const words[] = {"korvande ", "setup ",   "archive ", "member ", "window\n",
                                        "folder ",   "extract ", "the ",     "of "};
    uint32_t state = seed;
    std::string text;
    // Each round adds one of the nine words and, about one round in seven, a number from 0 to 999.
    // The same seed always gives the same text, and the resize cuts the last word so the size is
    // exact.
    while (text.size() < size) {
        text += words[NextRandom(state) % 9];
        if (NextRandom(state) % 7 == 0)
            text += std::to_string(NextRandom(state) % 1000);
    }
    text.resize(size);
    return text;
}

std::string Noise(size_t size, unsigned seed)
{
    uint32_t state = seed;
    std::string data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(NextRandom(state));
    return data;
}

bool WaitUntil(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        // done is tried before the deadline, so a condition that already holds returns true even
        // with zero seconds.
        if (std::chrono::steady_clock::now() > end)
            return false;
        usleep(1000);
    }
    return true;
}

bool LhaAvailable()
{
    return std::system("command -v lha >/dev/null 2>&1") == 0;
}

bool Lha(const fs::path& folder, const std::string& command, const std::string& archive,
         const std::vector<std::string>& names)
{
    // Each argument is wrapped in single quotes for the shell, so the folder, archive and names
    // must hold no single quote. Output is discarded and stdin is /dev/null, so lha cannot wait on
    // a prompt.
    std::string line = "cd '" + folder.string() + "' && lha " + command + " '" + archive + "'";
    for (const std::string& name : names)
        line += " '" + name + "'";
    line += " >/dev/null 2>&1 </dev/null";
    return std::system(line.c_str()) == 0;
}

uint16_t Crc16Of(const std::string& data)
{
    korvande::Crc16 crc;
    crc.update(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    return crc.value();
}

namespace {
void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
} // namespace

std::string BuildMember(const HandMember& member)
{
    std::string extended;
    for (size_t i = 0; i < member.extended.size(); ++i) {
        extended += member.extended[i];
        // Each extended header is followed by the two-byte size of the next one, which counts that
        // one's content plus its own trailing size field; the last is followed by 0. For a single
        // extended header "\x01abc", the base header announces 6, and 6 bytes follow: those 4 plus
        // 00 00.
        Put16(extended, i + 1 < member.extended.size() ? static_cast<uint32_t>(member.extended[i + 1].size() + 2) : 0);
    }
    std::string body = member.method;
    // The packed size counts the extended headers as well, so skipping the header and then this
    // size lands on the next member.
    Put32(body, static_cast<uint32_t>(extended.size() + member.packed.size()));
    Put32(body, member.originalSize);
    Put16(body, 0x7000); // 14:00:00
    Put16(body, 0x5D8E); // 2026-12-14
    body += '\x20';
    body += static_cast<char>(member.level);
    body += static_cast<char>(member.name.size());
    body += member.name;
    Put16(body, member.crc);
    body += 'U';
    Put16(body, member.extended.empty() ? 0 : static_cast<uint32_t>(member.extended[0].size() + 2));
    std::string header;
    // The size byte counts the bytes after the first two. The body is 25 bytes plus the name, so a
    // name longer than 230 characters no longer fits.
    header += static_cast<char>(body.size());
    header += '\0';
    header += body;
    FixChecksum(header, 0);
    return header + extended + member.packed;
}

std::string StoredMember(const std::string& name, const std::string& data)
{
    HandMember member;
    member.name = name;
    member.packed = data;
    member.originalSize = static_cast<uint32_t>(data.size());
    member.crc = Crc16Of(data);
    return BuildMember(member);
}

std::vector<size_t> MemberOffsets(const std::string& archive)
{
    std::vector<size_t> offsets;
    size_t at = 0;
    while (at < archive.size() && archive[at] != 0) {
        offsets.push_back(at);
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(archive.at(at + i)); };
        const size_t size = byte(0);
        // Bytes 7 to 10 follow the size byte, the checksum byte and a five-character method. The
        // loop ends at a zero byte or at the end of the string, and a header that is cut short
        // throws from at().
        const uint32_t packed = byte(7) | byte(8) << 8 | byte(9) << 16 | uint32_t(byte(10)) << 24;
        at += 2 + size + packed;
    }
    return offsets;
}

void FixChecksum(std::string& archive, size_t headerOffset)
{
    const size_t size = static_cast<uint8_t>(archive[headerOffset]);
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = static_cast<uint8_t>(sum + archive[headerOffset + 2 + i]);
    archive[headerOffset + 1] = static_cast<char>(sum);
}

void WriteInstaller(const fs::path& path, const std::string& archive, const std::string& stub)
{
    std::string head = stub.empty() ? std::string(32768, '\x7F') : stub;
    WriteFile(path, head + archive);
}

} // namespace sfxtest
