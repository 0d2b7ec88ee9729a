#pragma once
// The companion's command line: every argument is a path to upload to site 1.
#include <string>
#include <vector>

// Collects every parameter into one blank-separated string, as the dialog
// framework's command-line object does; whether a parameter was a switch is ignored.
class CFileListCommandLineInfo {
public:
    virtual ~CFileListCommandLineInfo() = default;
    virtual void ParseParam(const char* pszParam, bool bFlag, bool bLast);

    std::string m_strFileName;
};

// Hands each argument after the program name to ParseParam. On Linux every absolute
// path begins with "/", so only a leading "-" marks a switch (and is removed).
void ParseCommandLine(int argc, const char* const* argv, CFileListCommandLineInfo& info);

// Splits the collected string at blanks: while a blank stands at a position greater
// than 0, the text before it becomes an entry; a non-empty rest becomes the last one.
// A blank at position 0 stops the splitting (the rest, blank included, is one entry).
std::vector<std::string> SplitFileList(std::string collected);
