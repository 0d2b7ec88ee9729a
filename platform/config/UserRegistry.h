#pragma once
// The per-user registry: string values under key paths such as
// "\Software\Teluran\Kelvast\Windows\Main", kept in one store file of the user
// (registry.ini under the XDG config folder). The store is an INI file whose
// sections are the full key paths, so it can be read and fixed by hand.
//
// A UserRegistry object opens one key (the root) and reaches its subkeys as
// sections, like the registry-as-INI-file class the windows were written for:
// section "Windows\Main" of root "\Software\Teluran\Kelvast" is the key
// "\Software\Teluran\Kelvast\Windows\Main"; an empty section is the root itself.
// Key paths and value names match without regard to letter case. Every value is a
// string; numbers are written in decimal, Booleans as "0" and "1".
//
// Reads see the store as it was when the object was made, plus this object's own
// writes. Writes are kept until Flush (or destruction), which re-reads the store,
// applies them, and replaces the file in one piece, so two objects open at once do
// not undo each other's values. Reading never creates the store.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config/IniFile.h"

namespace platform {

class UserRegistry {
public:
    // The program's own key.
    static constexpr std::string_view ProgramKey = "\\Software\\Teluran\\Kelvast";

    explicit UserRegistry(std::string_view rootKey = ProgramKey);
    UserRegistry(std::string_view rootKey, std::filesystem::path storeFile);
    ~UserRegistry(); // flushes; errors are ignored, as the registry's users expect
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    // The store file: $OSTRAND_REGISTRY_FILE when set, else registry.ini in
    // $OSTRAND_WRITABLE_DIR when that is set (tests), else in UserConfigDir().
    static std::filesystem::path DefaultStoreFile();

    std::string ReadString(std::string_view section, std::string_view name, std::string_view defaultValue) const;
    // A value that is missing or does not hold a number gives the default.
    int ReadInteger(std::string_view section, std::string_view name, int defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view name, bool defaultValue) const;
    bool ValueExists(std::string_view section, std::string_view name) const;
    bool KeyExists(std::string_view section) const;
    // Value names of one key, in store order.
    std::vector<std::string> ReadValueNames(std::string_view section) const;

    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int value);
    void WriteBool(std::string_view section, std::string_view name, bool value);
    void DeleteValue(std::string_view section, std::string_view name);
    // Removes the key with all its values and subkeys.
    void EraseKey(std::string_view section);

    // Writes pending changes to the store. False (with LastError) when the store
    // could not be written; the changes stay pending for another try.
    bool Flush();
    const std::string& LastError() const { return lastError_; }

    // "\Software\A\" + "B\C" gives "Software\A\B\C": the name of the key's section
    // in the store.
    static std::string KeyPath(std::string_view rootKey, std::string_view section);

private:
    struct Change {
        enum Kind { Set, Delete, Erase } kind;
        std::string key;
        std::string name;
        std::string value;
    };
    void apply(IniFile& store, const Change& change) const;
    void record(Change change);

    std::string root_;
    std::filesystem::path storeFile_;
    IniFile snapshot_;
    std::vector<Change> pending_;
    std::string lastError_;
};

} // namespace platform
