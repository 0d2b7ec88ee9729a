#pragma once
// A host connection that answers like a small FTP server over a table of folders,
// with every reply posted to the event loop (as the engine delivers them), and
// records the commands it was given.
#include "ui/session/HostConnection.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TFakeEntry {
    std::string Name;
    uint16_t Attr = 0;
    int64_t Size = 0;
    double Date = 45000;
};

class TFakeHostConnection : public ui::THostConnection {
public:
    // Server-form folder -> its entries. A folder not in the table refuses CWD.
    std::map<std::string, std::vector<TFakeEntry>> Folders;
    std::string Cwd = "/";
    int Type = 0;
    bool IsConnected = false;
    std::vector<std::string> Commands;
    // Called instead of answering a CWD, when set.
    std::function<void(const std::string& Folder)> OnCwd;

    int ServerType() const override { return Type; }
    void SetServerType(int Value) override { (void)Value; } // detection "happens" at log-in: Type stays
    bool CanResume() const override { return true; }
    bool LoggedIn() const override { return IsConnected; }
    bool Connected() const override { return IsConnected; }
    bool Busy() const override { return Pending > 0; }

    void Login() override
    {
        Commands.push_back("LOGIN");
        Post([this] {
            IsConnected = true;
            if (OnConnect)
                OnConnect();
        });
        Post([this] {
            if (OnLoggedIn)
                OnLoggedIn();
        });
    }
    void FirewallLogin(const ui::TFirewallLogin&) override { Login(); }
    void Logout() override
    {
        Commands.push_back("QUIT");
        Post([this] {
            IsConnected = false;
            if (OnDisconnect)
                OnDisconnect();
        });
    }
    void GetCurrentFolder() override
    {
        Commands.push_back("PWD");
        Post([this] {
            if (OnFolderReply)
                OnFolderReply(Cwd, ui::frPWD, true);
        });
    }
    void SetCurrentFolder(const std::string& Folder) override
    {
        Commands.push_back("CWD " + Folder);
        if (OnCwd) {
            OnCwd(Folder);
            return;
        }
        Post([this, Folder] {
            std::string key = Folder;
            if (key.size() > 1 && key.back() == '/')
                key.pop_back(); // the server's own form has no closing "/"
            const bool ok = Folders.count(key) != 0;
            if (ok)
                Cwd = key;
            if (OnFolderReply)
                OnFolderReply(Folder, ui::frCWD, ok);
        });
    }
    // The next LIST fails with this error instead of a listing.
    std::string FailNextList;

    std::string LastListMask;

    void List(const std::string& Folder, const std::string& Mask) override
    {
        Commands.push_back("LIST " + Folder);
        LastListMask = Mask;
        if (!FailNextList.empty()) {
            Post([this, Folder, error = FailNextList] {
                if (OnError)
                    OnError(10060, error);
                if (OnListEnded)
                    OnListEnded(Folder, false);
            });
            FailNextList.clear();
            return;
        }
        Post([this, Folder] {
            auto list = std::make_unique<engine::TRemoteListing>();
            for (const auto& e : Folders[Cwd])
                list->Add(e.Name, std::make_shared<engine::TRemoteEntry>(engine::TRemoteEntry{e.Attr, e.Size, e.Date}));
            // The pane may close inside the listing's handler, and this connection with it.
            const std::weak_ptr<int> life = FLife;
            if (OnProcessList)
                OnProcessList(Folder, std::move(list));
            if (!life.expired() && OnListEnded)
                OnListEnded(Folder, true);
        });
    }
    void Abort() override { Commands.push_back("ABOR"); }
    void Rename(const std::string& o, const std::string& n, const std::string&) override
    {
        Commands.push_back("RNFR " + o + " RNTO " + n);
    }
    void ChangeAttributes(const std::string& Name, uint16_t) override { Commands.push_back("SITE CHMOD " + Name); }
    void Delete(const std::string& Name) override { Commands.push_back("DELE " + Name); }
    void CreateFolder(const std::string& Name, const std::string&) override { Commands.push_back("MKD " + Name); }
    // The reply removes the folder's listing from the pane's cache, as the engine's does.
    void RemoveFolder(const std::string& Name, const std::string&) override
    {
        Commands.push_back("RMD " + Name);
        Post([this, Name] {
            if (OnFolderReply)
                OnFolderReply(Name, ui::frRMD, true);
        });
    }

    // Runs posted replies until none is left (or Limit rounds passed).
    static void Settle(int Limit = 1000)
    {
        for (int i = 0; i < Limit && Pending > 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    static inline int Pending = 0;

    ~TFakeHostConnection() override { Pending -= FMine; }

private:
    void Post(std::function<void()> fn)
    {
        ++Pending;
        ++FMine;
        QTimer::singleShot(0, &FContext, [this, fn = std::move(fn)] {
            --Pending;
            --FMine;
            fn();
        });
    }
    int FMine = 0;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
    QObject FContext; // replies of a connection that is gone are dropped with it
};
