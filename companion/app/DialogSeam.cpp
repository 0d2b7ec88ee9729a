/*
 * Routes message boxes, modal dialogs, folder choice and URL opening through one replaceable
 * object. DialogSeam() returns whatever SetDialogSeam last installed, which starts as a file-local
 * real seam whose methods call Qt directly. A test subclass overrides the virtual methods and is
 * installed before the code it drives runs.
 */
#include "DialogSeam.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
CDialogSeam g_realSeam;
// Never null: SetDialogSeam maps null back to g_realSeam, so DialogSeam() can always dereference
// it.
CDialogSeam* g_seam = &g_realSeam;
} // namespace

int CDialogSeam::MessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type)
{
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText); // texts carry names from the server
    box.setText(text);
    // The high nibble picks the icon and the low nibble the buttons. For example, MB_YESNO |
    // MB_ICONQUESTION (0x24) gives a question icon with Yes and No. Any other icon value shows no
    // icon.
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    default:
        break;
    }
    // Only MB_YESNO gets two buttons. Every other button style shows OK alone and returns IDOK
    // however the box was closed.
    if ((type & 0x0F) == MB_YESNO) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

int CDialogSeam::DoModal(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

QString CDialogSeam::BrowseForFolder(QWidget* owner, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}

bool CDialogSeam::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

CDialogSeam& DialogSeam()
{
    return *g_seam;
}

void SetDialogSeam(CDialogSeam* seam)
{
    g_seam = seam ? seam : &g_realSeam;
}
