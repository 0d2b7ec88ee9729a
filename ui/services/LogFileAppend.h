#pragma once
// The log file that collects the logs of closed host tabs (option LogToFile).
//
// Each tab adds one block: a line of 80 "-", "Log for <site>. Saved on <long date>
// <long time>", an empty line, the log's lines, and one more empty line; lines end
// in CR LF, texts are UTF-8.
#include <QDateTime>
#include <functional>
#include <string>
#include <vector>

namespace ui {

struct TOptions;

std::string LogFileBlock(const std::string& SiteName, const std::vector<std::string>& Lines, const QDateTime& SavedAt);

// Appends the tab's block to Options.LogFile when Options.LogToFile is on (creating
// the file when it is missing); nothing otherwise. A file that cannot be opened or
// written is reported in the application's error box, naming the file and the
// reason (or, with ReportFailure, handed to it in one line: nothing is shown), and
// false returned.
bool AppendLogToFile(const TOptions& Options, const std::string& SiteName, const std::vector<std::string>& Lines,
                     const QDateTime& SavedAt = QDateTime::currentDateTime(),
                     const std::function<void(const std::string& Text)>& ReportFailure = {});

} // namespace ui
