/*
 * Builds the prompt that asks whether an existing file is replaced by the one being transferred.
 * The constructor lays out a warning icon and the prompt, then one block for the existing file and
 * one for the new file, each with an icon, a size and a date, and five buttons that each end the
 * dialog with a fixed result through AddButton. FormShow fills every text on each show from the
 * public fields, so the caller sets FileName, the sizes, the dates and CanRecover before showing
 * the dialog. Esc answers No, and the close box goes through the base reject.
 */
#include "ui/dialogs/OverwritePrompt.h"

#include "ui/model/PromptTexts.h"
#include "ui/model/RemoteListModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText); // names and texts from the server
    return l;
}

} // namespace

TfrmOverwrite::TfrmOverwrite(QWidget* Parent) : TPromptDialog(Parent)
{
    setObjectName(QStringLiteral("frmOverwrite"));
    // Esc answers No here instead of the base default of 2.
    FEscapeResult = platform::mrNo;
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(MakeWarningIcon("imgIcon"), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    lblPrompt = Label(this, "lblPrompt");
    lblDesc1 = Label(this, "lblDesc1");
    lblDesc2 = Label(this, "lblDesc2");
    imgIcon1 = Label(this, "imgIcon1");
    imgIcon2 = Label(this, "imgIcon2");
    lblSize1 = Label(this, "lblSize1");
    lblDate1 = Label(this, "lblDate1");
    lblSize2 = Label(this, "lblSize2");
    lblDate2 = Label(this, "lblDate2");
    // Builds one file block: the icon spans both rows of column 0, with the size above the date in
    // column 1, and column 1 takes the spare width.
    auto file = [&](QLabel* icon, QLabel* size, QLabel* date) {
        auto* grid = new QGridLayout;
        grid->setContentsMargins(14, 2, 0, 6);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(0);
        icon->setFixedSize(32, 32);
        grid->addWidget(icon, 0, 0, 2, 1);
        grid->addWidget(size, 0, 1);
        grid->addWidget(date, 1, 1);
        grid->setColumnStretch(1, 1);
        return grid;
    };
    text->setSpacing(4);
    text->addWidget(lblPrompt);
    text->addSpacing(10);
    text->addWidget(lblDesc1);
    text->addLayout(file(imgIcon1, lblSize1, lblDate1));
    text->addWidget(lblDesc2);
    text->addLayout(file(imgIcon2, lblSize2, lblDate2));
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    // The stretch in front pushes the buttons to the right edge, in the order Yes, No, Yes to All,
    // No to All, Recover.
    buttons->addStretch(1);
    btnYes = AddButton(buttons, "btnYes", platform::mrYes);
    btnNo = AddButton(buttons, "btnNo", platform::mrNo);
    btnYesToAll = AddButton(buttons, "btnYesToAll", platform::mrYesToAll);
    btnNoToAll = AddButton(buttons, "btnNoToAll", platform::mrNoToAll);
    btnForceRecover = AddButton(buttons, "btnForceRecover", platform::mrRetry);
    // The tab chain starts at No and wraps round: No, Yes to All, No to All, Recover, Yes.
    setTabOrder(btnNo, btnYesToAll);
    setTabOrder(btnYesToAll, btnNoToAll);
    setTabOrder(btnNoToAll, btnForceRecover);
    setTabOrder(btnForceRecover, btnYes);

    LayOut(top, buttons);
    resize(496, 228);
}

void TfrmOverwrite::showEvent(QShowEvent* Event)
{
    // The texts are set before the base show handling, so the window never appears with empty
    // labels; No is made default and focused afterwards, so Enter answers No.
    FormShow();
    TPromptDialog::showEvent(Event);
    btnNo->setDefault(true);
    btnNo->setFocus();
}

void TfrmOverwrite::FormShow()
{
    setWindowTitle(QStringLiteral("Confirm File Overwrite"));
    lblPrompt->setText(QString::fromStdString(OverwritePromptText(FileName)));
    lblDesc1->setText(QStringLiteral("Would you like to replace the existing file"));
    lblDesc2->setText(QStringLiteral("with this one?"));
    btnYes->setText(QStringLiteral("&Yes"));
    btnNo->setText(QStringLiteral("&No"));
    btnYesToAll->setText(QStringLiteral("Yes to &All"));
    btnNoToAll->setText(QStringLiteral("No to A&ll"));
    btnForceRecover->setText(QStringLiteral("&Recover"));
    // Recover is enabled only when the caller allows resuming and the existing file is shorter.
    // For example, existing 1000 and new 4096 enables it, while equal sizes disable it.
    btnForceRecover->setEnabled(CanRecover && ExistingSize < NewSize);
    // Both files carry the same name, so one icon chosen by its extension serves both blocks.
    const QPixmap icon = QIcon::fromTheme(FileTypeByExtension(FileName).IconName).pixmap(32, 32);
    imgIcon1->setPixmap(icon);
    imgIcon2->setPixmap(icon);
    QLocale locale;
    // The size is the raw byte count, so 4096 shows as "4096 Bytes"; the dates are day values
    // turned into dates and shown in the default locale's long form.
    lblSize1->setText(QStringLiteral("%1 Bytes").arg(ExistingSize));
    lblDate1->setText(QStringLiteral("modified on ")
                      + locale.toString(DateFromDays(ExistingDate), QLocale::LongFormat));
    lblSize2->setText(QStringLiteral("%1 Bytes").arg(NewSize));
    lblDate2->setText(QStringLiteral("modified on ") + locale.toString(DateFromDays(NewDate), QLocale::LongFormat));
}

} // namespace ui
