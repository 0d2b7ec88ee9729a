#pragma once
// One logged-in FTP connection. The connection keeps the remote current folder as the
// server last reported it, and names every file and folder to the server by its full
// path from there, so a control connection that libcurl has to open again never acts
// in another folder. Every operation returns FALSE on failure and leaves its cause in
// GetLastError(). Names holding CR, LF or NUL are refused before anything is sent.
#include "InternetException.h"

#include <memory>
#include <string>
#include <vector>

struct InternetSessionState;
struct FtpListEntry;
using BOOL = int;

inline constexpr DWORD FTP_TRANSFER_TYPE_BINARY = 2;

class CFtpConnection {
public:
    struct Transfer; // what a call moves besides commands; used by the libcurl callbacks

    ~CFtpConnection();
    CFtpConnection(const CFtpConnection&) = delete;
    CFtpConnection& operator=(const CFtpConnection&) = delete;

    // Changes the remote current folder (relative to the current one, or absolute) and
    // asks the server where it now is.
    BOOL SetCurrentDirectory(const std::string& directory);
    // The remote current folder as the server reported it.
    BOOL GetCurrentDirectory(std::string& directory) const;

    // Sends a local regular file under remoteName (relative to the current folder).
    BOOL PutFile(const std::string& localPath, const std::string& remoteName, DWORD flags = FTP_TRANSFER_TYPE_BINARY);
    // Fetches remoteName into localPath. With bFailIfExists an existing local file is
    // left alone (error 80); a fetch that fails removes the file it created.
    BOOL GetFile(const std::string& remoteName, const std::string& localPath, bool bFailIfExists = true,
                 DWORD flags = FTP_TRANSFER_TYPE_BINARY);

    BOOL CreateDirectory(const std::string& name);
    BOOL RemoveDirectory(const std::string& name);
    BOOL Remove(const std::string& name);

    // Lists the current folder (fresh from the server).
    BOOL ListCurrentDirectory(std::vector<FtpListEntry>& entries);

    void Close();
    DWORD GetLastError() const { return m_dwLastError; }
    // The last reply lines of the server, for diagnostics.
    const std::string& LastReplies() const { return m_replies; }

private:
    friend class CInternetSession;
    CFtpConnection(std::shared_ptr<InternetSessionState> state, std::string baseUrl, std::string user,
                   std::string password, bool passive);
    void Login(); // throws CInternetException

    bool Perform(const std::string& url, const std::vector<std::string>& commands, Transfer* transfer);
    bool RunCommands(const std::vector<std::string>& commands);
    std::string FullPath(const std::string& name) const;
    std::string UrlOfFolder(const std::string& folder) const;
    std::string UrlOfFile(const std::string& path) const;
    bool Refuse(const std::string& name);
    std::string LastDirectoryReply() const;

    std::shared_ptr<InternetSessionState> m_state;
    void* m_curl = nullptr;
    std::string m_baseUrl; // "ftp://host:port"
    std::string m_user;
    std::string m_password;
    std::string m_cwd = "/";
    std::string m_replies;
    DWORD m_dwLastError = 0;
    bool m_passive = false;
};
