#pragma once
// The rules of the preferences dialog that need no widgets: the name-conversion
// preview, recognising an HTML editor that takes files by a DDE-style command, the
// file-type list, the ranges of the numbers and the refresh question.
#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

struct TOptions;

// One rule set of the Conversions page.
struct TConversionRules {
    int Case = 0;   // 0 keep, 1 lower, 2 upper, 3 capitalise each word (downloads)
    int Spaces = 0; // 0 keep, 1 remove, 2 replace
    QString Char = QStringLiteral("_");
};

inline const QString ConversionSample = QStringLiteral("Read the Instructions.txt");
// The sample as a download sees it: upper case, blanks as "_".
QString DownloadSample();

// The preview of the Conversions page; none while the replacement field is empty.
std::optional<QString> ConversionPreview(const TConversionRules& rules, bool downloadTab, bool useShortName);

// What choosing a viewer program fills in.
struct TViewerChoice {
    QString Viewer;
    bool RecognisedDDE = false;
    QString DDEMessage, DDEApplication, DDETopic, DDEAppNotRunning;
};
TViewerChoice RecogniseViewer(const QString& chosenPath);

// The file-type list after adding Text: a leading "." put in front, lower case,
// nothing added when an equal entry is there; the list stays sorted.
QStringList AddFileType(QStringList list, const QString& text);

// The ranges the number fields hold their values to.
struct TNumberRange {
    int Min, Max;
    int Clamp(int v) const { return v < Min ? Min : v > Max ? Max : v; }
};
inline constexpr TNumberRange RetriesRange{1, 1000};
inline constexpr TNumberRange RetryDelayRange{0, 1000};
inline constexpr TNumberRange TimeoutRange{1, 1000};
inline constexpr TNumberRange FirewallPortRange{1, 65535};

// Whether OK asks to refresh the listings: a listing option changed and at least
// one host pane is connected.
bool ListingOptionsChanged(const TOptions& before, const TOptions& after);
bool AskToRefreshListings(const TOptions& before, const TOptions& after, int connectedHostPanes);
inline const char* const RefreshListingsQuestion =
    "Some listing options have changed. Do you wish to refresh all current listings? (Recommended)";

} // namespace ui
