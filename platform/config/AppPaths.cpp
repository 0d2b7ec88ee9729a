#include "platform/config/AppPaths.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

fs::path ProgramFile()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec) / "ostrand";
    return exe;
}

fs::path ProgramDir()
{
    return ProgramFile().parent_path();
}

fs::path UserConfigDir()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return fs::path(xdg) / "ostrand";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".config" / "ostrand";
    return fs::temp_directory_path() / "ostrand";
}

fs::path WritableDir()
{
    if (const char* forced = std::getenv("OSTRAND_WRITABLE_DIR"); forced && *forced) {
        std::error_code ec;
        fs::create_directories(forced, ec);
        return forced;
    }
    fs::path programDir = ProgramDir();
    if (access(programDir.c_str(), W_OK) == 0)
        return programDir;
    fs::path dir = UserConfigDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path WritableFile(const std::string& fileName)
{
    return WritableDir() / fileName;
}

} // namespace platform
