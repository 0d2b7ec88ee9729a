#pragma once
// One step of building a transfer batch, for the host pane: what to queue for one
// file or folder, from plain facts, with the name conversions, the local-name rule
// and the skip/resume/overwrite decision applied. The pane turns a plan into a
// queue item (or an action download) and writes LogLine to its log when set.
#include "ui/transfer/NameConversions.h"
#include "ui/transfer/PrivateTempFolder.h"
#include "ui/transfer/TransferDecision.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ui {

struct TFilePlan {
    bool Queue = false;     // false: the file is left out (LogLine says why, when it is not the user's answer)
    std::string DestFolder; // with its trailing separator
    std::string DestName;   // the name written at the destination
    std::int64_t StartPos = 0;
    std::string LogLine;
};

// A download of the server's file ServerName into the local folder TargetFolder.
// The target is the converted name (the name really written); when a file of that
// name is there, the decision runs with its size and date. A folder or other
// non-file in the way, or a name that is not a usable local name, leaves it out.
// TargetFolderAbsent: the caller has just found TargetFolder not there
// (LocalFolderAbsent), so no file in it is looked for. ServerPath: the file's path
// on the server, which a question's answer is reported under.
TFilePlan PlanDownloadFile(const std::string& ServerName, std::int64_t Size, TDateTime Date,
                           const std::string& TargetFolder, const TConversionOptions& Conversions,
                           TTransferDecider& Decider, bool CanResume, bool TargetFolderAbsent = false,
                           const std::string& ServerPath = {});

// A file already on the server under a name: its size and date. (The preview's
// host file, TRemoteFile in ViewerFetcher.h, is another type of the same namespace.)
struct TExistingRemoteFile {
    std::int64_t Size = 0;
    TDateTime Date = 0;
};
// Looks up a name among the rows of the host folder the upload goes to (exact
// case; see FindExactName); nothing when the folder's rows are not at hand.
using TRemoteLookup = std::function<std::optional<TExistingRemoteFile>(const std::string& Name)>;

// An upload of the local file LocalPath into the host folder TargetFolder (in
// server form, with its separator). The server name is UploadServerName's.
TFilePlan PlanUploadFile(const std::string& LocalPath, std::int64_t Size, TDateTime Date,
                         const std::string& TargetFolder, const TConversionOptions& Conversions,
                         const TShortPathQuery& ShortPath, const TRemoteLookup& Existing, TTransferDecider& Decider,
                         bool CanResume);

// The local folder a download of the server's folder FolderName goes into:
// TargetFolder + the folder name's last component + "/"; nothing (with *Reason)
// when that is not a usable local name, so the walk leaves it out.
std::optional<std::string> DownloadSubfolder(const std::string& TargetFolder, const std::string& FolderName,
                                             std::string* Reason = nullptr);

// The server name of an uploaded file or folder: its converted name, or its own
// name when the conversion leaves none. A local name may hold "\" or ":"; it is
// sent as it is.
std::string UploadServerName(const std::string& LocalPath, const TConversionOptions& Conversions,
                             const TShortPathQuery& ShortPath = {});

// Why a file is fetched without the queue. Edit: "Edit with...", the viewer as
// an editor the user chose for the file.
enum class TTransferReason { DownloadNow = 2, Open = 3, View = 4, Edit = 5 };

// One action download: fetched on the pane's own connection, one after another.
struct TActionRequest {
    std::string RemoteFolder; // server form
    std::string Name;         // the server's name
    std::string LocalPath;
    std::int64_t Size = 0;
    int TransferType = 2;   // 1 ASCII, 2 image, 3 EBCDIC, 4 local
    bool Temporary = false; // in the private folder (removed at exit)
};

struct TActionPlan {
    std::optional<TActionRequest> Request; // nothing: left out (LogLine says why, unless the user said so)
    std::string LogLine;
};

// Download Now writes into LocalFolder under the converted name, through the same
// decision as queued downloads (without resuming: action downloads start at 0).
// Open and View write into the private folder (converted names too).
TActionPlan PlanActionDownload(TTransferReason Reason, const std::string& RemoteFolder, const std::string& Name,
                               std::int64_t Size, TDateTime Date, const std::string& LocalFolder,
                               TPrivateTempFolder& PrivateFolder, const TConversionOptions& Conversions,
                               int TransferMode, const std::vector<std::string>& FileTypes, TTransferDecider& Decider);

} // namespace ui
