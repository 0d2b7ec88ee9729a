#pragma once
// A session bus of the test process's own: a dbus-daemon started for it, its
// address in DBUS_SESSION_BUS_ADDRESS, stopped with the object. Create it before
// the first bus connection is made.
#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

namespace testsupport {

class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        process_.start(daemon,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(30000))
            return;
        while (!process_.canReadLine() && process_.waitForReadyRead(30000)) {
        }
        address_ = process_.readLine().trimmed();
        if (!address_.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address_);
    }
    ~PrivateSessionBus()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool Running() const { return !address_.isEmpty(); }
    const QByteArray& Address() const { return address_; }

private:
    QProcess process_;
    QByteArray address_;
};

} // namespace testsupport
