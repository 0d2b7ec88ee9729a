#pragma once
// What the transfer windows need from the main window, as plain callbacks: every
// one may stay empty (tests fill only those they watch). The main window fills
// them once, when it makes the windows.
#include "engine/core/FTPEvents.h"
#include "ui/model/PaneState.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class TTransferItems;
}

namespace ui {

// States reported to the main window's state handler: usNone, and the panes'
// codes usFileDone and usAllTransfersDone.
constexpr int usNone = 0;

struct TTransferWindowsHost {
    // Settings read when they matter.
    std::function<bool()> PreserveTimeStamp;
    std::function<bool()> PinTransferWindow;
    // The log file the log lists' Save writes to (option LogFile).
    std::function<std::string()> LogFile;

    // A line for the current host pane's log (the manager's Log page).
    std::function<void(const std::string& Text, engine::TLogType Type)> HostViewLog;
    // The main window's state handler: usNone with the current host pane,
    // usFileDone, or usAllTransfersDone. Failed: the item failed (usFileDone), or
    // an item of the queue's run failed (usAllTransfersDone); the error has its
    // own sound then, not the one of a finished file or run.
    std::function<void(int State, bool Failed)> UpdateState;
    // Status panel 0 of the main window.
    std::function<void(const std::string& Text)> ShowStatus;
    // What the taskbar shows for the program while the progress window is hidden.
    std::function<void(const std::string& Title)> SetApplicationTitle;
    // The main window's activity animation.
    std::function<void(bool Running)> SetActivity;
    // Menu items "Disconnect transfer" and "Show transfer window".
    std::function<void(bool Enabled)> EnableDisconnectTransfer;
    std::function<void(bool Enabled)> EnableShowTransferInfo;
    // The available area of the main window's screen: the progress window opens
    // centred on it (empty: the primary screen's).
    std::function<QRect()> ScreenArea;
    // The main window's Show Transfer Window command.
    std::function<void()> ShowTransferWindow;
    // A queue finished: delivered once no item of it runs any more.
    std::function<void(engine::TTransferItems* Queue)> TransfersDone;

    // Automation events.
    std::function<void(const std::string& LocalPath, std::int64_t BytesCopied, std::int64_t Size, int CompletedCount,
                       int ItemCount, std::int64_t BytesDone, std::int64_t BytesTotal)>
        OnProgress;
    std::function<void(const std::string& LocalPath, bool Done)> OnItemCompleted;
    std::function<void()> OnAllItemsCompleted;
};

} // namespace ui
