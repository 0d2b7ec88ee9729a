#pragma once
// Connect to URL after the dialog chose FTP: a file part of plain names (cut at
// ";", empty names skipped) is queued as downloads into a local folder and no pane
// connects; a file part with wildcards is selected after a pane connects instead.
#include "engine/transfer/TransferItem.h"
#include "ui/model/URLModel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The names of the dialog's file part.
std::vector<std::string> UrlFileNames(const TURLModel& Model);

// True when the file part names files to download (not empty, no wildcards).
bool UrlQueuesDownloads(const TURLModel& Model);

// One download item per name, with the dialog's log-in: a name's own folder part
// is kept, a name beginning with "/" ignores the URL's folder; no size and no
// time stamp are known. DestFolder ends in "/".
std::vector<std::unique_ptr<engine::TTransferItem>> PlanUrlDownloads(const TURLModel& Model,
                                                                     const std::string& DestFolder);

} // namespace ui
