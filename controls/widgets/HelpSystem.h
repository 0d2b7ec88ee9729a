#pragma once
// The program's help: HTML pages of this project, grouped in books. A help
// file name "<dir>/<Name>.hlp" names the book in "<dir>/help/<Name>/", whose
// "topics.txt" maps topic numbers to a page and a short text for pop-ups
// (lines "number<TAB>page[#anchor]<TAB>text"; "#" starts a comment line).
#include <QPoint>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace controls {

struct THelpTopic {
    int Number = 0;
    QString Page;      // file of the book, with an optional "#anchor"
    QString PopupText; // what a context pop-up shows
};

class THelpSystem {
public:
    // The application's help file.
    static QString HelpFile();
    static void SetHelpFile(const QString& value);

    static QString BookFolder(const QString& helpFile);
    static std::optional<THelpTopic> FindTopic(const QString& helpFile, int topic);

    // A topic's text in a pop-up at a screen point; false when the book or the topic is missing.
    static bool ContextPopup(int topic, QPoint globalPos);
    // A topic's page in the desktop's browser.
    static bool ShowTopic(int topic);
    // The book's contents page ("index.html").
    static bool ShowContents();
    // The help is no longer needed: nothing stays open that would need closing.
    static void Quit() {}

    // How pop-ups and pages are shown; tests replace them.
    static std::function<void(const QString& text, QPoint globalPos)> ShowPopupText;
    static std::function<bool(const QUrl& url)> OpenUrl;
};

} // namespace controls
