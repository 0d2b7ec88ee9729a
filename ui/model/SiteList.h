#pragma once
// The site list file ("Sites.ini"): the user's stored FTP sites.
//
// Section [Sites] lists the sites as Site1..SiteN (sorted without regard to case)
// and LastSite, the site current at the last save; every site has a section of its
// own name with the keys Host, Anonymous, User, SavePassword, Password (scrambled),
// HostFolder, Port, Firewall, LocalFolder1..3 and Comments (comma-text).
//
// Every change is written at once and whole (temporary file, rename), readable by
// the owner only: a failed save leaves the file as it was. Nothing is written that
// the list could not read back: a file past SiteListMaxFileSize or a value past the
// INI value limit is refused with the reason.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/config/IniFile.h"

namespace ui {

// One stored site as the site manager's fields hold it.
struct TSiteEntry {
    std::string Host;
    bool Anonymous = false;
    std::string User = "anonymous"; // not read for an anonymous site
    bool SavePassword = true;
    std::string Password; // plain; not read for an anonymous site
    std::string HostFolder;
    std::string Port = "21"; // the port field's text
    bool Firewall = true;
    std::array<std::string, 3> LocalFolders;
    std::vector<std::string> Notes;

    bool operator==(const TSiteEntry&) const = default;
};


// The name of the site list section: no site may take it.
inline constexpr const char* SiteListSection = "Sites";

// The largest site list that is read and written: some 130,000 sites, far more than
// anyone keeps, while the list still opens in moments.
inline constexpr std::size_t SiteListMaxFileSize = 32 * 1024 * 1024;

// Why a typed site name cannot be stored, or empty when it can.
std::string SiteNameProblem(const std::string& name);

class TSiteList {
public:
    // Reads the file; a missing file is an empty list. A file past maxFileSize is
    // not read, and the list is never written past it.
    explicit TSiteList(std::filesystem::path fileName, std::size_t maxFileSize = SiteListMaxFileSize);

    const std::filesystem::path& FileName() const { return ini_.FileName(); }
    // The listed sites, sorted without regard to case.
    const std::vector<std::string>& Names() const { return names_; }
    // The entry named so, compared without regard to case; -1 for none.
    int IndexOf(const std::string& name) const;
    // The listed spelling of the site named so in any letter case, or empty.
    std::string StoredName(const std::string& name) const;
    // LastSite as the file holds it ("!" when missing).
    std::string LastSite() const;

    // The site's section read with the defaults of TSiteEntry; a missing section
    // gives the defaults. An anonymous site's User and Password stay at theirs.
    TSiteEntry LoadSite(const std::string& name) const;

    enum class SaveResult {
        Saved,
        PortNotNumber, // written up to HostFolder; the keys after Port keep their values
        NameRefused,   // SiteNameProblem: nothing written
        ValueTooLong,  // a field could not be read back: nothing written (LastError)
        WriteFailed    // the file could not be replaced: nothing written (LastError)
    };
    // Lists the site (unless an entry of that name in any letter case is there: then
    // that entry is the one saved), makes it LastSite and writes its section.
    // StoredName receives the listed spelling.
    SaveResult SaveSite(const std::string& name, const TSiteEntry& site, std::string* storedName = nullptr);

    // Erases the site's section and renumbers the list in one write.
    bool DeleteSite(const std::string& name);

    const std::string& LastError() const { return lastError_; }
    // The file's text as it stands after the last write.
    std::string Text() const { return ini_.Text(); }

private:
    void readNames();
    void writeNames(const std::string& lastSite);
    bool commit();

    platform::IniFile ini_;
    std::vector<std::string> names_;
    std::string lastError_;
};

// The optional preset site offered on a tab of its own: [Site] of "dev.ini" in the
// folder "Dev" beside the program (else in its data folder), with "logo.gif" beside it.
struct TPresetSite {
    std::string Name;       // N: the tab's caption
    std::string Host;       // H
    bool Anonymous = false; // A
    std::string User;       // I (only when not anonymous)
    std::string Password;   // P, plain here, scrambled in the file
};
std::filesystem::path DefaultPresetFolder();
std::optional<TPresetSite> ReadPresetSite(const std::filesystem::path& folder);
bool WritePresetSite(const std::filesystem::path& folder, const TPresetSite& site);

} // namespace ui
