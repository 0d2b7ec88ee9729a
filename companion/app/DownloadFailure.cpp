/*
 * Turns a failed download into text for the user. Each connection error code has a fixed message,
 * and a list message names the files left out because their names cannot be files in the download
 * folder.
 */
#include "DownloadFailure.h"

#include "CFtpDlg.h"

const char* const kFoldersNotDownloadedText = "Folders can't be downloaded - select one or more files";
const char* const kUnusableNameText =
    "Could not transfer file to this location - the name holds \"/\", \"\\\" or \":\"";

std::string UnusableNamesText(const std::vector<std::string>& names)
{
    std::string text = kUnusableNameText;
    // A colon follows, then each name on its own line; an empty list gives the bare message
    // followed by ":".
    text += ':';
    for (const std::string& name : names)
        text += '\n' + name;
    return text;
}

const char* DownloadFailureText(DWORD error, bool listedOnServer)
{
    switch (error) {
    case ERROR_FILE_EXISTS:
        return "Could not transfer file to this location - File Exists!";
    case ERROR_FILENAME_EXCED_RANGE:
        return "Could not transfer file to this location - the name is too long";
    case ERROR_DISK_FULL:
        return "Could not transfer file to this location - the disk is full";
    case ERROR_PATH_NOT_FOUND:
        return "Could not transfer file to this location - the folder no longer exists";
    case ERROR_ACCESS_DENIED:
        return "Could not transfer file to this location - access denied";
    case ERROR_INVALID_NAME:
        // An invalid name reports kLineBreakText rather than a message of its own.
        return kLineBreakText;
    case ERROR_FILE_NOT_FOUND:
    // A missing file and an extended server reply are told apart only by listedOnServer. A name
    // seen in the last listing means the server refused to send it; otherwise it has gone.
    case ERROR_INTERNET_EXTENDED_ERROR:
        return listedOnServer ? "Could not transfer file - the FTP server refused to send it"
                              : "Could not transfer file - it is no longer on the FTP server";
    case ERROR_INTERNET_TIMEOUT:
        return "Could not transfer file - the FTP server stopped answering";
    case ERROR_INTERNET_CONNECTION_ABORTED:
        return "Could not transfer file - the connection to the FTP server was lost";
    // Any other code, including zero, gets the general message.
    default:
        return "Could not transfer file";
    }
}
