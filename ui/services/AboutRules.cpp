/*
 * Holds the fixed texts and file places for the about box, and the rules that pick its banner and
 * link. Banner files are numbered from 1, and the link file's line of the same number is that
 * banner's address. ChooseBanner picks a number, ReadLinkFile reads the lines, and BannerLink or
 * HomePageLink turns a line into a web address.
 */
#include "ui/services/AboutRules.h"

#include "platform/version/ProgramVersion.h"
#include <QFile>
#include <QLocale>

#include "ui/services/UrlOpener.h"

namespace ui {

const QString TAboutTexts::Caption = QStringLiteral("About Wendrow");
const QString TAboutTexts::ProductLine = QStringLiteral("Wendrow for Linux");
const QString TAboutTexts::Notice =
    QStringLiteral("Built with Qt. All trademarks are the property of their respective owners.");
const QString TAboutTexts::SponsorLine = QStringLiteral("Visit our sponsor:");
const QString TAboutTexts::MakerName = QStringLiteral("Teluran");
const QString TAboutTexts::MakerAddress = QStringLiteral("teluran.example");
const QString TAboutTexts::Copyright = QStringLiteral("Copyright \u00A9 2026 Teluran");
const QUrl TAboutTexts::MakerPage = QUrl(QStringLiteral("https://www.teluran.example/"));

namespace {

QString inFolder(const QString& folder, const QString& name)
{
    // An empty folder gives the bare name, and a trailing "/" is not doubled: "/opt/x" and
    // "/opt/x/" both give "/opt/x/name".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// More than this is not a link list.
constexpr qint64 MaxLinkFileSize = 64 * 1024;

} // namespace

QString TAboutFiles::LogoFile() const
{
    return inFolder(ProgramFolder, QStringLiteral("drovane.grf"));
}
QString TAboutFiles::BannerFile(int number) const
{
    return inFolder(ProgramFolder, QStringLiteral("adv/adv%1.gif").arg(number));
}
QString TAboutFiles::LinkFile() const
{
    return inFolder(ProgramFolder, QStringLiteral("adv/adv.txt"));
}
QString TAboutFiles::HelpFile() const
{
    return inFolder(ProgramFolder, QStringLiteral("Viri95.hlp"));
}

int ChooseBanner(const std::function<bool(int number)>& bannerExists, int second)
{
    // Counting down from MaxBanners, the highest banner number that exists is taken as the number
    // of banners.
    for (int n = MaxBanners; n >= 1; --n)
        if (bannerExists(n))
            return ((second % n) + n) % n + 1;
    return 1;
}

QStringList ReadLinkFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A longer file is cut at MaxLinkFileSize bytes rather than refused.
    const QByteArray data = file.read(MaxLinkFileSize);
    QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

std::optional<QUrl> BannerLink(const QStringList& links, int number)
{
    // number counts from 1, as banner numbers do, and picks the line of the same number.
    if (number < 1 || number > links.size())
        return std::nullopt;
    const QUrl url(links.at(number - 1), QUrl::StrictMode);
    if (!IsWebAddress(url))
        return std::nullopt;
    return url;
}

std::optional<QUrl> HomePageLink(const QStringList& links)
{
    // Takes the first line that makes a usable address, whichever banner is shown.
    for (int number = 1; number <= links.size(); ++number)
        if (std::optional<QUrl> url = BannerLink(links, number))
            return url;
    return std::nullopt;
}

QString VersionLine(const QDate& programFileDate)
{
    // The date follows the short format of the user's locale.
    return QStringLiteral("Version %1 - ").arg(QLatin1String(platform::ProgramVersion))
           + QLocale().toString(programFileDate, QLocale::ShortFormat);
}

} // namespace ui
