#pragma once
// Readers of the bytes other programs (or this one) put into a drop or onto the
// clipboard. Every input is untrusted: entries that cannot be read whole, or that
// carry a CR, LF or NUL (as they are or %XX-decoded), are skipped, never shortened,
// and named in Skipped so the caller can log them.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QStringList>

namespace ui {

struct TUriListContent {
    QStringList Files;   // local paths of file: URIs (host empty, "localhost" or this host)
    QStringList Urls;    // every other URI, as it was written
    QStringList Skipped; // entries refused, as they were written
};

// text/uri-list: one URI a line (CR LF or LF), "#" lines are comments.
TUriListContent ReadUriList(const QByteArray& bytes);

// GNOME's clipboard list: "copy" or "cut" on the first line, then the URIs.
TUriListContent ReadGnomeCopiedFiles(const QByteArray& bytes);
// Its first line as effect bits: "cut" 2 (move), "copy" 1; anything else nullopt.
std::optional<uint32_t> ReadGnomeCutMarker(const QByteArray& bytes);
// KDE's cut marker: "1" is a cut (2, move); anything else nullopt.
std::optional<uint32_t> ReadKdeCutMarker(const QByteArray& bytes);

// This program's preferred-effect payload: the first four bytes, little-endian.
std::optional<uint32_t> ReadPreferredEffect(const QByteArray& bytes);

// Lines of a text or of this program's URL block (CR LF or LF; the block's closing
// zero byte ends it). Lines holding a NUL, or whose %XX escapes decode to a CR, LF
// or NUL, are skipped.
QStringList ReadLines(const QByteArray& bytes, QStringList* skipped = nullptr);

} // namespace ui
