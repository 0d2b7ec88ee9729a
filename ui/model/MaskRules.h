#pragma once
// The preset entries of the file mask field and the pattern each stands for.
#include <QString>
#include <QStringList>

namespace ui {

const QStringList& PresetMasks();
// "Image Files (*.gif;*.jpg)" gives "*.gif;*.jpg": the entry trimmed, everything up
// to and including its first " (" removed, and its last character dropped.
QString MaskFromPresetEntry(const QString& entry);

} // namespace ui
