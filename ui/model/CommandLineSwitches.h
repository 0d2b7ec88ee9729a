#pragma once
// The main program's command-line switches. One tokenizer reads them for both
// passes (the first while the window is made, the second once the window is
// first shown), so a value that follows its switch is never itself read as a
// switch: "-h /incoming" names a host folder, "-i /home/u/o.ini" a settings file.
//
// A switch is an argument that, trimmed, begins with "/" or "-" and a letter;
// only its first letter counts ("/debug" is "/d"). A switch that takes a value
// and is exactly two characters long takes the next argument as its value;
// otherwise the value is the rest of the argument.
#include "ui/model/CommandLineRun.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

struct TCommandSwitch {
    char Letter = 0;   // lower-cased, except that an upper-case "C" stays 'C'; '?' usage, 'V' "--version"
    std::string Value; // trimmed; empty for switches without a value
};

// "-?" or "/?", and "--help", the form Linux users type.
bool IsUsageSwitch(const std::string& Argument);

std::vector<TCommandSwitch> TokenizeSwitches(const std::vector<std::string>& Arguments);

// What the first pass (before the settings are read) acts on.
struct TFirstPass {
    bool ShowUsage = false;                  // stop here: give the usage only ("-?", "--help", "-h" alone)
    bool UsageWindow = false;                // "-?": the usage window shows too when there is a display
    bool ShowVersion = false;                // stop here: print the version only ("--version")
    std::optional<std::string> SettingsFile; // "/i"
    std::optional<std::string> SitesFile;    // "/n"
    int DebugToggles = 0;                    // each "/d" toggles the diagnostic log
};
TFirstPass ReadFirstPass(const std::vector<std::string>& Arguments);

// What the second pass (once the window is first shown) acts on.
struct TSecondPass {
    std::string Host;       // empty: no host given
    bool HostGiven = false; // "/c" is on the command line (perhaps with an empty value)
    int Port = 21;
    // Why the value of "/c" names no server to connect to: a URL, or a port that is
    // no number from 1 to 65535 ("host:" keeps port 21). Empty when it can be used.
    std::string HostProblem;
    std::string UserName = "anonymous";
    std::string Password;
    bool PasswordGiven = false; // "/p", or the environment's OSTRAND_PASSWORD
    std::string Account;
    std::optional<std::string> LocalFolder; // none: the current local pane's folder
    std::string HostFolder;
    std::vector<std::string> Receive; // "/r" names, split at ";", empty names dropped
    std::vector<std::string> Send;    // "/s" paths, likewise
    bool ExitWhenDone = false;        // "/x"
    bool ShowPin = false;             // "/d": the transfer window's pin button is shown
};
// EnvPassword: the value of OSTRAND_PASSWORD, used when "/p" is not given (the
// process list shows "/p" to every local user; the environment it does not).
TSecondPass ReadSecondPass(const std::vector<std::string>& Arguments,
                           const std::optional<std::string>& EnvPassword = std::nullopt);

// Names with "*" or "?" are selected after the first listing instead of queued.
bool HasWildcards(const std::vector<std::string>& Names);

// One download planned from "/r": remote folder and name, local folder.
struct TPlannedDownload {
    std::string SourceFolder; // ends in "/" unless empty
    std::string SourceName;
    std::string DestFolder; // ends in "/"
};
// A name beginning with "/" ignores the host folder; a name's own folder part is
// kept. A name with an empty file part (ending in "/") names no file: it is left
// out, and added to *NoFile (the name as given and why) when given.
std::vector<TPlannedDownload> PlanDownloads(const TSecondPass& Pass, const std::string& LocalFolder,
                                            std::vector<TRunFailure>* NoFile = nullptr);

// A run whose "/r" holds "*" or "?" matches every name against the host folder's
// listing, where no name has a folder part: the names that hold one can never be
// selected. They are taken out of Names and returned, each with why.
std::vector<TRunFailure> TakeNamesWithFolders(std::vector<std::string>& Names);

// Why a name given to be transferred names a folder and not a file.
extern const char* const NamesAFolderReason;

// One upload planned from "/s": the local file's folder and name, the host folder.
struct TPlannedUpload {
    std::string SourceFolder; // ends in "/"
    std::string SourceName;
    std::string DestFolder; // ends in "/" unless empty
    long long Size = 0;
    double Date = 0; // days since 1899-12-30, local time
};
// A path without a folder part is taken from LocalFolder. Files that cannot be
// opened for reading (or are no regular files), and paths that end in "/", are
// left out; each is added to *Unreadable (its path and why) when given.
std::vector<TPlannedUpload> PlanUploads(const TSecondPass& Pass, const std::string& LocalFolder,
                                        std::vector<TRunFailure>* Unreadable = nullptr);

// The usage window's text, 27 lines.
std::string UsageText();
// What "--help" prints: the usage and the switches and variable the usage window leaves out.
std::string HelpText();

} // namespace ui
