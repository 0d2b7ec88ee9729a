/*
 * Serves a second client by having the bus start another process, binding it, and then standing
 * between the two. Start asks the bus for StartServiceByName, Activated looks up the name's unique
 * owner, subscribes to its ten event signals and calls its Create, and Bound answers the client's
 * own Create. Each step runs in the answer to the one before. Calls that arrive earlier wait in
 * FWaiting and leave in their order once bound. FFailure, once set by Fail or by either name
 * watcher, makes later calls fail with its text and stops the events.
 */
#include "ui/automation/ClientRelay.h"

#include "ui/automation/AutomationService.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>

namespace ui {

namespace {

// No time-out of the relay's own: the client's call has its own, and members that
// show a dialog hold their answer for as long as the dialog stays open.
constexpr int NoTimeOut = 0x7fffffff;

const char* const EventNames[] = {"OnConnected",     "OnDisconnected",      "OnLoggedIn", "OnLog",    "OnCantLogin",
                                  "OnItemCompleted", "OnAllItemsCompleted", "OnProgress", "OnCancel", "OnAccept"};

// Builds a call to the bus daemon itself; the caller sends it and reads the answer.
QDBusMessage BusCall(const QString& Member, const QVariantList& Arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), Member);
    call.setArguments(Arguments);
    return call;
}

} // namespace

TClientRelay::TClientRelay(QDBusConnection Bus, QString Client, QObject* Parent)
    : QObject(Parent),
      FBus(std::move(Bus)),
      FClient(std::move(Client))
{
    // Watches the client's unique name, which the bus drops when the client's connection closes.
    FClientWatch = new QDBusServiceWatcher(FClient, FBus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(FClientWatch, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // Its process ends with it; nothing more will come from or go to the client.
        if (!FServer.isEmpty() && FFailure.isEmpty()) {
            QDBusMessage release =
                QDBusMessage::createMethodCall(FServer, TAutomationService::ObjectPath,
                                               TAutomationService::LifetimeInterface, QStringLiteral("Release"));
            FBus.send(release);
        }
        // Set before OnEnded runs, so any call or signal that still arrives is dropped rather than
        // passed on.
        FFailure = QStringLiteral("The client has gone");
        if (OnEnded)
            OnEnded();
    });
}

TClientRelay::~TClientRelay() = default;

void TClientRelay::Start(const QDBusMessage& Create)
{
    // Kept so that Bound or Fail can answer the client's Create later, after several round trips
    // to the bus.
    FCreate = Create;
    // This process gave up the well-known name when its first client bound it: the
    // bus starts a new one for the name (or names one it is starting already).
    auto* watcher =
        new QDBusPendingCallWatcher(FBus.asyncCall(BusCall(QStringLiteral("StartServiceByName"),
                                                           {QString::fromLatin1(TAutomationService::ServiceName), 0u}),
                                                   NoTimeOut),
                                    this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // The watcher belongs to this relay; deleteLater frees it once this handler has returned.
        w->deleteLater();
        if (w->isError())
            return Fail(QStringLiteral("Cannot start a process for this client: ") + w->error().message());
        Activated();
    });
}

void TClientRelay::Activated()
{
    auto* watcher = new QDBusPendingCallWatcher(
        FBus.asyncCall(BusCall(QStringLiteral("GetNameOwner"), {QString::fromLatin1(TAutomationService::ServiceName)})),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return Fail(QStringLiteral("Cannot reach the process started for this client: ") + w->error().message());
        // FServer is known from here on, but FReady stays false until the process accepts Create.
        // Until then Forward still queues.
        FServer = reply.arguments().first().toString();
        // Its events come to this relay, which passes them on to the client.
        for (const char* name : EventNames)
            FBus.connect(FServer, TAutomationService::ObjectPath, TAutomationService::EventsInterface,
                         QString::fromLatin1(name), this, SLOT(RelaySignal(QDBusMessage)));
        FServerWatch = new QDBusServiceWatcher(FServer, FBus, QDBusServiceWatcher::WatchForUnregistration, this);
        connect(FServerWatch, &QDBusServiceWatcher::serviceUnregistered, this,
                [this] { FFailure = QStringLiteral("The process serving this client has ended"); });
        QDBusMessage create = QDBusMessage::createMethodCall(
            FServer, TAutomationService::ObjectPath, TAutomationService::LifetimeInterface, QStringLiteral("Create"));
        // The relay's own Create makes this process the bound client of the new process. The calls
        // it passes on later come from this connection too.
        auto* bind = new QDBusPendingCallWatcher(FBus.asyncCall(create, NoTimeOut), this);
        connect(bind, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* b) {
            b->deleteLater();
            if (b->isError())
                return Fail(QStringLiteral("The process started for this client refused it: ") + b->error().message());
            Bound();
        });
    });
}

void TClientRelay::Bound()
{
    FReady = true;
    // The client's Create is answered only now. Its calls that came in the meantime were held, and
    // go out next.
    FBus.send(FCreate.createReply(QVariant::fromValue(QDBusObjectPath(TAutomationService::ObjectPath))));
    // FWaiting is emptied before sending, and the calls leave in the order they came.
    const QList<QDBusMessage> waiting = std::exchange(FWaiting, {});
    for (const QDBusMessage& call : waiting)
        Send(call);
}

void TClientRelay::Fail(const QString& Why)
{
    FFailure = Why;
    // Fail answers the Create and every waiting call with the same text. FFailure makes Forward
    // answer the later calls the same way.
    FBus.send(FCreate.createErrorReply(TAutomationService::UnexpectedError, Why));
    const QList<QDBusMessage> waiting = std::exchange(FWaiting, {});
    for (const QDBusMessage& call : waiting)
        FBus.send(call.createErrorReply(TAutomationService::UnexpectedError, Why));
}

void TClientRelay::Forward(const QDBusMessage& Call)
{
    if (!FFailure.isEmpty()) {
        // A call that wants no answer is dropped without a word once the relay has failed.
        if (Call.isReplyRequired())
            FBus.send(Call.createErrorReply(TAutomationService::UnexpectedError, FFailure));
        return;
    }
    if (!FReady) {
        FWaiting.append(Call);
        return;
    }
    Send(Call);
}

void TClientRelay::Send(const QDBusMessage& Call)
{
    // The call is rebuilt towards the client's own process with the same path, interface, member
    // and arguments. Only its destination and sender change.
    QDBusMessage out = QDBusMessage::createMethodCall(FServer, Call.path(), Call.interface(), Call.member());
    out.setArguments(Call.arguments());
    if (!Call.isReplyRequired()) {
        // The call is sent without waiting for an answer, and the bus is asked not to start any
        // service for it.
        out.setAutoStartService(false);
        FBus.send(out);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(out, NoTimeOut), this);
    // The client's call is captured by value, so the answer can still be addressed to the client
    // after Send has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, Call](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // The process's error name and text pass through unchanged, so the client sees the same
        // error it would get from a process of its own.
        if (reply.type() == QDBusMessage::ErrorMessage)
            FBus.send(Call.createErrorReply(reply.errorName(), reply.errorMessage()));
        else
            FBus.send(Call.createReply(reply.arguments()));
    });
}

void TClientRelay::RelaySignal(const QDBusMessage& Signal)
{
    // Only signals of the bound process are passed on, and none of them after a failure.
    if (Signal.service() != FServer || !FFailure.isEmpty())
        return;
    // Addressed to the client alone, with the service's path and events interface, so the client
    // meets them as if this process had sent them.
    QDBusMessage event = QDBusMessage::createTargetedSignal(FClient, TAutomationService::ObjectPath,
                                                            TAutomationService::EventsInterface, Signal.member());
    event.setArguments(Signal.arguments());
    FBus.send(event);
}

} // namespace ui
