// Looking up a file in a folder by name the way the archive's own systems
// do: without regard to letter case.
#pragma once
#include <cstddef>
#include <cstdint>

namespace korvande {

// Finds a regular file in the folder named like wanted in any ASCII letter
// case, the exact spelling first, and writes its full path into path.
bool FindFileIgnoringCase(const char* folder, const char* wanted, char* path, size_t pathSize);

// The names written so far, each once whatever its ASCII letter case. Kept in
// memory, so a look-up costs the same however many names came before.
class NameSet {
public:
    NameSet() = default;
    ~NameSet() { clear(); }
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;

    // Adds the name; false when it is there already in some letter case, or
    // when memory runs out.
    bool add(const char* name);
    void clear();

private:
    bool grow();

    char* text_ = nullptr; // the names in lower case, each ended by a NUL
    size_t textUsed_ = 0;
    size_t textSize_ = 0;
    size_t* slots_ = nullptr; // open addressing: a name's offset in text_ plus 1; 0 is free
    size_t slotCount_ = 0;    // a power of two, at least twice the names
    size_t names_ = 0;
};

} // namespace korvande
