#pragma once
// Texts of the transfer prompts and of the properties dialog, and the summary of
// several selected rows the properties dialog shows.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

std::string OverwritePromptText(const std::string& FileName);
std::string RestartCaption(const std::string& FileName);
extern const char* const RestartPromptText;

struct TConfirmTexts {
    std::string Caption;
    std::string Prompt;
};
TConfirmTexts ConfirmDeleteTexts(int Count, const std::string& FileName, bool IsFolder);

// "1KB (1025 Bytes)", "1024 (1024 Bytes)", "1MB (1048577 Bytes)".
std::string PropertiesSizeText(int64_t Size);
// The server-form folder without its closing character, or "(Server Root)".
std::string PropertiesLocationText(const std::string& Location);

struct TPropertiesRow {
    uint16_t Attr = 0;
    int64_t Size = 0;
    std::string TypeText;
};
struct TPropertiesSummary {
    int Files = 0;
    int Folders = 0;
    int64_t TotalSize = 0;
    uint16_t Mask = 0;    // permission bits every row has
    bool OneType = false; // all rows share one type text
    std::string TypeText; // that text, or "Multiple Types"
};
TPropertiesSummary SummarizeRows(const std::vector<TPropertiesRow>& Rows);

} // namespace ui
