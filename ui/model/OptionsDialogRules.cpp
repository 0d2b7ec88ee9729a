/*
 * Widget-free logic behind the preferences dialog. It builds the name-conversion preview from a
 * sample name, fills the viewer and DDE fields when the chosen program matches one of two editor
 * families, keeps the file-type list unique and sorted, and decides whether to ask for a listing
 * refresh.
 */
#include "ui/model/OptionsDialogRules.h"

#include "ui/model/Options.h"

namespace ui {

QString DownloadSample()
{
    // Example: "Read the Instructions.txt" gives "READ_THE_INSTRUCTIONS.TXT".
    return ConversionSample.toUpper().replace(u' ', u'_');
}

std::optional<QString> ConversionPreview(const TConversionRules& rules, bool downloadTab, bool useShortName)
{
    if (rules.Char.isEmpty())
        return std::nullopt;
    QString name;
    QChar spaceChar;
    if (downloadTab) {
        name = DownloadSample();
        spaceChar = u'_';
    } else if (useShortName) {
        name = QStringLiteral("READTH~1.TXT");
        spaceChar = u'~';
    } else {
        name = ConversionSample;
        spaceChar = u' ';
    }
    // Only the first character of Char is used as the replacement; on the download tab the
    // sample's '_' is what gets removed or replaced.
    if (rules.Spaces == 1)
        name.remove(spaceChar);
    else if (rules.Spaces == 2)
        name.replace(spaceChar, rules.Char.at(0));
    switch (rules.Case) {
    case 1:
        name = name.toLower();
        break;
    case 2:
        name = name.toUpper();
        break;
    // A letter after a blank is raised: the download sample with Spaces 2 and Char " " gives "Read
    // The Instructions.txt".
    case 3:
        name = name.toLower();
        for (qsizetype i = 0; i < name.size(); ++i)
            if (i == 0 || name.at(i - 1) == u' ')
                name[i] = name.at(i).toUpper();
        break;
    default:
        break;
    }
    return name;
}

namespace {
QString FilePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}
} // namespace

TViewerChoice RecogniseViewer(const QString& chosenPath)
{
    TViewerChoice choice;
    choice.Viewer = chosenPath;
    // The editor's program files carry one version digit before ".exe".
    if (chosenPath.size() < 5)
        return choice;
    // Five characters (one digit and ".exe") are cut before the file part is taken for the family,
    // and four for the service: "/x/<family>4.exe" gives "<FAMILY>" and "<FAMILY>4".
    const QString family = FilePart(chosenPath.left(chosenPath.size() - 5)).toUpper();
    if (family != QLatin1String("QUORVEN") && family != QLatin1String("SELDRIM"))
        return choice;
    const QString service = FilePart(chosenPath.left(chosenPath.size() - 4)).toUpper();
    choice.RecognisedDDE = true;
    choice.DDEMessage = QStringLiteral("OPEN(\"%1\")");
    choice.DDEApplication = service;
    choice.DDETopic = service;
    choice.DDEAppNotRunning = chosenPath;
    return choice;
}

QStringList AddFileType(QStringList list, const QString& text)
{
    // Example: " TXT " becomes ".txt"; an entry equal to it apart from case returns the list
    // unchanged.
    QString ext = text.trimmed().toLower();
    if (ext.isEmpty())
        return list;
    if (!ext.startsWith(u'.'))
        ext.prepend(u'.');
    for (const QString& e : list)
        if (e.compare(ext, Qt::CaseInsensitive) == 0)
            return list;
    list.append(ext);
    list.sort(Qt::CaseInsensitive);
    return list;
}

bool ListingOptionsChanged(const TOptions& before, const TOptions& after)
{
    return before.ListHidden != after.ListHidden || before.HideDotFiles != after.HideDotFiles;
}

bool AskToRefreshListings(const TOptions& before, const TOptions& after, int connectedHostPanes)
{
    return ListingOptionsChanged(before, after) && connectedHostPanes > 0;
}

} // namespace ui
