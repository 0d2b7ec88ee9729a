#pragma once
// One host connection as a host pane uses it: the operations it queues and the
// events it reports, all on the user-interface thread. TFTPHostConnection puts it
// over the engine's connection component; tests give a scripted stand-in.
#include "engine/core/FTPEvents.h"
#include "engine/core/FTPTypes.h"
#include "engine/core/LoginRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;

namespace engine {
class TFTPComponent;
}

namespace ui {

using TFirewallLogin = engine::TFirewallSettings;

class THostConnection {
public:
    THostConnection() = default;
    virtual ~THostConnection() = default;
    THostConnection(const THostConnection&) = delete;
    THostConnection& operator=(const THostConnection&) = delete;

    // The log-in the connection makes (LoginWith sets it whole); transfers queued
    // from the pane take it whole. Its fields are reachable by the names below too.
    engine::TLoginRecord Record;
    std::string& Host = Record.Host;
    int32_t& Port = Record.Port;
    std::string& UserName = Record.UserName;
    std::string& Password = Record.Password;
    std::string& Account = Record.Account;

    // Takes Login as the record and logs in with it: through its firewall when the
    // record says so (FirewallLogin), directly otherwise (Login).
    void LoginWith(const engine::TLoginRecord& Login)
    {
        Record = Login;
        if (Record.ThroughFirewall())
            FirewallLogin(Record.Firewall);
        else
            this->Login();
    }

    virtual int ServerType() const = 0;
    virtual void SetServerType(int Value) = 0;
    virtual bool CanResume() const = 0;
    virtual bool LoggedIn() const = 0;
    virtual bool Connected() const = 0;
    virtual bool Busy() const = 0;

    // Log in with Record, directly or through Firewall.
    virtual void Login() = 0;
    virtual void FirewallLogin(const TFirewallLogin& Firewall) = 0;
    virtual void Logout() = 0;
    virtual void GetCurrentFolder() = 0;
    virtual void SetCurrentFolder(const std::string& Folder) = 0;
    virtual void List(const std::string& Folder, const std::string& Mask) = 0;
    virtual void Abort() = 0;
    virtual void Rename(const std::string& OldName, const std::string& NewName, const std::string& Folder) = 0;
    virtual void ChangeAttributes(const std::string& Name, uint16_t Attr) = 0;
    // Server-form paths; Folder is the parent the command is made from.
    virtual void Delete(const std::string& Name) = 0;
    virtual void CreateFolder(const std::string& Name, const std::string& Folder) = 0;
    virtual void RemoveFolder(const std::string& Name, const std::string& Folder) = 0;
    // CreateFolder whose end (CommandCompleted, with the MKD's outcome) goes to
    // Listener, not to this object's handlers. Stand-ins without a server report failure.
    virtual void CreateFolderFor(const std::string& Name, const std::string& Folder,
                                 std::shared_ptr<engine::TCommandListener> Listener)
    {
        CreateFolder(Name, Folder);
        if (Listener && Listener->CommandCompleted)
            Listener->CommandCompleted(nullptr, engine::TFTPCommand::CreateFolder, false, false);
    }
    // Fetches one file (RemoteFile: its server path) into LocalFile; the download's
    // events (its end above all) go to Listener, not to this object's handlers.
    virtual void Download(const std::string& RemoteFolder, const std::string& RemoteFile, const std::string& LocalFile,
                          uint8_t TransferType, int64_t Size, std::shared_ptr<engine::TCommandListener> Listener)
    {
        (void)RemoteFolder, (void)RemoteFile, (void)LocalFile, (void)TransferType, (void)Size;
        if (Listener && Listener->CommandCompleted)
            Listener->CommandCompleted(nullptr, engine::TFTPCommand::Download, false, false);
    }

    // The passive flag of the connection's data transfers.
    virtual bool Passive() const { return true; }
    virtual void SetPassive(bool Value) { (void)Value; }

    // The engine component underneath, for the transfer queue (none for stand-ins).
    virtual engine::TFTPComponent* Component() { return nullptr; }

    // For a connection begun before its pane (TFTPHostConnection::BeginHeld): Owner
    // (the pane) takes it over; what it reported until now reaches this object's
    // handlers, in order, from the event loop once the caller has returned.
    virtual void AdoptBy(QObject* Owner) { (void)Owner; }
    // What such a connection asked for behind its log-in, to run only if that
    // succeeds: "CWD" to this folder (none when it is empty), then "PWD".
    std::optional<std::string> FolderAskedAhead;

    // Events.
    std::function<void()> OnAbort, OnCantLogIn, OnConnect, OnDisconnect, OnLoggedIn;
    std::function<void(int32_t Code, const std::string& Desc)> OnError;
    std::function<void(const std::string& Folder, uint8_t ReplyType, bool Result)> OnFolderReply;
    std::function<void(const std::string& Message, engine::TLogType Type)> OnLog;
    std::function<void(const std::string& Folder, std::unique_ptr<engine::TRemoteListing> List)> OnProcessList;
    // A List of this object's ended, after what it reported (its listing, its
    // errors and log lines): Listed false when no listing came (a refusal, a data
    // connection that failed, a listing stopped at a limit, a time-out, an abort).
    std::function<void(const std::string& Folder, bool Listed)> OnListEnded;
    std::function<void(uint8_t State, bool ShowProgress, int64_t Position)> OnProgress;
    std::function<void(const std::string& OldName, const std::string& NewName)> OnRenameSuccessful;
};

// Kinds of OnFolderReply.
enum TFolderReplyType : uint8_t { frPWD = 0, frCWD = 1, frMKD = 2, frRMD = 3 };

} // namespace ui
