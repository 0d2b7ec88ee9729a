#pragma once
// An INI file with the rules of the Windows private-profile functions, which the
// program's settings file and site list were always written with:
//  - section and key names match without regard to ASCII letter case;
//  - the first section of a name, and the first key of a name in it, win;
//  - lines the program does not know (unknown keys and sections, comments, blank
//    lines, lines before the first section) are kept as they are;
//  - a new key goes to the end of its section, a new section to the end of the file;
//  - values are read trimmed and cut to 2047 bytes; integers in decimal, or in
//    hexadecimal after "$" or "0x"; Booleans are integers, non-zero meaning true.
//
// The whole file is held in memory, one list of lines per section, with the names
// indexed as they are first looked up: reading or writing a key costs the same in a
// file of 40,000 sections as in one of four. UpdateFile writes the file back in one
// piece through a temporary file in the same folder, so a failed write never leaves
// half a file, and never writes a file larger than it would read back.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class IniFile {
public:
    // Reads the file when it exists. A missing file is an empty one; nothing is
    // created until UpdateFile. A file larger than maxFileSize is not read, and
    // UpdateFile does not write one larger than that.
    explicit IniFile(std::filesystem::path fileName, std::size_t maxFileSize = MaxFileSize);

    // Parses text instead of reading a file (the file name is still where
    // UpdateFile writes).
    static IniFile FromText(std::filesystem::path fileName, std::string_view text);

    const std::filesystem::path& FileName() const { return fileName_; }
    // Whether the file was there when it was read.
    bool Existed() const { return existed_; }
    // The file exists but was not read: it could not be opened or read, it is not a
    // regular file (a FIFO, a device, a folder), or it is larger than its limit.
    // The object then holds nothing, LastError says why, and UpdateFile refuses to
    // replace the file.
    bool ReadFailed() const { return readFailed_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Names of the keys of a section in file order, each name once.
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Names of all sections in file order, each name once.
    std::vector<std::string> ReadSections() const;

    // Writes never touch the disk; see UpdateFile. A value is one line: line breaks
    // and NUL characters in it are dropped. A key or section name that the file could
    // not hold (empty, with "=", "]" or a line break, or starting with "[" or ";")
    // is refused with false.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);
    bool WriteInteger(std::string_view section, std::string_view key, int value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);

    // Removes every occurrence of the key in the section.
    void DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);

    // Whether anything was written or removed since the file was read or updated.
    bool Modified() const { return modified_; }

    // A file that holds a secret is written readable and writable by its owner only.
    void SetOwnerOnly(bool ownerOnly) { ownerOnly_ = ownerOnly; }

    // Writes the whole file through a temporary file in the same folder and renames
    // it over the old one (a symbolic link is followed, so the link stays). A text
    // larger than the file's limit is not written: the program could not read it
    // back. On failure the old file stays as it was and LastError says why.
    bool UpdateFile();
    const std::string& LastError() const { return lastError_; }

    // The file's text as UpdateFile writes it.
    std::string Text() const;

    // Parses an integer the way the private-profile readers do: optional sign, then
    // decimal digits, or hexadecimal after "$", "0x" or "0X" (up to 32 bits, taken as
    // two's complement). Surrounding blanks are allowed. False for anything else or
    // for a decimal number outside the 32-bit range.
    static bool ParseInteger(std::string_view text, int& value);

    // The longest value a read returns, in bytes.
    static constexpr std::size_t MaxValueLength = 2047;
    // The largest file that is read unless another limit is given, in bytes: far
    // more than any settings file holds, small enough to read and search at once.
    static constexpr std::size_t MaxFileSize = 2 * 1024 * 1024;
    std::size_t FileSizeLimit() const { return maxFileSize_; }

private:
    enum class LineKind { Other, Section, Key };
    struct Line {
        LineKind kind = LineKind::Other;
        std::string text;  // the line as it stands in the file, without its line break
        std::string name;  // section or key name, trimmed
        std::string value; // key value, trimmed
    };
    // A section header and the lines up to the next one. The first section of the
    // file holds the lines before any header and has no header itself.
    struct Section {
        std::vector<Line> lines; // lines[0] is the header (not in the first section)
        // Lower-case key name to the line of its first occurrence; built when a key
        // of a long section is first looked up, dropped when lines move.
        mutable std::unordered_map<std::string, std::size_t> keys;
        mutable bool keysIndexed = false;
        const std::string& name() const { return lines.front().name; }
    };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    IniFile() = default;
    void parse(std::string_view text);
    static Line parseLine(std::string_view raw);

    // Index in sections_ of the first section of that name, or npos.
    std::size_t findSection(std::string_view section) const;
    // Index in the section's lines of the first key of that name, or npos.
    std::size_t findKey(const Section& section, std::string_view key) const;
    const Line* findValue(std::string_view section, std::string_view key) const;
    void appendSection(Line header);
    void forgetSectionIndex()
    {
        sectionsIndexed_ = false;
        sectionIndex_.clear();
    }

    std::filesystem::path fileName_;
    std::size_t maxFileSize_ = MaxFileSize;
    std::vector<Section> sections_ = std::vector<Section>(1);
    // Lower-case section name to the first section of that name, built on first use.
    mutable std::unordered_map<std::string, std::size_t> sectionIndex_;
    mutable bool sectionsIndexed_ = false;
    std::string lineBreak_ = "\n";
    bool byteOrderMark_ = false;
    bool existed_ = false;
    bool readFailed_ = false;
    bool modified_ = false;
    bool ownerOnly_ = false;
    std::string lastError_;
};

// Compares two names without regard to ASCII letter case.
bool SameName(std::string_view a, std::string_view b);

// Writes data to path through a temporary file in the same folder and a rename.
// The new file is readable by its owner only when ownerOnly is set; otherwise it
// keeps the old file's permissions (a new file gets the usual ones, after umask).
// An existing file that this user may not write is not replaced. On failure the
// old file is untouched and error says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view data, bool ownerOnly, std::string& error);

} // namespace platform
