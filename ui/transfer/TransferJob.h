#pragma once
// One upload or download of a pane's selection, from the command to the queue.
//
// States: Building (the selection is walked: local and server folders entered,
// each file planned, asked about through the decider and made an item for the
// host pane's queue, which may start items meanwhile), then Ended (the batch is
// built, the host pane back in the folder it showed and its queue started), or
// Abandoned (the host pane went during a prompt or a wait: the job does nothing
// more). When the other pane goes, the walk stops there and the job ends with
// what it has queued.
//
// A job lives on its caller's stack for one command; the host pane's entry points
// (upload, download, drops, Send To, automation, the command line) start it.
#include "ui/transfer/TransferDecision.h"
#include "ui/transfer/TransferJobPanes.h"

#include <QPointer>

#include <set>
#include <string>
#include <vector>

namespace ui {

class TTransferJob {
public:
    // No server folder is walked deeper than this below the one the download began in.
    static constexpr int MaxWalkDepth = 64;

    enum class TState { Building, Ended, Abandoned };

    // Decider: the questions of this one command (its "to All" answers last as long).
    TTransferJob(ITransferJobHost& Host, TTransferDecider& Decider);

    // Uploads Source's selection into the host pane's shown folder.
    void Upload(ITransferJobPane& Source);
    // Downloads Selection (of the host pane's shown folder) into Folder; Dest is the
    // pane told of the files that arrive, or none.
    void Download(ITransferJobPane* Dest, const std::string& Folder, const TPaneSelection& Selection);

    // Whether a folder of Source's selection is one the host pane shows already
    // (its files are then listed before they are sent).
    static bool SelectionMeetsServerFolder(ITransferJobPane& HostPane, ITransferJobPane& Source);
    // The steps the pane's entry points reach on their own.
    void QueueUploadFolder(ITransferJobPane& Source, const std::string& Target);
    void QueueDownloadFolder(ITransferJobPane* Dest, const std::string& Target, const TPaneSelection& Selection);

    TState State() const { return FState; }

private:
    struct TFolderWalk {
        int Depth = 0;                 // folders below the one the walk began in
        std::set<std::string> Visited; // pane-form folders walked so far
    };
    // Whether the host pane and, when Needed, the pane Other still live; when the
    // host pane went, the job is abandoned and does nothing more.
    bool Lives(const QPointer<QObject>& Other = {}, bool Needed = false);
    void QueueUploadFiles(ITransferJobPane& Source, const TPaneSelection& Selection, const std::string& Target);
    void QueueDownloadItems(ITransferJobPane* Dest, const std::string& Target, const TPaneSelection& Selection,
                            TFolderWalk& Walk);
    void QueueDownloadFiles(ITransferJobPane* Dest, const std::string& Target, const TPaneSelection& Selection);

    ITransferJobHost& FHost;
    ITransferJobPane& FHostPane;
    QPointer<QObject> FHostObject;
    TTransferDecider& FDecider;
    TState FState = TState::Building;
};

// Logs (LogPrefix + Reason) why Name is left out of a download and tells Host's listeners.
void ReportLeftOutOfDownload(ITransferJobHost& Host, const std::string& Name, const std::string& Reason,
                             const std::string& LogPrefix);

// Why a listed name is no file a download can fetch: no command could name it.
extern const char* const UnsendableNameReason;
// Tells Host's listeners of each name the listing of Folder left out (the
// connection's log said so when it listed the folder).
void TellNamesLeftOutOfListing(ITransferJobHost& Host, const std::string& Folder,
                               const std::vector<std::string>& Names);

} // namespace ui
