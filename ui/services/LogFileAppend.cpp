/*
 * Builds the block that one closed host tab adds to the log file and appends it when the options
 * ask for that. AppendLogToFile makes the text with LogFileBlock and hands it to appendAll, which
 * opens, writes and closes the file and reduces any failure to one errno value. A failure then
 * goes either to the caller's ReportFailure or to the application's error box, and the call
 * returns false.
 */
#include "ui/services/LogFileAppend.h"

#include <QLocale>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/config/FileWrites.h"
#include "platform/dialogs/MessageRoad.h"
#include "ui/model/Options.h"

namespace ui {

namespace {

constexpr const char* LineEnd = "\r\n";

// Appends the whole text or gives the errno of what stopped it.
int appendAll(const std::string& fileName, const std::string& text)
{
    // O_APPEND puts each write at the file's current end, so blocks from several tabs follow one
    // another. O_CREAT with mode 0666 (cut by the process umask) makes the file when it is
    // missing.
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = platform::WriteAll(fd, text.data(), text.size());
    // close runs even after a failed write. Its error is kept only when the write succeeded, so
    // the first cause is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno; // a delayed write error (a full disk on a network folder)
    return error;
}

} // namespace

std::string LogFileBlock(const std::string& SiteName, const std::vector<std::string>& Lines, const QDateTime& SavedAt)
{
    const QLocale locale;
    const std::string savedOn = locale.toString(SavedAt.date(), QLocale::LongFormat).toStdString() + ' '
                                + locale.toString(SavedAt.time(), QLocale::LongFormat).toStdString();
    // The separator line: 80 dashes, then CR LF.
    std::string block(80, '-');
    block += LineEnd;
    block += "Log for " + SiteName + ". Saved on " + savedOn + LineEnd + LineEnd;
    for (const std::string& line : Lines)
        block += line + LineEnd;
    block += LineEnd;
    return block;
}

bool AppendLogToFile(const TOptions& Options, const std::string& SiteName, const std::vector<std::string>& Lines,
                     const QDateTime& SavedAt, const std::function<void(const std::string&)>& ReportFailure)
{
    if (!Options.LogToFile)
        return true;
    // A result of 0 means every byte was written and the close succeeded.
    const int error = appendAll(Options.LogFile, LogFileBlock(SiteName, Lines, SavedAt));
    if (error == 0)
        return true;
    // ReportFailure gets file and reason on one line joined by ": ". The error box puts the reason
    // on its own line after CR LF.
    if (ReportFailure)
        ReportFailure("Unable to write to " + Options.LogFile + ": " + std::strerror(error));
    else
        platform::ShowErrorMessage("Unable to write to " + Options.LogFile + "\r\n" + std::strerror(error));
    return false;
}

} // namespace ui
