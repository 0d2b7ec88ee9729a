/*
 * Serves an automation interface on the session bus as a virtual object that hands calls to a
 * TAutomationTarget. After Register owns the service name, one process becomes the bound client
 * through the lifetime interface's Create; its method calls and property accesses are then looked
 * up in tables, checked against a signature and run inside a TCallScope, so a failure the target
 * records becomes an error reply. Once a client is bound the name is given up, and Create calls
 * from other processes go to relays. Timers watch the bus and the idle time; when the client has
 * gone and no relay is left, OnClientGone runs once. Events go as targeted signals to the one
 * advised receiver.
 */
#include "ui/automation/AutomationService.h"

#include "ui/automation/ClientRelay.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QTimer>

#include <dlfcn.h>

#include <exception>
#include <map>

// The interface description is a resource of this static library: the library's
// user must initialise it explicitly.
static void initAutomationResources()
{
    // Kept outside the namespace, as Qt requires of Q_INIT_RESOURCE.
    Q_INIT_RESOURCE(automation);
}

namespace ui {

namespace {

// The bus library stops reading a connection once the messages it has read but
// not yet freed pass a limit (63 MiB by default), and this version of Qt's bus
// module can turn reading back on only from its own thread: one call of some
// 70 MB from any peer would leave the process deaf for good. The limit is raised
// above the largest message the bus protocol allows (128 MiB), so one message can
// never reach it; each is refused or served and freed as it comes.
void AllowLargeMessages(const QDBusConnection& Bus)
{
    using SetLimit = void (*)(void*, long);
    using GetLimit = long (*)(void*);
    // Resolved at run time through dlsym; when either symbol is missing, or Qt gives no underlying
    // connection, the limit stays as it is.
    static const auto set = reinterpret_cast<SetLimit>(dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    static const auto get = reinterpret_cast<GetLimit>(dlsym(RTLD_DEFAULT, "dbus_connection_get_max_received_size"));
    void* connection = Bus.internalPointer();
    if (!set || !get || !connection)
        return;
    // 1 GiB, above the 128 MiB protocol maximum; the limit is only raised, never lowered.
    constexpr long Limit = 1024L * 1024 * 1024;
    if (get(connection) < Limit)
        set(connection, Limit);
}

// str and qstr convert between the bus's strings and the target's std::string through UTF-8.
std::string str(const QVariant& v)
{
    return v.toString().toStdString();
}
QVariant qstr(const std::string& s)
{
    return QString::fromStdString(s);
}

// A member of the main interface: its argument signature and what it does.
struct TMember {
    // The argument signature a call must match exactly, e.g. "sissss" for ConnectTo; CallMember
    // checks it before Run, so Run's fixed indexes always find arguments of the declared types.
    const char* Signature;
    // Returns the reply's arguments; an empty list gives an empty reply.
    std::function<QVariantList(TAutomationTarget&, const QVariantList&)> Run;
};

const std::map<QString, TMember>& members()
{
    using A = const QVariantList&;
    using T = TAutomationTarget&;
    // Built on first use; calls are checked against these signatures, whatever the interface
    // resource advertises.
    static const std::map<QString, TMember> table = {
        {"ConnectTo",
         {"sissss",
          [](T t, A a) {
              t.ConnectTo(str(a[0]), a[1].toInt(), str(a[2]), str(a[3]), str(a[4]), str(a[5]));
              return QVariantList{};
          }}},
        {"Disconnect",
         {"",
          [](T t, A) {
              t.Disconnect();
              return QVariantList{};
          }}},
        {"Abort",
         {"",
          [](T t, A) {
              t.Abort();
              return QVariantList{};
          }}},
        {"RefreshFolder",
         {"",
          [](T t, A) {
              t.RefreshFolder();
              return QVariantList{};
          }}},
        {"CreateFolder",
         {"s",
          [](T t, A a) {
              t.CreateFolder(str(a[0]));
              return QVariantList{};
          }}},
        {"SelectItem",
         {"ib",
          [](T t, A a) {
              t.SelectItem(a[0].toInt(), a[1].toBool());
              return QVariantList{};
          }}},
        {"ItemIsSelected", {"i", [](T t, A a) { return QVariantList{t.ItemIsSelected(a[0].toInt())}; }}},
        {"ItemIsFolder", {"i", [](T t, A a) { return QVariantList{t.ItemIsFolder(a[0].toInt())}; }}},
        {"ItemName", {"i", [](T t, A a) { return QVariantList{qstr(t.ItemName(a[0].toInt()))}; }}},
        {"ItemSize", {"i", [](T t, A a) { return QVariantList{qlonglong(t.ItemSize(a[0].toInt()))}; }}},
        {"ItemDate", {"i", [](T t, A a) { return QVariantList{t.ItemDate(a[0].toInt())}; }}},
        {"DeleteSelectedItems",
         {"b",
          [](T t, A a) {
              t.DeleteSelectedItems(a[0].toBool());
              return QVariantList{};
          }}},
        {"RenameItem",
         {"is",
          [](T t, A a) {
              t.RenameItem(a[0].toInt(), str(a[1]));
              return QVariantList{};
          }}},
        {"Upload",
         {"ss",
          [](T t, A a) {
              t.Upload(str(a[0]), str(a[1]));
              return QVariantList{};
          }}},
        {"Download",
         {"s",
          [](T t, A a) {
              t.Download(str(a[0]));
              return QVariantList{};
          }}},
        {"ItemCount", {"", [](T t, A) { return QVariantList{t.ItemCount()}; }}},
        {"Show",
         {"",
          [](T t, A) {
              t.Show();
              return QVariantList{};
          }}},
        {"Hide",
         {"",
          [](T t, A) {
              t.Hide();
              return QVariantList{};
          }}},
        {"ClearSaveList",
         {"",
          [](T t, A) {
              t.ClearSaveList();
              return QVariantList{};
          }}},
        {"AddToSaveList",
         {"s",
          [](T t, A a) {
              t.AddToSaveList(str(a[0]));
              return QVariantList{};
          }}},
        {"ConnectToURL",
         {"s",
          [](T t, A a) {
              t.ConnectToURL(str(a[0]));
              return QVariantList{};
          }}},
    };
    return table;
}

// The four properties: their type and accessors.
struct TProperty {
    // Set's value must map to this through variantSignature.
    const char* Signature;
    std::function<QVariant(TAutomationTarget&)> Get;
    std::function<void(TAutomationTarget&, const QVariant&)> Set;
};

const std::map<QString, TProperty>& properties()
{
    static const std::map<QString, TProperty> table = {
        {"Mask",
         {"s", [](TAutomationTarget& t) { return qstr(t.GetMask()); },
          [](TAutomationTarget& t, const QVariant& v) { t.SetMask(str(v)); }}},
        {"CurrentFolder",
         {"s", [](TAutomationTarget& t) { return qstr(t.GetCurrentFolder()); },
          [](TAutomationTarget& t, const QVariant& v) { t.SetCurrentFolder(str(v)); }}},
        {"DialogAction",
         {"i", [](TAutomationTarget& t) { return QVariant(t.GetDialogAction()); },
          [](TAutomationTarget& t, const QVariant& v) { t.SetDialogAction(v.toInt()); }}},
        {"SaveAsFileName",
         {"s", [](TAutomationTarget& t) { return qstr(t.GetSaveAsFileName()); },
          [](TAutomationTarget& t, const QVariant& v) { t.SetSaveAsFileName(str(v)); }}},
    };
    return table;
}

// Only the three types the properties use are mapped; any other gives "?", which matches no
// property, so Set refuses it.
QString variantSignature(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return "s";
    case QMetaType::Int:
        return "i";
    case QMetaType::Bool:
        return "b";
    default:
        return "?";
    }
}

} // namespace

// Every call of the client is bracketed for the target: a failure it met without
// throwing becomes the call's error.
class TCallScope {
public:
    // BeginCall on construction and EndCall exactly once: End returns EndCall's failure text, and
    // the destructor calls EndCall only when End did not run, e.g. when Run throws.
    explicit TCallScope(TAutomationTarget& Target) : FTarget(Target) { FTarget.BeginCall(); }
    ~TCallScope()
    {
        if (!FEnded)
            FTarget.EndCall();
    }
    std::string End()
    {
        FEnded = true;
        return FTarget.EndCall();
    }
    // Not copyable, so no copy can end the call a second time.
    TCallScope(const TCallScope&) = delete;
    TCallScope& operator=(const TCallScope&) = delete;

private:
    TAutomationTarget& FTarget;
    bool FEnded = false;
};

TAutomationService::TAutomationService(TAutomationTarget& Target, QDBusConnection Bus, QObject* Parent)
    : QDBusVirtualObject(Parent),
      FTarget(Target),
      FBus(std::move(Bus))
{
    // Ends the service when no client has called Create within the limit; Register starts it and
    // Create stops it.
    FIdle = new QTimer(this);
    FIdle->setSingleShot(true);
    FIdle->setInterval(DefaultIdleLimitMs);
    connect(FIdle, &QTimer::timeout, this, [this] {
        // A client bound meanwhile keeps the service running even if the timer fires.
        if (FClient.isEmpty())
            ClientGone();
    });
}

void TAutomationService::SetIdleLimit(int Ms)
{
    // Restarting an active timer makes the new limit count from now; an inactive one keeps the
    // interval for its next start.
    FIdle->setInterval(Ms);
    if (FIdle->isActive())
        FIdle->start();
}

TAutomationService::~TAutomationService()
{
    FBus.unregisterObject(ObjectPath);
}

// Each failure sets FLastError and returns false before the timers start; what an earlier step
// registered stays registered.
bool TAutomationService::Register()
{
    if (!FBus.isConnected()) {
        FLastError = QStringLiteral("No session bus: ") + FBus.lastError().message();
        return false;
    }
    if (!FBus.registerVirtualObject(ObjectPath, this, QDBusConnection::SingleNode)) {
        FLastError = QStringLiteral("Cannot register the automation object");
        return false;
    }
    if (!FBus.registerService(ServiceName)) {
        FLastError = QStringLiteral("Cannot own the name ") + ServiceName + ": " + FBus.lastError().message();
        return false;
    }
    // Only after the name is owned, when the connection can start receiving client calls.
    AllowLargeMessages(FBus);
    // Nothing reports a lost bus connection: look now and then, and ask the bus
    // something now and then. Without its bus, or when nothing it sends arrives
    // any more, no client can reach this process.
    FBusCheck = new QTimer(this);
    FBusCheck->setInterval(BusCheckMs);
    connect(FBusCheck, &QTimer::timeout, this, [this] { CheckBus(); });
    FBusCheck->start();
    // The idle limit counts from the moment clients can reach the service.
    FIdle->start();
    return true;
}

QString TAutomationService::InterfaceXml()
{
    // Called on every introspection, before the resource path is opened.
    initAutomationResources();
    QFile file(QStringLiteral(":/automation/org.teluran.Ostrand.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString xml = QString::fromUtf8(file.readAll());
    // Only the text from the first "<interface " to the end of the last "</interface>" is kept,
    // dropping any header and node element around it.
    const qsizetype first = xml.indexOf(QStringLiteral("<interface "));
    const qsizetype last = xml.lastIndexOf(QStringLiteral("</interface>"));
    if (first < 0 || last < 0)
        return {};
    // sizeof counts the terminating zero, hence the -1: with first 100 and last 900 the length is
    // 900 + 13 - 1 - 100 = 812, ending just after the closing '>'.
    return xml.mid(first, last + int(sizeof("</interface>")) - 1 - first) + QLatin1Char('\n');
}

QString TAutomationService::introspect(const QString&) const
{
    return InterfaceXml();
}

bool TAutomationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    // Signals and replies are returned unhandled.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString iface = message.interface();
    // Introspection and ping may come from any peer: they are never relayed nor checked against
    // the client.
    const bool anyonesCall = iface == QLatin1String("org.freedesktop.DBus.Introspectable")
                             || iface == QLatin1String("org.freedesktop.DBus.Peer");
    // A relayed client's calls go on to its own process, which answers them.
    if (const auto relay = FRelays.find(message.service()); relay != FRelays.end() && !anyonesCall) {
        relay->second->Forward(message);
        return true;
    }
    // A Create from another process while a client is bound and the service has not ended is
    // relayed, not refused; after FGone it reaches Dispatch and is refused.
    if (!anyonesCall && !FGone && !FClient.isEmpty() && message.service() != FClient
        && iface == QLatin1String(LifetimeInterface) && message.member() == QLatin1String("Create")) {
        RelayNewClient(message);
        return true;
    }
    const QDBusMessage reply = Dispatch(message);
    // An invalid message means the bus library answers, as for introspection.
    if (reply.type() == QDBusMessage::InvalidMessage)
        return false;
    // A call marked as needing no reply gets no success reply, but an error is still sent.
    if (!message.isReplyRequired() && reply.type() != QDBusMessage::ErrorMessage)
        return true;
    QDBusConnection(connection).send(reply);
    return true;
}

QDBusMessage TAutomationService::Dispatch(const QDBusMessage& message)
{
    const QString iface = message.interface();
    if (iface == QLatin1String("org.freedesktop.DBus.Introspectable")
        || iface == QLatin1String("org.freedesktop.DBus.Peer"))
        return QDBusMessage(); // answered by the bus library
    // Once the client has gone, every call but the two answered by the library is refused, a new
    // Create too, since the name was given up.
    if (FGone)
        return message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("The client has gone"));

    if (iface == QLatin1String(LifetimeInterface))
        return Lifetime(message);

    // Everything else is for the bound client only.
    if (FClient.isEmpty())
        return message.createErrorReply(QDBusError::AccessDenied,
                                        QStringLiteral("Call org.teluran.Ostrand.Lifetime.Create first"));
    // message.service() of a received call is the sender's unique name, compared with the one
    // Create recorded.
    if (message.service() != FClient)
        return message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("This process serves another client"));

    if (iface == QLatin1String("org.freedesktop.DBus.Properties"))
        return Properties(message);
    // A call without an interface name is taken as one of the main interface.
    if (iface.isEmpty() || iface == QLatin1String(MainInterface))
        return CallMember(message);
    return message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("No interface ") + iface);
}

QDBusMessage TAutomationService::Lifetime(const QDBusMessage& message)
{
    const QString member = message.member();
    const QString sender = message.service();
    if (member == QLatin1String("Create")) {
        // A repeated Create from the bound client is accepted and returns the same path.
        if (!FClient.isEmpty() && FClient != sender)
            return message.createErrorReply(QDBusError::AccessDenied,
                                            QStringLiteral("This process serves another client"));
        if (FClient.isEmpty()) {
            FClient = sender;
            FIdle->stop();
            // Fires when the client's unique name leaves the bus, e.g. when its process exits.
            FWatcher = new QDBusServiceWatcher(FClient, FBus, QDBusServiceWatcher::WatchForUnregistration, this);
            connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { ClientGone(); });
            // The next client's call starts a process of its own.
            FBus.unregisterService(ServiceName);
            // The client may have gone between its call and the watcher.
            if (FBus.interface() && !FBus.interface()->isServiceRegistered(FClient))
                QTimer::singleShot(0, this, [this] { ClientGone(); });
        }
        return message.createReply(QVariant::fromValue(QDBusObjectPath(ObjectPath)));
    }
    // Advise, Unadvise and Release come only from the bound client.
    if (FClient.isEmpty() || sender != FClient)
        return message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("Call Create first"));
    if (member == QLatin1String("Advise")) {
        // The receiver is always the client itself, so a second Advise is refused with
        // AdviseLimitError.
        if (!FSink.isEmpty())
            return message.createErrorReply(AdviseLimitError, QStringLiteral("An event receiver is connected already"));
        FSink = sender;
        return message.createReply();
    }
    if (member == QLatin1String("Unadvise")) {
        // Unadvise without a prior Advise still succeeds.
        if (FSink == sender)
            FSink.clear();
        return message.createReply();
    }
    if (member == QLatin1String("Release")) {
        // Answer first, then end: the client sees its call succeed.
        QTimer::singleShot(0, this, [this] { ClientGone(); });
        return message.createReply();
    }
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method ") + member);
}

QDBusMessage TAutomationService::CallMember(const QDBusMessage& message)
{
    // Name first, then an exact signature match: RenameItem sent as (s) is refused with
    // "RenameItem takes (is)".
    const auto it = members().find(message.member());
    if (it == members().end())
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method ") + message.member());
    if (message.signature() != QLatin1String(it->second.Signature))
        return message.createErrorReply(QDBusError::InvalidSignature,
                                        QStringLiteral("%1 takes (%2)").arg(message.member(), it->second.Signature));
    // An exception from the target becomes an UnexpectedError reply instead of leaving the
    // handler; while unwinding, the scope still calls EndCall unless End ran.
    try {
        TCallScope scope(FTarget);
        const QVariantList results = it->second.Run(FTarget, message.arguments());
        // A failure the target recorded without throwing wins: the results are dropped.
        if (const std::string failure = scope.End(); !failure.empty())
            return message.createErrorReply(UnexpectedError, QString::fromStdString(failure));
        return message.createReply(results);
    } catch (const std::exception& e) {
        return message.createErrorReply(UnexpectedError, QString::fromStdString(e.what()));
    } catch (...) {
        return message.createErrorReply(UnexpectedError, QStringLiteral("Unexpected failure"));
    }
}

QDBusMessage TAutomationService::Properties(const QDBusMessage& message)
{
    const QVariantList a = message.arguments();
    const QString member = message.member();
    try {
        // GetAll ignores its interface argument and reads all four properties; one getter that
        // throws fails the whole reply.
        if (member == QLatin1String("GetAll")) {
            QVariantMap all;
            for (const auto& [name, p] : properties())
                all.insert(name, p.Get(FTarget));
            return message.createReply(QVariant::fromValue(all));
        }
        // Get and Set carry the interface name first and the property name second; only the main
        // interface has properties.
        if (a.size() < 2 || a[0].toString() != QLatin1String(MainInterface))
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property"));
        const auto it = properties().find(a[1].toString());
        if (it == properties().end())
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("No such property"));
        // Wrapped in QDBusVariant so the reply carries the bus's variant type.
        if (member == QLatin1String("Get"))
            return message.createReply(QVariant::fromValue(QDBusVariant(it->second.Get(FTarget))));
        // Set with a wrong argument count falls through to the unknown-method error at the end.
        if (member == QLatin1String("Set") && a.size() == 3) {
            // The variant's inner value is what is type-checked: DialogAction set to the string
            // "1" is refused though it would convert to an int.
            const QVariant value = a[2].value<QDBusVariant>().variant();
            if (variantSignature(value) != QLatin1String(it->second.Signature))
                return message.createErrorReply(
                    QDBusError::InvalidSignature,
                    QStringLiteral("%1 is of type %2").arg(it->first, it->second.Signature));
            // Only Set is bracketed; Get and GetAll read without BeginCall.
            TCallScope scope(FTarget);
            it->second.Set(FTarget, value);
            if (const std::string failure = scope.End(); !failure.empty())
                return message.createErrorReply(UnexpectedError, QString::fromStdString(failure));
            return message.createReply();
        }
    } catch (const std::exception& e) {
        return message.createErrorReply(UnexpectedError, QString::fromStdString(e.what()));
    } catch (...) {
        return message.createErrorReply(UnexpectedError, QStringLiteral("Unexpected failure"));
    }
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No method ") + member);
}

void TAutomationService::CheckBus()
{
    if (!FBus.isConnected()) {
        // ClientGone then ends the service even when no client was ever bound.
        FRelays.clear(); // their processes lose this one with the bus
        ClientGone();
        return;
    }
    // At most one GetId probe is in flight; while one waits, later ticks skip.
    if (FBusAsked)
        return;
    FBusAsked = true;
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    // The call fails if no answer comes within BusAnswerMs.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(ask, BusAnswerMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        FBusAsked = false;
        // An error reply of any other kind still shows the bus delivers messages, so only these
        // three end the service.
        const QDBusError::ErrorType error = w->error().type();
        if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::Disconnected) {
            qWarning("The session bus does not answer any more: the automation service ends");
            FRelays.clear();
            ClientGone();
        }
    });
}

void TAutomationService::ClientGone()
{
    // Runs once, though the idle timer, the watcher, Release, the check in Create and CheckBus may
    // each call it.
    if (FGone)
        return;
    FGone = true;
    FSink.clear();
    FIdle->stop();
    EndWhenNobodyIsLeft();
}

void TAutomationService::EndWhenNobodyIsLeft()
{
    // A relayed client's process is bound to this one and would end with it.
    if (FEnded || !FGone || !FRelays.empty())
        return;
    // FEnded limits OnClientGone to one call, though ClientGone and every relay's end come here.
    FEnded = true;
    if (FBusCheck)
        FBusCheck->stop();
    // With OnClientGone unset, only the bus check stops.
    if (OnClientGone)
        OnClientGone();
}

void TAutomationService::RelayNewClient(const QDBusMessage& Create)
{
    const QString client = Create.service();
    // Owned by this object as its Qt parent and listed in FRelays by the client's unique name; a
    // second Create from that client goes to the existing relay and never reaches here.
    auto* relay = new TClientRelay(FBus, client, this);
    FRelays[client] = relay;
    relay->OnEnded = [this, client] { RelayEnded(client); };
    // The callback is set before Start, so a relay that ends during Start is still removed.
    relay->Start(Create);
}

void TAutomationService::RelayEnded(const QString& Client)
{
    const auto it = FRelays.find(Client);
    if (it == FRelays.end())
        return;
    it->second->deleteLater(); // it is on the stack of its own signal
    FRelays.erase(it);
    // The last relay's end may now end the service, if the client has gone.
    EndWhenNobodyIsLeft();
}

void TAutomationService::Fire(const char* Name, const QVariantList& Arguments)
{
    // With no receiver advised, or the client gone, the event is dropped.
    if (FSink.isEmpty() || FGone)
        return;
    // A targeted signal is delivered to that one receiver only, not to every listener on the bus.
    QDBusMessage signal =
        QDBusMessage::createTargetedSignal(FSink, ObjectPath, EventsInterface, QString::fromLatin1(Name));
    signal.setArguments(Arguments);
    FBus.send(signal);
}

void TAutomationService::FireOnConnected()
{
    Fire("OnConnected");
}
void TAutomationService::FireOnDisconnected()
{
    Fire("OnDisconnected");
}
void TAutomationService::FireOnLoggedIn()
{
    Fire("OnLoggedIn");
}
void TAutomationService::FireOnLog(const std::string& LogString)
{
    Fire("OnLog", {qstr(LogString)});
}
void TAutomationService::FireOnCantLogin()
{
    Fire("OnCantLogin");
}
void TAutomationService::FireOnItemCompleted(const std::string& LocalFileName, bool Successful)
{
    // The file name first, then Successful as the bus's boolean.
    Fire("OnItemCompleted", {qstr(LocalFileName), Successful});
}
void TAutomationService::FireOnAllItemsCompleted()
{
    Fire("OnAllItemsCompleted");
}
void TAutomationService::FireOnProgress(const std::string& LocalFileName, uint64_t FileBytesDone,
                                        uint64_t FileBytesTotal, uint64_t AllFilesDone, uint64_t AllFilesTotal,
                                        uint64_t AllBytesDone, uint64_t AllBytesTotal)
{
    // Counts go as unsigned 64-bit values, in the order of the parameters.
    Fire("OnProgress",
         {qstr(LocalFileName), qulonglong(FileBytesDone), qulonglong(FileBytesTotal), qulonglong(AllFilesDone),
          qulonglong(AllFilesTotal), qulonglong(AllBytesDone), qulonglong(AllBytesTotal)});
}
void TAutomationService::FireOnCancel()
{
    Fire("OnCancel");
}
void TAutomationService::FireOnAccept()
{
    Fire("OnAccept");
}

} // namespace ui
