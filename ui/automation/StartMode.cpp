/*
 * Decides how the program was started from its command-line words and keeps the session bus
 * activation file through which the bus starts it for an automation client. ReadStartMode returns
 * the mode of the first recognised word. ActivationFilePath places the file under the XDG data
 * folder. RunningProgramPath finds the program file to name in it. WriteActivationFile writes that
 * file by way of a temporary file and a rename, and RemoveActivationFile deletes it. Every failure
 * is returned as false with a readable reason rather than thrown.
 */
#include "ui/automation/StartMode.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ui {

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// The bus splits Exec like a shell: quote the path unless it is plain.
std::string quoteForExec(const std::string& path)
{
    // Only a path holding a space, tab, quote, backslash, dollar or backtick is quoted, so
    // /usr/bin/prog goes out unchanged.
    if (path.find_first_of(" \t\"'\\$`") == std::string::npos)
        return path;
    std::string quoted = "'";
    for (char c : path) {
        // Inside single quotes only a quote needs care: it closes the quote, adds an escaped quote
        // and reopens, so a'b becomes 'a'\''b'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

TStartMode ReadStartMode(const std::vector<std::string>& Arguments)
{
    for (const std::string& arg : Arguments) {
        // A lone "-" or "/" and words without a leading sign, such as file names, are skipped.
        if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
            continue;
        const std::string word = upper(arg.substr(1));
        // The first recognised word wins, so "-regserver -automation" gives RegisterServer.
        if (word == "AUTOMATION" || word == "EMBEDDING")
            return TStartMode::Automation;
        if (word == "REGSERVER")
            return TStartMode::RegisterServer;
        if (word == "UNREGSERVER")
            return TStartMode::UnregisterServer;
    }
    return TStartMode::StandAlone;
}

std::string ActivationFilePath()
{
    fs::path base;
    // XDG_DATA_HOME counts only when it is absolute. A relative or empty value falls back to HOME,
    // then to the temporary folder.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return (base / "dbus-1" / "services" / "org.teluran.Ostrand.service").string();
}

std::string RunningProgramPath(const char* Argv0)
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // A program file replaced while it runs reads as "PATH (deleted)": that path is still the one to start.
    if (!ec && self.is_absolute()) {
        std::string path = self.string();
        const std::string deleted = " (deleted)";
        // The suffix is cut only when the path with it does not exist, so a real file whose name
        // ends in " (deleted)" keeps its name.
        if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0
            && !fs::exists(path))
            path.resize(path.size() - deleted.size());
        return path;
    }
    const fs::path given = Argv0 ? fs::path(Argv0) : fs::path("ostrand");
    return fs::absolute(given, ec).lexically_normal().string();
}

bool WriteActivationFile(const std::string& ProgramPath, std::string& Error)
{
    const fs::path file = ActivationFilePath();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Error = "Unable to write to " + file.string() + ": " + ec.message();
        return false;
    }
    // The temporary file sits in the same folder, so the rename replaces the old file in one step
    // and the bus never reads a half-written one.
    const fs::path temp = file.string() + ".tmp";
    const std::string text =
        "[D-BUS Service]\nName=org.teluran.Ostrand\nExec=" + quoteForExec(ProgramPath) + " -AUTOMATION\n";
    // Written through the descriptor, so a failure has the system's reason.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Error = "Unable to write to " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    int error = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // An interrupted write is retried. A write of zero bytes counts as EIO, so the loop cannot
        // spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        written += size_t(n);
    }
    // A close failure is reported only when writing went well, so the first reason is the one
    // kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        Error = "Unable to write to " + temp.string() + ": " + std::strerror(error);
        fs::remove(temp, ec);
        return false;
    }
    fs::rename(temp, file, ec);
    if (ec) {
        Error = "Unable to write to " + file.string() + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool RemoveActivationFile(std::string& Error)
{
    std::error_code ec;
    // With an error code, remove of a missing file just returns false and sets no error, which is
    // why a missing file counts as success.
    fs::remove(ActivationFilePath(), ec);
    if (ec) {
        Error = "Unable to remove " + ActivationFilePath() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace ui
