#pragma once
// The Reconnect submenu of the File menu and the road from a chosen recent site to a
// connection; Compare Folders from its options dialog to the marks of both panes.
#include <QObject>
#include <array>
#include <functional>
#include <optional>

#include "ui/model/CompareRules.h"
#include "ui/model/SiteConnection.h"
#include "ui/model/SiteRecentList.h"

class QAction;
class QMenu;
class QWidget;

namespace ui {

struct TOptions;

// Eight hidden items in the menu, one per slot; the menu item that holds the
// submenu is disabled until a recent site exists. Update labels and shows them.
class TReconnectMenu : public QObject {
    Q_OBJECT
public:
    TReconnectMenu(QMenu* submenu, QAction* mnuLastConnect, QObject* parent = nullptr);
    void Update(const TRecentSites& sites);
    QAction* Item(int slot) const { return FItems[slot]; }

    // Called with the slot of the chosen item.
    std::function<void(int slot)> OnChosen;

private:
    std::array<QAction*, TRecentSites::SlotCount> FItems{};
    QAction* FLastConnect;
};

// mnuLast1Click up to the connection: the recent site loaded from the site list,
// none when it has no host; the password as the other connect roads take it
// (ConnectPassword): none when it stays empty, with *whyNot saying so.
std::optional<TSiteConnection> PrepareRecentConnection(const TSiteList& sites, const std::string& name,
                                                       const TOptions& options,
                                                       const std::function<QString()>& askPassword,
                                                       std::string* whyNot = nullptr);

// The two lists Compare Folders compares.
struct TCompareLists {
    std::vector<TCompareRow> Local;
    std::vector<TCompareRow> Host;
};

// Edit > Compare Folders: the options asked for, then the marks of the lists as they
// are when the dialog closes with OK (listsOnOk reads them then: files may come and go
// while it is open); none when cancelled or when listsOnOk gives none.
std::optional<TCompareResult> RunCompareFolders(const std::function<std::optional<TCompareLists>()>& listsOnOk,
                                                QWidget* parent = nullptr);

} // namespace ui
