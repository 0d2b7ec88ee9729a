#pragma once
// The pop-up menu of the transfer windows' log lists ("popLog"): save the lines
// to the log file or to a file the user picks (the list is cleared once they are
// written, and kept when writing fails), copy the selected or all lines to the
// clipboard, and clear the list.
#include <QMenu>

#include <functional>

class QAction;
class QListWidget;

namespace ui {

class TLogPopupMenu : public QMenu {
    Q_OBJECT
public:
    // Pops up on List's context-menu request; LogFile gives the path Save
    // writes to and Save As starts from.
    TLogPopupMenu(QListWidget* List, std::function<QString()> LogFile);

    QListWidget* List() const { return FList; }

    // The items' commands (the menu's actions run them).
    bool SaveClick();
    bool SaveAsClick();
    void CopySelectedClick();
    void CopyAllClick();
    void ClearClick();

    // Enables the items for the list as it is now (done before every pop-up).
    void UpdateItems();

private:
    QStringList Lines(bool SelectedOnly) const;
    // Append: add to the end of the file; else replace it.
    bool SaveTo(const QString& Path, bool Append);

    QListWidget* FList;
    std::function<QString()> FLogFile;
    QAction *popSaveLog = nullptr, *popSaveLogAs = nullptr, *popCopySelectedLogToClipboard = nullptr,
            *popCopyLogToClipboard = nullptr, *popClearLog = nullptr;
};

} // namespace ui
