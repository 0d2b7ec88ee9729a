#pragma once
// What the about box shows and opens, without the widgets: the files it reads next
// to the program, the banner the clock picks, the sponsor links, the version line.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace ui {

// The product's own texts and addresses.
struct TAboutTexts {
    static const QString Caption;      // "About Wendrow"
    static const QString ProductLine;  // "Wendrow for Linux"
    static const QString Notice;       // the trademark notice
    static const QString SponsorLine;  // "Visit our sponsor:"
    static const QString MakerName;    // under the maker's logo
    static const QString MakerAddress; // the maker's web address, as shown
    static const QString Copyright;
    static const QUrl MakerPage;
};

// The files of the about box in a program folder (ending in "/" or not).
struct TAboutFiles {
    QString ProgramFolder;
    QString LogoFile() const;             // "drovane.grf": the product logo, GIF data
    QString BannerFile(int number) const; // "adv/adv<number>.gif"
    QString LinkFile() const;             // "adv/adv.txt": one link a line, line k for banner k
    QString HelpFile() const;             // "Viri95.hlp"
};

constexpr int MaxBanners = 5;

// The banner to show: n is the highest of 5..1 for which a banner exists; the
// number is (second mod n) + 1, or 1 when there is none.
int ChooseBanner(const std::function<bool(int number)>& bannerExists, int second);

// The lines of the link file as read (CR LF or LF endings), blanks around each
// removed; a missing or unreadable file gives none.
QStringList ReadLinkFile(const QString& fileName);

// The address banner number (1..) opens: its line when that is an http or https
// address, else none, so a line of another kind acts as a missing one.
std::optional<QUrl> BannerLink(const QStringList& links, int number);

// The program's home page, which the toolbar's activity animation opens: the
// first http or https line of the link file, or none.
std::optional<QUrl> HomePageLink(const QStringList& links);

// "Version 1.24a - " (the program's version) and the date in the locale's short form.
QString VersionLine(const QDate& programFileDate);

} // namespace ui
