#pragma once
// A main window beside a real pyftpdlib server: connecting the current host pane
// to it, waiting for its listing, finding rows, and a viewer program that writes
// each argument it is started with to a file.
#include "MainWindowFixture.h"

#include "engine/transfer/TransferQueue.h"
#include "tests/support/FtpServerFixture.h"
#include "ui/model/SiteConnection.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class MainWindowWithServer : public MainWindowTest {
protected:
    // Starts the server; the reason it cannot run, or "" once it runs.
    std::string StartServer()
    {
        const std::string why = testsupport::RealFtpServer::UnavailableReason(testsupport::ServerKind::Pyftpdlib);
        if (why.empty())
            server = testsupport::RealFtpServer::start(testsupport::ServerKind::Pyftpdlib);
        return why;
    }
    static bool TransferQueuesIdle()
    {
        const engine::TTransferItemsList& queues = engine::TransferQueues();
        return queues.CountInState(engine::isBusy) == 0 && queues.CountInState(engine::isPending) == 0;
    }
    // Queued transfers end before the window and its panes go.
    void WaitForIdleQueues()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return TransferQueuesIdle(); }, 20000));
    }

    // Connected to the server's root, with Rows rows listed.
    bool ConnectAndList(int Rows)
    {
        ui::TSiteConnection site;
        site.Host = server->host();
        site.Port = server->port();
        site.User = server->user();
        site.Password = server->password();
        site.HostFolder = "/";
        site.UseFirewall = false;
        window->ConnectToSite(site, false);
        pane = window->CurrentHostView();
        return WaitForRows(Rows);
    }
    // The pane idle and showing Rows rows.
    bool WaitForRows(int Rows)
    {
        return QTest::qWaitFor(
            [&] {
                return pane->Connection().LoggedIn() && !pane->Busy() && !pane->BuildingList && !pane->Animating
                       && pane->RowCount() == Rows;
            },
            20000);
    }
    // The pane idle: the commands that need its connection are on again. A command's
    // completion reaches the window before the connection's idle report that enables
    // them, so a test that clicks next waits for this first, as a user would.
    bool WaitForIdle()
    {
        return QTest::qWaitFor(
            [&] {
                return pane->Connection().LoggedIn() && !pane->Busy() && !pane->BuildingList && !pane->Animating
                       && !pane->ActionDownloading();
            },
            20000);
    }
    int Row(const std::string& Name) const
    {
        for (int r = 0; r < pane->RowCount(); ++r)
            if (pane->GetItemName(r) == Name)
                return r;
        return -1;
    }

    // The window's viewer becomes a script that records its arguments.
    void InstallRecordingViewer()
    {
        viewerLog = home.filePath(QStringLiteral("viewer.log")).toStdString();
        const std::filesystem::path viewer = home.filePath(QStringLiteral("viewer.sh")).toStdString();
        std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << viewerLog
                              << "'; done\n";
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        window->Settings().Viewer = viewer.string();
        window->Settings().UseDDE = false;
    }
    std::vector<std::string> ViewerCalls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(viewerLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::unique_ptr<testsupport::RealFtpServer> server;
    ui::THostView* pane = nullptr;
    std::string viewerLog;
};
