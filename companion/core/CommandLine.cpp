#include "CommandLine.h"

void CFileListCommandLineInfo::ParseParam(const char* pszParam, bool /*bFlag*/, bool /*bLast*/)
{
    if (m_strFileName.empty())
        m_strFileName = pszParam;
    else
        m_strFileName += std::string(" ") + pszParam;
}

void ParseCommandLine(int argc, const char* const* argv, CFileListCommandLineInfo& info)
{
    for (int i = 1; i < argc; ++i) {
        const char* param = argv[i];
        const bool flag = param[0] == '-';
        if (flag)
            ++param;
        info.ParseParam(param, flag, i + 1 == argc);
    }
}

std::vector<std::string> SplitFileList(std::string collected)
{
    std::vector<std::string> files;
    for (;;) {
        const std::string::size_type blank = collected.find(' ');
        if (blank == std::string::npos || blank == 0)
            break;
        files.push_back(collected.substr(0, blank));
        collected.erase(0, blank + 1);
    }
    if (!collected.empty())
        files.push_back(collected);
    return files;
}
