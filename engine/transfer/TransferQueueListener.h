#pragma once
// Who hears a transfer queue's events: what its items do (added, starting, their
// progress, finished) and what their connections say (connected, gone, log lines,
// errors). One listener per queue (TTransferItems::SetListener); the transfer
// progress window is the program's, and keeps the manager's lists in step.
//
// Every call is on the user-interface thread, from inside the queue's own work: a
// listener may free the queue or its items there (the queue checks afterwards that
// they still live). A listener that goes before the queues it listens to takes
// itself off each of them first (TTransferItems::RemoveListener).
#include "engine/core/FTPTypes.h"

#include <cstdint>
#include <string>

namespace engine {

class TFTPComponent;
class TTransferItem;
class TTransferItems;

class ITransferQueueListener {
public:
    // ---- the queue's connections ----
    // Connection connected, or went (closed, or lost), for an item of Queue.
    virtual void TransferStarted(TTransferItems* /*Queue*/, TFTPComponent* /*Connection*/) {}
    virtual void TransferStopped(TTransferItems* /*Queue*/, TFTPComponent* /*Connection*/) {}
    // An error the connection met. True when the listener showed it; otherwise it
    // goes into the queue's log as an error line.
    virtual bool ThreadError(TTransferItems* /*Queue*/, TFTPComponent* /*Connection*/, int32_t /*Code*/,
                             const std::string& /*Text*/)
    {
        return false;
    }
    // A line of the protocol log, after it went into the queue's LogLines.
    virtual void LogLine(TTransferItems* /*Queue*/, TFTPComponent* /*Connection*/, const std::string& /*Text*/,
                         TLogType /*Type*/)
    {}

    // ---- its items ----
    virtual void ItemAdded(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}
    virtual void ItemStateChanged(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}
    // Item is the one the queue runs now (also one whose commands were queued ahead).
    virtual void ItemStarting(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}
    // Item ended (done, failed or cancelled; its State says which).
    virtual void ItemFinished(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}
    virtual void ItemProgress(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}
    // The server stated another size for a running download (Item->Size is the new one).
    virtual void ItemSizeChanged(TTransferItems* /*Queue*/, TTransferItem* /*Item*/) {}

protected:
    ~ITransferQueueListener() = default;
};

} // namespace engine
