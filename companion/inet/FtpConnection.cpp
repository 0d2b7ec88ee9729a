/*
 * Runs each FTP operation as one libcurl perform on a single reused easy handle. Perform sets the
 * options again, sends quote commands over the control connection and, when given a Transfer,
 * moves a listing or a file through the callbacks. Remote paths are built from m_cwd, which Login
 * seeds from the entry path and SetCurrentDirectory takes from the reply to PWD. The shared
 * InternetSessionState carries the abort flag, which the progress and socket callbacks check, and
 * the set of open sockets, kept under its lock. Failures from libcurl or from the local file
 * become the DWORD code kept in m_dwLastError.
 */
#include "FtpConnection.h"

#include "FtpListParser.h"
#include "InternetSession.h"
#include "../core/RemoteRules.h"

#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kLongestListing = 64u * 1024 * 1024; // a server sending more is misbehaving

// Codes not listed here fall to ERROR_INTERNET_EXTENDED_ERROR; this includes a quote command the
// server refuses.
DWORD ErrorOfCurl(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return 0;
    case CURLE_LOGIN_DENIED:
        return ERROR_INTERNET_INCORRECT_PASSWORD;
    case CURLE_COULDNT_RESOLVE_HOST:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return ERROR_FILE_NOT_FOUND;
    case CURLE_WRITE_ERROR:
    case CURLE_READ_ERROR:
        return ERROR_ACCESS_DENIED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    default:
        return ERROR_INTERNET_EXTENDED_ERROR;
    }
}

// Why a local file could not be created or written.
DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// Splits at slashes and drops empty parts, so "/a//b/" and "a/b" both give {"a", "b"}; the
// appended slash flushes the last part.
std::vector<std::string> Components(const std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : path + "/") {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

// Frees the quote list on every return path of Perform, after the perform that uses it has ended.
struct CurlList {
    curl_slist* list = nullptr;
    ~CurlList() { curl_slist_free_all(list); }
};

} // namespace

// What a perform moves besides the control connection: a listing into text, or a file
// through fd in either direction.
struct CFtpConnection::Transfer {
    enum Kind { List, Upload, Download };
    explicit Transfer(Kind k) : kind(k) {}
    Kind kind;
    std::string text;
    int fd = -1;
    curl_off_t size = 0;
    bool localFailed = false;
    int localErrno = 0; // why the local side failed
};

extern "C" {
// Gathers every server reply line into m_replies, which LastDirectoryReply searches afterwards;
// returning the full count lets libcurl go on.
static size_t OnReply(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

static size_t OnReceive(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CFtpConnection::Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->kind == CFtpConnection::Transfer::List) {
        // Returning less than bytes makes libcurl fail with CURLE_WRITE_ERROR; localFailed stays
        // false, so ErrorOfCurl turns it into ERROR_ACCESS_DENIED.
        if (transfer->text.size() + bytes > kLongestListing)
            return 0;
        transfer->text.append(data, bytes);
        return bytes;
    }
    // Writes the whole chunk, retrying after EINTR and after short writes; a write of zero bytes
    // is recorded as ENOSPC, so it reads as a full disk.
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(transfer->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            transfer->localFailed = true;
            transfer->localErrno = n < 0 ? errno : ENOSPC;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    return bytes;
}

// Returning 0 at the end of the file ends the upload; a read error other than EINTR aborts the
// perform and keeps errno for ErrorOfErrno.
static size_t OnSend(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<CFtpConnection::Transfer*>(user);
    for (;;) {
        const ssize_t n = ::read(transfer->fd, data, size * count);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR) {
            transfer->localFailed = true;
            transfer->localErrno = errno;
            return CURL_READFUNC_ABORT;
        }
    }
}

// A nonzero return makes libcurl end the perform with CURLE_ABORTED_BY_CALLBACK as soon as the
// session's abort flag is set.
static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<InternetSessionState*>(user)->abort ? 1 : 0;
}

// Makes each libcurl socket under the session lock and adds it to the shared set; once abort is
// set, CURL_SOCKET_BAD makes the connect fail without creating a socket.
static curl_socket_t OnOpenSocket(void* user, curlsocktype, struct curl_sockaddr* address)
{
    auto* state = static_cast<InternetSessionState*>(user);
    std::lock_guard<std::mutex> lock(state->socketsLock);
    if (state->abort)
        return CURL_SOCKET_BAD;
    const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd >= 0)
        state->sockets.insert(fd);
    return fd;
}

// Removes the descriptor from the set before closing it, under the same lock, so a holder of the
// lock never finds a closed descriptor there.
static int OnCloseSocket(void* user, curl_socket_t fd)
{
    auto* state = static_cast<InternetSessionState*>(user);
    std::lock_guard<std::mutex> lock(state->socketsLock);
    state->sockets.erase(fd);
    return ::close(fd);
}
}

// curl_easy_init can return null; Login then throws, and Perform fails with
// ERROR_INTERNET_CONNECTION_ABORTED.
CFtpConnection::CFtpConnection(std::shared_ptr<InternetSessionState> state, std::string baseUrl, std::string user,
                               std::string password, bool passive)
    : m_state(std::move(state)),
      m_curl(curl_easy_init()),
      m_baseUrl(std::move(baseUrl)),
      m_user(std::move(user)),
      m_password(std::move(password)),
      m_passive(passive)
{}

CFtpConnection::~CFtpConnection()
{
    Close();
}

void CFtpConnection::Close()
{
    if (m_curl) {
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
        m_curl = nullptr;
    }
}

// Connects and logs in with a perform that has no body on the root URL, then takes the server's
// entry folder as m_cwd, or "/" when none is reported or it is not absolute.
void CFtpConnection::Login()
{
    if (!m_curl)
        throw CInternetException(ERROR_INTERNET_INTERNAL_ERROR);
    // The escaped slash makes the URL path start at the server root instead of the login folder.
    if (!Perform(m_baseUrl + "/%2F", {}, nullptr))
        throw CInternetException(m_dwLastError);
    char* entryPath = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(m_curl), CURLINFO_FTP_ENTRY_PATH, &entryPath);
    m_cwd = entryPath && entryPath[0] == '/' ? entryPath : "/";
}

// Resetting the handle clears the previous call's options but keeps the open connection, so every
// option below has to be set again on each call. m_replies is cleared first, so it holds only this
// call's replies.
bool CFtpConnection::Perform(const std::string& url, const std::vector<std::string>& commands, Transfer* transfer)
{
    m_replies.clear();
    if (!m_curl) {
        m_dwLastError = ERROR_INTERNET_CONNECTION_ABORTED;
        return false;
    }
    if (m_state->abort) {
        m_dwLastError = ERROR_INTERNET_OPERATION_CANCELLED;
        return false;
    }
    CURL* curl = static_cast<CURL*>(m_curl);
    curl_easy_reset(curl); // keeps the open control connection
    const InternetTimeouts& limits = m_state->timeouts;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXY, ""); // the quote commands need a direct control connection
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // NOCWD makes libcurl give the whole path to each command instead of changing folders step by
    // step, which matches the full paths built by UrlOfFolder and UrlOfFile.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    if (!m_passive)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connect);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.response);
    // This timeout is in milliseconds; for example, a response limit of 30 seconds becomes 30000.
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, limits.response * 1000);
    // With LOW_SPEED_TIME, a transfer slower than one byte per second for limits.stalled seconds
    // ends as a timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stalled);
    // Progress reporting must be on, or OnProgress is never called and abort is only seen between
    // performs.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_state.get());
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, m_state.get());
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, m_state.get());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &m_replies);

    CurlList quote;
    for (const std::string& command : commands)
        quote.list = curl_slist_append(quote.list, command.c_str());
    if (quote.list)
        curl_easy_setopt(curl, CURLOPT_QUOTE, quote.list);

    if (!transfer) {
        // Without a transfer, NOBODY limits the perform to log-in and the quote commands.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (transfer->kind == Transfer::Upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, OnSend);
        curl_easy_setopt(curl, CURLOPT_READDATA, transfer);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, transfer->size);
    } else {
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnReceive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer);
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
        m_dwLastError = 0;
        return true;
    }
    // A local file failure takes precedence over libcurl's generic read or write error, and a set
    // abort flag overrides both.
    m_dwLastError = transfer && transfer->localFailed ? ErrorOfErrno(transfer->localErrno) : ErrorOfCurl(result);
    if (m_state->abort)
        m_dwLastError = ERROR_INTERNET_OPERATION_CANCELLED;
    return false;
}

// Returns true and sets ERROR_INVALID_NAME when HasLineBreak finds a line break in the name or in
// m_cwd; an empty name checks the folder alone.
bool CFtpConnection::Refuse(const std::string& name)
{
    if (!HasLineBreak(name) && !HasLineBreak(m_cwd))
        return false;
    m_dwLastError = ERROR_INVALID_NAME;
    return true;
}

// For example, with m_cwd "/pub", "a.txt" gives "/pub/a.txt"; with m_cwd "/" it gives "/a.txt";
// "/x" stays "/x".
std::string CFtpConnection::FullPath(const std::string& name) const
{
    if (!name.empty() && name.front() == '/')
        return name;
    return m_cwd + (!m_cwd.empty() && m_cwd.back() == '/' ? "" : "/") + name;
}

// Each component is escaped and a trailing slash is added, e.g. "/pub/my docs" gives base +
// "/%2Fpub/my%20docs/", while the root alone gives base + "/%2F". The trailing slash makes libcurl
// treat the URL as a folder to list.
std::string CFtpConnection::UrlOfFolder(const std::string& folder) const
{
    std::string url = m_baseUrl + "/%2F";
    const std::vector<std::string> parts = Components(folder);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char* escaped =
            curl_easy_escape(static_cast<CURL*>(m_curl), parts[i].data(), static_cast<int>(parts[i].size()));
        url += (i ? "/" : "") + std::string(escaped ? escaped : "");
        curl_free(escaped);
    }
    if (!parts.empty())
        url += "/";
    return url;
}

std::string CFtpConnection::UrlOfFile(const std::string& path) const
{
    std::string url = UrlOfFolder(path);
    // Drops the folder slash only when at least one component was added: base + "/%2F" is
    // m_baseUrl.size() + 4 characters long.
    if (!url.empty() && url.back() == '/' && url.size() > m_baseUrl.size() + 4)
        url.pop_back();
    return url;
}

bool CFtpConnection::RunCommands(const std::vector<std::string>& commands)
{
    return Perform(m_baseUrl + "/%2F", commands, nullptr);
}

// The folder named by the last "257" reply: the text between the first quote and the
// next lone quote, with doubled quotes undone.
std::string CFtpConnection::LastDirectoryReply() const
{
    // Looks only at the last "257 " in the replies, and only if it starts a line; otherwise no
    // folder is reported.
    const std::size_t at = m_replies.rfind("257 ");
    if (at == std::string::npos || (at > 0 && m_replies[at - 1] != '\n'))
        return {};
    std::size_t i = m_replies.find('"', at);
    const std::size_t eol = m_replies.find('\n', at);
    if (i == std::string::npos || i > eol)
        return {};
    std::string folder;
    for (++i; i < m_replies.size() && i < eol; ++i) {
        // A doubled quote stands for one quote: 257 "/a ""b""" gives /a "b".
        if (m_replies[i] == '"') {
            if (i + 1 < m_replies.size() && m_replies[i + 1] == '"') {
                folder += '"';
                ++i;
                continue;
            }
            return folder;
        }
        folder += m_replies[i];
    }
    // A line with no closing quote gives an empty result, which SetCurrentDirectory treats as no
    // report.
    return {};
}

// An empty name fails as not found.
BOOL CFtpConnection::SetCurrentDirectory(const std::string& directory)
{
    if (directory.empty()) {
        m_dwLastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (Refuse(directory))
        return false;
    std::vector<std::string> commands;
    // A relative name first needs a CWD to the stored folder, so that it is resolved from m_cwd
    // whatever folder the control connection is in.
    if (directory.front() != '/')
        commands.push_back("CWD " + m_cwd);
    commands.push_back("CWD " + directory);
    commands.push_back("PWD");
    if (!RunCommands(commands))
        return false;
    const std::string reported = LastDirectoryReply();
    // When the PWD reply cannot be read or is not absolute, the path joined by FullPath becomes
    // m_cwd.
    m_cwd = !reported.empty() && reported.front() == '/' ? reported : FullPath(directory);
    return true;
}

BOOL CFtpConnection::GetCurrentDirectory(std::string& directory) const
{
    directory = m_cwd;
    return true;
}

// Creating, removing and deleting are each a single quote command on the full path; a server
// refusal becomes ERROR_INTERNET_EXTENDED_ERROR.
BOOL CFtpConnection::CreateDirectory(const std::string& name)
{
    return !Refuse(name) && RunCommands({"MKD " + FullPath(name)});
}

BOOL CFtpConnection::RemoveDirectory(const std::string& name)
{
    return !Refuse(name) && RunCommands({"RMD " + FullPath(name)});
}

BOOL CFtpConnection::Remove(const std::string& name)
{
    return !Refuse(name) && RunCommands({"DELE " + FullPath(name)});
}

BOOL CFtpConnection::PutFile(const std::string& localPath, const std::string& remoteName, DWORD /*flags*/)
{
    if (remoteName.empty()) {
        m_dwLastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (Refuse(remoteName))
        return false;
    Transfer transfer(Transfer::Upload);
    // Non-blocking, so a named pipe without a writer is refused below instead of
    // waited on; a regular file reads the same either way.
    transfer.fd = ::open(localPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (transfer.fd < 0 || ::fstat(transfer.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // ENOENT on open reads as file not found; any other failure of open or fstat, or a file
        // that is not regular, reads as access denied.
        m_dwLastError = transfer.fd < 0 && errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
        if (transfer.fd >= 0)
            ::close(transfer.fd);
        return false;
    }
    transfer.size = st.st_size;
    const bool sent = Perform(UrlOfFile(FullPath(remoteName)), {}, &transfer);
    ::close(transfer.fd);
    return sent;
}

BOOL CFtpConnection::GetFile(const std::string& remoteName, const std::string& localPath, bool bFailIfExists,
                             DWORD /*flags*/)
{
    if (remoteName.empty()) {
        m_dwLastError = ERROR_FILE_NOT_FOUND;
        return false;
    }
    if (Refuse(remoteName))
        return false;
    Transfer transfer(Transfer::Download);
    transfer.fd = ::open(localPath.c_str(),
                         O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (bFailIfExists ? O_EXCL : O_TRUNC), 0666);
    if (transfer.fd < 0) {
        m_dwLastError = ErrorOfErrno(errno);
        return false;
    }
    bool fetched = Perform(UrlOfFile(FullPath(remoteName)), {}, &transfer);
    // A close that fails after a good fetch can mean written data was lost, so the fetch then
    // counts as failed.
    if (::close(transfer.fd) != 0 && fetched) {
        m_dwLastError = ErrorOfErrno(errno);
        fetched = false;
    }
    if (!fetched)
        ::unlink(localPath.c_str()); // never leave a partial file behind
    return fetched;
}

// The folder is listed by its slash-terminated URL rather than by the current folder of the
// connection.
BOOL CFtpConnection::ListCurrentDirectory(std::vector<FtpListEntry>& entries)
{
    if (Refuse(""))
        return false;
    Transfer transfer(Transfer::List);
    if (!Perform(UrlOfFolder(m_cwd), {}, &transfer))
        return false;
    // Lines that the parser does not recognise are left out, so an empty folder and a listing of
    // only such lines both give no entries.
    entries = ParseListing(transfer.text);
    return true;
}
