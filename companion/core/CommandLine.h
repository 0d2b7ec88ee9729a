#pragma once
// The companion's command line: every argument is a path to upload to site 1.
#include <string>
#include <vector>

// Collects every parameter as one path to upload; whether a parameter was a switch
// is ignored. Each argument stays whole, so a path holding blanks is one entry.
class CFileListCommandLineInfo {
public:
    virtual ~CFileListCommandLineInfo() = default;
    virtual void ParseParam(const char* pszParam, bool bFlag, bool bLast);

    std::string m_strFileName;        // the parameters joined by single blanks
    std::vector<std::string> m_files; // each non-empty parameter, in order
};

// Hands each argument after the program name to ParseParam. On Linux every absolute
// path begins with "/", so only a leading "-" marks a switch (and is removed).
void ParseCommandLine(int argc, const char* const* argv, CFileListCommandLineInfo& info);
