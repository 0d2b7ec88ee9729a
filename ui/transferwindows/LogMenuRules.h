#pragma once
// What the log lists' pop-up menu does, without the widgets: which items it
// enables, the text the copy items put on the clipboard, and writing the lines
// to a file.
#include <QString>
#include <QStringList>

namespace ui {

struct TLogMenuEnabling {
    bool Save = false;
    bool SaveAs = false;
    bool CopySelected = false;
    bool CopyAll = false;
    bool Clear = false;
};

// Everything but Copy Selected needs lines; Copy Selected needs a selection.
TLogMenuEnabling EnableLogMenu(int LineCount, int SelectedCount);

// Each line followed by CR LF, as the lists' lines are copied.
QString LogClipboardText(const QStringList& Lines);

// Writes the lines (UTF-8, each followed by CR LF) to Path, replacing the file
// as a whole: on any failure the old file stays as it was. Returns an empty
// text on success, else what went wrong, naming the file.
QString WriteLogLines(const QString& Path, const QStringList& Lines);

// Adds the lines (as WriteLogLines writes them) to the end of Path, creating it
// when missing; what the file held stays (it may hold the logs of closed tabs).
// Returns an empty text on success, else what went wrong, naming the file.
QString AppendLogLines(const QString& Path, const QStringList& Lines);

} // namespace ui
