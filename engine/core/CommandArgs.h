#pragma once
// The arguments of each command kind a connection queues: one struct per kind, all
// carried in one variant. Sizes and positions stay numbers; passwords are a field
// type of their own, so the command's diagnostic line masks them wherever they are.
#include "engine/core/FTPTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

namespace engine {

class TFlushTicket;

// What a queued command needs of those before it: it runs only when that went well.
enum class TRunsAfter : uint8_t {
    Anything,  // runs whatever came before
    TypeTaken, // a transfer behind its "TYPE": the server took that type
    LogIn,     // asked for before a log-in's outcome was known: the connection is logged in
};

// A password; the diagnostic line shows Mask in its place.
struct TPassword {
    std::string Value;
    const char* Mask = "<pass>";
};

// A URL that may hold a password; the diagnostic line shows it with the password masked.
struct TURL {
    std::string Value;
};

namespace commands {
// Fields() lists each kind's arguments in the order its diagnostic line shows them.

struct Login {
    static constexpr TFTPCommand Kind = TFTPCommand::Login;
    std::string Host;
    int32_t Port = 0;
    std::string UserName;
    TPassword Password;
    std::string Account;
    auto Fields() const { return std::tie(Host, Port, UserName, Password, Account); }
};

// Log-in through a firewall: connects to the firewall, which leads on to Target.
struct FirewallLogin {
    static constexpr TFTPCommand Kind = TFTPCommand::FirewallLogin;
    std::string FirewallHost;
    int32_t FirewallPort = 0;
    int32_t FirewallType = 0;
    std::string FirewallUser;
    TPassword FirewallPassword{{}, "<fwpass>"};
    Login Target;
    auto Fields() const
    {
        return std::tuple_cat(std::tie(FirewallHost, FirewallPort, FirewallType, FirewallUser, FirewallPassword),
                              Target.Fields());
    }
};

struct Logout {
    static constexpr TFTPCommand Kind = TFTPCommand::Logout;
    bool Quick = false; // close the sockets without "QUIT"
    auto Fields() const { return std::make_tuple(Quick ? std::optional<std::string>("Quick") : std::nullopt); }
};

struct GetCurrentFolder {
    static constexpr TFTPCommand Kind = TFTPCommand::GetCurrentFolder;
    auto Fields() const { return std::tuple<>(); }
};

struct SetCurrentFolder {
    static constexpr TFTPCommand Kind = TFTPCommand::SetCurrentFolder;
    std::string Folder; // empty: none given, the command fails
    auto Fields() const { return std::tie(Folder); }
};

struct List {
    static constexpr TFTPCommand Kind = TFTPCommand::List;
    std::string Folder;
    std::string Mask;
    auto Fields() const { return std::tie(Folder, Mask); }
};

struct SetType {
    static constexpr TFTPCommand Kind = TFTPCommand::SetType;
    uint8_t TransferType = 0; // 0 to 4; other values set binary
    auto Fields() const { return std::tie(TransferType); }
};

struct Download {
    static constexpr TFTPCommand Kind = TFTPCommand::Download;
    std::string LocalFile;
    std::string RemoteFile;
    std::string RemoteFolder;
    int64_t Size = 0; // 0: unknown, asked of the server
    // Set: the file's flush is left to the flushing threads and ends this ticket,
    // which belongs to whoever queued this command alone.
    std::shared_ptr<TFlushTicket> FlushLater;
    auto Fields() const { return std::tie(LocalFile, RemoteFile, RemoteFolder, Size); }
};

struct ResumeDownload : Download {
    static constexpr TFTPCommand Kind = TFTPCommand::ResumeDownload;
    int64_t ResumePos = 0;
    auto Fields() const { return std::tuple_cat(Download::Fields(), std::tie(ResumePos)); }
};

// Every upload is queued in this form; a position of 0 starts from the beginning.
struct ResumeUpload {
    static constexpr TFTPCommand Kind = TFTPCommand::ResumeUpload;
    std::string LocalFile;
    std::string RemoteFile;
    std::string RemoteFolder;
    int64_t ResumePos = 0;
    auto Fields() const { return std::tie(LocalFile, RemoteFile, RemoteFolder, ResumePos); }
};

struct Delete {
    static constexpr TFTPCommand Kind = TFTPCommand::Delete;
    std::string Name; // empty: none given, nothing is sent
    auto Fields() const { return std::tie(Name); }
};

struct Rename {
    static constexpr TFTPCommand Kind = TFTPCommand::Rename;
    std::string OldName;
    std::string NewName;
    std::string Folder;
    auto Fields() const { return std::tie(OldName, NewName, Folder); }
};

struct FolderChange {
    std::string Name;
    std::string Folder;
    auto Fields() const { return std::tie(Name, Folder); }
};
struct CreateFolder : FolderChange {
    static constexpr TFTPCommand Kind = TFTPCommand::CreateFolder;
};
struct RemoveFolder : FolderChange {
    static constexpr TFTPCommand Kind = TFTPCommand::RemoveFolder;
};

struct NoOp {
    static constexpr TFTPCommand Kind = TFTPCommand::NoOp;
    auto Fields() const { return std::tuple<>(); }
};

struct ChangeAttributes {
    static constexpr TFTPCommand Kind = TFTPCommand::ChangeAttributes;
    std::string Mode; // the mode digits sent to the server
    std::string Name;
    auto Fields() const { return std::tie(Mode, Name); }
};

struct GetHTTP {
    static constexpr TFTPCommand Kind = TFTPCommand::GetHTTP;
    TURL URL;
    std::string LocalFile;
    auto Fields() const { return std::tie(URL, LocalFile); }
};
} // namespace commands

using TCommandArgs =
    std::variant<commands::Login, commands::FirewallLogin, commands::Logout, commands::GetCurrentFolder,
                 commands::SetCurrentFolder, commands::List, commands::SetType, commands::Download,
                 commands::ResumeDownload, commands::ResumeUpload, commands::Delete, commands::Rename,
                 commands::CreateFolder, commands::RemoveFolder, commands::NoOp, commands::ChangeAttributes,
                 commands::GetHTTP>;

TFTPCommand CommandKind(const TCommandArgs& args);

// The arguments as the diagnostic line shows them: comma text, passwords masked,
// "<none>" when there are none (or only one, empty).
std::string CommandArgsText(const TCommandArgs& args);

// A URL with its password part masked: "ftp://user:secret@host/" becomes
// "ftp://user:<pass>@host/".
std::string MaskURLPassword(const std::string& url);

} // namespace engine
