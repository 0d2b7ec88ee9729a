#pragma once
// Where the companion keeps its settings, per user: "FTPSettings.dat" (the five sites)
// and the download folder value "Path", both under $XDG_CONFIG_HOME/tamberlo
// (default ~/.config/tamberlo). Files are written whole and readable by their owner only.
#include <array>
#include <filesystem>
#include <string>

class TabPaneData;

inline constexpr int kSiteCount = 5;
inline constexpr const char* kSettingsFileName = "FTPSettings.dat";

// The companion's per-user folder (not created here).
std::filesystem::path CompanionConfigDir();

// Writes bytes to path through a temporary file in the same folder, then renames it
// over path, so a failure never leaves a half-written file. The folder is created
// (owner only) when missing; the file gets mode 0600. On failure returns false and
// describes the cause in error.
bool WriteFileWhole(const std::filesystem::path& path, const std::string& bytes, std::string& error);

enum class SettingsLoad {
    Missing,   // no file: every site stays as it was
    Complete,  // all five records read
    Damaged,   // the file ends early or holds an impossible length; the fields read before stay
    Unreadable // the file exists but cannot be opened or read
};

// Reads the five site records in tab order into sites.
SettingsLoad LoadSites(const std::filesystem::path& file, const std::array<TabPaneData*, kSiteCount>& sites);

// Encodes the five site records in tab order.
std::string EncodeSites(const std::array<const TabPaneData*, kSiteCount>& sites);

// Stands in for a registry key: a key is a folder under CompanionConfigDir()/"Software",
// each string value a file of its own holding the value's bytes.
class CRegKeyHelper {
public:
    ~CRegKeyHelper() { Close(); }

    // Opens an existing key, e.g. "Brennick\\Tamberlo".
    bool Open(const std::string& subKey);
    // Opens a key, creating it (owner-only folders) when missing.
    bool Create(const std::string& subKey);
    // Closes the key; succeeds also when none was open.
    bool Close();

    bool QueryStringValue(const std::string& name, std::string& value) const;
    bool SetStringValue(const std::string& name, const std::string& value, std::string& error);

private:
    static std::filesystem::path KeyPath(const std::string& subKey);
    std::filesystem::path m_key;
    bool m_open = false;
};
