/*
 * Keeps one application-wide help file in a function-local static. Every lookup reads the book's
 * topics.txt again. Pop-ups and pages are shown through the replaceable ShowPopupText and OpenUrl
 * functions.
 */
#include "controls/widgets/HelpSystem.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QWhatsThis>

namespace controls {

namespace {

QString& applicationHelpFile()
{
    // The static is created on first use, so it is usable during the construction of other
    // statics.
    static QString file;
    return file;
}

} // namespace

std::function<void(const QString&, QPoint)> THelpSystem::ShowPopupText = [](const QString& text, QPoint pos) {
    QWhatsThis::showText(pos, text);
};

std::function<bool(const QUrl&)> THelpSystem::OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

QString THelpSystem::HelpFile()
{
    return applicationHelpFile();
}

void THelpSystem::SetHelpFile(const QString& value)
{
    applicationHelpFile() = value;
}

QString THelpSystem::BookFolder(const QString& helpFile)
{
    const QFileInfo info(helpFile);
    // "/opt/app/Prog.hlp" gives "/opt/app/help/Prog". completeBaseName keeps inner dots, so
    // "Prog.en.hlp" gives "help/Prog.en".
    return QDir(info.path()).filePath(QStringLiteral("help/") + info.completeBaseName());
}

std::optional<THelpTopic> THelpSystem::FindTopic(const QString& helpFile, int topic)
{
    if (helpFile.isEmpty())
        return std::nullopt;
    QFile file(QDir(BookFolder(helpFile)).filePath(QStringLiteral("topics.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // A line is a comment only when "#" is its first character. Lines of only whitespace are
        // skipped too.
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList fields = line.split(u'\t');
        bool ok = false;
        // Lines whose first field is not a number are skipped, and the first line with the topic
        // wins. Text after the second tab is joined back with tabs, so it may contain them.
        const int number = fields.value(0).trimmed().toInt(&ok);
        if (ok && number == topic)
            return THelpTopic{number, fields.value(1).trimmed(), fields.mid(2).join(u'\t').trimmed()};
    }
    return std::nullopt;
}

bool THelpSystem::ContextPopup(int topic, QPoint globalPos)
{
    std::optional<THelpTopic> found = FindTopic(HelpFile(), topic);
    // A topic without pop-up text counts as not found.
    if (!found || found->PopupText.isEmpty())
        return false;
    if (ShowPopupText)
        ShowPopupText(found->PopupText, globalPos);
    return true;
}

bool THelpSystem::ShowTopic(int topic)
{
    std::optional<THelpTopic> found = FindTopic(HelpFile(), topic);
    if (!found || found->Page.isEmpty())
        return false;
    // "page.html#sec" gives the page "page.html" and the anchor "sec". Without a "#", the anchor
    // is empty and no fragment is set.
    const QString page = found->Page.section(u'#', 0, 0);
    const QString anchor = found->Page.section(u'#', 1);
    QUrl url = QUrl::fromLocalFile(QDir(BookFolder(HelpFile())).filePath(page));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // Returns false when the OpenUrl hook has been cleared.
    return OpenUrl && OpenUrl(url);
}

bool THelpSystem::ShowContents()
{
    const QString index = QDir(BookFolder(HelpFile())).filePath(QStringLiteral("index.html"));
    if (!QFile::exists(index))
        return false;
    return OpenUrl && OpenUrl(QUrl::fromLocalFile(index));
}

} // namespace controls
