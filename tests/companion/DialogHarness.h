/*
 * ScriptedSeam installs itself as the window's dialog seam when it is constructed and removes it
 * when destroyed. While it lives, every message box, modal dialog, folder browse and link the
 * window would show or open lands in its records instead. A test queues answers beforehand and
 * checks the records afterwards. StoreSites writes a settings file before a window opens, so that
 * window starts with those sites. The remaining helpers read the file list, select entries in it,
 * and wait out the background work started from it.
 */
#pragma once
// Runs the companion's window in a test: a private settings folder, a dialog seam that
// records every box and dialog and answers it, and waits for the window's workers.
#include "TempConfigHome.h"
#include "app/CFtpDlg.h"
#include "app/DialogSeam.h"
#include "core/SettingsStore.h"
#include "core/SiteSettings.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUrl>

#include <deque>
#include <ostream>
#include <memory>

// Failed expectations show texts as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// One record per question the window asked; caption and type are only filled for message boxes,
// and stay empty and 0 for dialogs and browses.
struct Asked {
    QString kind; // "box", "dialog", "browse"
    QString text; // message text, or the dialog's title
    QString caption;
    unsigned type = 0;
};

class ScriptedSeam : public CDialogSeam {
public:
    ScriptedSeam() { SetDialogSeam(this); }
    ~ScriptedSeam() override { SetDialogSeam(nullptr); }

    // Queued answers are used first in, first out. When the queue is empty, a box whose low four
    // type bits are MB_YESNO gets IDYES and any other box gets IDOK, so a quit question is
    // accepted unless a test queues IDNO.
    int MessageBox(QWidget*, const QString& text, const QString& caption, unsigned type) override
    {
        asked.push_back({QStringLiteral("box"), text, caption, type});
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
    }
    // The dialog is never shown; only its title is recorded, and every dialog counts as confirmed.
    int DoModal(QDialog& dialog) override
    {
        asked.push_back({QStringLiteral("dialog"), dialog.windowTitle(), {}, 0});
        return IDOK;
    }
    // Returns whatever folder the test set; an empty folder is how a test makes the browse look
    // cancelled.
    QString BrowseForFolder(QWidget*, const QString& title, const QString&) override
    {
        asked.push_back({QStringLiteral("browse"), title, {}, 0});
        return folder;
    }
    // Records the link and reports success without opening anything.
    bool OpenUrl(const QUrl& url) override
    {
        opened.push_back(url);
        return true;
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const Asked& a : asked)
            texts << a.text;
        return texts;
    }
    int Count(const QString& text) const { return static_cast<int>(Texts().count(text)); }
    // True once any recorded question carries that text, whether it was a box or a dialog's title.
    bool Completed() const { return Count(QStringLiteral("Transfer Information")) > 0; }

    std::vector<Asked> asked;
    std::deque<int> answers;
    QString folder;
    std::vector<QUrl> opened;
};

struct SiteFields {
    std::string address, user, password, folder;
};

// Fields past kSiteCount are dropped, and sites without fields keep their default empty members;
// the file goes where the window reads its sites on start.
inline void StoreSites(const std::vector<SiteFields>& fields)
{
    TabPaneData sites[kSiteCount];
    for (std::size_t i = 0; i < fields.size() && i < kSiteCount; ++i) {
        sites[i].m_strAddress = fields[i].address;
        sites[i].m_strUser = fields[i].user;
        sites[i].m_strPassword = fields[i].password;
        sites[i].m_strFolder = fields[i].folder;
    }
    std::string error;
    WriteFileWhole(CompanionConfigDir() / kSettingsFileName,
                   EncodeSites({&sites[0], &sites[1], &sites[2], &sites[3], &sites[4]}), error);
}

// Waits (serving the window's events) until no worker runs; false after a minute.
inline bool WaitIdle(const CFtpDlg& dlg)
{
    return QTest::qWaitFor([&] { return !dlg.IsWorkerRunning(); }, 60000);
}

inline QStringList ListTexts(const CFtpDlg& dlg)
{
    QStringList texts;
    for (int i = 0; i < dlg.m_list->count(); ++i)
        texts << dlg.m_list->item(i)->text();
    return texts;
}

// Selection is by exact item text, so names not in the list are ignored and every item matching a
// name is selected.
inline void SelectEntries(CFtpDlg& dlg, const QStringList& names)
{
    dlg.m_list->clearSelection();
    for (int i = 0; i < dlg.m_list->count(); ++i)
        if (names.contains(dlg.m_list->item(i)->text()))
            dlg.m_list->item(i)->setSelected(true);
}
