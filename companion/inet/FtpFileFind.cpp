/*
 * Takes one fresh listing, keeps the entries whose names match the pattern by fnmatch, and steps
 * through them. m_current counts from one, so FindFile leaves no entry current and the first
 * FindNextFile selects the first entry.
 */
#include "FtpFileFind.h"

#include "FtpConnection.h"

#include <fnmatch.h>

BOOL CFtpFileFind::FindFile(const char* pattern)
{
    Close();
    std::vector<FtpListEntry> listing;
    if (!m_pConnection || !m_pConnection->ListCurrentDirectory(listing))
        return false;
    for (FtpListEntry& entry : listing)
        if (!pattern || ::fnmatch(pattern, entry.name.c_str(), FNM_NOESCAPE) == 0)
            m_entries.push_back(std::move(entry));
    return !m_entries.empty();
}

BOOL CFtpFileFind::FindNextFile()
{
    if (m_next >= m_entries.size())
        return false;
    m_current = ++m_next;
    return m_next < m_entries.size();
}

std::string CFtpFileFind::GetFileName() const
{
    return m_current ? m_entries[m_current - 1].name : std::string();
}

BOOL CFtpFileFind::IsDirectory() const
{
    return m_current ? m_entries[m_current - 1].isDirectory : false;
}

BOOL CFtpFileFind::IsDots() const
{
    const std::string name = GetFileName();
    return name == "." || name == "..";
}

void CFtpFileFind::Close()
{
    m_entries.clear();
    m_next = 0;
    m_current = 0;
}
