/*
 * Builds the usage window shown instead of the main window: a label with UsageText() in a
 * fixed-pitch, mouse-selectable font above a right-aligned OK button that accepts the dialog.
 */
#include "ui/dialogs/CommandLineOptions.h"

#include "ui/model/CommandLineSwitches.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfrmCommandLineOptions::TfrmCommandLineOptions(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmCommandLineOptions"));
    setWindowTitle(QStringLiteral("Wendrow Command Line Usage"));

    lblUsage = new QLabel(QString::fromStdString(UsageText()), this);
    lblUsage->setObjectName(QStringLiteral("lblUsage"));
    // A fixed-pitch font keeps any space-aligned columns in the usage text lined up, and the
    // selectable flag lets the user copy lines out of it.
    lblUsage->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lblUsage->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblUsage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK also answers Enter, so Enter accepts the dialog.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    // Stretch factor 1 hands the label all spare height, so the button row stays at the bottom
    // when the window grows.
    layout->addWidget(lblUsage, 1);
    layout->addLayout(buttons);
    // Escape rejects a QDialog already; both end the program for the caller.
}

} // namespace ui
