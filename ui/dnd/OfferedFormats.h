#pragma once
// What a drag or clipboard copy offers, per description, and how each type is
// rendered. Pure functions: the data object calls them when a type is asked for.
#include <QByteArray>
#include <QStringList>

#include "ui/dnd/DropInfo.h"

namespace ui {

// The offered types in order, for a description copied into a data object:
//   the source id when set;
//   with a drop window (the source list wants to learn where its items were
//   dropped): the direct-save type, the in-process virtual-file marker and the
//   preferred effect; without one, the preferred effect only when DefaultEffect is
//   not none;
//   the URL list when it exists (even empty);
//   the file list (text/uri-list) when it holds a path;
//   the text, which is made from the files, else from the URLs, when missing.
// Prepares Info for that: passwords leave its URLs, and Text is made as above.
QStringList PrepareOffer(TDropSourceInfo& info, bool withDropWindow);

// Lines, each followed by CR LF, then one zero byte (this program's URL list).
QByteArray RenderLineBlock(const QStringList& lines);
// Lines, each followed by LF (text for other programs).
QByteArray RenderPlainText(const QStringList& lines);
// file:// URIs of local paths, each followed by CR LF.
QByteArray RenderUriList(const QStringList& paths);
// The effect as four little-endian bytes.
QByteArray RenderPreferredEffect(TDropEffect effect);

} // namespace ui
