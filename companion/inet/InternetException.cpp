/*
 * Gives each error code the program uses a short English text, and builds CInternetException with
 * that text as what() while keeping the code for callers. Codes not listed,
 * ERROR_INTERNET_INTERNAL_ERROR among them, read as "internal error".
 */
#include "InternetException.h"

const char* InternetErrorText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return "file not found";
    case ERROR_PATH_NOT_FOUND:
        return "folder not found";
    case ERROR_ACCESS_DENIED:
        return "access denied";
    case ERROR_FILE_EXISTS:
        return "the file exists";
    case ERROR_DISK_FULL:
        return "the disk is full";
    // CFtpConnection::Refuse sets ERROR_INVALID_NAME for names containing a line break, hence this
    // wording.
    case ERROR_INVALID_NAME:
        return "the name holds a line break";
    case ERROR_FILENAME_EXCED_RANGE:
        return "the name is too long";
    case ERROR_INTERNET_TIMEOUT:
        return "the operation timed out";
    case ERROR_INTERNET_EXTENDED_ERROR:
        return "the server refused the command";
    case ERROR_INTERNET_INVALID_URL:
        return "invalid server address";
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return "the server name could not be resolved";
    case ERROR_INTERNET_INCORRECT_PASSWORD:
        return "the login was refused";
    case ERROR_INTERNET_OPERATION_CANCELLED:
        return "the operation was cancelled";
    case ERROR_INTERNET_CANNOT_CONNECT:
        return "could not connect to the server";
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return "the connection was lost";
    default:
        return "internal error";
    }
}

CInternetException::CInternetException(DWORD error) : std::runtime_error(InternetErrorText(error)), m_dwError(error)
{}
