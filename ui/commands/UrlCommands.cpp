#include "ui/commands/UrlCommands.h"

#include "ui/model/CommandLineSwitches.h"

namespace ui {

std::vector<std::string> UrlFileNames(const TURLModel& Model)
{
    std::vector<std::string> names;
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
    std::vector<std::unique_ptr<engine::TTransferItem>> items;
    for (const TPlannedDownload& planned : PlanDownloads(pass, DestFolder)) {
        auto item = std::make_unique<engine::TTransferItem>();
        item->Login = login;
        item->SourceFolder = planned.SourceFolder;
        item->SourceName = planned.SourceName;
        item->DestFolder = planned.DestFolder;
        item->Size = 0;
        item->Date = 0;
        item->Direction = engine::tdDownload;
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace ui
