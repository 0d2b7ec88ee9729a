#pragma once
// Walks the entries of the remote current folder, read fresh from the server.
// Use: if (find.FindFile()) { bool more = true; while (more) { more = find.FindNextFile(); ... } }
#include "FtpListParser.h"

#include <string>
#include <vector>

class CFtpConnection;
using BOOL = int;

class CFtpFileFind {
public:
    explicit CFtpFileFind(CFtpConnection* pConnection) : m_pConnection(pConnection) {}

    // Lists the current folder; pattern (with "*" and "?", matched here, since servers
    // differ on patterns) keeps only the matching names; null keeps all. TRUE when any.
    BOOL FindFile(const char* pattern = nullptr);
    // Moves to the next entry; FALSE when that entry is the last one.
    BOOL FindNextFile();
    std::string GetFileName() const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    void Close();

private:
    CFtpConnection* m_pConnection;
    std::vector<FtpListEntry> m_entries;
    std::size_t m_next = 0;    // index of the entry FindNextFile moves to
    std::size_t m_current = 0; // index of the current entry + 1 (0: none yet)
};
