#pragma once
// Tool tips have no text format of their own: a tip that looks like markup is
// shown as markup. PlainToolTip gives the tip that shows Text exactly as it is
// (names from servers, files and users), line breaks kept.
#include <QString>
#include <QTextDocument>

namespace platform {

inline QString PlainToolTip(const QString& Text)
{
    if (!Qt::mightBeRichText(Text))
        return Text;
    QString escaped = Text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QLatin1String("<p style=\"white-space:pre\">") + escaped + QLatin1String("</p>");
}

} // namespace platform
