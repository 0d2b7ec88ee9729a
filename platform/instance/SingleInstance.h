#pragma once
// One stand-alone copy of a program per user and desktop session.
//
// The first stand-alone copy holds an exclusive lock on a file in the user's
// runtime folder for as long as it lives, and listens on a local socket beside it.
// A later stand-alone copy finds the lock taken, asks the holder over the socket
// to come to the front, and ends. The kernel drops the lock when its holder dies,
// so a crashed copy never blocks a new one; a copy started by the automation bus
// never takes the lock, so it never blocks one either.
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace platform {

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    enum class TClaim {
        Primary,        // this copy holds the lock and listens for activation requests
        AnotherRunning, // a live stand-alone copy holds the lock
        Skipped,        // no runtime folder or no lock could be had: run without the check
    };

    // Name: the program file's name; it names the lock file and the socket.
    // RuntimeDir: empty means $XDG_RUNTIME_DIR (or Qt's runtime location).
    explicit TSingleInstance(QString Name, QString RuntimeDir = {}, QObject* Parent = nullptr);
    ~TSingleInstance() override;

    TClaim Claim();

    // Asks the holder of the lock to come to the front. True when it answered
    // within the time limit.
    bool ActivateRunningCopy(int TimeoutMs = 2000) const;

    // Called on the holder's thread when another copy asked it to come forward.
    std::function<void()> OnActivationRequested;

    QString LockPath() const;
    QString SocketPath() const;

private:
    struct TClient;
    bool Listen();
    void AcceptRequests();
    void ReadRequest(int Fd);
    void DropClient(int Fd);

    QString FName;
    QString FRuntimeDir;
    int FLockFd = -1;
    // The listening socket: a plain local socket, so the program does not load a
    // network library at every start for it.
    int FServerFd = -1;
    QSocketNotifier* FServerNotifier = nullptr;
    std::map<int, std::unique_ptr<TClient>> FClients;
};

} // namespace platform
