/*
 * Opens FTP connections on libcurl after checking and normalising the server address into a URL
 * host, and lets the session stop all of its connections at once. Every connection gets the
 * session's shared state, which carries the abort flag, the time limits and the set of open
 * sockets, so Abort reaches calls already running and the state outlives the session object.
 * GetFtpConnection checks that state, validates the fields, builds the URL, and returns only after
 * a successful log-in.
 */
#include "InternetSession.h"

#include "FtpConnection.h"
#include "../core/RemoteRules.h"

#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>

namespace {

void InitCurlOnce()
{
    // call_once runs curl_global_init a single time per process, however many sessions are made or
    // on which threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHostNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

// An IPv6 address (hexadecimal digits, ":" and "." only) in the brackets a URL needs.
std::string BracketedAddress(const std::string& address)
{
    for (char c : address)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
            throw CInternetException(ERROR_INTERNET_NAME_NOT_RESOLVED);
    return "[" + address + "]";
}

// Splits "host", "host:port" or "[v6]:port" and checks that only name characters are
// used, so the address can't change what the URL means. Returns the URL host part.
std::string UrlHost(const std::string& server, INTERNET_PORT& port)
{
    std::string host = server;
    std::string portText;
    // For "[::1]:2121", close is 4, the character after it is ":", portText becomes "2121" and the
    // host becomes "[::1]".
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos)
            throw CInternetException(ERROR_INTERNET_NAME_NOT_RESOLVED);
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':')
                throw CInternetException(ERROR_INTERNET_NAME_NOT_RESOLVED);
            portText = host.substr(close + 2);
        }
        host = BracketedAddress(host.substr(1, close - 1));
    } else if (host.find(':') != host.rfind(':')) {
        host = BracketedAddress(host); // a bare IPv6 address
    } else {
        const std::size_t colon = host.find(':');
        if (colon != std::string::npos) {
            portText = host.substr(colon + 1);
            host.erase(colon);
        }
        if (host.empty())
            throw CInternetException(ERROR_INTERNET_NAME_NOT_RESOLVED);
        for (char c : host)
            if (!IsHostNameChar(c))
                throw CInternetException(ERROR_INTERNET_NAME_NOT_RESOLVED);
    }
    // A port given in server is used only when the caller passed none; otherwise the caller's port
    // wins and the text is ignored.
    if (!portText.empty() && port == INTERNET_INVALID_PORT_NUMBER) {
        unsigned long value = 0;
        for (char c : portText) {
            // The limit is tested after each digit, so value never overflows: "70000" throws at
            // its fifth digit.
            if (!std::isdigit(static_cast<unsigned char>(c)) || (value = value * 10 + (c - '0')) > 65535)
                throw CInternetException(ERROR_INTERNET_INVALID_URL);
        }
        // Port 0 is refused because it would mean "use the default".
        if (value == 0)
            throw CInternetException(ERROR_INTERNET_INVALID_URL);
        port = static_cast<INTERNET_PORT>(value);
    }
    return host;
}

} // namespace

CInternetSession::CInternetSession() : m_state(std::make_shared<InternetSessionState>())
{
    InitCurlOnce();
}

CInternetSession::~CInternetSession() = default;

std::unique_ptr<CFtpConnection> CInternetSession::GetFtpConnection(const std::string& server, const std::string& user,
                                                                   const std::string& password, INTERNET_PORT port,
                                                                   bool bPassive)
{
    if (IsAborted())
        throw CInternetException(ERROR_INTERNET_OPERATION_CANCELLED);
    // Fields with line breaks are refused before any URL or command is built from them.
    if (HasLineBreak(server) || HasLineBreak(user) || HasLineBreak(password))
        throw CInternetException(ERROR_INVALID_NAME);
    const std::string host = UrlHost(server, port);
    if (port == INTERNET_INVALID_PORT_NUMBER)
        port = INTERNET_DEFAULT_FTP_PORT;
    std::unique_ptr<CFtpConnection> connection(
        new CFtpConnection(m_state, "ftp://" + host + ":" + std::to_string(port), user, password, bPassive));
    // If Login throws, the unique_ptr frees the connection and the exception reaches the caller.
    connection->Login();
    return connection;
}

void CInternetSession::Abort()
{
    // The flag is stored before the sockets are shut down, and IsAborted reads it without the
    // lock.
    m_state->abort = true;
    std::lock_guard<std::mutex> lock(m_state->socketsLock);
    for (int fd : m_state->sockets)
        ::shutdown(fd, SHUT_RDWR);
}

bool CInternetSession::IsAborted() const
{
    return m_state->abort;
}

void CInternetSession::Close()
{
    Abort();
}
