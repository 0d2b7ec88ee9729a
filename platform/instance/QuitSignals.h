#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, the end of the session's
// terminal) reach the user-interface thread as an ordinary event: the handler
// only writes a byte to a pipe, and a notifier on the pipe calls OnQuitRequested
// from the event loop, where closing windows and saving settings is safe.
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

class TQuitSignals : public QObject {
    Q_OBJECT
public:
    explicit TQuitSignals(QObject* Parent = nullptr);
    ~TQuitSignals() override; // restores the previous dispositions

    // Called on the user-interface thread with the signal's number.
    std::function<void(int Signal)> OnQuitRequested;

private:
    void ReadPipe();
    QSocketNotifier* FNotifier = nullptr;
};

} // namespace platform
