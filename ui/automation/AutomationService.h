#pragma once
// The automation service on the session bus: bus name org.teluran.Ostrand,
// object /org/teluran/Ostrand (the interfaces are described in
// org.teluran.Ostrand.xml beside this file).
//
// One process serves one client. The first caller of Lifetime.Create becomes the
// client; the process then gives up the well-known name, so the bus starts a new
// process for the next client. A client that called Create here all the same (it
// was handed this process while the bus started it for another) is served by a
// process of its own through a relay (ClientRelay.h). Only the client may call;
// only the peer that called Advise receives the events, as signals addressed to it
// alone. When the client's connection closes, or it calls Release, or no client
// binds within the idle limit, OnClientGone runs, once no relayed client is left
// either. Introspection and org.freedesktop.DBus.Peer answer every peer.
#include "ui/automation/AutomationTarget.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

#include <functional>
#include <map>

class QDBusServiceWatcher;
class QTimer;

namespace ui {

class TClientRelay;

class TAutomationService : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr const char* ServiceName = "org.teluran.Ostrand";
    static constexpr const char* ObjectPath = "/org/teluran/Ostrand";
    static constexpr const char* MainInterface = "org.teluran.Ostrand";
    static constexpr const char* EventsInterface = "org.teluran.Ostrand.Events";
    static constexpr const char* LifetimeInterface = "org.teluran.Ostrand.Lifetime";
    static constexpr const char* UnexpectedError = "org.teluran.Ostrand.Error.Unexpected";
    static constexpr const char* AdviseLimitError = "org.teluran.Ostrand.Error.AdviseLimit";

    TAutomationService(TAutomationTarget& Target, QDBusConnection Bus, QObject* Parent = nullptr);
    ~TAutomationService() override;

    // Registers the object and takes the well-known name. False with LastError when either fails.
    bool Register();
    // A process the bus started for a client that never calls Create (a tool that
    // only looked at the interface) ends after this long: OnClientGone runs.
    static constexpr int DefaultIdleLimitMs = 60000;
    void SetIdleLimit(int Ms);
    QString LastError() const { return FLastError; }

    // The client left (its connection closed, or it called Release), or the bus
    // itself went away.
    std::function<void()> OnClientGone;

    QString Client() const { return FClient; }
    // The clients served through a relay, each by a process of its own.
    std::size_t RelayedClients() const { return FRelays.size(); }
    QString Sink() const { return FSink; }

    // The ten events; dropped while no client has called Advise.
    void FireOnConnected();
    void FireOnDisconnected();
    void FireOnLoggedIn();
    void FireOnLog(const std::string& LogString);
    void FireOnCantLogin();
    void FireOnItemCompleted(const std::string& LocalFileName, bool Successful);
    void FireOnAllItemsCompleted();
    void FireOnProgress(const std::string& LocalFileName, uint64_t FileBytesDone, uint64_t FileBytesTotal,
                        uint64_t AllFilesDone, uint64_t AllFilesTotal, uint64_t AllBytesDone, uint64_t AllBytesTotal);
    void FireOnCancel();
    void FireOnAccept();

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The introspection text of the three interfaces.
    static QString InterfaceXml();

private:
    QDBusMessage Dispatch(const QDBusMessage& message);
    QDBusMessage CallMember(const QDBusMessage& message);
    QDBusMessage Properties(const QDBusMessage& message);
    QDBusMessage Lifetime(const QDBusMessage& message);
    void Fire(const char* Name, const QVariantList& Arguments = {});
    void ClientGone();
    // Another client's Create: it gets a process of its own, reached through a relay.
    void RelayNewClient(const QDBusMessage& Create);
    void RelayEnded(const QString& Client);
    void EndWhenNobodyIsLeft();
    // The bus connection is closed, or the bus does not answer a question within
    // BusAnswerMs: the process can be reached no more.
    void CheckBus();
    static constexpr int BusCheckMs = 1000;
    static constexpr int BusAnswerMs = 30000;
    bool FBusAsked = false;

    TAutomationTarget& FTarget;
    QDBusConnection FBus;
    QString FClient; // unique name of the bound client
    QString FSink;   // unique name of the event receiver
    QDBusServiceWatcher* FWatcher = nullptr;
    QTimer* FBusCheck = nullptr; // the bus itself may go (the session ended)
    QTimer* FIdle = nullptr;     // no client bound yet
    QString FLastError;
    bool FGone = false;
    bool FEnded = false; // OnClientGone has run
    std::map<QString, TClientRelay*> FRelays;
};

} // namespace ui
