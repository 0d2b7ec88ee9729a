#pragma once
// The run the command line starts: the host pane it connected, the files "-s"
// sends once that pane has listed the folder they go to, and, with "-x" (nobody
// at the screen), the watch that closes the window once the run's work is over
// and the report of what it did not do. The main window owns one and tells it
// what it needs to know (the panes' states, the log's error lines, the queues
// that go); the run reaches the window only through IUnattendedRunWindow.
#include "engine/core/LoginRecord.h"
#include "ui/model/CommandLineRun.h"
#include "ui/model/CommandLineSwitches.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace engine {
class TTransferItems;
}

namespace ui {

struct TOptions;
class THostView;

// What a run needs of the window it runs in.
class IUnattendedRunWindow {
public:
    virtual ~IUnattendedRunWindow() = default;
    // The current host pane, if any.
    virtual THostView* CurrentHostPane() const = 0;
    virtual const TOptions& RunSettings() const = 0;
    // The parent of a question about a file to send that is on the server already.
    virtual QWidget* QuestionParent() = 0;
    virtual void ShowRunTransfers() = 0;
    // Closes as a "Yes" to the quit question would; the run's end.
    virtual void CloseAtRunEnd() = 0;
};

class TUnattendedRun : public QObject {
    Q_OBJECT
public:
    explicit TUnattendedRun(IUnattendedRunWindow& Window, QObject* Parent = nullptr);
    ~TUnattendedRun() override;

    // "-x": the window closes once the command line's work is over.
    bool ExitWhenDone() const { return FExitWhenDone; }
    void SetExitWhenDone(bool On) { FExitWhenDone = On; }

    // The pane the command line connected; Uploads ("-s") go once it has listed
    // the folder they go to, with Login.
    void PaneStarted(THostView* Pane, std::vector<TPlannedUpload> Uploads, const engine::TLoginRecord& Login);
    // "-x": starts watching the run, once the command line has been acted on.
    // Without a host on the command line, a connection the site manager started is the run's.
    void StartWatch();

    // What the window hears, told on: a pane's state (after the window's own
    // handling of it) and a line of the log list.
    void HostStateReported(QObject* Sender, int State);
    void LogLineAdded(const QString& Line, int LogType);

    // Something the run was asked to do and could not (a named file it could not
    // read, say); it counts as a failed transfer and is reported at the end.
    void NoteFailure(const std::string& Name, const std::string& Reason);
    // A queue ended with a failed or cancelled item.
    void NoteTransferFailed() { FTransferFailed = true; }
    bool AnyTransferFailed() const { return FTransferFailed; }
    // "-x": why a host pane could not log in, for the report.
    void NoteLogInFailure(const std::string& Host, const std::string& Reason);
    // "-x": a signal ends the run; what it left undone says so.
    void NoteStoppedBySignal(int Signal);
    // "-x": a queue is freed before the run's end; the report counts its items.
    void TallyQueue(engine::TTransferItems& Queue);
    // "-x": the lines for standard error at the end of the run (none when all went well).
    std::vector<std::string> Report() const;

    // The run ended with its work done and its connections idle: they log out once
    // the window has closed, without the quit question.
    bool LogsOutAfterClose() const { return FLogOutAfterClose; }
    // Those connections log out, and this returns once all have (the engine's reply
    // timeout bounds a server that never answers). Does nothing otherwise.
    void LogOutAfterClose();

private:
    // ---- the end of a "-x" run (UnattendedRun.cpp)
    void Check();
    void PostCheck();
    // ---- the files "-s" sends (UnattendedRunUploads.cpp)
    void QueueUploads();
    bool UploadsWaiting() const;
    void AddWaitingUploads(std::vector<TRunItemOutcome>& Outcomes) const;

    IUnattendedRunWindow& FWindow;
    bool FExitWhenDone = false;
    bool FWatching = false;
    bool FCheckPosted = false; // a look at the run waits for the event loop
    QTimer* FWatch = nullptr;
    QPointer<THostView> FPane;
    bool FPaneStarted = false, FPaneLoggedIn = false, FPaneFailed = false;
    bool FTransferFailed = false;
    bool FLogOutAfterClose = false;
    std::vector<TRunFailure> FFailures;
    // What the queues freed before the run's end held.
    std::vector<TRunItemOutcome> FTally;
    std::map<std::string, std::string> FLogInFailures; // host: why its pane could not log in
    std::string FStopReason;                           // why the run ended before its work did (a signal), else empty
    std::string FLastError;                            // the last error line the log list showed during the run
    // "-s": the files to send, until the pane has listed the folder they go to.
    std::vector<TPlannedUpload> FUploads;
    engine::TLoginRecord FUploadLogin;
    bool FUploadsPlanned = false; // their decision runs (a question may be open)
    int FUploadLooksPosted = 0;   // looks at the pane's listing for them wait for the event loop
};

} // namespace ui
