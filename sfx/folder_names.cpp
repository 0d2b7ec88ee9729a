/*
 * Finds a regular file in a folder by name in any ASCII letter case, and keeps a set of names that
 * treats names differing only in case as equal. FindFileIgnoringCase scans the folder once and
 * prefers the exact spelling over other case matches. NameSet stores lower-case copies of the
 * names one after another in a single growing text buffer. It indexes them with a linear-probing
 * hash table whose slots hold text offsets plus one, and the table grows before it passes half
 * full.
 */
#include "folder_names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

namespace korvande {
namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// FNV-1a of the name in lower case.
size_t HashIgnoringCase(const char* name)
{
    size_t hash = 2166136261u;
    for (; *name != 0; ++name)
        hash = (hash ^ static_cast<unsigned char>(Lower(*name))) * 16777619u;
    return hash;
}

} // namespace

bool FindFileIgnoringCase(const char* folder, const char* wanted, char* path, size_t pathSize)
{
    char found[256] = {};
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted) != 0)
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        // The first case match is kept unless the exact spelling turns up later. For wanted
        // "SETUP.EXE" with entries "setup.exe" then "SETUP.EXE", found ends as "SETUP.EXE".
        if (found[0] == 0 || strcmp(entry->d_name, wanted) == 0)
            snprintf(found, sizeof found, "%s", entry->d_name);
    }
    closedir(dir);
    if (found[0] == 0)
        return false;
    const int length = snprintf(path, pathSize, "%s/%s", folder, found);
    // A path cut short by pathSize counts as not found.
    return length >= 0 && static_cast<size_t>(length) < pathSize;
}

bool NameSet::add(const char* name)
{
    // The load stays at most one half: with 64 slots, adding the 33rd name gives (32 + 1) * 2 = 66
    // > 64, so the table grows to 128 first.
    if ((names_ + 1) * 2 > slotCount_ && !grow())
        return false;
    // Masking works as a modulo only because slotCount_ is always a power of two.
    size_t slot = HashIgnoringCase(name) & (slotCount_ - 1);
    for (; slots_[slot] != 0; slot = (slot + 1) & (slotCount_ - 1)) {
        if (strcasecmp(text_ + slots_[slot] - 1, name) == 0)
            return false;
    }
    const size_t length = strlen(name) + 1;
    if (textUsed_ + length > textSize_) {
        // Doubling the needed size keeps the number of reallocations logarithmic in the total name
        // text.
        const size_t size = (textSize_ + length) * 2;
        char* text = static_cast<char*>(realloc(text_, size));
        if (text == nullptr)
            return false;
        text_ = text;
        textSize_ = size;
    }
    for (size_t i = 0; i < length; ++i)
        text_[textUsed_ + i] = Lower(name[i]);
    slots_[slot] = textUsed_ + 1;
    textUsed_ += length;
    ++names_;
    return true;
}

bool NameSet::grow()
{
    const size_t count = slotCount_ == 0 ? 64 : slotCount_ * 2;
    size_t* slots = static_cast<size_t*>(calloc(count, sizeof *slots));
    if (slots == nullptr)
        return false;
    for (size_t i = 0; i < slotCount_; ++i) {
        if (slots_[i] == 0)
            continue;
        // Slots hold only offsets, so each name is rehashed from its stored text for the larger
        // mask.
        size_t slot = HashIgnoringCase(text_ + slots_[i] - 1) & (count - 1);
        while (slots[slot] != 0)
            slot = (slot + 1) & (count - 1);
        slots[slot] = slots_[i];
    }
    free(slots_);
    slots_ = slots;
    slotCount_ = count;
    return true;
}

void NameSet::clear()
{
    free(text_);
    free(slots_);
    text_ = nullptr;
    slots_ = nullptr;
    // The object is left empty and reusable, and the next add starts again from 64 slots.
    textUsed_ = textSize_ = slotCount_ = names_ = 0;
}

} // namespace korvande
