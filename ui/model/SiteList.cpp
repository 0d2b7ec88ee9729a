#include "ui/model/SiteList.h"

#include <algorithm>
#include <cctype>

#include "engine/files/FTPUtils.h"
#include "platform/config/AppPaths.h"
#include "platform/config/UnreadFiles.h"
#include "ui/model/SiteCommaText.h"

namespace ui {

namespace {

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [&](char x, char y) { return lower(x) < lower(y); });
    if (less || !platform::SameName(a, b))
        return less;
    return a < b;
}

std::string SiteKey(std::size_t number) { return "Site" + std::to_string(number); }

} // namespace

std::filesystem::path DefaultSiteListFile() { return platform::WritableFile("Sites.ini"); }

std::string SiteNameProblem(const std::string& name)
{
    if (name.empty())
        return "A site needs a name.";
    if (platform::SameName(name, SiteListSection))
        return "\"" + name + "\" is reserved for the site list; please choose another name.";
    if (name.find_first_of("[]=\r\n") != std::string::npos || name.front() == ';' || name.front() == ' '
        || name.back() == ' ')
        return "A site name may not hold \"[\", \"]\" or \"=\", start with \";\", or start or end with a blank.";
    return {};
}

TSiteList::TSiteList(std::filesystem::path fileName) : ini_(std::move(fileName))
{
    ini_.SetOwnerOnly(true); // the file holds passwords
    platform::NoteUnreadFile(ini_);
    readNames();
}

void TSiteList::readNames()
{
    names_.clear();
    // LastSite is counted among the section's keys, so n keys hold n - 1 sites.
    const std::size_t n = ini_.ReadSection(SiteListSection).size();
    for (std::size_t i = 1; i < n; ++i) {
        std::string name = ini_.ReadString(SiteListSection, SiteKey(i), "");
        if (!name.empty() && IndexOf(name) < 0)
            names_.push_back(std::move(name));
    }
    std::sort(names_.begin(), names_.end(), LessIgnoringCase);
}

int TSiteList::IndexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (platform::SameName(names_[i], name))
            return static_cast<int>(i);
    return -1;
}

std::string TSiteList::LastSite() const { return ini_.ReadString(SiteListSection, "LastSite", "!"); }

TSiteEntry TSiteList::LoadSite(const std::string& name) const
{
    TSiteEntry site;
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
    platform::IniFile reread(ini_.FileName());
    ini_ = std::move(reread);
    ini_.SetOwnerOnly(true);
    readNames();
    lastError_ = error;
    return false;
}

TSiteList::SaveResult TSiteList::SaveSite(const std::string& typedName, const TSiteEntry& site,
                                          std::string* storedName)
{
    if (!SiteNameProblem(typedName).empty())
        return SaveResult::NameRefused;
    const std::vector<std::string> namesBefore = names_;
    std::string name = typedName;
    if (const int found = IndexOf(typedName); found >= 0) {
        name = names_[found]; // the same site typed in another letter case
    } else {
        names_.push_back(name);
        std::sort(names_.begin(), names_.end(), LessIgnoringCase);
    }
    if (storedName)
        *storedName = name;
    writeNames(name);

    SaveResult result = SaveResult::Saved;
    ini_.WriteString(name, "Host", site.Host);
    ini_.WriteBool(name, "Anonymous", site.Anonymous);
    ini_.WriteString(name, "User", site.User);
    ini_.WriteBool(name, "SavePassword", site.SavePassword);
    ini_.WriteString(name, "Password",
                     site.SavePassword && !site.Password.empty() ? ScramblePassword(site.Password) : "");
    ini_.WriteString(name, "HostFolder", site.HostFolder);
    int port = 0;
    if (!platform::IniFile::ParseInteger(site.Port, port)) {
        result = SaveResult::PortNotNumber;
    } else {
        ini_.WriteInteger(name, "Port", port);
        ini_.WriteBool(name, "Firewall", site.Firewall);
        for (int i = 0; i < 3; ++i)
            ini_.WriteString(name, "LocalFolder" + std::to_string(i + 1), site.LocalFolders[i]);
        ini_.WriteString(name, "Comments", EncodeCommaText(site.Notes));
    }
    if (!commit()) {
        names_ = namesBefore;
        return SaveResult::WriteFailed;
    }
    return result;
}

bool TSiteList::DeleteSite(const std::string& name)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    const std::vector<std::string> namesBefore = names_;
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
    return std::filesystem::is_directory(beside, ec) ? beside : platform::DataDir() / "Dev";
}

std::optional<TPresetSite> ReadPresetSite(const std::filesystem::path& folder)
{
    platform::IniFile ini(folder / "dev.ini");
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
        ini.WriteString("Site", "P", site.Password.empty() ? "" : ScramblePassword(site.Password));
    }
    return ini.UpdateFile();
}

} // namespace ui
