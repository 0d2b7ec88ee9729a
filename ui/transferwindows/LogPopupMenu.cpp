/*
 * Builds the log list's context menu and runs its commands on the list widget it was given. The
 * constructor adds the actions, ties each one to its handler, and makes the list pop the menu at
 * the cursor. Before each showing, UpdateItems enables the actions from the list's current line
 * count and selection count. Each command that reads lines first flushes into the list any lines a
 * TTransferLogList is still holding back, so saving and copying include them. Saving clears the
 * list only after the writer reports no error.
 */
#include "ui/transferwindows/LogPopupMenu.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/transferwindows/LogMenuRules.h"
#include "ui/transferwindows/TransferLogList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>

namespace ui {

TLogPopupMenu::TLogPopupMenu(QListWidget* List, std::function<QString()> LogFile)
    : QMenu(List),
      FList(List),
      FLogFile(std::move(LogFile))
{
    setObjectName(QStringLiteral("popLog"));
    // Adds one action, stores it in the given member and runs Handler when the action is
    // triggered; each action's object name is its member's name.
    auto item = [this](QAction*& Action, const char* Name, const QString& Caption, auto Handler) {
        Action = addAction(Caption);
        Action->setObjectName(QLatin1String(Name));
        connect(Action, &QAction::triggered, this, Handler);
    };
    item(popSaveLog, "popSaveLog", QStringLiteral("&Save"), [this] { SaveClick(); });
    item(popSaveLogAs, "popSaveLogAs", QStringLiteral("Save &As..."), [this] { SaveAsClick(); });
    item(popCopySelectedLogToClipboard, "popCopySelectedLogToClipboard", QStringLiteral("Copy Selected To Clipboard"),
         [this] { CopySelectedClick(); });
    item(popCopyLogToClipboard, "popCopyLogToClipboard", QStringLiteral("Copy All To Clipboard"),
         [this] { CopyAllClick(); });
    item(popClearLog, "popClearLog", QStringLiteral("&Clear Contents"), [this] { ClearClick(); });
    // Keys of the open menu.
    popCopySelectedLogToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    popCopyLogToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The enabled states are worked out again at each showing rather than kept in step with the
    // list, so they match lines added since the last pop-up.
    connect(this, &QMenu::aboutToShow, this, &TLogPopupMenu::UpdateItems);

    // Lines are picked with Shift and Ctrl like files, for Copy Selected.
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With CustomContextMenu the list emits customContextMenuRequested with a position in viewport
    // coordinates, which is why the viewport maps it to global coordinates below.
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { popup(FList->viewport()->mapToGlobal(Pos)); });
}

void TLogPopupMenu::UpdateItems()
{
    // Flushing first means the counts passed on include lines that were still waiting to be added.
    FlushLogList(FList);
    const TLogMenuEnabling e = EnableLogMenu(FList->count(), int(FList->selectedItems().size()));
    popSaveLog->setEnabled(e.Save);
    popSaveLogAs->setEnabled(e.SaveAs);
    popCopySelectedLogToClipboard->setEnabled(e.CopySelected);
    popCopyLogToClipboard->setEnabled(e.CopyAll);
    popClearLog->setEnabled(e.Clear);
}

QStringList TLogPopupMenu::Lines(bool SelectedOnly) const
{
    FlushLogList(FList);
    QStringList lines;
    // Rows are read in list order, so a copy of the selection keeps the log's order whatever order
    // the lines were selected in.
    for (int row = 0; row < FList->count(); ++row) {
        const QListWidgetItem* line = FList->item(row);
        if (!SelectedOnly || line->isSelected())
            lines << line->text();
    }
    return lines;
}

bool TLogPopupMenu::SaveTo(const QString& Path, bool Append)
{
    // The lines are read once from the flushed list. Append adds them to the end of Path;
    // otherwise the file is replaced. A non-empty string from either writer is the error text.
    const QString error = Append ? AppendLogLines(Path, Lines(false)) : WriteLogLines(Path, Lines(false));
    if (!error.isEmpty()) {
        // The lines stay in the list, so nothing is lost.
        platform::ShowErrorMessage(error.toStdString());
        return false;
    }
    // The list is cleared only after a write that reported no error, because the lines are now in
    // the file.
    FList->clear();
    return true;
}

bool TLogPopupMenu::SaveClick()
{
    // The log file also collects the logs of closed tabs: the lines go at its end.
    return SaveTo(FLogFile ? FLogFile() : QString(), true);
}

bool TLogPopupMenu::SaveAsClick()
{
    FlushLogList(FList); // the lines waiting for the list's next batch belong to what is saved
    platform::TSaveFileOptions options;
    options.DefaultSuffix = QStringLiteral("log");
    options.AskBeforeOverwrite = true;
    const QString path =
        platform::ChooseSaveFile(FList->window(), QStringLiteral("Select Log File"), FLogFile ? FLogFile() : QString(),
                                 QStringLiteral("Log Files (*.log);;All Files (*)"), options);
    // An empty path from the dialog writes nothing and returns false. Otherwise the chosen file is
    // replaced rather than appended to.
    return !path.isEmpty() && SaveTo(path, false);
}

void TLogPopupMenu::CopySelectedClick()
{
    // With no selection the line list is empty, and LogClipboardText gets nothing to join.
    QGuiApplication::clipboard()->setText(LogClipboardText(Lines(true)));
}

void TLogPopupMenu::CopyAllClick()
{
    QGuiApplication::clipboard()->setText(LogClipboardText(Lines(false)));
}

void TLogPopupMenu::ClearClick()
{
    // Clearing resets the model, and in a TTransferLogList that reset also drops the lines still
    // waiting to be added.
    FList->clear();
}

} // namespace ui
