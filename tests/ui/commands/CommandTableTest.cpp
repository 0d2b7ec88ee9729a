// The command table: one row per command, keyed and captioned once, and the
// rules the two sides' state refreshes apply to it.
#include "ui/app/MainWindowRules.h"
#include "ui/commands/CommandTable.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

using ui::CommandTable;
using ui::TCommandId;
using ui::TEnableRule;
using ui::TKeyScope;

TEST(CommandTable, RowsAreInIdOrderWithNamesOfTheirOwn)
{
    std::set<std::string> names, buttons;
    for (std::size_t i = 0; i < CommandTable().size(); ++i) {
        const ui::TCommandRow& row = CommandTable()[i];
        EXPECT_EQ(static_cast<std::size_t>(row.Id), i) << row.Name;
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        if (row.Button) {
            EXPECT_TRUE(buttons.insert(row.Button).second) << row.Button;
        }
        EXPECT_NE(std::string(row.Caption), "") << row.Name;
    }
    EXPECT_EQ(CommandTable().size(), static_cast<std::size_t>(TCommandId::Count));
}

TEST(CommandTable, MenuKeysAndCaptions)
{
    // The open-menu shortcuts: 22 items, local and host twins with the same keys and captions.
    std::map<std::string, QKeySequence> keys;
    std::map<std::string, std::string> captions;
    for (const ui::TCommandRow& row : CommandTable()) {
        captions.emplace(row.Name, row.Caption);
        if (row.Scope == TKeyScope::MenuOpen) {
            ASSERT_EQ(row.Keys.size(), 1) << row.Name;
            keys.emplace(row.Name, row.Keys.front());
        }
    }
    EXPECT_EQ(keys.size(), 22u);
    for (const auto& [item, sequence] : keys) {
        if (item.rfind("mnuLocal", 0) == 0) {
            const std::string twin = "mnuHost" + item.substr(8);
            EXPECT_EQ(keys[twin], sequence) << twin;
            EXPECT_EQ(captions[twin], captions[item]) << twin;
        }
    }
    EXPECT_EQ(keys["mnuLocalProperties"], QKeySequence(Qt::ALT | Qt::Key_Return));

    // No fixed shortcut takes a key that an open menu or a list uses.
    for (const ui::TCommandRow& fixed : CommandTable()) {
        if (fixed.Scope != TKeyScope::Always)
            continue;
        EXPECT_FALSE(fixed.Keys.isEmpty()) << fixed.Name;
        for (const QKeySequence& key : fixed.Keys)
            for (const auto& [item, sequence] : keys)
                EXPECT_NE(key, sequence) << fixed.Name << " and " << item;
    }
    EXPECT_EQ(ui::CommandRow(TCommandId::StartDownload).Keys.front(), QKeySequence(Qt::CTRL | Qt::Key_D));
}

TEST(CommandTable, HostRulesLookAtTheLocalPaneAndTheFetch)
{
    ui::THostRuleState s;
    s.Connected = true;
    s.NumSelected = 1;
    s.LocalPane = true;
    s.LocalSelected = 2;
    s.FolderAboveRoot = true;
    s.HostTabs = 1;
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostDownload, s), true);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::Upload, s), true);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostUp, s), true);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostClose, s), false);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostCompareFolders, s), true);
    // Rules the host side does not own are left alone.
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::LocalDelete, s), std::nullopt);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::Always, s), std::nullopt);

    // An action download owns the connection: no transfer in either direction.
    ui::THostRuleState fetching = s;
    fetching.Fetching = true;
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostDownload, fetching), false);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::Upload, fetching), false);
    // No local pane to take or give files.
    ui::THostRuleState alone = s;
    alone.LocalPane = false;
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostDownload, alone), false);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostCompareFolders, alone), false);
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::Upload, alone), false);
    // At the root, or busy, there is no level up.
    ui::THostRuleState root = s;
    root.FolderAboveRoot = false;
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostUp, root), false);
    ui::THostRuleState busy = s;
    busy.Busy = true;
    EXPECT_EQ(ui::HostRuleEnables(TEnableRule::HostUp, busy), false);
}

TEST(CommandTable, LocalRulesWithoutAPaneDisableEverything)
{
    ui::TLocalRuleState s{true, 1, true};
    for (TEnableRule rule : {TEnableRule::LocalPresent, TEnableRule::LocalDelete, TEnableRule::LocalRename,
                             TEnableRule::LocalEdit, TEnableRule::LocalProperties, TEnableRule::Upload})
        EXPECT_EQ(ui::LocalRuleEnables(rule, s), true) << int(rule);
    s.Present = false;
    for (TEnableRule rule : {TEnableRule::LocalPresent, TEnableRule::LocalDelete, TEnableRule::LocalRename,
                             TEnableRule::LocalEdit, TEnableRule::LocalProperties, TEnableRule::Upload})
        EXPECT_EQ(ui::LocalRuleEnables(rule, s), false) << int(rule);
    // Two selected: no rename; a host that is not connected takes no upload.
    const ui::TLocalRuleState two{true, 2, false};
    EXPECT_EQ(ui::LocalRuleEnables(TEnableRule::LocalRename, two), false);
    EXPECT_EQ(ui::LocalRuleEnables(TEnableRule::LocalDelete, two), true);
    EXPECT_EQ(ui::LocalRuleEnables(TEnableRule::Upload, two), false);
    EXPECT_EQ(ui::LocalRuleEnables(TEnableRule::HostDelete, two), std::nullopt);
}

} // namespace
