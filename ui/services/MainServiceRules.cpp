/*
 * Small rules the main window's commands consult. Each function takes the current values and
 * returns a decision or a text, so no order of calls is needed between them. ToggleDebugMode is
 * the exception: it flips the shared DebugMode flag.
 */
#include "ui/services/MainServiceRules.h"

#include "engine/files/DebugLog.h"

namespace ui {

bool ToggleDebugMode()
{
    // "Off" is logged while the flag is still set, and "On" only after it is set, so each message
    // is written with the flag on.
    const bool on = !DebugMode.load();
    if (!on)
        DebugLog("Debug Mode Off");
    DebugMode.store(on);
    if (on)
        DebugLog("Debug Mode On");
    return on;
}

TTransfersDoneAction TransfersDoneAction(bool Terminating, bool QueueLive, int BusyItems, int PendingItems)
{
    if (Terminating)
        return TTransfersDoneAction::Ignore;
    // Busy 1 with pending 0 gives CheckLater. Busy 1 with pending 2 gives Refresh. A queue that is
    // no longer live always gives Refresh, whatever its counts.
    if (QueueLive && BusyItems > 0 && PendingItems == 0)
        return TTransfersDoneAction::CheckLater;
    return TTransfersDoneAction::Refresh;
}

QString ClipboardNamesText(const QStringList& Paths)
{
    QString text = Paths.join(QLatin1String("\r\n"));
    // Paths "a" and "b\n" join to "a\r\nb\n". The loop drops every trailing CR and LF, including
    // one a path carried itself, giving "a\r\nb". An empty list gives an empty text.
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

std::optional<QString> MoveDestination(const QString& Folder, const QString& Answer, QChar Separator)
{
    if (Answer.isEmpty())
        return std::nullopt;
    QString destination = Answer;
    if (!destination.endsWith(Separator))
        destination += Separator;
    // The comparison is exact and case-sensitive and comes after the separator is added. With
    // Folder "/pub/", the answer "/pub" becomes "/pub/" and gives none.
    if (destination == Folder)
        return std::nullopt;
    return destination;
}

TChooserEnter ChooserFileNameEnter(const QString& Text, const QStringList& Captions)
{
    TChooserEnter result;
    // Wildcards are checked before captions, so a masked text never selects an item even when a
    // caption equals it.
    if (Text.contains(QLatin1Char('*')) || Text.contains(QLatin1Char('?'))) {
        result.Mask = Text;
        return result;
    }
    for (int i = 0; i < Captions.size(); ++i)
        if (Captions.at(i).compare(Text, Qt::CaseInsensitive) == 0) {
            result.Item = i;
            break;
        }
    return result;
}

QString ChooserFileNameText(const QStringList& Names, int Count)
{
    QString text;
    for (const QString& name : Names)
        text += QLatin1Char('"') + name + QLatin1String("\" ");
    text = text.trimmed();
    // Names a and b give "a" "b" with their quotes. With Count 1, the text "a" in quotes loses
    // them. A name that holds a quote itself makes more than two quotes, so they stay.
    if (Count == 1 && text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))
        && text.count(QLatin1Char('"')) == 2)
        text = text.mid(1, text.size() - 2);
    return text;
}

TCtrlRoute RouteCtrlKey(int Key, bool LocalListFocused, bool HostListFocused)
{
    TCtrlRoute route;
    switch (Key) {
    case Qt::Key_E:
        route.Command = TCtrlCommand::EditWith;
        break;
    case Qt::Key_N:
        route.Command = TCtrlCommand::NewFolder;
        break;
    case Qt::Key_K:
        route.Command = TCtrlCommand::Mask;
        break;
    default:
        return route;
    }
    // E, N and K need a focused list; any other key returned None/None above. The local side wins
    // when both flags are set. With neither set, the command is cleared and Side stays None.
    if (LocalListFocused)
        route.Side = TPaneSide::Local;
    else if (HostListFocused)
        route.Side = TPaneSide::Host;
    else
        route.Command = TCtrlCommand::None;
    return route;
}

THostTabLabel HostTabLabel(const QString& Caption, int Number)
{
    THostTabLabel label;
    if (Number > 0) {
        // The site name may hold ":" itself (an IPv6 address): only the number's prefix goes.
        const QString prefix = QString::number(Number) + QLatin1Char(':');
        // Caption "2:site" with Number 2 gives Text "site" and Badge " 2 ". A caption without that
        // prefix is kept whole.
        label.Text = Caption.startsWith(prefix) ? Caption.mid(prefix.size()) : Caption;
        label.Badge = QStringLiteral(" %1 ").arg(Number);
        return label;
    }
    label.Text = Caption;
    // Only a tab without a number whose caption is exactly "Disconnected" is embossed.
    label.Embossed = Caption == QLatin1String("Disconnected");
    return label;
}

} // namespace ui
