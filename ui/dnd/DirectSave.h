#pragma once
// The drop folder another program reports through the X direct-save protocol. The
// URI comes from whatever program took the drop, so it is used only when it names
// a file in an existing local folder; nothing is created or deleted there.
#include <optional>

#include <QByteArray>
#include <QString>

namespace ui {

// The folder (cleaned, without a trailing "/") of a file:// URI naming a file in
// it, or nullopt: another scheme or host, a relative or unreadable path, a CR, LF
// or NUL in it, or a folder that does not exist. Trailing zero bytes of the
// property value are ignored.
std::optional<QString> DirectSaveFolder(const QByteArray& uri);

// True for a folder path (absolute) that exists as a folder.
bool IsExistingFolder(const QString& path);

// The direct-save answers: saved, failed (the source could not or would not).
inline const QByteArray DirectSaveSucceeded = QByteArrayLiteral("S");
inline const QByteArray DirectSaveFailed = QByteArrayLiteral("F");

} // namespace ui
