/*
 * Stores per-user values in an INI file whose section names are key paths built by KeyPath from
 * the normalized root and a section. The constructor loads the file once into snapshot_, which
 * serves every read. Each write becomes a Change that is applied to snapshot_ at once and queued
 * in pending_. Flush, also run by the destructor, replays the queue on a fresh read of the file,
 * writes it, and keeps the result as the new snapshot.
 */
#include "platform/config/UserRegistry.h"

#include <cstdlib>

#include "platform/config/AppPaths.h"
#include "platform/config/UnreadFiles.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Splits a key path at backslashes and drops empty parts.
void appendParts(std::string& path, std::string_view text)
{
    // Adds each non-empty part with one backslash between parts, so leading, trailing and doubled
    // backslashes vanish: "\A\\B\" adds "A\B".
    while (!text.empty()) {
        const auto slash = text.find('\\');
        const auto part = text.substr(0, slash);
        if (!part.empty()) {
            if (!path.empty())
                path += '\\';
            path += part;
        }
        if (slash == std::string_view::npos)
            break;
        text.remove_prefix(slash + 1);
    }
}

bool isSubkeyOf(std::string_view candidate, std::string_view key)
{
    // The character just past the key's length must be a backslash, so "A\B" lies under "A" but
    // "AB" does not, and a name equal to the key is not its own subkey.
    return candidate.size() > key.size() && candidate[key.size()] == '\\'
           && SameName(candidate.substr(0, key.size()), key);
}

} // namespace

std::string UserRegistry::KeyPath(std::string_view rootKey, std::string_view section)
{
    std::string path;
    appendParts(path, rootKey);
    appendParts(path, section);
    return path;
}

fs::path UserRegistry::DefaultStoreFile()
{
    // An empty variable counts as unset, so the next choice is tried.
    if (const char* file = std::getenv("OSTRAND_REGISTRY_FILE"); file && *file)
        return file;
    if (const char* dir = std::getenv("OSTRAND_WRITABLE_DIR"); dir && *dir)
        return fs::path(dir) / "registry.ini";
    return UserConfigDir() / "registry.ini";
}

UserRegistry::UserRegistry(std::string_view rootKey) : UserRegistry(rootKey, DefaultStoreFile())
{}

// root_ is normalized here once, so later KeyPath(root_, section) calls only append. storeFile_ is
// declared before snapshot_ and so is set first, which the snapshot's initializer relies on.
UserRegistry::UserRegistry(std::string_view rootKey, fs::path storeFile)
    : root_(KeyPath(rootKey, {})),
      storeFile_(std::move(storeFile)),
      snapshot_(storeFile_)
{
    NoteUnreadFile(snapshot_);
}

UserRegistry::~UserRegistry()
{
    Flush();
}

std::string UserRegistry::ReadString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const
{
    return snapshot_.ReadString(KeyPath(root_, section), name, defaultValue);
}

int UserRegistry::ReadInteger(std::string_view section, std::string_view name, int defaultValue) const
{
    return snapshot_.ReadInteger(KeyPath(root_, section), name, defaultValue);
}

bool UserRegistry::ReadBool(std::string_view section, std::string_view name, bool defaultValue) const
{
    return snapshot_.ReadBool(KeyPath(root_, section), name, defaultValue);
}

bool UserRegistry::ValueExists(std::string_view section, std::string_view name) const
{
    return snapshot_.ValueExists(KeyPath(root_, section), name);
}

bool UserRegistry::KeyExists(std::string_view section) const
{
    // True when the key has its own section or any section below it, so a key that holds only
    // subkeys exists.
    const std::string key = KeyPath(root_, section);
    for (const auto& existing : snapshot_.ReadSections())
        if (SameName(existing, key) || isSubkeyOf(existing, key))
            return true;
    return false;
}

std::vector<std::string> UserRegistry::ReadValueNames(std::string_view section) const
{
    return snapshot_.ReadSection(KeyPath(root_, section));
}

void UserRegistry::WriteString(std::string_view section, std::string_view name, std::string_view value)
{
    record({Change::Set, KeyPath(root_, section), std::string(name), std::string(value)});
}

void UserRegistry::WriteInteger(std::string_view section, std::string_view name, int value)
{
    WriteString(section, name, std::to_string(value));
}

void UserRegistry::WriteBool(std::string_view section, std::string_view name, bool value)
{
    WriteString(section, name, value ? "1" : "0");
}

void UserRegistry::DeleteValue(std::string_view section, std::string_view name)
{
    record({Change::Delete, KeyPath(root_, section), std::string(name), {}});
}

void UserRegistry::EraseKey(std::string_view section)
{
    record({Change::Erase, KeyPath(root_, section), {}, {}});
}

void UserRegistry::record(Change change)
{
    // Applied to the snapshot first, so this object's later reads see the change before any Flush.
    apply(snapshot_, change);
    pending_.push_back(std::move(change));
}

void UserRegistry::apply(IniFile& store, const Change& change) const
{
    switch (change.kind) {
    case Change::Set:
        store.WriteString(change.key, change.name, change.value);
        break;
    case Change::Delete:
        store.DeleteKey(change.key, change.name);
        break;
    case Change::Erase:
        for (const auto& existing : store.ReadSections())
            if (SameName(existing, change.key) || isSubkeyOf(existing, change.key))
                store.EraseSection(existing);
        break;
    }
}

bool UserRegistry::Flush()
{
    // Nothing is queued, so the file is neither read nor written.
    if (pending_.empty())
        return true;
    // Apply our changes to the store as it is now, so values written meanwhile by
    // another object or process are kept.
    IniFile store(storeFile_);
    for (const auto& change : pending_)
        apply(store, change);
    // The file already holds every queued change, so nothing is written and the queue is done.
    if (!store.Modified()) {
        pending_.clear();
        return true;
    }
    std::error_code ec;
    if (storeFile_.has_parent_path())
        fs::create_directories(storeFile_.parent_path(), ec);
    // On failure the queue and the old snapshot stay, so a later Flush replays the same changes.
    if (!store.UpdateFile()) {
        lastError_ = store.LastError();
        return false;
    }
    pending_.clear();
    // The written store becomes the snapshot, so values written meanwhile by others now show in
    // reads.
    snapshot_ = std::move(store);
    lastError_.clear();
    return true;
}

} // namespace platform
