/*
 * Reads the URL dialog's file part as a list of names, decides whether it means queued downloads,
 * and plans those downloads through the command line's receive planner and the transfer item
 * builder.
 */
#include "ui/commands/UrlCommands.h"

#include "ui/model/CommandLineSwitches.h"
#include "ui/transfer/TransferItemBuilder.h"

namespace ui {

std::vector<std::string> UrlFileNames(const TURLModel& Model)
{
    std::vector<std::string> names;
    // Example: "a.txt;;dir/b.txt;" yields a.txt and dir/b.txt, because empty pieces between
    // separators are dropped.
    for (const QString& name : Model.FileName().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names.push_back(name.toStdString());
    return names;
}

bool UrlQueuesDownloads(const TURLModel& Model)
{
    const std::vector<std::string> names = UrlFileNames(Model);
    return !names.empty() && !HasWildcards(names);
}

std::vector<std::unique_ptr<engine::TTransferItem>> PlanUrlDownloads(const TURLModel& Model,
                                                                     const std::string& DestFolder)
{
    // The same planning as the command line's files to receive.
    TSecondPass pass;
    pass.HostFolder = Model.Folder().toStdString();
    pass.Receive = UrlFileNames(Model);
    engine::TLoginRecord login;
    login.Host = Model.Host().toStdString();
    login.Port = Model.Port();
    login.UserName = Model.UserName().toStdString();
    login.Password = Model.Password().toStdString();
    TTransferBatch batch;
    batch.Login = login;
    batch.Direction = engine::tdDownload;
    batch.DestFolder = DestFolder;
    TPaneSelection files;
    for (const TPlannedDownload& planned : PlanDownloads(pass, DestFolder)) {
        files.push_back(FileIdentity(planned.SourceFolder, planned.SourceName));
        // Overwritten for each planned file, so the batch keeps the last planned destination
        // folder; when nothing is planned, it keeps the DestFolder passed in.
        batch.DestFolder = planned.DestFolder;
    }
    return BuildTransferItems(files, batch);
}

} // namespace ui
