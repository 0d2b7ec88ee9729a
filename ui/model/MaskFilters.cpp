#include "ui/model/MaskFilters.h"

namespace ui {

QStringList LocalNameFilters(const std::string& Text)
{
    QStringList filters;
    for (const QString& part : QString::fromStdString(Text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
            return {}; // everything
        // A "[" opens a set of characters in the model's wildcards; "[[]" is the
        // set of "[" alone. A "]" outside a set is already taken literally.
        mask.replace(QLatin1Char('['), QStringLiteral("[[]"));
        filters.push_back(mask);
    }
    return filters;
}

} // namespace ui
