/*
 * Builds one hidden menu action per recent-site slot and relabels them from the recent-site list
 * on each Update. It also turns a chosen recent site into a connection whose password is settled,
 * and runs Compare Folders. Compare Folders asks for its options first and reads the two lists
 * only after the options dialog closes with OK.
 */
#include "ui/dialogs/SiteReconnect.h"

#include <QAction>
#include <QMenu>

#include "ui/model/Options.h"
#include "ui/dialogs/CompareOptionsDialog.h"

namespace ui {

TReconnectMenu::TReconnectMenu(QMenu* submenu, QAction* mnuLastConnect, QObject* parent)
    : QObject(parent),
      FLastConnect(mnuLastConnect)
{
    // The items are created once, in slot order, and are only relabelled, shown or hidden after
    // that. Each lambda captures its slot, so an item reports that slot to OnChosen whatever its
    // caption says.
    for (int slot = 0; slot < TRecentSites::SlotCount; ++slot) {
        QAction* item = submenu->addAction(QString());
        item->setObjectName(QStringLiteral("mnuLast%1").arg(slot + 1));
        item->setData(slot); // the slot, not the caption, says which site
        item->setVisible(false);
        connect(item, &QAction::triggered, this, [this, slot] {
            // OnChosen may be unset, and a trigger then does nothing.
            if (OnChosen)
                OnChosen(slot);
        });
        FItems[slot] = item;
    }
    // The last-connect item starts disabled, and only Update enables it, once some slot holds a
    // site.
    if (FLastConnect)
        FLastConnect->setEnabled(false);
}

void TReconnectMenu::Update(const TRecentSites& sites)
{
    for (int slot = 0; slot < TRecentSites::SlotCount; ++slot) {
        const std::string& name = sites.Slot(slot);
        FItems[slot]->setText(QString::fromStdString(TRecentSites::MenuCaption(slot, name)));
        // An empty slot name hides its item, but its caption is still set from MenuCaption.
        FItems[slot]->setVisible(!name.empty());
    }
    if (FLastConnect)
        FLastConnect->setEnabled(sites.Any());
}

std::optional<TSiteConnection> PrepareRecentConnection(const TSiteList& sites, const std::string& name,
                                                       const TOptions& options,
                                                       const std::function<QString()>& askPassword, std::string* whyNot)
{
    // The e-mail address from the options goes to LoadRecentSite. With no connection the password
    // is never asked for.
    std::optional<TSiteConnection> connection = LoadRecentSite(sites, name, options.EMail);
    if (!connection)
        return std::nullopt;
    // The stored password goes through ConnectPassword, which may call askPassword. A nullopt
    // stops here, with *whyNot as ConnectPassword left it.
    const std::optional<std::string> password = ConnectPassword(connection->Password, options, askPassword, whyNot);
    if (!password)
        return std::nullopt;
    connection->Password = *password;
    return connection;
}

std::optional<TCompareResult> RunCompareFolders(const std::function<std::optional<TCompareLists>()>& listsOnOk,
                                                QWidget* parent)
{
    const std::optional<TCompareOptions> options = AskCompareOptions(parent);
    // Cancelling the options dialog returns before listsOnOk is called, so the lists are never
    // read.
    if (!options)
        return std::nullopt;
    const std::optional<TCompareLists> lists = listsOnOk();
    if (!lists)
        return std::nullopt;
    return CompareFolders(lists->Local, lists->Host, *options);
}

} // namespace ui
