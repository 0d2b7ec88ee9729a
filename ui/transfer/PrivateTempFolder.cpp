#include "ui/transfer/PrivateTempFolder.h"

#include "ui/model/PaneStatusText.h"
#include "ui/transfer/LocalNames.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

std::string DefaultBase()
{
    // The system's temporary folder ($TMPDIR or /tmp): room for large files, and the
    // random, private folder made in it keeps other users out.
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    return error || temp.empty() ? std::string("/tmp") : temp;
}

} // namespace

TPrivateTempFolder::TPrivateTempFolder(std::string Base) : Base_(std::move(Base))
{}

TPrivateTempFolder::~TPrivateTempFolder()
{
    Remove();
}

std::string TPrivateTempFolder::Path(std::string* Error)
{
    if (!Path_.empty())
        return Path_;
    const std::string base = Base_.empty() ? DefaultBase() : Base_;
    std::string pattern = IncludeSeperator(base) + "ostrand-XXXXXX";
    // mkdtemp makes a new folder with mode 0700 and fails rather than use anything
    // that is already there, a link included.
    if (!::mkdtemp(pattern.data())) {
        if (Error)
            *Error = "Cannot create a private folder in " + base + ": " + std::strerror(errno);
        return {};
    }
    Path_ = IncludeSeperator(pattern);
    return Path_;
}

std::optional<std::string> TPrivateTempFolder::PathFor(const std::string& ServerName, std::string* Reason)
{
    const std::optional<std::string> name = LocalNameFromServerName(ServerName, Reason);
    if (!name)
        return std::nullopt;
    const std::string folder = Path(Reason);
    if (folder.empty())
        return std::nullopt;
    return folder + *name;
}

void TPrivateTempFolder::Remove()
{
    if (Path_.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(Path_, error); // does not follow links
    Path_.clear();
}

TPrivateTempFolder& ActionDownloadFolder()
{
    static TPrivateTempFolder folder;
    return folder;
}

} // namespace ui
