#pragma once
// Failures of the companion's internet layer, numbered as the WinInet error codes the
// dialog's messages are chosen by.
#include <cstdint>
#include <stdexcept>

using DWORD = std::uint32_t;

enum : DWORD {
    ERROR_FILE_NOT_FOUND = 2, // also: the server has no such file (reply 550 to a fetch)
    ERROR_PATH_NOT_FOUND = 3,
    ERROR_ACCESS_DENIED = 5,
    ERROR_FILE_EXISTS = 80,
    ERROR_DISK_FULL = 112,
    ERROR_INVALID_NAME = 123,         // a name holding CR, LF or NUL, refused before it is sent
    ERROR_FILENAME_EXCED_RANGE = 206, // a local name or path longer than the system takes
    ERROR_INTERNET_TIMEOUT = 12002,
    ERROR_INTERNET_EXTENDED_ERROR = 12003, // the server refused the command
    ERROR_INTERNET_INTERNAL_ERROR = 12004,
    ERROR_INTERNET_INVALID_URL = 12005,
    ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
    ERROR_INTERNET_INCORRECT_PASSWORD = 12014,
    ERROR_INTERNET_OPERATION_CANCELLED = 12017,
    ERROR_INTERNET_CANNOT_CONNECT = 12029,
    ERROR_INTERNET_CONNECTION_ABORTED = 12030,
};

class CInternetException : public std::runtime_error {
public:
    explicit CInternetException(DWORD error);
    DWORD m_dwError;
};

// A short English description of an error code, for diagnostics.
const char* InternetErrorText(DWORD error);
