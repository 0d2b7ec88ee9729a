#pragma once
// A second client that reached this process. Two clients that start at the same
// moment are both handed the one process the bus starts for the first; the second
// to call Lifetime.Create still gets a process of its own: this relay has the bus
// start one, binds it, and from then on passes the client's calls on to it and its
// answers and events back. The client sees no difference: it keeps calling the
// name it was given.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QDBusServiceWatcher;

namespace ui {

class TClientRelay : public QObject {
    Q_OBJECT
public:
    TClientRelay(QDBusConnection Bus, QString Client, QObject* Parent = nullptr);
    ~TClientRelay() override;

    // The client's Lifetime.Create: answered once its own process has bound this relay.
    void Start(const QDBusMessage& Create);
    // Any later call of the client: passed on, and its answer passed back.
    void Forward(const QDBusMessage& Call);

    // The client has gone (its own process is told to end then): the relay may be freed.
    std::function<void()> OnEnded;

    QString Client() const { return FClient; }
    QString Server() const { return FServer; }

private slots:
    void RelaySignal(const QDBusMessage& Signal);

private:
    void Activated();
    void Bound();
    void Fail(const QString& Why);
    void Send(const QDBusMessage& Call);

    QDBusConnection FBus;
    QString FClient;
    QString FServer; // the unique name of the client's own process, once bound
    QDBusMessage FCreate;
    QList<QDBusMessage> FWaiting; // calls that came before the process was bound
    bool FReady = false;
    QString FFailure; // why calls cannot be passed on; empty while they can
    QDBusServiceWatcher* FClientWatch = nullptr;
    QDBusServiceWatcher* FServerWatch = nullptr;
};

} // namespace ui
