#include "ui/services/MainServiceRules.h"

#include "engine/files/DebugLog.h"

namespace ui {

bool ToggleDebugMode()
{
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
    if (QueueLive && BusyItems > 0 && PendingItems == 0)
        return TTransfersDoneAction::CheckLater;
    return TTransfersDoneAction::Refresh;
}

QString ClipboardNamesText(const QStringList& Paths)
{
    QString text = Paths.join(QLatin1String("\r\n"));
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
    if (destination == Folder)
        return std::nullopt;
    return destination;
}

TChooserEnter ChooserFileNameEnter(const QString& Text, const QStringList& Captions)
{
    TChooserEnter result;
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
    if (Count == 1 && text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))
        && text.count(QLatin1Char('"')) == 2)
        text = text.mid(1, text.size() - 2);
    return text;
}

TCtrlRoute RouteCtrlKey(int Key, bool LocalListFocused, bool HostListFocused)
{
    TCtrlRoute route;
    switch (Key) {
    case Qt::Key_E: route.Command = TCtrlCommand::EditWith; break;
    case Qt::Key_N: route.Command = TCtrlCommand::NewFolder; break;
    case Qt::Key_K: route.Command = TCtrlCommand::Mask; break;
    default: return route;
    }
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
        label.Text = Caption.startsWith(prefix) ? Caption.mid(prefix.size()) : Caption;
        label.Badge = QStringLiteral(" %1 ").arg(Number);
        return label;
    }
    label.Text = Caption;
    label.Embossed = Caption == QLatin1String("Disconnected");
    return label;
}

const std::vector<TMenuCaption>& MenuCaptions()
{
    static const std::vector<TMenuCaption> captions{
        // File
        {"mnuConnect", "&Connect"},
        {"mnuConnectURL", "Connect to &URL"},
        {"mnuStop", "&Stop"},
        {"mnuDisconnect", "&Disconnect"},
        {"mnuDisconnectTransfer", "Disconnect &Transfer Connection"},
        {"mnuLastConnect", "&Reconnect"},
        {"mnuExit", "&Exit"},
        // Edit
        {"mnuCompareFolders", "&Compare Folders"},
        {"mnuSelectAll", "Select &All"},
        {"mnuInvertSelect", "&Invert Selection"},
        {"mnuStartDownload", "&Download files"},
        {"mnuStartUpload", "&Upload files"},
        // Local
        {"mnuLocalEditNotePad", "&Edit with..."},
        {"mnuLocalRefresh", "Re&fresh"},
        {"mnuLocalNewFolder", "Create &New Folder"},
        {"mnuLocalRename", "Rena&me"},
        {"mnuLocalDelete", "&Delete"},
        {"mnuLocalMask", "File Mas&k"},
        {"mnuLocalCut", "Cu&t"},
        {"mnuLocalCopy", "&Copy"},
        {"mnuLocalPaste", "&Paste"},
        {"mnuLocalProperties", "P&roperties"},
        // Host
        {"mnuHostEditNotePad", "&Edit with..."},
        {"mnuHostRefresh", "Re&fresh"},
        {"mnuHostNewFolder", "Create &New Folder"},
        {"mnuHostRename", "Rena&me"},
        {"mnuHostDelete", "&Delete"},
        {"mnuHostMask", "File Mas&k"},
        {"mnuHostCut", "Cu&t"},
        {"mnuHostCopy", "&Copy"},
        {"mnuHostPaste", "&Paste"},
        {"mnuHostProperties", "P&roperties"},
        // Options
        {"mnuOptions", "General &Preferences"},
        {"mnuShowTransferManager", "Show M&anager"},
        {"mnuMaximizeHost", "&Maximize Host View"},
        {"mnuShowTransferInfo", "Show &Transfer Window"},
        // Help
        {"mnuHelpContents", "&Help Contents"},
        {"MnuHelpPointer", "&What's This?"},
        {"mnuDebugMode", "&Debug Mode"},
        {"mnuAbout", "&About..."},
    };
    return captions;
}

const std::vector<TMenuShortcut>& OpenMenuShortcuts()
{
    static const std::vector<TMenuShortcut> shortcuts{
        {"mnuSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"mnuInvertSelect", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A)},
        {"mnuLocalEditNotePad", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnuLocalRefresh", QKeySequence(Qt::Key_F5)},
        {"mnuLocalNewFolder", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuLocalRename", QKeySequence(Qt::Key_F2)},
        {"mnuLocalDelete", QKeySequence(Qt::Key_Delete)},
        {"mnuLocalMask", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"mnuLocalCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuLocalCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuLocalPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuLocalProperties", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"mnuHostEditNotePad", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"mnuHostRefresh", QKeySequence(Qt::Key_F5)},
        {"mnuHostNewFolder", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"mnuHostRename", QKeySequence(Qt::Key_F2)},
        {"mnuHostDelete", QKeySequence(Qt::Key_Delete)},
        {"mnuHostMask", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"mnuHostCut", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"mnuHostCopy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"mnuHostPaste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"mnuHostProperties", QKeySequence(Qt::ALT | Qt::Key_Return)},
    };
    return shortcuts;
}

const std::vector<TMenuShortcut>& FixedMenuShortcuts()
{
    static const std::vector<TMenuShortcut> shortcuts{
        {"mnuConnect", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C)},
        {"mnuStop", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S)},
        {"mnuDisconnect", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D)},
        {"mnuConnectURL", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_U)},
        {"mnuDisconnectTransfer", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_X)},
        {"mnuExit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"mnuCompareFolders", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"mnuStartUpload", QKeySequence(Qt::CTRL | Qt::Key_U)},
        {"mnuStartDownload", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"mnuOptions", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"mnuShowTransferManager", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"mnuMaximizeHost", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"mnuShowTransferInfo", QKeySequence(Qt::Key_F12)},
        {"mnuHelpContents", QKeySequence(Qt::Key_F1)},
    };
    return shortcuts;
}

} // namespace ui
