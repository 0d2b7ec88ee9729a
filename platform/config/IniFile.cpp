#include "platform/config/IniFile.h"
#include "platform/config/FileWrites.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string lowerName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = lowerAscii(c);
    return lower;
}

// A value read back is cut to the limit, without splitting a UTF-8 sequence.
std::string cutValue(const std::string& value)
{
    if (value.size() <= IniFile::MaxValueLength)
        return value;
    std::size_t length = IniFile::MaxValueLength;
    while (length > 0 && (static_cast<unsigned char>(value[length]) & 0xC0) == 0x80)
        --length;
    return value.substr(0, length);
}

// A value is one line of the file.
std::string oneLine(std::string_view value)
{
    std::string result;
    result.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n' && c != '\0')
            result += c;
    return result;
}

bool validName(std::string_view name, bool section)
{
    name = trim(name);
    if (name.empty() || name.front() == ';' || name.front() == '[')
        return false;
    for (char c : name)
        if (c == '\r' || c == '\n' || c == '\0' || (section ? c == ']' : c == '='))
            return false;
    return true;
}

std::string errnoText(int error)
{
    return std::strerror(error);
}

// Follows symbolic links so that a linked settings file is replaced at its target
// and the link itself stays.
fs::path resolveLinks(const fs::path& path)
{
    fs::path current = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)))
            return current;
        fs::path target = fs::read_symlink(current, ec);
        if (ec)
            return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

std::string sizeText(std::size_t bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string tooLargeText(std::size_t limit)
{
    return "larger than " + sizeText(limit);
}

// Reads a regular file of at most limit bytes. Anything else (a FIFO, a device, a
// file that is or grows too large) is refused without waiting on it or reading
// more than the bound.
bool readWholeFile(const fs::path& path, std::string& text, std::string& error, std::size_t limit)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = errnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errnoText(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return false;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        error = tooLargeText(limit);
        ::close(fd);
        return false;
    }
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errnoText(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > limit) {
            error = tooLargeText(limit);
            text.clear();
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool WriteFileAtomically(const fs::path& path, std::string_view data, bool ownerOnly, std::string& error)
{
    const fs::path target = resolveLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        error = errnoText(EISDIR);
        return false;
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        error = errnoText(errno);
        return false;
    }
    // The same bytes are there already (closed to others where they must be): nothing
    // is written, so saving what did not change costs no write and no wait for the disk.
    if (exists && S_ISREG(old.st_mode) && (!ownerOnly || (old.st_mode & 077) == 0)
        && static_cast<std::uintmax_t>(old.st_size) == data.size()) {
        std::string current, unread;
        if (readWholeFile(target, current, unread, data.size()) && current == data)
            return true;
    }

    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary;
    int fd = -1;
    // A new plain file gets the usual permissions through umask; otherwise the mode
    // is set exactly after creation.
    const mode_t createMode = (ownerOnly || exists) ? 0600 : 0666;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder
                    / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-"
                       + std::to_string(counter++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = errnoText(errno);
        return false;
    }

    int savedErrno = WriteAll(fd, data.data(), data.size());
    if (savedErrno == 0 && !ownerOnly && exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        savedErrno = errno;
    if (savedErrno == 0 && ::fsync(fd) != 0)
        savedErrno = errno;
    if (::close(fd) != 0 && savedErrno == 0)
        savedErrno = errno;
    if (savedErrno == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        savedErrno = errno;
    if (savedErrno != 0) {
        ::unlink(temporary.c_str());
        error = errnoText(savedErrno);
        return false;
    }
    // Make the rename itself durable.
    if (int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

IniFile::IniFile(fs::path fileName, std::size_t maxFileSize) : fileName_(std::move(fileName)), maxFileSize_(maxFileSize)
{
    std::error_code ec;
    const auto status = fs::status(fileName_, ec);
    if (ec || status.type() == fs::file_type::not_found) {
        existed_ = fs::exists(fs::symlink_status(fileName_, ec)); // a dangling link
        return;
    }
    existed_ = true;
    if (status.type() == fs::file_type::directory) {
        readFailed_ = true;
        lastError_ = errnoText(EISDIR);
        return;
    }
    std::string text;
    if (!readWholeFile(fileName_, text, lastError_, maxFileSize_)) {
        readFailed_ = true;
        return;
    }
    parse(text);
}

IniFile IniFile::FromText(fs::path fileName, std::string_view text)
{
    IniFile file;
    file.fileName_ = std::move(fileName);
    file.parse(text);
    return file;
}

void IniFile::parse(std::string_view text)
{
    sections_.assign(1, Section{});
    forgetSectionIndex();
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        byteOrderMark_ = true;
        text.remove_prefix(ByteOrderMark.size());
    }
    if (const auto firstBreak = text.find('\n'); firstBreak != std::string_view::npos)
        lineBreak_ = (firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line = parseLine(raw);
        if (line.kind == LineKind::Section)
            sections_.emplace_back();
        sections_.back().lines.push_back(std::move(line));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

IniFile::Line IniFile::parseLine(std::string_view raw)
{
    Line line;
    line.text = std::string(raw);
    const std::string_view trimmed = trim(raw);
    if (trimmed.empty() || trimmed.front() == ';')
        return line;
    if (trimmed.front() == '[') {
        auto name = trimmed.substr(1);
        name = name.substr(0, name.find(']'));
        line.kind = LineKind::Section;
        line.name = std::string(trim(name));
        return line;
    }
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return line;
    const auto name = trim(trimmed.substr(0, equals));
    if (name.empty())
        return line;
    line.kind = LineKind::Key;
    line.name = std::string(name);
    line.value = std::string(trim(trimmed.substr(equals + 1)));
    return line;
}

std::size_t IniFile::findSection(std::string_view section) const
{
    if (!sectionsIndexed_) {
        sectionIndex_.clear();
        sectionIndex_.reserve(sections_.size());
        for (std::size_t i = 1; i < sections_.size(); ++i)
            sectionIndex_.emplace(lowerName(sections_[i].name()), i); // the first of a name stays
        sectionsIndexed_ = true;
    }
    const auto found = sectionIndex_.find(lowerName(trim(section)));
    return found == sectionIndex_.end() ? npos : found->second;
}

std::size_t IniFile::findKey(const Section& section, std::string_view key) const
{
    // A short section is searched line by line; a long one (the site list's own)
    // through its index.
    constexpr std::size_t ShortSection = 24;
    key = trim(key);
    const std::vector<Line>& lines = section.lines;
    if (lines.size() <= ShortSection) {
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::Key && SameName(lines[i].name, key))
                return i;
        return npos;
    }
    if (!section.keysIndexed) {
        section.keys.clear();
        section.keys.reserve(lines.size());
        for (std::size_t i = 1; i < lines.size(); ++i)
            if (lines[i].kind == LineKind::Key)
                section.keys.emplace(lowerName(lines[i].name), i);
        section.keysIndexed = true;
    }
    const auto found = section.keys.find(lowerName(key));
    return found == section.keys.end() ? npos : found->second;
}

const IniFile::Line* IniFile::findValue(std::string_view section, std::string_view key) const
{
    const std::size_t sectionIndex = findSection(section);
    if (sectionIndex == npos)
        return nullptr;
    const Section& found = sections_[sectionIndex];
    const std::size_t keyIndex = findKey(found, key);
    return keyIndex == npos ? nullptr : &found.lines[keyIndex];
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* line = findValue(section, key);
    return line ? cutValue(line->value) : std::string(defaultValue);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const Line* line = findValue(section, key);
    int value = 0;
    return (line && ParseInteger(line->value, value)) ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const
{
    return findSection(section) != npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return findValue(section, key) != nullptr;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> names;
    const std::size_t sectionIndex = findSection(section);
    if (sectionIndex == npos)
        return names;
    const std::vector<Line>& lines = sections_[sectionIndex].lines;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Key && seen.insert(lowerName(lines[i].name)).second)
            names.push_back(lines[i].name);
    return names;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 1; i < sections_.size(); ++i)
        if (seen.insert(lowerName(sections_[i].name())).second)
            names.push_back(sections_[i].name());
    return names;
}

void IniFile::appendSection(Line header)
{
    // A blank line parts the new section from the last line of the file.
    for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
        if (it->lines.empty())
            continue;
        if (!trim(it->lines.back().text).empty())
            it->lines.push_back(Line{});
        break;
    }
    if (sectionsIndexed_)
        sectionIndex_.emplace(lowerName(header.name), sections_.size());
    Section added;
    added.lines.push_back(std::move(header));
    sections_.push_back(std::move(added));
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!validName(section, true) || !validName(key, false))
        return false;
    section = trim(section);
    key = trim(key);
    Line keyLine;
    keyLine.kind = LineKind::Key;
    keyLine.name = std::string(key);
    keyLine.value = std::string(trim(oneLine(value)));
    keyLine.text = keyLine.name + "=" + oneLine(value);
    modified_ = true;

    std::size_t sectionIndex = findSection(section);
    if (sectionIndex == npos) {
        Line header;
        header.kind = LineKind::Section;
        header.name = std::string(section);
        header.text = "[" + header.name + "]";
        appendSection(std::move(header));
        sectionIndex = sections_.size() - 1;
    }
    Section& target = sections_[sectionIndex];
    std::vector<Line>& lines = target.lines;
    if (const std::size_t keyIndex = findKey(target, key); keyIndex != npos) {
        // The key keeps the spelling it has in the file.
        keyLine.name = lines[keyIndex].name;
        keyLine.text = keyLine.name + "=" + oneLine(value);
        lines[keyIndex] = std::move(keyLine);
        return true;
    }
    // A new key follows the section's last key, before any blank lines or comments
    // that end the section.
    std::size_t insertAt = lines.size();
    while (insertAt > 1 && lines[insertAt - 1].kind != LineKind::Key)
        --insertAt;
    if (insertAt == lines.size()) {
        if (target.keysIndexed)
            target.keys.emplace(lowerName(keyLine.name), insertAt);
        lines.push_back(std::move(keyLine));
    } else {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(keyLine));
        target.keysIndexed = false;
    }
    return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    return WriteString(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    const std::size_t sectionIndex = findSection(section);
    if (sectionIndex == npos)
        return;
    Section& target = sections_[sectionIndex];
    const std::string wanted(trim(key));
    const auto matches = [&](const Line& line) { return line.kind == LineKind::Key && SameName(line.name, wanted); };
    const auto from = std::remove_if(target.lines.begin() + 1, target.lines.end(), matches);
    if (from == target.lines.end())
        return;
    target.lines.erase(from, target.lines.end());
    target.keysIndexed = false;
    modified_ = true;
}

void IniFile::EraseSection(std::string_view section)
{
    const std::string wanted(trim(section));
    const auto matches = [&](const Section& s) { return SameName(s.name(), wanted); };
    const bool lastErased = sections_.size() > 1 && matches(sections_.back());
    const auto from = std::remove_if(sections_.begin() + 1, sections_.end(), matches);
    if (from == sections_.end())
        return;
    sections_.erase(from, sections_.end());
    forgetSectionIndex();
    modified_ = true;
    // A section taken off the end leaves no blank separator behind it.
    if (lastErased) {
        std::vector<Line>& lines = sections_.back().lines;
        while (!lines.empty() && lines.back().kind == LineKind::Other && trim(lines.back().text).empty())
            lines.pop_back();
        sections_.back().keysIndexed = false;
    }
}

std::string IniFile::Text() const
{
    std::size_t size = byteOrderMark_ ? ByteOrderMark.size() : 0;
    for (const Section& section : sections_)
        for (const Line& line : section.lines)
            size += line.text.size() + lineBreak_.size();
    std::string text;
    text.reserve(size);
    if (byteOrderMark_)
        text += ByteOrderMark;
    for (const Section& section : sections_)
        for (const Line& line : section.lines) {
            text += line.text;
            text += lineBreak_;
        }
    return text;
}

bool IniFile::UpdateFile()
{
    if (readFailed_) {
        // Replacing a file we could not read would lose what it holds.
        if (lastError_.empty())
            lastError_ = errnoText(EIO);
        return false;
    }
    const std::string text = Text();
    if (text.size() > maxFileSize_) {
        // A file the program writes is one it can read again.
        lastError_ = "the file would be larger than " + sizeText(maxFileSize_)
                     + ", the largest that is read back; it is left as it was";
        return false;
    }
    if (!WriteFileAtomically(fileName_, text, ownerOnly_, lastError_))
        return false;
    existed_ = true;
    modified_ = false;
    lastError_.clear();
    return true;
}

bool IniFile::ParseInteger(std::string_view text, int& value)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    unsigned base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return false;
    unsigned long long magnitude = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    if (base == 16) {
        // Hexadecimal covers all 32 bits: $FFFFFFFF is -1.
        auto bits = static_cast<std::uint32_t>(magnitude);
        if (negative)
            bits = ~bits + 1u;
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    const long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

} // namespace platform
