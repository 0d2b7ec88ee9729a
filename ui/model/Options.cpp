/*
 * Reads and writes the main program's settings record against an INI file, and pushes the values
 * that live outside the record to the engine. ReadOptions fills a fresh record from the defaults
 * and the file, range-checks numbered choices, the port and the replacement characters, then
 * replaces the caller's record and calls ApplyOptions. SaveOptions writes a copy and replaces the
 * caller's record and applies it only after the file was written. Replacement characters travel as
 * integer codes, and the firewall password travels scrambled through ScramblePassword and
 * UnscramblePassword. In automation mode three connection values are forced on read, and the
 * file's own values go back on save unless the user changed them.
 */
#include "ui/model/Options.h"

#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/files/FTPUtils.h"
#include "platform/config/AppPaths.h"
#include "platform/config/IniFile.h"
#include "platform/config/UnreadFiles.h"
#include "platform/dialogs/MessageRoad.h"
#include "ui/model/ApplicationHints.h"

namespace ui {

namespace fs = std::filesystem;

// Ordered as TSoundEvent, so SoundKeys[seError] is the key "Error"; ReadOptions and SaveOptions
// both walk it by index up to SoundEventCount.
const char* const SoundKeys[SoundEventCount] = {"ConnectSuccess", "ConnectFailure", "Disconnect",
                                                "EndOfFile",      "EndOfTotal",     "Error"};
const char* const DefaultAnonymousPassword = "ostrand@example.com";
const char* const DefaultViewer = "xdg-open";

namespace {

// Codes rather than text, because the file stores replacement characters as integers that
// readCharacter turns back into UTF-8.
constexpr int DefaultConversionChar = 95;     // "_"
// This is below the 33 that readCharacter accepts, yet it is still returned: an out-of-range code
// falls back to the default without a second check, so a stored 32, 0 or missing key reads as a
// space.
constexpr int DefaultConversionCharDown = 32; // " "

// Section names of the settings file.
constexpr const char* General = "General";
constexpr const char* Viewer = "Viewer";
constexpr const char* Advanced = "Advanced";
constexpr const char* Connection = "Connection";
constexpr const char* Conversions = "Conversions";
constexpr const char* Firewall = "Firewall";
constexpr const char* Sounds = "Sounds";
constexpr const char* FileTypes = "FileTypes";
constexpr const char* URLs = "URLs";

// The program file's name without directory or extension, e.g. "/usr/bin/tool" gives "tool"; the
// default settings and log file names are built from it.
std::string programName()
{
    return platform::ProgramFile().stem().string();
}

// A character code (0..255) as UTF-8 text.
std::string characterText(int code)
{
    std::string text;
    if (code < 0x80) {
        text += char(code);
    } else {
        // Two-byte UTF-8 form: 233 gives 0xC0 | (233 >> 6) = 0xC3, then 0x80 | (233 & 0x3F) =
        // 0xA9. The only caller, readCharacter, passes codes from 33 to 255, so two bytes always
        // suffice.
        text += char(0xC0 | (code >> 6));
        text += char(0x80 | (code & 0x3F));
    }
    return text;
}

// The code of the first character of a UTF-8 text (the byte itself when the text
// is not valid UTF-8 there).
int firstCharacterCode(const std::string& text)
{
    // Only called with non-empty text, because SaveOptions fills empty characters first. A
    // single-byte text, or a lead byte that matches no pattern below, returns the lead byte
    // itself.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80 || text.size() < 2)
        return lead;
    auto continuation = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    auto bits = [&](std::size_t i) { return static_cast<unsigned char>(text[i]) & 0x3F; };
    // This undoes characterText: 0xC3 0xA9 gives (3 << 6) | 0x29 = 233. Three- and four-byte forms
    // give codes above 255, which readCharacter replaces by the default on the next read.
    if ((lead & 0xE0) == 0xC0 && continuation(1))
        return ((lead & 0x1F) << 6) | bits(1);
    if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2))
        return ((lead & 0x0F) << 12) | (bits(1) << 6) | bits(2);
    if ((lead & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3))
        return ((lead & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
    return lead;
}

// A replacement character is a printable one: codes 33 to 255.
std::string readCharacter(const platform::IniFile& ini, const char* key, int defaultCode)
{
    // Example: a stored 300 or a missing key reads as defaultCode, while a stored 65 reads as "A".
    int code = ini.ReadInteger(Conversions, key, defaultCode);
    if (code < 33 || code > 255)
        code = defaultCode;
    return characterText(code);
}

// The stored firewall password: the scrambled form begins with its marker (also
// taken as UTF-8 "º", as an editor may have saved it); anything else is a plain
// password from an older file.
std::string readFirewallPassword(const std::string& stored)
{
    // Scrambling a one-character password and cutting its last two characters leaves the prefix
    // that every scrambled value starts with. Being static, it is worked out on the first call
    // only.
    static const std::string marker = ScramblePassword("a").substr(0, ScramblePassword("a").size() - 2);
    static const std::string utf8Marker = "\xC2\xBA";
    if (stored.compare(0, marker.size(), marker) == 0)
        return UnscramblePassword(stored);
    // This form only counts when the marker is that single byte: the two-byte form is swapped back
    // for it before unscrambling. Any other value is returned as stored, so an older plain
    // password keeps working and the next save scrambles it.
    if (marker == "\xBA" && stored.compare(0, utf8Marker.size(), utf8Marker) == 0)
        return UnscramblePassword(marker + stored.substr(utf8Marker.size()));
    return stored;
}

// A choice among a few numbered values: anything else in the file (a hand edit)
// reads as the default, so no reader ever meets a value it has no case for.
int readChoice(const platform::IniFile& ini, const char* section, const char* key, int last, int defaultValue)
{
    const int value = ini.ReadInteger(section, key, defaultValue);
    // Example: TransferMode has last 4, so a stored 7 or -1 reads as the default 0, and 3 stays 3.
    return (value < 0 || value > last) ? defaultValue : value;
}

// A list section: as many entries as the section has keys, read from the keys
// Prefix0, Prefix1 ... whatever the keys present are called.
TOptionList readList(const platform::IniFile& ini, const char* section, const char* prefix)
{
    TOptionList list;
    // Only the number of keys counts: with keys Ext0, Ext1 and Ext5 the list has three entries,
    // read from Ext0, Ext1 and Ext2, and the last of them is empty.
    const std::size_t count = ini.ReadSection(section).size();
    for (std::size_t i = 0; i < count; ++i)
        list.push_back(ini.ReadString(section, prefix + std::to_string(i), ""));
    return list;
}

bool containsIgnoringCase(const TOptionList& list, const std::string& text)
{
    // Keeps the URL history free of entries that differ only in letter case; QString does the case
    // folding, so this is not limited to ASCII.
    const QString wanted = QString::fromStdString(text);
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
        return QString::fromStdString(entry).compare(wanted, Qt::CaseInsensitive) == 0;
    });
}

void writeList(platform::IniFile& ini, const char* section, const char* prefix, const TOptionList& list)
{
    // Erasing first drops numbered keys that a longer earlier list left. Five old entries and
    // three new ones leave no Ext3 or Ext4 behind, so readList's key count matches the list.
    ini.EraseSection(section);
    for (std::size_t i = 0; i < list.size(); ++i)
        ini.WriteString(section, prefix + std::to_string(i), list[i]);
}

} // namespace

// Built on the first call and shared by reference; TOptions copies it as its FileTypes default,
// and ReadOptions falls back to it for an empty section.
const TOptionList& DefaultFileTypes()
{
    // No ".doc": word-processor files are binary, and an ASCII transfer corrupts them.
    static const TOptionList types = {".1st", ".asc",  ".asi", ".asp",  ".cfm",   ".cgi",  ".css", ".diz",
                                      ".htm", ".html", ".pl",  ".shtm", ".shtml", ".text", ".txt"};
    return types;
}

fs::path DefaultSettingsFile()
{
    return platform::WritableFile(programName() + ".ini");
}

std::string DefaultLogFile()
{
    return platform::WritableFile(programName() + ".log").string();
}

bool HasShowPasswordsSwitch(const std::vector<std::string>& arguments)
{
    // An argument needs a leading '/' or '-' and at least one more character, so "/" or "-" alone
    // never matches; the text after that first character is compared by platform::SameName.
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument.size() > 1 && (argument[0] == '/' || argument[0] == '-')
               && platform::SameName(std::string_view(argument).substr(1), "ShowPasswords");
    });
}

void ReadOptions(TOptions& Options, const fs::path& FileName, const TOptionsStart& Start)
{
    WriteDebugLog("Reading Options...");
    platform::IniFile ini(FileName);
    // Set here too because this read may rewrite the file (see the retired key below), and the
    // file holds the firewall password.
    ini.SetOwnerOnly(true);
    platform::NoteUnreadFile(ini);
    // A default-built record supplies every fallback, so defaults are kept only in TOptions'
    // member initialisers. The record o is filled apart from the caller's and moved in at the end.
    const TOptions defaults;
    TOptions o;

    o.EMail = ini.ReadString(General, "EMail", "");
    // The Viewer key lives in [General], while the DDE fields that go with it are in [Viewer].
    o.Viewer = ini.ReadString(General, "Viewer", defaults.Viewer);
    o.UseDDE = ini.ReadBool(Viewer, "UseDDE", defaults.UseDDE);
    o.DDEMessage = ini.ReadString(Viewer, "DDEMessage", "");
    o.DDEApplication = ini.ReadString(Viewer, "DDEApplication", "");
    o.DDEAppNotRunning = ini.ReadString(Viewer, "DDEAppNotRunning", "");
    o.DDETopic = ini.ReadString(Viewer, "DDETopic", "");
    o.LogFile = ini.ReadString(General, "LogFile", defaults.LogFile);
    o.DefaultDir = ini.ReadString(General, "DefaultDir", "");
    o.LogToFile = ini.ReadBool(General, "LogToFile", defaults.LogToFile);
    o.ShowToolTips = ini.ReadBool(General, "ShowToolTips", defaults.ShowToolTips);
    o.ShowSizeInBytes = ini.ReadBool(General, "ShowSizeInBytes", defaults.ShowSizeInBytes);
    o.ShowStatusSizeInBytes = ini.ReadBool(General, "ShowStatusSizeInBytes", defaults.ShowStatusSizeInBytes);
    o.NoXferOlder = ini.ReadBool(Advanced, "NoXferOlder", defaults.NoXferOlder);
    o.ASCIIOnView = ini.ReadBool(Advanced, "ASCIIOnView", defaults.ASCIIOnView);
    o.PreserveTimeStamp = ini.ReadBool(Advanced, "PreserveTimeStamp", defaults.PreserveTimeStamp);
    o.ConfirmOverwrites = ini.ReadBool(Advanced, "ConfirmOverwrites", defaults.ConfirmOverwrites);
    o.NotifyTransfers = ini.ReadBool(General, "NotifyTransfers", defaults.NotifyTransfers);
    o.ListHidden = ini.ReadBool(Advanced, "ListHidden", defaults.ListHidden);
    o.HideDotFiles = ini.ReadBool(Advanced, "HideDotFiles", defaults.HideDotFiles);
    o.TryToResume = readChoice(ini, Advanced, "TryToResume", 2, defaults.TryToResume);
    o.LocalDblClk = readChoice(ini, Advanced, "LocalDblClk", 3, defaults.LocalDblClk);
    o.HostDblClk = readChoice(ini, Advanced, "HostDblClk", 3, defaults.HostDblClk);
    o.ShowManager = ini.ReadBool(Connection, "ShowManager", defaults.ShowManager);
    o.PromptForPass = ini.ReadBool(Connection, "PromptForPass", defaults.PromptForPass);
    o.Ping = ini.ReadBool(Connection, "Ping", defaults.Ping);
    o.HidePings = ini.ReadBool(Connection, "HidePings", defaults.HidePings);
    o.UsePASVMode = ini.ReadBool(Connection, "UsePASVMode", defaults.UsePASVMode);
    o.QuickDisconnect = ini.ReadBool(Connection, "QuickDisconnect", defaults.QuickDisconnect);
    o.PromptDisconnects = ini.ReadBool(Connection, "PromptDisconnects", defaults.PromptDisconnects);
    // RetryDelay, Retries and Timeout are taken as stored; ApplyOptions, not this read, brings
    // them into the range the engine needs.
    o.RetryDelay = ini.ReadInteger(Connection, "RetryDelay", defaults.RetryDelay);
    o.InfiniteRetry = ini.ReadBool(Connection, "InfiniteRetry", defaults.InfiniteRetry);
    o.Retries = ini.ReadInteger(Connection, "Retries", defaults.Retries);
    o.Timeout = ini.ReadInteger(Connection, "Timeout", defaults.Timeout);
    o.TransferMode = readChoice(ini, Connection, "TransferMode", 4, defaults.TransferMode);
    o.PinTransferWindow = ini.ReadBool(General, "PinTransferWindow", defaults.PinTransferWindow);
    o.SingleConnectionsOnly = ini.ReadBool(Connection, "SingleConnectionsOnly", defaults.SingleConnectionsOnly);

    // A key that is present but empty counts as none too, so a blank address always falls back to
    // DefaultAnonymousPassword.
    if (o.EMail.empty())
        o.EMail = DefaultAnonymousPassword;
    // Decided by the command line on every start and never read from the file.
    o.HidePasswords = !HasShowPasswordsSwitch(Start.Arguments);
    o.ConfirmRestarts = true;
    if (Start.AutomationMode) {
        // The file's values are kept before they are forced so that SaveOptions can put them back;
        // Active records that this happened.
        o.Overridden = {true, o.Retries, o.InfiniteRetry, o.SingleConnectionsOnly};
        o.Retries = 3;
        o.InfiniteRetry = false;
        o.SingleConnectionsOnly = true;
    }

    // The retired lower-case switch gives the default of the upload case, once.
    const bool lowerCase = ini.ReadBool(Advanced, "ConfirmLowerCase", false);
    // Deleted right after reading, so the file is rewritten without it below and later starts read
    // false. Example: ConfirmLowerCase=1 and no ConversionCase key give ConversionCase 1 (lower).
    ini.DeleteKey(Advanced, "ConfirmLowerCase");
    WriteDebugLog("Reading Conversion Options...");
    o.ConversionUseShortName = ini.ReadBool(Conversions, "ConversionUseShortName", defaults.ConversionUseShortName);
    // The default here comes from the retired key, not from defaults.ConversionCase.
    o.ConversionCase = readChoice(ini, Conversions, "ConversionCase", 2, lowerCase ? 1 : 0);
    o.ConversionSpaces = readChoice(ini, Conversions, "ConversionSpaces", 2, defaults.ConversionSpaces);
    o.ConversionChar = readCharacter(ini, "ConversionChar", DefaultConversionChar);
    o.ConversionCaseDown = readChoice(ini, Conversions, "ConversionCaseDown", 3, defaults.ConversionCaseDown);
    o.ConversionSpacesDown = readChoice(ini, Conversions, "ConversionSpacesDown", 2, defaults.ConversionSpacesDown);
    o.ConversionCharDown = readCharacter(ini, "ConversionCharDown", DefaultConversionCharDown);
    WriteDebugLog("Successfully Read Conversion Options");

    o.FirewallEnabled = ini.ReadBool(Firewall, "Enabled", defaults.FirewallEnabled);
    o.FirewallType = readChoice(ini, Firewall, "Type", 4, defaults.FirewallType);
    o.FirewallHost = ini.ReadString(Firewall, "Host", "");
    o.FirewallPort = ini.ReadInteger(Firewall, "Port", defaults.FirewallPort);
    // This is the same range as FirewallPortRange in the dialog rules: 0 or 70000 reads as the
    // default 21.
    if (o.FirewallPort < 1 || o.FirewallPort > 65535)
        o.FirewallPort = defaults.FirewallPort;
    o.FirewallUser = ini.ReadString(Firewall, "User", "");
    o.FirewallPassword = readFirewallPassword(ini.ReadString(Firewall, "Password", ""));

    // Sounds is indexed as SoundKeys, and a missing key gives an empty entry, meaning no sound.
    for (int i = 0; i < SoundEventCount; ++i)
        o.Sounds[i] = ini.ReadString(Sounds, SoundKeys[i], "");
    o.FileTypes = readList(ini, FileTypes, "Ext");
    // A missing section, or one with no keys, gives the default list, so a list saved empty comes
    // back as the defaults.
    if (o.FileTypes.empty())
        o.FileTypes = DefaultFileTypes();
    o.URLs.clear();
    // Of entries that differ only in letter case the first is kept; with the list newest first,
    // that is the most recent one.
    for (auto& url : readList(ini, URLs, "URL"))
        if (!containsIgnoringCase(o.URLs, url))
            o.URLs.push_back(std::move(url));

    // Only a file that held the retired key is rewritten; a failure there is
    // harmless (the key is simply read again next time).
    if (ini.Modified() && ini.Existed() && !ini.UpdateFile())
        WriteDebugLog("Could not remove Advanced/ConfirmLowerCase from " + FileName.string() + ": " + ini.LastError());

    // ApplyOptions then works on the record exactly as the caller now holds it.
    Options = std::move(o);
    ApplyOptions(Options);
    WriteDebugLog("Successfully Read Options");
}

bool SaveOptions(TOptions& Options, const fs::path& FileName,
                 const std::function<void(const std::string&)>& ReportFailure, bool Apply)
{
    // Work on a copy: the record changes only when the file was written.
    TOptions o = Options;
    // firstCharacterCode reads the first byte, so empty fields get characters matching
    // DefaultConversionChar and DefaultConversionCharDown.
    if (o.ConversionChar.empty())
        o.ConversionChar = "_";
    if (o.ConversionCharDown.empty())
        o.ConversionCharDown = " ";
    // Keeps the first MaxSavedURLs entries, the newest, both in the file and in the record the
    // caller gets back.
    if (o.URLs.size() > MaxSavedURLs)
        o.URLs.resize(MaxSavedURLs);

    int retries = o.Retries;
    bool infiniteRetry = o.InfiniteRetry;
    bool singleConnectionsOnly = o.SingleConnectionsOnly;
    // A field still holding its forced value counts as unchanged. With 7 retries in the file and 3
    // forced, Retries 3 writes 7 while 5 writes 5. InfiniteRetry still false, or
    // SingleConnectionsOnly still true, writes the file's value.
    if (o.Overridden.Active) {
        if (retries == 3)
            retries = o.Overridden.Retries;
        if (!infiniteRetry)
            infiniteRetry = o.Overridden.InfiniteRetry;
        if (singleConnectionsOnly)
            singleConnectionsOnly = o.Overridden.SingleConnectionsOnly;
    }

    platform::IniFile ini(FileName);
    ini.SetOwnerOnly(true); // it holds the firewall password
    ini.WriteString(General, "EMail", o.EMail);
    ini.WriteString(General, "Viewer", o.Viewer);
    ini.WriteBool(Viewer, "UseDDE", o.UseDDE);
    ini.WriteString(Viewer, "DDEMessage", o.DDEMessage);
    ini.WriteString(Viewer, "DDEApplication", o.DDEApplication);
    ini.WriteString(Viewer, "DDEAppNotRunning", o.DDEAppNotRunning);
    ini.WriteString(Viewer, "DDETopic", o.DDETopic);
    ini.WriteString(General, "LogFile", o.LogFile);
    ini.WriteString(General, "DefaultDir", o.DefaultDir);
    ini.WriteBool(General, "LogToFile", o.LogToFile);
    ini.WriteBool(General, "ShowToolTips", o.ShowToolTips);
    ini.WriteBool(General, "ShowSizeInBytes", o.ShowSizeInBytes);
    ini.WriteBool(General, "ShowStatusSizeInBytes", o.ShowStatusSizeInBytes);
    ini.WriteBool(Advanced, "NoXferOlder", o.NoXferOlder);
    ini.WriteBool(Advanced, "ASCIIOnView", o.ASCIIOnView);
    ini.WriteBool(Advanced, "PreserveTimeStamp", o.PreserveTimeStamp);
    ini.WriteBool(Advanced, "ConfirmOverwrites", o.ConfirmOverwrites);
    ini.WriteBool(General, "NotifyTransfers", o.NotifyTransfers);
    ini.WriteBool(Advanced, "ListHidden", o.ListHidden);
    ini.WriteBool(Advanced, "HideDotFiles", o.HideDotFiles);
    ini.WriteBool(Advanced, "ConfirmRestarts", o.ConfirmRestarts);
    ini.WriteInteger(Advanced, "TryToResume", o.TryToResume);
    ini.WriteInteger(Advanced, "LocalDblClk", o.LocalDblClk);
    ini.WriteInteger(Advanced, "HostDblClk", o.HostDblClk);
    ini.WriteBool(Connection, "ShowManager", o.ShowManager);
    ini.WriteBool(Connection, "PromptForPass", o.PromptForPass);
    ini.WriteBool(Connection, "Ping", o.Ping);
    ini.WriteBool(Connection, "HidePings", o.HidePings);
    ini.WriteBool(Connection, "UsePASVMode", o.UsePASVMode);
    ini.WriteBool(Connection, "QuickDisconnect", o.QuickDisconnect);
    ini.WriteBool(Connection, "PromptDisconnects", o.PromptDisconnects);
    ini.WriteInteger(Connection, "RetryDelay", o.RetryDelay);
    ini.WriteBool(Connection, "InfiniteRetry", infiniteRetry);
    ini.WriteInteger(Connection, "Retries", retries);
    ini.WriteInteger(Connection, "Timeout", o.Timeout);
    ini.WriteInteger(Connection, "TransferMode", o.TransferMode);
    ini.WriteBool(Conversions, "ConversionUseShortName", o.ConversionUseShortName);
    ini.WriteInteger(Conversions, "ConversionCase", o.ConversionCase);
    ini.WriteInteger(Conversions, "ConversionSpaces", o.ConversionSpaces);
    // Stored as the integer code of the first character, the form readCharacter expects; example
    // "_" writes 95.
    ini.WriteInteger(Conversions, "ConversionChar", firstCharacterCode(o.ConversionChar));
    ini.WriteInteger(Conversions, "ConversionCaseDown", o.ConversionCaseDown);
    ini.WriteInteger(Conversions, "ConversionSpacesDown", o.ConversionSpacesDown);
    ini.WriteInteger(Conversions, "ConversionCharDown", firstCharacterCode(o.ConversionCharDown));
    ini.WriteBool(Firewall, "Enabled", o.FirewallEnabled);
    ini.WriteInteger(Firewall, "Type", o.FirewallType);
    ini.WriteString(Firewall, "Host", o.FirewallHost);
    ini.WriteInteger(Firewall, "Port", o.FirewallPort);
    ini.WriteString(Firewall, "User", o.FirewallUser);
    // Only the file gets the scrambled form, which readFirewallPassword recognises by its prefix;
    // the record keeps the plain password.
    ini.WriteString(Firewall, "Password", ScramblePassword(o.FirewallPassword));
    for (int i = 0; i < SoundEventCount; ++i)
        ini.WriteString(Sounds, SoundKeys[i], i < int(o.Sounds.size()) ? o.Sounds[i] : std::string());
    writeList(ini, FileTypes, "Ext", o.FileTypes);
    writeList(ini, URLs, "URL", o.URLs);
    ini.WriteBool(General, "PinTransferWindow", o.PinTransferWindow);
    ini.WriteBool(Connection, "SingleConnectionsOnly", singleConnectionsOnly);

    // On failure o is dropped, so the caller's record stays as it was and nothing is applied.
    if (!ini.UpdateFile()) {
        WriteDebugLog("Saving options failed: " + ini.LastError());
        // Only the callback gets the reason from LastError; the message box names just the file.
        if (ReportFailure)
            ReportFailure("Unable to write to " + FileName.string() + ": " + ini.LastError());
        else
            platform::ShowErrorMessage("Unable to write to " + FileName.string());
        return false;
    }
    // The caller gets the adjusted copy, with the URL list trimmed and the empty characters
    // filled.
    Options = std::move(o);
    if (Apply)
        ApplyOptions(Options);
    return true;
}

engine::TFirewallSettings FirewallSettings(const TOptions& Options)
{
    // The password goes out in plain form, as the record holds it.
    return {Options.FirewallEnabled, Options.FirewallType, Options.FirewallHost,
            Options.FirewallPort,    Options.FirewallUser, Options.FirewallPassword};
}

void ApplyOptions(const TOptions& Options)
{
    SetApplicationShowHint(Options.ShowToolTips);
    engine::KeepAliveEnabled = Options.Ping;
    engine::QuickLogout = Options.QuickDisconnect;
    engine::HidePings = Options.HidePings;
    // Open connections take the passive flag at once.
    engine::SetPassiveOnAllConnections(Options.UsePASVMode);
    // A time-out of 0 or less would end every wait at once: the default instead.
    engine::SocketTimeOut = Options.Timeout > 0 ? std::int64_t(Options.Timeout) * 1000 : engine::DefaultSocketTimeOut;
    // A negative delay, as a hand-edited file may hold, becomes 0.
    engine::ConnectRetryDelay = std::max(Options.RetryDelay, 0);
    // 0 attempts would mean no limit to the engine: one attempt at least.
    engine::ConnectRetryCount = Options.InfiniteRetry ? 0 : std::max(Options.Retries, 1);
}

} // namespace ui
