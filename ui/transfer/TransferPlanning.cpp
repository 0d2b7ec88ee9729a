/*
 * Turns one file or folder into a plan: the name written at the destination after conversion,
 * whether it is queued, and where it resumes. Downloads go through DecideAgainstLocal, which looks
 * at what the converted name hits on disk and asks the decider only when a file is there. Uploads
 * ask only when the lookup finds the name among the server's rows. Action downloads reuse the
 * download plan for Download Now and otherwise place a converted name in the private folder. A
 * plan that is left out carries its reason in LogLine, except when the decider's answer skipped
 * it.
 */
#include "ui/transfer/TransferPlanning.h"

#include "engine/transfer/TransferItem.h"
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/LocalNames.h"
#include "ui/model/PaneStatusText.h"

namespace ui {

namespace {

// Runs the decision against what is at LocalPath; a non-file in the way leaves the file out.
bool DecideAgainstLocal(const std::string& LocalPath, const std::string& Name, const std::string& ReportName,
                        std::int64_t Size, TDateTime Date, TTransferDecider& Decider, bool CanResume, bool FolderAbsent,
                        std::int64_t& StartPos, std::string& LogLine)
{
    // When the caller already knows the folder is absent, the disk is not examined and a
    // default-constructed target is used instead.
    const TLocalTarget target = FolderAbsent ? TLocalTarget{} : ExamineLocalTarget(LocalPath);
    // Reset first, so every early return below leaves StartPos at 0.
    StartPos = 0;
    switch (target.kind) {
    // Nothing of that name exists, so the file is queued from the start without asking.
    case TLocalTarget::Kind::Missing:
        return true;
    // A folder or other non-file under the name is never overwritten; the log line names both the
    // file and the local path.
    case TLocalTarget::Kind::NotAFile:
        LogLine = "Skipped \"" + Name + "\": " + LocalPath + " is not a file";
        return false;
    case TLocalTarget::Kind::File:
        break;
    }
    // The decider weighs the server's size and date against the local file's; ReportName is what
    // the answer is reported under.
    const TTransferDecision decision =
        Decider.Decide({Name, Size, Date, target.Size, target.Date, ReportName}, CanResume);
    StartPos = decision.StartPos;
    return !decision.Skip;
}

} // namespace

TFilePlan PlanDownloadFile(const std::string& ServerName, std::int64_t Size, TDateTime Date,
                           const std::string& TargetFolder, const TConversionOptions& Conversions,
                           TTransferDecider& Decider, bool CanResume, bool TargetFolderAbsent,
                           const std::string& ServerPath)
{
    TFilePlan plan;
    // No local folder is no place to write: neither the root nor the working folder.
    if (TargetFolder.empty()) {
        plan.LogLine = "Skipped a file: no local folder to download into";
        return plan;
    }
    // A name that is no usable local name comes back empty with its reason in LogLine, and the
    // plan then stays unqueued with an empty folder and name.
    const std::optional<std::string> name = LocalDownloadName(ServerName, Conversions, &plan.LogLine);
    if (!name)
        return plan;
    // DestFolder ends with its separator, so DestFolder + DestName is the full path, e.g.
    // "/home/u/dl" and "a.txt" give "/home/u/dl/a.txt".
    plan.DestFolder = IncludeSeperator(TargetFolder);
    plan.DestName = *name;
    plan.Queue = DecideAgainstLocal(plan.DestFolder + *name, *name, ServerPath, Size, Date, Decider, CanResume,
                                    TargetFolderAbsent, plan.StartPos, plan.LogLine);
    return plan;
}

TFilePlan PlanUploadFile(const std::string& LocalPath, std::int64_t Size, TDateTime Date,
                         const std::string& TargetFolder, const TConversionOptions& Conversions,
                         const TShortPathQuery& ShortPath, const TRemoteLookup& Existing, TTransferDecider& Decider,
                         bool CanResume)
{
    TFilePlan plan;
    // Taken as it is: the target folder is expected in server form with its separator already.
    plan.DestFolder = TargetFolder;
    plan.DestName = UploadServerName(LocalPath, Conversions, ShortPath);
    // UploadServerName already falls back to the unconverted name, so an empty name here means the
    // path gives no name at all.
    if (plan.DestName.empty()) {
        plan.LogLine = "Skipped \"" + LocalPath + "\": no file name";
        return plan;
    }
    // Queued by default: with no lookup, or no row of that name, the file goes without asking.
    plan.Queue = true;
    // An empty Existing (the folder's rows not at hand) counts as no file being there.
    if (const std::optional<TExistingRemoteFile> existing = Existing ? Existing(plan.DestName) : std::nullopt) {
        const TTransferDecision decision =
            Decider.Decide({plan.DestName, Size, Date, existing->Size, existing->Date, LocalPath}, CanResume);
        plan.Queue = !decision.Skip;
        plan.StartPos = decision.StartPos;
    }
    return plan;
}

std::optional<std::string> DownloadSubfolder(const std::string& TargetFolder, const std::string& FolderName,
                                             std::string* Reason)
{
    // The same rule as for files: with no local folder there is no subfolder, and *Reason is
    // written only when the caller passed one.
    if (TargetFolder.empty()) {
        if (Reason)
            *Reason = "Skipped a folder: no local folder to download into";
        return std::nullopt;
    }
    const std::optional<std::string> name = LocalNameFromServerName(FolderName, Reason);
    if (!name)
        return std::nullopt;
    // E.g. TargetFolder "/home/u/dl" and a folder whose local name is "docs" give
    // "/home/u/dl/docs/".
    return IncludeSeperator(TargetFolder) + *name + "/";
}

std::string UploadServerName(const std::string& LocalPath, const TConversionOptions& Conversions,
                             const TShortPathQuery& ShortPath)
{
    // The local name's last component ("/" separates; "\" and ":" are name characters here).
    std::string name = ConvertUploadName(LocalPath, Conversions, ShortPath);
    // When the conversion leaves no name, the default options with no short-path query give the
    // name unconverted.
    if (name.empty())
        name = ConvertUploadName(LocalPath, TConversionOptions{}); // the own name, unconverted
    return name;
}

TActionPlan PlanActionDownload(TTransferReason Reason, const std::string& RemoteFolder, const std::string& Name,
                               std::int64_t Size, TDateTime Date, const std::string& LocalFolder,
                               TPrivateTempFolder& PrivateFolder, const TConversionOptions& Conversions,
                               int TransferMode, const std::vector<std::string>& FileTypes, TTransferDecider& Decider)
{
    TActionPlan plan;
    TActionRequest request;
    request.RemoteFolder = RemoteFolder;
    request.Name = Name;
    request.Size = Size;
    // The transfer type follows from the name, the transfer mode and the file-type list, in both
    // branches.
    request.TransferType = engine::ChooseTransferType(Name, TransferMode, FileTypes);
    if (Reason == TTransferReason::DownloadNow) {
        // CanResume is false, so the decision never offers a resume; the request carries no start
        // position.
        const TFilePlan file = PlanDownloadFile(Name, Size, Date, LocalFolder, Conversions, Decider, false);
        plan.LogLine = file.LogLine;
        // A skip or a left-out file ends here with no Request, keeping the file plan's log line.
        if (!file.Queue)
            return plan;
        request.LocalPath = file.DestFolder + file.DestName;
    } else {
        // A private copy to look at, under the converted name like every download.
        const std::optional<std::string> name = LocalDownloadName(Name, Conversions, &plan.LogLine);
        if (!name)
            return plan;
        // An empty path means the private folder is not available, and LogLine then holds the
        // reason; no request is made.
        const std::string folder = PrivateFolder.Path(&plan.LogLine);
        if (folder.empty())
            return plan;
        request.LocalPath = folder + *name;
        request.Temporary = true;
    }
    plan.Request = request;
    return plan;
}

} // namespace ui
