/*
 * Holds the fixed mask presets and pulls the mask text out of a preset's caption.
 */
#include "ui/model/MaskRules.h"

namespace ui {

const QStringList& PresetMasks()
{
    // Built once, on first use.
    static const QStringList masks = {
        QStringLiteral("Archive Files (*.zip;*.arj;*.a??;*.rar;*.r??;*.z)"),
        QStringLiteral("Image Files (*.gif;*.jpg;*.bmp;*.png)"),
        QStringLiteral("HTML Files (*.htm;*.html;*.asp;*.shtml)"),
        QStringLiteral("All Files (*.*)"),
    };
    return masks;
}

QString MaskFromPresetEntry(const QString& entry)
{
    QString text = entry.trimmed();
    const qsizetype open = text.indexOf(QStringLiteral(" ("));
    // "Image Files (*.gif;*.jpg)" loses everything up to " (" here and its ")" below, leaving
    // "*.gif;*.jpg".
    if (open >= 0)
        text.remove(0, open + 2);
    text.chop(1);
    return text;
}

} // namespace ui
