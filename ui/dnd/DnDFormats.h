#pragma once
// The MIME types this program offers and reads in drags and on the clipboard.
#include <QString>

namespace ui {

// This program's own types.
inline const QString MimeDragDropData = QStringLiteral("application/x-ostrand-dragdropdata");
inline const QString MimePreferredDropEffect = QStringLiteral("application/x-ostrand-preferred-dropeffect");
inline const QString MimeUrls = QStringLiteral("application/x-ostrand-urls");
// Marks a data object whose items can be downloaded into whatever folder takes them;
// only read inside this process.
inline const QString MimeVirtualFile = QStringLiteral("application/x-ostrand-virtualfile");

// The X direct-save protocol: a file manager that takes the drop writes the URI of
// the file to save into the source's window and asks for this type.
inline const QString MimeDirectSave = QStringLiteral("XdndDirectSave0");
// The name proposed to the direct-save target; it appears only if a target shows it.
inline const QString DirectSaveFileName = QStringLiteral("DeleteMe.!!!");

// Shared types.
inline const QString MimeUriList = QStringLiteral("text/uri-list");
inline const QString MimeText = QStringLiteral("text/plain");
inline const QString MimeTextUtf8 = QStringLiteral("text/plain;charset=utf-8");
// The cut markers file managers put on the clipboard next to the file list.
inline const QString MimeGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");
inline const QString MimeKdeCutSelection = QStringLiteral("application/x-kde-cutselection");

} // namespace ui
