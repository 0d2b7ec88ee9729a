/*
 * Keeps the site list file. names_ mirrors the Site1..SiteN entries of the list section, sorted
 * without regard to ASCII case and unique, so IndexOf can binary-search it. Each change edits ini_
 * in memory, renumbers the listing through writeNames and then calls commit to write the file.
 * When that write fails, commit rereads the file and the callers restore names_, so memory and
 * file agree. A separate dev.ini holds the preset site.
 */
#include "ui/model/SiteList.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "engine/files/FTPUtils.h"
#include "platform/config/AppPaths.h"
#include "platform/config/UnreadFiles.h"
#include "ui/model/SiteCommaText.h"

namespace ui {

namespace {

char LowerAscii(char c)
{
    // Folds only ASCII letters; other bytes, including those of UTF-8 letters, are left unchanged.
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Orders names without regard to ASCII letter case, the way SameName compares them.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compares as unsigned, so bytes above 127 sort after all ASCII.
        return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
    });
}

std::string LowerName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = LowerAscii(c);
    return lower;
}

// What the user calls a key's field in a message.
std::string FieldOfKey(const std::string& key)
{
    if (key == "Comments")
        return "notes";
    if (key == "Host")
        return "host address";
    if (key == "User")
        return "user ID";
    if (key == "HostFolder")
        return "host folder";
    // For example, "LocalFolder2" gives "local folder 2"; 11 is the length of "LocalFolder".
    if (key.rfind("LocalFolder", 0) == 0)
        return "local folder " + key.substr(11);
    return key;
}

std::string SiteKey(std::size_t number)
{
    return "Site" + std::to_string(number);
}

} // namespace

std::string SiteNameProblem(const std::string& name)
{
    if (name.empty())
        return "A site needs a name.";
    if (platform::SameName(name, SiteListSection))
        return "\"" + name + "\" is reserved for the site list; please choose another name.";
    // name.front() and name.back() are valid here because the empty name was turned away above.
    if (name.find_first_of("[]=\r\n") != std::string::npos || name.front() == ';' || name.front() == ' '
        || name.back() == ' ')
        return "A site name may not hold \"[\", \"]\" or \"=\", start with \";\", or start or end with a blank.";
    return {};
}

TSiteList::TSiteList(std::filesystem::path fileName, std::size_t maxFileSize) : ini_(std::move(fileName), maxFileSize)
{
    // Set before any write, so every later UpdateFile keeps the file readable by its owner only.
    ini_.SetOwnerOnly(true); // the file holds passwords
    platform::NoteUnreadFile(ini_);
    readNames();
}

void TSiteList::readNames()
{
    names_.clear();
    // LastSite is counted among the section's keys, so n keys hold n - 1 sites.
    // A name listed twice (in any letter case) is listed once.
    const std::size_t n = ini_.ReadSection(SiteListSection).size();
    std::unordered_set<std::string> seen;
    seen.reserve(n);
    // Reads Site1 up to Site(n-1), one fewer than the section's key count.
    for (std::size_t i = 1; i < n; ++i) {
        std::string name = ini_.ReadString(SiteListSection, SiteKey(i), "");
        // Empty entries are skipped, and of names equal in ASCII case only the first one read is
        // kept.
        if (!name.empty() && seen.insert(LowerName(name)).second)
            names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(), LessIgnoringCase);
}

int TSiteList::IndexOf(const std::string& name) const
{
    // The names are sorted without regard to case and unique in any case.
    const auto found = std::lower_bound(names_.begin(), names_.end(), name, LessIgnoringCase);
    // lower_bound gives the first name not less than the one sought; it is a match only if it
    // equals that name apart from case.
    if (found == names_.end() || !platform::SameName(*found, name))
        return -1;
    return static_cast<int>(found - names_.begin());
}

std::string TSiteList::StoredName(const std::string& name) const
{
    const int index = IndexOf(name);
    return index < 0 ? std::string() : names_[static_cast<std::size_t>(index)];
}

std::string TSiteList::LastSite() const
{
    return ini_.ReadString(SiteListSection, "LastSite", "!");
}

TSiteEntry TSiteList::LoadSite(const std::string& name) const
{
    TSiteEntry site;
    // An empty name returns the defaults without reading anything.
    if (name.empty())
        return site;
    const auto str = [&](const char* key, const std::string& def) { return ini_.ReadString(name, key, def); };
    site.Host = str("Host", "");
    site.Anonymous = ini_.ReadBool(name, "Anonymous", false);
    if (!site.Anonymous) {
        site.User = str("User", "anonymous");
        site.Password = UnscramblePassword(str("Password", ""));
    }
    site.SavePassword = ini_.ReadBool(name, "SavePassword", true);
    site.HostFolder = str("HostFolder", "");
    // Read as an integer and turned back into text, so a missing key gives "21".
    site.Port = std::to_string(ini_.ReadInteger(name, "Port", 21));
    site.Firewall = ini_.ReadBool(name, "Firewall", true);
    for (int i = 0; i < 3; ++i)
        site.LocalFolders[i] = str(("LocalFolder" + std::to_string(i + 1)).c_str(), "");
    site.Notes = DecodeCommaText(str("Comments", ""));
    return site;
}

void TSiteList::writeNames(const std::string& lastSite)
{
    // LastSite is written last so the section reads Site1..SiteN, LastSite.
    ini_.DeleteKey(SiteListSection, "LastSite");
    for (std::size_t i = 0; i < names_.size(); ++i)
        ini_.WriteString(SiteListSection, SiteKey(i + 1), names_[i]);
    // Deletes the leftover numbered entries after the list has shrunk, stopping at the first
    // number that is not there.
    for (std::size_t i = names_.size() + 1; ini_.ValueExists(SiteListSection, SiteKey(i)); ++i)
        ini_.DeleteKey(SiteListSection, SiteKey(i));
    ini_.WriteString(SiteListSection, "LastSite", lastSite);
}

bool TSiteList::commit()
{
    lastError_.clear();
    if (ini_.UpdateFile())
        return true;
    // Forget the changes that did not reach the file, so memory and file agree.
    const std::string error = ini_.LastError();
    platform::IniFile reread(ini_.FileName(), ini_.FileSizeLimit());
    ini_ = std::move(reread);
    ini_.SetOwnerOnly(true);
    readNames();
    lastError_ = error;
    return false;
}

TSiteList::SaveResult TSiteList::SaveSite(const std::string& typedName, const TSiteEntry& site, std::string* storedName)
{
    // A refused name returns before anything in memory or in the file is touched.
    if (!SiteNameProblem(typedName).empty())
        return SaveResult::NameRefused;
    lastError_.clear();
    int port = 0;
    const bool portIsNumber = platform::IniFile::ParseInteger(site.Port, port);
    // The keys in the order they are written; a port that is no number ends the
    // writing at its key.
    std::vector<std::pair<std::string, std::string>> values = {
        {"Host", site.Host},
        {"Anonymous", site.Anonymous ? "1" : "0"},
        {"User", site.User},
        {"SavePassword", site.SavePassword ? "1" : "0"},
        {"Password", site.SavePassword && !site.Password.empty() ? ScramblePassword(site.Password) : ""},
        {"HostFolder", site.HostFolder},
    };
    // Port and every key after it are written only for a numeric port, so with PortNotNumber those
    // keys keep their old values.
    if (portIsNumber) {
        values.emplace_back("Port", std::to_string(port));
        values.emplace_back("Firewall", site.Firewall ? "1" : "0");
        for (int i = 0; i < 3; ++i)
            values.emplace_back("LocalFolder" + std::to_string(i + 1), site.LocalFolders[i]);
        values.emplace_back("Comments", EncodeCommaText(site.Notes));
    }
    // A value longer than a read returns would come back cut.
    for (const auto& [key, value] : values) {
        // Lengths are checked before any write, so a value that is too long leaves both the list
        // and the file untouched.
        if (value.size() > platform::IniFile::MaxValueLength) {
            lastError_ = "The " + FieldOfKey(key) + " cannot be stored: in the site list they take "
                         + std::to_string(value.size()) + " bytes, and a site's field keeps at most "
                         + std::to_string(platform::IniFile::MaxValueLength) + ".";
            return SaveResult::ValueTooLong;
        }
    }

    // Kept so a failed commit can restore the list it had before.
    const std::vector<std::string> namesBefore = names_;
    std::string name = typedName;
    // Typing an existing site in another letter case reuses its stored spelling, so no second
    // entry or section is made.
    if (const int found = IndexOf(typedName); found >= 0)
        name = names_[static_cast<std::size_t>(found)]; // the same site typed in another letter case
    else
        names_.insert(std::lower_bound(names_.begin(), names_.end(), name, LessIgnoringCase), name);
    if (storedName)
        *storedName = name;
    // The saved site becomes LastSite.
    writeNames(name);
    for (const auto& [key, value] : values)
        ini_.WriteString(name, key, value);
    if (!commit()) {
        names_ = namesBefore;
        return SaveResult::WriteFailed;
    }
    // A site with a non-numeric port has still been written, up to HostFolder.
    return portIsNumber ? SaveResult::Saved : SaveResult::PortNotNumber;
}

bool TSiteList::DeleteSite(const std::string& name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    const std::vector<std::string> namesBefore = names_;
    // LastSite is kept as it is, even when it names the site being deleted.
    const std::string lastSite = LastSite();
    ini_.EraseSection(names_[index]);
    names_.erase(names_.begin() + index);
    writeNames(lastSite);
    if (!commit()) {
        names_ = namesBefore;
        return false;
    }
    return true;
}

std::filesystem::path DefaultPresetFolder()
{
    // A folder a user keeps beside the program wins over the installed one.
    const std::filesystem::path beside = platform::ProgramDir() / "Dev";
    std::error_code ec;
    // The error_code overload makes a failed check give false instead of throwing, which then
    // selects the data folder.
    return std::filesystem::is_directory(beside, ec) ? beside : platform::DataDir() / "Dev";
}

std::optional<TPresetSite> ReadPresetSite(const std::filesystem::path& folder)
{
    platform::IniFile ini(folder / "dev.ini");
    // Only a missing file gives none; an existing file that lacks keys gives empty fields.
    if (!ini.Existed())
        return std::nullopt;
    TPresetSite site;
    site.Name = ini.ReadString("Site", "N", "");
    site.Host = ini.ReadString("Site", "H", "");
    site.Anonymous = ini.ReadBool("Site", "A", false);
    if (!site.Anonymous) {
        site.User = ini.ReadString("Site", "I", "");
        site.Password = UnscramblePassword(ini.ReadString("Site", "P", ""));
    }
    return site;
}

bool WritePresetSite(const std::filesystem::path& folder, const TPresetSite& site)
{
    platform::IniFile ini(folder / "dev.ini");
    ini.SetOwnerOnly(true);
    ini.WriteString("Site", "N", site.Name);
    ini.WriteString("Site", "H", site.Host);
    ini.WriteBool("Site", "A", site.Anonymous);
    if (!site.Anonymous) {
        ini.WriteString("Site", "I", site.User);
        // An empty password is stored empty rather than scrambled.
        ini.WriteString("Site", "P", site.Password.empty() ? "" : ScramblePassword(site.Password));
    }
    return ini.UpdateFile();
}

} // namespace ui
