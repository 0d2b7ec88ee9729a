#pragma once
// What a transfer job needs of the panes it moves files between. The panes
// implement these; the job holds no widget. Every call may run the event loop
// (a listing waited for, a prompt), after which the job checks through
// JobObject() that the pane still lives.
#include "engine/core/FTPTypes.h"
#include "engine/transfer/TransferLinks.h"
#include "ui/model/Options.h"
#include "ui/model/PaneSelection.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/transfer/TransferPlanning.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace ui {

class THostConnection;

// A pane files are taken from or go to (a local pane, or a host pane's list).
class ITransferJobPane {
public:
    virtual ~ITransferJobPane() = default;
    // The object whose going means the pane went.
    virtual QObject* JobObject() = 0;
    // Told of each file that arrives, when the pane is a download's destination.
    virtual engine::TTransferDestView* JobDestView() = 0;
    virtual const TOptions& Options() const = 0;
    virtual std::string GetFolder() = 0;
    virtual char Seperator() const = 0;
    virtual TPaneSelection TakeSelection() const = 0;
    virtual bool StillListed(const TPaneItemId& Id) const = 0;
    virtual bool ChangeFolder(const std::string& Path) = 0;
    virtual bool ChangeFolderAndWait(const std::string& Path) = 0;
    virtual void SelectAll() = 0;
    // The shown rows (0 .. RowCount() - 1).
    virtual int RowCount() const = 0;
    virtual std::string GetItemName(int Item) const = 0;
    virtual bool IsFolder(int Item) const = 0;
    virtual int64_t GetItemSize(int Item) const = 0;
    virtual double GetItemDate(int Item) const = 0;
};

// The host pane a job runs for: its connection, its log, and its side of sharing
// the connection with its queue.
class ITransferJobHost {
public:
    virtual ~ITransferJobHost() = default;
    virtual ITransferJobPane& JobPane() = 0;
    virtual THostConnection& Connection() const = 0;
    virtual std::string RemoteFolderPath(const std::string& Folder) const = 0;
    virtual void AddLog(const std::string& Message, engine::TLogType Type) = 0;
    // The newest error line of the log (a server's refusal, say); empty when none.
    virtual std::string LastErrorLine() const = 0;
    // Something the download was asked for is left out (the log says so already).
    virtual void TellDownloadLeftOut(const std::string& Name, const std::string& Reason) = 0;
    // The names the listing of the folder the pane shows gave and left out, since no
    // command could carry them (engine::TRemoteListing::LeftOutNames).
    virtual std::vector<std::string> ShownListingLeftOutNames() const = 0;
    // Errors and aborts the connection reported so far.
    virtual unsigned FailureCount() const = 0;
    // The pane's state report (ui/model/PaneState.h) with its selection's size.
    virtual void ReportJobState(int State) = 0;
    // Lets events, timers and input run during a long walk.
    virtual void Pump() = 0;
    // An upload sends the files of the source's shown folder only (automation).
    virtual bool UploadsShownFilesOnly() const = 0;

    // Sharing the connection with the pane's queue.
    virtual void BeginBuilding(bool WalkSharesConnection) = 0;
    virtual void EndBuilding() = 0;
    virtual bool ListForWalk(const std::string& Path) = 0;
    virtual bool AddToQueue(std::unique_ptr<engine::TTransferItem> Item) = 0;
    virtual void StartQueue() = 0;
    virtual bool ConnectionFreeForActions() const = 0;
    virtual void TakeConnectionForActions(TTransferReason Reason) = 0;
    virtual void GiveConnectionBackFromActions() = 0;
    virtual TTransferBatch TransferBatch(uint8_t Direction, const std::string& DestFolder,
                                         engine::TTransferDestView* SourceView,
                                         engine::TTransferDestView* DestView) = 0;
};

} // namespace ui
