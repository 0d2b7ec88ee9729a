/*
 * Collects the command-line arguments into one joined string and a list of paths, removing one
 * leading "-" from each argument.
 */
#include "CommandLine.h"

void CFileListCommandLineInfo::ParseParam(const char* pszParam, bool /*bFlag*/, bool /*bLast*/)
{
    if (m_strFileName.empty())
        m_strFileName = pszParam;
    else
        m_strFileName += std::string(" ") + pszParam;
    // An empty argument, or a lone "-" once it is stripped, still adds a blank to m_strFileName
    // but no entry to m_files.
    if (*pszParam)
        m_files.emplace_back(pszParam);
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
