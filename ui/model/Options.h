#pragma once
// The main program's settings record and its settings file.
//
// TOptions is one plain record that the main window owns and every part of the
// program reads. ReadOptions fills it from the settings file once at start,
// SaveOptions writes it back, and ApplyOptions hands the values that live outside
// the record (engine settings, every connection's passive flag, tool tips) to their
// owners after each of them.
//
// The settings file is an INI file (platform/config/IniFile.h). Its default place is
// DefaultSettingsFile(): "<program>.ini" in $XDG_CONFIG_HOME/ostrand, or beside the
// program for a portable copy (platform::WritableFile); "/i" names any other file.
// A file that is not read (not a regular file, too large) gives the defaults, is
// told once (platform/config/UnreadFiles.h) and is never replaced. Texts are UTF-8.
#include "engine/core/LoginRecord.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ui {

using TOptionList = std::vector<std::string>;

// Positions of the event sounds in TOptions::Sounds, and their keys in [Sounds].
enum TSoundEvent {
    seConnectSuccess,
    seConnectFailure,
    seDisconnect,
    seEndOfFile,
    seEndOfTotal,
    seError,
    SoundEventCount
};
extern const char* const SoundKeys[SoundEventCount];

// The 16 extensions sent in ASCII mode when the file names none.
const TOptionList& DefaultFileTypes();
// The password sent for anonymous log-ins when the file names none.
extern const char* const DefaultAnonymousPassword;
// The program that shows files: the desktop's opener, given the file's path.
extern const char* const DefaultViewer;
// "<program>.ini" and "<program>.log" where platform::WritableFile puts them.
std::filesystem::path DefaultSettingsFile();
std::string DefaultLogFile();

// The longest URL history that is saved.
constexpr std::size_t MaxSavedURLs = 20;

struct TOptions {
    // [General], [Viewer]
    std::string EMail;
    std::string Viewer = DefaultViewer;
    bool UseDDE = false;
    std::string DDEMessage;
    std::string DDEApplication;
    std::string DDEAppNotRunning;
    std::string DDETopic;
    std::string LogFile = DefaultLogFile();
    std::string DefaultDir;
    bool LogToFile = false;
    bool ShowToolTips = true;
    bool ShowSizeInBytes = false;
    bool ShowStatusSizeInBytes = false;
    bool HidePasswords = true; // not stored: the "ShowPasswords" switch turns it off
    // [Advanced]
    bool NoXferOlder = false;
    bool ASCIIOnView = true;
    bool PreserveTimeStamp = true;
    bool ConfirmOverwrites = true;
    bool NotifyTransfers = false; // [General]
    bool ListHidden = false;
    bool HideDotFiles = false;
    bool ConfirmRestarts = true; // written, never read: always true at start
    int TryToResume = 1;         // 0 none, 1 binary files, 2 all files
    int LocalDblClk = 3;         // 0 properties, 1 view, 2 upload, 3 open
    int HostDblClk = 2;          // 0 properties, 1 view, 2 download, 3 open
    // [Connection]
    bool ShowManager = true;
    bool PromptForPass = true;
    bool Ping = true;
    bool HidePings = true;
    bool UsePASVMode = false;
    bool QuickDisconnect = false;
    bool PromptDisconnects = false;
    int RetryDelay = 5; // seconds
    bool InfiniteRetry = false;
    int Retries = 3;
    int Timeout = 120;    // seconds
    int TransferMode = 0; // 0 automatic, 1 ASCII, 2 binary, 3 EBCDIC, 4 local
    // [Conversions]
    bool ConversionUseShortName = false;
    int ConversionCase = 0;   // 0 keep, 1 lower, 2 upper
    int ConversionSpaces = 0; // 0 keep, 1 remove, 2 replace by ConversionChar
    std::string ConversionChar = "_";
    int ConversionCaseDown = 0;   // 0 keep, 1 lower, 2 upper, 3 capitalise each word
    int ConversionSpacesDown = 0; // 0 keep, 1 remove, 2 replace by ConversionCharDown
    std::string ConversionCharDown = " ";
    // [Firewall]
    bool FirewallEnabled = false;
    int FirewallType = 0; // 0 site, 1 proxy, 2 user with login, 3 user without login, 4 transparent
    std::string FirewallHost;
    int FirewallPort = 21;
    std::string FirewallUser;
    std::string FirewallPassword; // plain here; stored scrambled
    // [Sounds], [FileTypes], [URLs]
    TOptionList Sounds = TOptionList(SoundEventCount); // indexed by TSoundEvent; empty: no sound
    TOptionList FileTypes = DefaultFileTypes();        // each with its leading "."
    TOptionList URLs;                                  // newest first
    bool PinTransferWindow = false;                    // [General]
    bool SingleConnectionsOnly = true;                 // [Connection]

    // When the automation overrides replaced values from the file, the values the
    // file held: a save writes these back unless the user changed the field since,
    // so a run as an automation server does not rewrite the user's choices.
    struct FileValuesUnderOverride {
        bool Active = false;
        int Retries = 3;
        bool InfiniteRetry = false;
        bool SingleConnectionsOnly = true;
        bool operator==(const FileValuesUnderOverride&) const = default;
    } Overridden;

    bool operator==(const TOptions&) const = default;
};

// What ReadOptions needs to know about this run.
struct TOptionsStart {
    bool AutomationMode = false;        // started as an automation server
    std::vector<std::string> Arguments; // the command-line arguments, without the program
};

// True when one argument is "/ShowPasswords" or "-ShowPasswords", in any letter case.
bool HasShowPasswordsSwitch(const std::vector<std::string>& arguments);

// Fills Options from the file (a missing or unreadable file gives the defaults),
// then applies them. Reading creates no file; it only removes the retired key
// Advanced/ConfirmLowerCase from a file that holds it.
void ReadOptions(TOptions& Options, const std::filesystem::path& FileName, const TOptionsStart& Start);

// Writes Options to the file in one piece, keeping what else the file holds, then
// applies them (unless Apply is false: the program is ending and its connections
// are closing as it asked). When the file cannot be written, shows "Unable to
// write to <file>" through the message road (or, with ReportFailure, hands it that
// text and the reason instead: nothing is shown), leaves the old file and the
// record as they were, does not apply, and returns false.
bool SaveOptions(TOptions& Options, const std::filesystem::path& FileName,
                 const std::function<void(const std::string& Text)>& ReportFailure = {}, bool Apply = true);

// Hands the values that live outside the record to their owners: tool tips, the
// engine settings, and the passive flag of every connection. Values the engine
// cannot work with (a time-out of 0 or less, or one too large; no retries) are
// brought into range here; the record keeps what the user chose.
void ApplyOptions(const TOptions& Options);

// The firewall Options name (turned on or not).
engine::TFirewallSettings FirewallSettings(const TOptions& Options);

} // namespace ui
