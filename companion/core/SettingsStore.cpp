/*
 * Keeps the companion's settings as files under the user's configuration folder. LoadSites reads
 * every site in order from one archive file, and EncodeSites produces the bytes for it.
 * CRegKeyHelper maps registry-style keys to folders and values to files. Every write goes through
 * WriteFileWhole, which creates missing folders with owner-only permission and replaces the target
 * through a temporary file, so a reader sees either the old content or the new.
 */
#include "SettingsStore.h"

#include "Archive.h"
#include "SiteSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path CompanionConfigDir()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts. Otherwise HOME is used, or /tmp when HOME is unset
    // or empty, with .config/tamberlo added.
    if (xdg && xdg[0] == '/')
        return fs::path(xdg) / "tamberlo";
    const char* home = std::getenv("HOME");
    return fs::path(home && home[0] ? home : "/tmp") / ".config" / "tamberlo";
}

namespace {

bool MakeOwnerOnlyFolders(const fs::path& folder, std::string& error)
{
    std::error_code ec;
    // An empty path is the current folder, where a relative path starts.
    if (folder.empty() || fs::is_directory(folder, ec))
        return true;
    // Parents are created first, top down. Only folders this call creates get mode 0700 (less the
    // umask); folders that already exist keep their mode.
    if (!MakeOwnerOnlyFolders(folder.parent_path(), error))
        return false;
    // EEXIST is accepted because another process may create the folder between the check and
    // mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = folder.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        // A partial write advances and loops, and an interrupted write retries. Any other failure
        // stops with errno set.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileWhole(const fs::path& path, const std::string& bytes, std::string& error)
{
    if (!MakeOwnerOnlyFolders(path.parent_path(), error))
        return false;
    // The temporary name lies in the same folder, so the rename below stays on one file system and
    // replaces the target in one step.
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // created with mode 0600
    if (fd < 0) {
        error = path.string() + ": " + std::strerror(errno);
        return false;
    }
    // fsync before the rename makes the new bytes durable before the name points at them.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Saved before close, which may change errno, so the message names the first failure. When
    // writing and closing both worked, errno comes from rename.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = path.string() + ": " + std::strerror(written && closed ? errno : savedErrno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

SettingsLoad LoadSites(const fs::path& file, const std::array<TabPaneData*, kSiteCount>& sites)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT ? SettingsLoad::Missing : SettingsLoad::Unreadable;
    if (!S_ISREG(st.st_mode))
        return SettingsLoad::Unreadable;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return SettingsLoad::Unreadable;
    // The budget is the file size, so no string length in the file can ask for more than the file
    // holds.
    CArchive ar(in, static_cast<std::uint64_t>(st.st_size));
    try {
        for (TabPaneData* site : sites)
            site->Serialize(ar);
    } catch (const CArchiveException&) {
        // Sites earlier in the array have already been read into when Damaged is returned.
        return SettingsLoad::Damaged;
    }
    return SettingsLoad::Complete;
}

std::string EncodeSites(const std::array<const TabPaneData*, kSiteCount>& sites)
{
    std::string bytes;
    CArchive ar(bytes);
    for (const TabPaneData* site : sites)
        const_cast<TabPaneData*>(site)->Serialize(ar); // storing leaves the site unchanged
    return bytes;
}

fs::path CRegKeyHelper::KeyPath(const std::string& subKey)
{
    fs::path key = CompanionConfigDir() / "Software";
    std::string part;
    // The appended backslash ends the last part. Empty, "." and ".." parts are dropped so the key
    // stays under Software: "A\..\B" gives Software/A/B.
    for (char c : subKey + "\\") {
        if (c == '\\') {
            if (!part.empty() && part != "." && part != "..")
                key /= part;
            part.clear();
        } else {
            part += c;
        }
    }
    return key;
}

bool CRegKeyHelper::Open(const std::string& subKey)
{
    Close();
    std::error_code ec;
    const fs::path key = KeyPath(subKey);
    // Open never creates anything; a missing key folder fails and leaves the helper closed.
    if (!fs::is_directory(key, ec))
        return false;
    m_key = key;
    m_open = true;
    return true;
}

bool CRegKeyHelper::Create(const std::string& subKey)
{
    Close();
    std::string error;
    const fs::path key = KeyPath(subKey);
    if (!MakeOwnerOnlyFolders(key, error))
        return false;
    m_key = key;
    m_open = true;
    return true;
}

bool CRegKeyHelper::Close()
{
    m_open = false;
    m_key.clear();
    return true;
}

bool CRegKeyHelper::QueryStringValue(const std::string& name, std::string& value) const
{
    constexpr std::uintmax_t kLongestValue = 64 * 1024; // a folder path; anything longer is damage
    if (!m_open)
        return false;
    const fs::path file = m_key / name;
    std::error_code ec;
    // Anything that is not a regular file, that is larger than the limit, or whose size cannot be
    // read is treated as absent.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kLongestValue || ec)
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    // value changes only after a complete read.
    value = std::move(text);
    return true;
}

bool CRegKeyHelper::SetStringValue(const std::string& name, const std::string& value, std::string& error)
{
    if (!m_open) {
        error = "key not open";
        return false;
    }
    // Each value is its own file under the key folder, replaced whole on every write.
    return WriteFileWhole(m_key / name, value, error);
}
