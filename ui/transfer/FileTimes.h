#pragma once
// File dates in the transfer items' date form, and setting a file's date after a
// download without touching its contents.
#include <ctime>
#include <string>

namespace ui {

using TDateTime = double; // days since 30 December 1899, local time

TDateTime DateTimeFromUnix(std::time_t Time);
std::time_t UnixFromDateTime(TDateTime Date);

// Sets the modification (and access) time of the file at Path to Date, through the
// path (utimensat): the file is never opened, so its contents cannot be truncated.
// Through a link, the file it points to is dated (the file the download wrote). False when it fails
// (the file keeps the date the copy gave it); *Error, when given, gets the reason.
bool SetFileDate(const std::string& Path, TDateTime Date, std::string* Error = nullptr);

// Whether a finished item's date is kept: the setting is on, the item is a file
// download that ended done, and it has a date.
bool ShouldPreserveDate(bool PreserveTimeStamp, bool IsDownload, bool IsFolder, bool EndedDone, TDateTime Date);

} // namespace ui
