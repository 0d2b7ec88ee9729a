#pragma once
// The host connection over the engine's connection component.
#include "ui/session/HostConnection.h"

#include <QPointer>

#include <list>
#include <memory>

class QObject;

namespace ui {

class TFTPHostConnection : public THostConnection {
public:
    // Owner: the pane, so the component retries, probes resume and says QUIT.
    // A log-in (Login, FirewallLogin) replaces the one before it: the events of the
    // earlier one that have not come yet (its refusal, its end, its log lines)
    // reach none of this object's handlers, which belong to the new one by then.
    explicit TFTPHostConnection(QObject* Owner);
    // A connection begun before the pane that will own it exists: it acts as a
    // pane's (retries, resume probe, "QUIT"), takes Passive and logs in with Login
    // now, then asks for Folder as a pane's first folder change does
    // (FolderAskedAhead), and holds everything it reports until a pane adopts it
    // (AdoptBy). Deleted unadopted, it closes with its thread.
    static std::unique_ptr<TFTPHostConnection> BeginHeld(const engine::TLoginRecord& Login, bool Passive,
                                                         const std::string& Folder);
    // The component is deleted later: it may be on the stack of the event that
    // led to this object's end.
    ~TFTPHostConnection() override;

    int ServerType() const override;
    void SetServerType(int Value) override;
    bool CanResume() const override;
    bool LoggedIn() const override;
    bool Connected() const override;
    bool Busy() const override;
    void Login() override;
    void FirewallLogin(const TFirewallLogin& Firewall) override;
    void Logout() override;
    void GetCurrentFolder() override;
    void SetCurrentFolder(const std::string& Folder) override;
    void List(const std::string& Folder, const std::string& Mask) override;
    void Abort() override;
    void Rename(const std::string& OldName, const std::string& NewName, const std::string& Folder) override;
    void ChangeAttributes(const std::string& Name, uint16_t Attr) override;
    void Delete(const std::string& Name) override;
    void CreateFolder(const std::string& Name, const std::string& Folder) override;
    void CreateFolderFor(const std::string& Name, const std::string& Folder,
                         std::shared_ptr<engine::TCommandListener> Listener) override;
    void RemoveFolder(const std::string& Name, const std::string& Folder) override;
    void Download(const std::string& RemoteFolder, const std::string& RemoteFile, const std::string& LocalFile,
                  uint8_t TransferType, int64_t Size, std::shared_ptr<engine::TCommandListener> Listener) override;
    bool Passive() const override;
    void SetPassive(bool Value) override;
    engine::TFTPComponent* Component() override;
    void AdoptBy(QObject* Owner) override;

private:
    explicit TFTPHostConnection(engine::TFTPComponent* Component);
    // This object's event forwarding on the component, installed once: parties that
    // share the component hear of their own commands through command listeners.
    void InstallForwarding();
    // Queues a log-in's commands with a listener of its own; the log-in before it,
    // if it has not ended, is replaced: what it still reports reaches nobody.
    void BeginLogIn();
    QPointer<engine::TFTPComponent> FComponent;
    // One per List on the way, until its command completes (the component holds
    // listeners weakly).
    std::list<std::shared_ptr<engine::TCommandListener>> FListings;
    // Names the commands of the latest log-in (its own, and what was asked behind it).
    std::shared_ptr<engine::TCommandListener> FLogIn;
};

} // namespace ui
