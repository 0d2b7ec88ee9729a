#pragma once
// The message road (MessageRoad.h) with its boxes and dialogs: by default a box is a
// QMessageBox and a dialog runs its own event loop.
#include <QString>

#include "platform/dialogs/MessageRoad.h"

class QWidget;

namespace platform {

// Runs a modal dialog and gives its result (mrOk, mrCancel, ...).
int ExecDialog(QDialog& dialog);

// The file choosers, through the same road: a test sees a dialog request whose
// dialog is the QFileDialog (it may select a file in it and answer mrOk). The
// chosen path, or an empty text when cancelled.
QString ChooseExistingFolder(QWidget* parent, const QString& title, const QString& start);
QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);
// A save chooser that adds DefaultSuffix (without the dot) to a name chosen
// without an extension and, with AskBeforeOverwrite, asks through this road
// before an existing file is replaced (No gives an empty text).
struct TSaveFileOptions {
    QString DefaultSuffix;
    bool AskBeforeOverwrite = false;
};
QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                       const TSaveFileOptions& options);

} // namespace platform
