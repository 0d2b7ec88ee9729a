/*
 * Scoped guard over the XDG_CONFIG_HOME variable: construction saves any earlier value and
 * switches to a new mkdtemp folder, and destruction restores the saved value, or unsets the
 * variable when none existed. Tests keep one as a local, so it lasts exactly the test body.
 */
#pragma once
// Points $XDG_CONFIG_HOME at a fresh temporary folder for one test, and removes it after.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TempConfigHome {
public:
    TempConfigHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tamberlo-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so it needs the string's writable buffer.
        m_dir = ::mkdtemp(pattern.data());
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old, m_hadOld = true;
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    }
    ~TempConfigHome()
    {
        if (m_hadOld)
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
    std::string m_old;
    bool m_hadOld = false;
};
