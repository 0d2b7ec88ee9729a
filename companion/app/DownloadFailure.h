#pragma once
// The message for a file that could not be downloaded, by the cause the connection
// reported. listedOnServer: the name was in the listing taken just before the fetch,
// which tells a file that went away from one the server would not send.
#include "inet/InternetException.h"

#include <string>
#include <vector>

const char* DownloadFailureText(DWORD error, bool listedOnServer);

// The message when a download had nothing to fetch: the chosen entries are folders.
extern const char* const kFoldersNotDownloadedText;
// The message when a chosen name is one that is not used for a file in the download
// folder (it holds "/", a backslash or ":").
extern const char* const kUnusableNameText;
// That message naming the files left out, one a line.
std::string UnusableNamesText(const std::vector<std::string>& names);
