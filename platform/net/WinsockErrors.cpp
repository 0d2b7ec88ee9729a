/*
 * Translates POSIX failures into the socket error numbers declared in WinsockErrors.h, and gives
 * each number its English text. WinSockErrorFromErrno maps errno values, folding several onto one
 * number. WinSockErrorFromLookup maps getaddrinfo() results and hands EAI_SYSTEM on to
 * WinSockErrorFromErrno. WinSockErrorText covers the enum's numbers and falls back to a generic
 * text for any other.
 */
#include "platform/net/WinsockErrors.h"

#include <cerrno>
#include <netdb.h>

namespace platform {

std::string WinSockErrorText(int code)
{
    // Each case is a literal number matching one enum member; a number added to the enum needs a
    // case here too, or it prints as not a socket error.
    switch (code) {
    // No error gives an empty text rather than the fallback message.
    case 0:
        return "";
    case 10004:
        return "Operation interrupted";
    case 10009:
        return "Bad file number";
    case 10013:
        return "Permission denied";
    case 10014:
        return "Bad address";
    case 10022:
        return "Invalid argument";
    case 10024:
        return "Too many open files";
    case 10035:
        return "Operation would block";
    case 10036:
        return "Operation now in progress";
    case 10037:
        return "Operation already in progress";
    case 10038:
        return "Socket operation on non-socket";
    case 10039:
        return "Destination address required";
    case 10040:
        return "Message too long";
    case 10041:
        return "Protocol wrong type for socket";
    case 10042:
        return "Protocol not available";
    case 10043:
        return "Protocol not supported";
    case 10044:
        return "Socket type not supported";
    case 10045:
        return "Operation not supported on socket";
    case 10046:
        return "Protocol family not supported";
    case 10047:
        return "Address family not supported by protocol family";
    case 10048:
        return "Address already in use";
    case 10049:
        return "Address not available";
    case 10050:
        return "Network is down";
    case 10051:
        return "Network is unreachable";
    case 10052:
        return "Network dropped connection on reset";
    case 10053:
        return "Connection aborted";
    case 10054:
        return "Connection reset by peer";
    case 10055:
        return "No buffer space available";
    case 10056:
        return "Socket is already connected";
    case 10057:
        return "Socket is not connected";
    case 10058:
        return "Can't send after socket shutdown";
    case 10059:
        return "Too many references: can't splice";
    case 10060:
        return "Operation timed out";
    case 10061:
        return "Connection refused";
    case 10062:
        return "Too many levels of symbolic links";
    case 10063:
        return "File name too long";
    case 10064:
        return "Host is down";
    case 10065:
        return "No route to host";
    case 10066:
        return "Folder not empty";
    case 10067:
        return "Too many processes";
    case 10068:
        return "Too many users";
    case 10069:
        return "Disc quota exceeded";
    case 10070:
        return "Stale NFS file handle";
    case 10071:
        return "Too many levels of remote in path";
    case 10091:
        return "Network sub-system is unusable";
    case 10092:
        return "WinSock DLL cannot support this application";
    case 10093:
        return "WinSock not initialized";
    case 11001:
        return "Host not found [Authoritative]";
    case 11002:
        return "Host not found [Non-Authoritative]";
    case 11003:
        return "Non-recoverable error";
    case 11004:
        return "No Data";
    // For example, 42 gives "Not a WinSock error [42]"; negative numbers keep their sign through
    // std::to_string.
    default:
        return "Not a WinSock error [" + std::to_string(code) + "]";
    }
}

int WinSockErrorFromErrno(int e)
{
    switch (e) {
    // Zero stays zero, so a call made when nothing failed reports no error.
    case 0:
        return 0;
    case EINTR:
        return WSAEINTR;
    case EBADF:
        return WSAEBADF;
    // Both permission errors become one access error; the mapping is many-to-one, so it cannot be
    // reversed.
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EINVAL:
        return WSAEINVAL;
    // The per-process and system-wide file-table limits share one number.
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case EINPROGRESS:
        return WSAEINPROGRESS;
    case EALREADY:
        return WSAEALREADY;
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EDESTADDRREQ:
        return WSAEDESTADDRREQ;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTOTYPE:
        return WSAEPROTOTYPE;
    case ENOPROTOOPT:
        return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
        return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
        return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    // A write to a closed peer (EPIPE) is reported as a reset connection.
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    // Running out of memory is reported as running out of buffer space.
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETOOMANYREFS:
        return WSAETOOMANYREFS;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ELOOP:
        return WSAELOOP;
    case ENAMETOOLONG:
        return WSAENAMETOOLONG;
    case EHOSTDOWN:
        return WSAEHOSTDOWN;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    // Unlisted errno values are offset by 10000; for example, errno 5 becomes 10005, so
    // subtracting 10000 recovers the errno.
    default:
        return 10000 + e;
    }
}

int WinSockErrorFromLookup(int gaiResult)
{
    // getaddrinfo reports its own EAI_ codes rather than errno values, so they need this separate
    // table.
    switch (gaiResult) {
    case 0:
        return 0;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return WSANO_DATA;
#endif
    case EAI_AGAIN:
        return WSATRY_AGAIN;
    case EAI_FAIL:
        return WSANO_RECOVERY;
    case EAI_MEMORY:
        return WSAENOBUFS;
    // EAI_SYSTEM puts the real cause in errno, so this must run before anything else can change
    // errno, as runLookup does straight after getaddrinfo.
    case EAI_SYSTEM:
        return WinSockErrorFromErrno(errno);
    // Any other lookup failure, such as EAI_FAMILY or EAI_SERVICE, is treated as non-recoverable.
    default:
        return WSANO_RECOVERY;
    }
}

} // namespace platform
