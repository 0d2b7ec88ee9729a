#pragma once
// The local pane's file mask as name filters for the file-system model. The
// host pane matches names with MatchesMaskList (engine/files/FTPUtils.h); the
// filters here are written so the model's wildcards match the same names: "*"
// and "?" as there, "[" and "]" literally, "*.*" (or "*") every file.
#include <QStringList>

#include <string>
#include <vector>

namespace ui {

// Text without the blanks (spaces, tabs, line ends) around it.
std::string TrimBlanks(const std::string& Text);
// The names of Text (separated by ";", blanks around each dropped, empty ones
// left out), as written.
std::vector<std::string> NameList(const std::string& Text);
// The host pane's masks of Text: its NameList in lower case.
std::vector<std::string> HostMaskList(const std::string& Text);

// The masks of Text (separated by ";", blanks around each dropped) as name
// filters; an empty list shows every file.
QStringList LocalNameFilters(const std::string& Text);

} // namespace ui
