#pragma once
// Every message box and modal dialog of the companion goes through this seam, so a test
// can answer them (and see what was asked) instead of blocking on a window.
#include <QString>

class QDialog;
class QUrl;
class QWidget;

// Message box styles and answers, numbered as the dialog framework numbers them.
enum : unsigned {
    MB_OK = 0x00,
    MB_YESNO = 0x04,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class CDialogSeam {
public:
    virtual ~CDialogSeam() = default;
    // Shows text in a modal box titled caption; returns the button pressed.
    virtual int MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type);
    // Runs dialog modally; returns its result.
    virtual int DoModal(QDialog& dialog);
    // Lets the user choose a folder; empty when cancelled.
    virtual QString BrowseForFolder(QWidget* owner, const QString& title, const QString& start);
    // Opens a help page in the desktop's browser.
    virtual bool OpenUrl(const QUrl& url);
};

// The seam in use (the real one unless a test installed another).
CDialogSeam& DialogSeam();
// Installs seam (not owned); null puts the real one back.
void SetDialogSeam(CDialogSeam* seam);
