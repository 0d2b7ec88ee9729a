#pragma once
// The command kinds, log-line kinds and event codes of a connection.
#include <cstdint>

namespace engine {

enum class TFTPCommand : uint8_t {
    None = 0,
    FirewallLogin = 1,
    Login = 2,
    Logout = 3,
    GetCurrentFolder = 4,
    SetCurrentFolder = 5,
    List = 6,
    Download = 7,
    Upload = 8, // never queued; runs like ResumeUpload
    ResumeDownload = 9,
    ResumeUpload = 10,
    Delete = 11,
    Rename = 12,
    CreateFolder = 13,
    RemoveFolder = 14,
    NoOp = 15,
    SetType = 16,
    ChangeAttributes = 17,
    GetHTTP = 18,
};
constexpr int FTPCommandCount = 19;

// Display names of the command kinds, for diagnostic lines and traces.
extern const char* const CommandNames[FTPCommandCount];
const char* CommandName(TFTPCommand command);

// Kind of a connection log line.
enum class TLogType : uint8_t {
    None = 0,
    Command = 1, // command sent
    Reply = 2,   // server reply below 400
    Info = 3,    // information
    Error = 4,   // error, or server reply of 400 and above
};

// Colours of the log-line kinds 0 to 4, blue byte highest and red byte lowest.
extern const uint32_t LogColors[5];

// Event codes carried by WM_FTPEVENT.
enum TFTPEventCode : int {
    FTPEventAbort = 1044,
    FTPEventCantLogIn = 1045,
    FTPEventCommandCompleted = 1046,
    FTPEventConnect = 1047,
    FTPEventDeleteSuccessful = 1048,
    FTPEventDisconnect = 1049,
    FTPEventError = 1050,
    FTPEventFolderReply = 1051,
    FTPEventLog = 1052,
    FTPEventLoggedIn = 1053,
    FTPEventProgress = 1054,
    FTPEventProcessList = 1055,
    FTPEventRenameSuccessful = 1056,
    FTPEventUpdateFileSize = 1057,
    FTPEventException = 1074, // a command ended with an error the engine does not handle
};

// Reply kinds of the folder-reply event.
enum TFolderReplyType : uint8_t { frPWD = 0, frCWD = 1, frMKD = 2, frRMD = 3 };

// Progress states.
enum TProgressState : uint8_t { psStart = 0, psRunning = 1, psEnd = 2 };

// The keep-alive commands, one chosen at random each time.
extern const char* const KeepAliveCommands[5];

} // namespace engine
