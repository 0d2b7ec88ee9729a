/*
 * Builds the fixed English texts of the overwrite, resume and delete prompts and of the properties
 * dialog, and folds selected rows into one summary for that dialog. The functions share no state;
 * SummarizeRows reads only the attribute bits, sizes and type texts of the rows it is given.
 */
#include "ui/model/PromptTexts.h"

#include "engine/parsers/RemoteEntry.h"

#include <set>

namespace ui {

std::string OverwritePromptText(const std::string& FileName)
{
    return "This folder already contains a file called '" + FileName + ".'";
}

std::string RestartCaption(const std::string& FileName)
{
    return "Confirm Recovery of " + FileName;
}

const char* const RestartPromptText =
    "It appears as though a previous transfer was not successfully completed. Although not all servers support "
    "this feature, would you like to try and resume the transfer where it left off?";

TConfirmTexts ConfirmDeleteTexts(int Count, const std::string& FileName, bool IsFolder)
{
    // Any count of two or more gets the multiple-item text; FileName and IsFolder are then unused.
    if (Count >= 2)
        return {"Confirm Multiple File Delete",
                "Are you sure you want to delete these " + std::to_string(Count) + " items?"};
    if (IsFolder)
        return {"Confirm Folder Delete",
                "Are you sure you want to remove the folder " + FileName + " and all its contents?"};
    return {"Confirm File Delete", "Are you sure you want to delete " + FileName + "?"};
}

std::string PropertiesSizeText(int64_t Size)
{
    const uint64_t size = static_cast<uint64_t>(Size < 0 ? 0 : Size);
    std::string text;
    // Whole units, truncated: 1048577 gives "1MB", 1048576 gives "1024KB", 1025 gives "1KB" and
    // 1024 stays "1024"; a negative size counts as 0.
    if (size >= 1048577)
        text = std::to_string(size / 1048576) + "MB";
    else if (size <= 1024)
        text = std::to_string(size);
    else
        text = std::to_string(size / 1024) + "KB";
    return text + " (" + std::to_string(size) + " Bytes)";
}

std::string PropertiesLocationText(const std::string& Location)
{
    // A location of one character or none (such as "/") is the server root; otherwise only the
    // last character is dropped.
    if (Location.size() <= 1)
        return "(Server Root)";
    return Location.substr(0, Location.size() - 1);
}

TPropertiesSummary SummarizeRows(const std::vector<TPropertiesRow>& Rows)
{
    TPropertiesSummary s;
    // The mask starts with every permission bit and is ANDed with each row, so only bits all rows
    // share survive; with no rows it keeps them all, and TypeText is "Multiple Types".
    s.Mask = engine::RemoteAttrPermissions;
    std::set<std::string> types;
    for (const auto& row : Rows) {
        types.insert(row.TypeText);
        if (row.Attr & engine::RemoteAttrFolder)
            ++s.Folders;
        else
            ++s.Files;
        s.TotalSize += row.Size;
        s.Mask &= row.Attr;
    }
    // Strips any non-permission bits the rows shared, such as the folder bit.
    s.Mask &= engine::RemoteAttrPermissions;
    s.OneType = types.size() == 1;
    s.TypeText = s.OneType ? *types.begin() : "Multiple Types";
    return s;
}

} // namespace ui
