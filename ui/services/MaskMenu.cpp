/*
 * Makes menu captions for the preset and recent file masks, and turns a chosen caption back into a
 * mask. Presets come from PresetMasks, numbered from 1. TRecentMasks keeps typed masks newest
 * first and numbers their captions from FirstItemNumber.
 */
#include "ui/services/MaskMenu.h"

#include "ui/model/MaskRules.h"

namespace ui {

const QStringList& MaskPresetCaptions()
{
    // Built once on the first call, numbering PresetMasks' entries &1, &2, ... in their order.
    // Every later call returns this same list.
    static const QStringList captions = [] {
        QStringList list;
        for (const QString& entry : PresetMasks())
            list << QStringLiteral("&%1 %2").arg(list.size() + 1).arg(entry);
        return list;
    }();
    return captions;
}

QString MaskFromMenuCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    if (text.contains(QLatin1String(" (")))
        return MaskFromPresetEntry(text);
    // "&5 mask": the prefix is the "&", one digit and a blank.
    return text.mid(3);
}

void TRecentMasks::Record(const QString& mask)
{
    const qsizetype at = FMasks.indexOf(mask); // exact, letter case counts
    if (at >= 0)
        FMasks.removeAt(at);
    FMasks.prepend(mask);
    // [a,b,c,d] with Record("c") becomes [c,a,b,d]. Record("e") makes [e,a,b,c,d], which is then
    // cut back to [e,a,b,c].
    while (FMasks.size() > Capacity)
        FMasks.removeLast();
}

QString TRecentMasks::Caption(int index) const
{
    QString shown = FMasks.at(index);
    // Qt reads a single "&" as an accelerator marker. Doubling it shows the mask as typed, while
    // FMasks keeps the original.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(FirstItemNumber + index).arg(shown);
}

} // namespace ui
