#pragma once
// The name conversions of transfers: how a local file is named on the server
// (upload) and how a server's file is named locally (download). Only names are
// converted; the folders the user chose are never renamed or case-changed.
#include <functional>
#include <optional>
#include <string>

namespace ui {

// The conversion settings (the [Conversions] section of the settings record).
struct TConversionOptions {
    // Upload side.
    bool UseShortName = false; // use the local short (8.3) form of the name
    int Case = 0;              // 0 keep, 1 lower, 2 upper
    int Spaces = 0;            // blanks ("~" with short names): 0 keep, 1 remove, 2 replace by Char
    std::string Char = "_";
    // Download side.
    int CaseDown = 0;   // 0 keep, 1 lower, 2 upper, 3 capitalise each word
    int SpacesDown = 0; // underscores: 0 keep, 1 remove, 2 replace by CharDown
    std::string CharDown = " ";
};

// Gives the short form of a local path, or "" when the file system has none.
// Linux file systems keep no short names, so by default there is none.
using TShortPathQuery = std::function<std::string(const std::string& LocalPath)>;

// The server name for the local file LocalPath. With UseShortName and a short form
// at hand, that form's name, whose "~" the Spaces rule works on; otherwise the
// file's own name, whose blanks it works on. Case changes touch A-Z and a-z only.
std::string ConvertUploadName(const std::string& LocalPath, const TConversionOptions& Options,
                              const TShortPathQuery& ShortPath = {});

// The local name for a server's name: its file-name part (after the last "/", "\"
// or ":"), underscores and case converted. The result may still be unusable (empty,
// ".."); LocalDownloadName checks it.
std::string ConvertDownloadName(const std::string& Name, const TConversionOptions& Options);

// Path with only its last component passed through ConvertDownloadName; the folder
// part (up to the last "/") is kept as it is.
std::string ConvertDownloadPath(const std::string& Path, const TConversionOptions& Options);

// The name a download of ServerName is really written under: the converted name,
// or nothing when the server's name or the converted one is not a usable local name
// (then *Reason, when given, gets the log line).
std::optional<std::string> LocalDownloadName(const std::string& ServerName, const TConversionOptions& Options,
                                             std::string* Reason = nullptr);

} // namespace ui
