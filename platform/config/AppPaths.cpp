/*
 * Works out where the program runs from, via /proc/self/exe, and from that the folder of read-only
 * data and the folder and path of each written file. The settings file "<program stem>.ini" beside
 * the program marks a portable copy. The OSTRAND_WRITABLE_DIR variable, when set and non-empty,
 * wins over both rules.
 */
#include "platform/config/AppPaths.h"

#include <cstdlib>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool isFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A name beside the program that is there as anything but a folder (a file, a
// link, even a dangling one).
bool presentBeside(const fs::path& programDir, const std::string& fileName)
{
    std::error_code ec;
    // symlink_status does not follow a link, so a dangling link still counts as present; any error
    // counts as absent.
    const auto status = fs::symlink_status(programDir / fileName, ec);
    return !ec && status.type() != fs::file_type::not_found && status.type() != fs::file_type::directory;
}

} // namespace

fs::path ProgramFile()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current folder stands in, with the program name fixed.
    if (ec)
        return fs::current_path(ec) / "ostrand";
    return exe;
}

fs::path ProgramDir()
{
    return ProgramFile().parent_path();
}

fs::path DataDirFor(const fs::path& programDir)
{
    if (isFolder(programDir / "help"))
        return programDir;
    const fs::path installed = (programDir / InstalledDataFromProgram).lexically_normal();
    return isFolder(installed) ? installed : programDir;
}

fs::path DataDir()
{
    // Worked out once per process; folders added or removed later are not seen.
    static const fs::path dir = DataDirFor(ProgramDir());
    return dir;
}

fs::path UserConfigDir()
{
    // An empty variable counts as unset; the temp folder is the last resort.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "ostrand";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "ostrand";
    return fs::temp_directory_path() / "ostrand";
}

fs::path WritableFileFor(const fs::path& programFile, const fs::path& userDir, const std::string& fileName)
{
    const fs::path programDir = programFile.parent_path();
    // For example, /opt/x/ostrand with /opt/x/ostrand.ini present gives /opt/x/<fileName>.
    if (presentBeside(programDir, programFile.stem().string() + ".ini") || presentBeside(programDir, fileName))
        return programDir / fileName;
    return userDir / fileName;
}

fs::path WritableDir()
{
    if (const char* forced = std::getenv("OSTRAND_WRITABLE_DIR"); forced && *forced) {
        std::error_code ec;
        // A failed creation is ignored; the path is returned anyway.
        fs::create_directories(forced, ec);
        return forced;
    }
    const fs::path programFile = ProgramFile();
    if (presentBeside(programFile.parent_path(), programFile.stem().string() + ".ini"))
        return programFile.parent_path();
    fs::path dir = UserConfigDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path WritableFile(const std::string& fileName)
{
    const fs::path dir = WritableDir();
    // The override is checked again here so that a file beside the program does not win over it.
    if (const char* forced = std::getenv("OSTRAND_WRITABLE_DIR"); forced && *forced)
        return dir / fileName;
    return WritableFileFor(ProgramFile(), dir, fileName);
}

} // namespace platform
