/*
 * Builds the about box and the transfer-complete dialog by hand. Each constructor measures its
 * font with DialogUnits, places an icon, a text label and a default OK button that accepts, and
 * then fixes the size. The transfer dialog also stays on top and recentres itself each time it is
 * shown.
 */
#include "SmallDialogs.h"

#include "Artwork.h"
#include "DialogUnits.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
QLabel* IconLabel(QWidget* parent, const QIcon& icon, const QPoint& at)
{
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(32, 32));
    label->setGeometry(QRect(at, QSize(32, 32)));
    return label;
}
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const DialogUnits du(font());
    setWindowTitle(QStringLiteral("About Tamberlo"));
    IconLabel(this, ProgramIcon(), QPoint(du.X(11), du.Y(17)));
    auto* text = new QLabel(QStringLiteral("Tamberlo Version 1.02"), this);
    text->setObjectName(QStringLiteral("versionText"));
    text->setGeometry(du.Rect(44, 16, 130, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(du.Rect(178, 17, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Given in dialog units: with a font giving 7 pixels across and 16 down per base, this is 235
    // * 7 / 4 = 411 by 93 * 16 / 8 = 186 pixels.
    setFixedSize(du.X(235), du.Y(93));
}

CTransferDoneDlg::CTransferDoneDlg(QWidget* parent) : QDialog(parent)
{
    const DialogUnits du(font());
    setWindowTitle(QStringLiteral("Transfer Information"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    IconLabel(this, style()->standardIcon(QStyle::SP_MessageBoxInformation), QPoint(du.X(13), du.Y(13)));
    auto* text = new QLabel(QStringLiteral("FTP File Transfer Complete"), this);
    text->setObjectName(QStringLiteral("doneText"));
    text->setGeometry(du.Rect(47, 19, 115, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(du.Rect(57, 47, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(du.X(165), du.Y(68));
}

void CTransferDoneDlg::showEvent(QShowEvent* event)
{
    // The base handler runs first, then the move. Centring subtracts the dialog's own rect centre,
    // so its top-left lands half its size up and left of the area's centre.
    QDialog::showEvent(event);
    // On top of every window, centred over its owner (or the screen).
    const QWidget* owner = parentWidget();
    // With no owner, it centres over the available area of its own screen, which leaves out
    // taskbars and panels.
    const QRect area = owner ? owner->frameGeometry() : screen()->availableGeometry();
    move(area.center() - rect().center());
}
