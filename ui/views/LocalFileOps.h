#pragma once
// Local files on the clipboard and pasting them into a folder. The clipboard
// carries "text/uri-list" with the cut markers the desktop file managers read
// (GNOME's "x-special/gnome-copied-files", KDE's "application/x-kde-cutselection").
// A paste copies or moves each file and folder; an existing file is replaced only
// when the conflict answer says so, and through a copy beside it first, so a
// failed copy never costs the file that was there.
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>

class QMimeData;

namespace ui {

// The clipboard data for local Paths (absolute); Cut marks a move.
QMimeData* LocalFilesMimeData(const QStringList& Paths, bool Cut);

struct TClipboardFiles {
    QStringList Paths; // local files only, in the order given
    bool Cut = false;
};
TClipboardFiles ReadClipboardFiles(const QMimeData* Data);

// Answers to an existing target: the overwrite prompt's modal results.
enum class TConflictAnswer { Replace, Skip, ReplaceAll, SkipAll, Cancel };
// Asked once per existing file while no "to All" answer was given.
using TConflictQuestion = std::function<TConflictAnswer(const QFileInfo& Existing, const QFileInfo& Incoming)>;

struct TPasteResult {
    int Done = 0; // selected files and folders copied or moved whole
    int Skipped = 0;
    bool Cancelled = false;
    QStringList Errors; // one line per item that failed
};

// Copies (or, with Move, moves) each of Sources into DestFolder. A file pasted
// onto itself is copied as "name (copy)"; a folder is never pasted into itself.
TPasteResult PasteFiles(const QStringList& Sources, const QString& DestFolder, bool Move, const TConflictQuestion& Ask);

// "name (copy)", "name (copy 2)", ... : the first name not in Folder.
QString CopyNameIn(const QString& Folder, const QString& Name);

// Moves the file or folder at Path into the user's trash, making the trash's
// folders first when they are missing. False, with *Why set, when it cannot be
// trashed: it then stays where it was.
bool MoveToTrash(const QString& Path, QString* Why);

} // namespace ui
