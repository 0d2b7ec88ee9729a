#include "ui/services/MaskMenu.h"

namespace ui {

const QStringList& MaskPresetCaptions()
{
    static const QStringList captions{
        QStringLiteral("&1 Archive Files (*.zip;*.arj;*.a??;*.rar;*.r??;*.z)"),
        QStringLiteral("&2 Image Files (*.gif;*.jpg;*.bmp;*.png)"),
        QStringLiteral("&3 HTML Files (*.htm;*.html;*.asp;*.shtml)"),
        QStringLiteral("&4 All Files (*.*)"),
    };
    return captions;
}

QString MaskFromMenuCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    const qsizetype open = text.indexOf(QLatin1String(" ("));
    if (open >= 0)
        return text.mid(open + 2, text.size() - (open + 2) - 1);
    // "&5 mask": the prefix is the "&", one digit and a blank.
    return text.mid(3);
}

void TRecentMasks::Record(const QString& mask)
{
    const qsizetype at = FMasks.indexOf(mask); // exact, letter case counts
    if (at >= 0)
        FMasks.removeAt(at);
    FMasks.prepend(mask);
    while (FMasks.size() > Capacity)
        FMasks.removeLast();
}

QString TRecentMasks::Caption(int index) const
{
    QString shown = FMasks.at(index);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(FirstItemNumber + index).arg(shown);
}

} // namespace ui
