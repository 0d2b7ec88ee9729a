/*
 * Shows the properties of one or more remote entries on a General page: name, type, location,
 * size, date and a 3-by-3 grid of permission boxes. The caller fills Items, Location and CanChange
 * before showing the dialog. FormShow fills the labels and derives Mask from the items. OK
 * rebuilds Mask from the boxes only when a box was clicked while changes were allowed, then ends
 * with 1; Cancel ends with 2. After a result of 1 the caller reads Mask and Changed.
 */
#include "ui/dialogs/RemotePropertiesDialog.h"

#include "engine/parsers/RemoteEntry.h"
#include "ui/model/PromptTexts.h"
#include "ui/model/RemoteListModel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Rows are Owner, Group and All, and columns are Read, Write and Execute. Index r*3+c matches
// FBoxes and bit 4<<index.
const char* const BoxNames[9] = {"cbOwnerRead",    "cbOwnerWrite", "cbOwnerExecute", "cbGroupRead", "cbGroupWrite",
                                 "cbGroupExecute", "cbAllRead",    "cbAllWrite",     "cbAllExecute"};

QLabel* Label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText); // names and texts from the server
    return l;
}

QFrame* Line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

TfrmProperties::TfrmProperties(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmProperties"));
    auto* pages = FPages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcProperties"));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbshtGeneral"));
    pages->addTab(page, QString());

    imgIcon = Label(page, "imgIcon");
    imgIcon->setFixedSize(32, 32);
    lblFileName = Label(page, "lblFileName");
    lblDesc1 = Label(page, "lblDesc1");
    lblDesc2 = Label(page, "lblDesc2");
    lblDesc3 = Label(page, "lblDesc3");
    lblDesc4 = Label(page, "lblDesc4");
    lblType = Label(page, "lblType");
    lblLocation = Label(page, "lblLocation");
    lblSize = Label(page, "lblSize");
    lblDate = Label(page, "lblDate");
    lblAttributes = Label(page, "lblAttributes");
    lblOwner = Label(page, "lblOwner");
    lblGroup = Label(page, "lblGroup");
    lblEveryone = Label(page, "lblEveryone");
    // These value labels can be selected with the mouse, so their text can be copied.
    for (QLabel* value : {lblFileName, lblType, lblLocation, lblSize, lblDate})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(12, 16, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setColumnMinimumWidth(0, 50);
    grid->addWidget(imgIcon, 0, 0);
    grid->addWidget(lblFileName, 0, 1, 1, 4);
    // Separator lines sit on rows 1, 5 and 7; the attribute rows are 8 to 10.
    grid->addWidget(Line(page), 1, 0, 1, 5);
    grid->addWidget(lblDesc1, 2, 0);
    grid->addWidget(lblType, 2, 1, 1, 4);
    grid->addWidget(lblDesc2, 3, 0);
    grid->addWidget(lblLocation, 3, 1, 1, 4);
    grid->addWidget(lblDesc3, 4, 0);
    grid->addWidget(lblSize, 4, 1, 1, 4);
    grid->addWidget(Line(page), 5, 0, 1, 5);
    grid->addWidget(lblDesc4, 6, 0);
    grid->addWidget(lblDate, 6, 1, 1, 4);
    grid->addWidget(Line(page), 7, 0, 1, 5);
    grid->addWidget(lblAttributes, 8, 0);
    QLabel* rows[3] = {lblOwner, lblGroup, lblEveryone};
    // Box i = r*3+c goes in row 8+r and column 2+c.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(rows[r], 8 + r, 1);
        for (int c = 0; c < 3; ++c) {
            QCheckBox* box = new QCheckBox(page);
            box->setObjectName(QString::fromLatin1(BoxNames[r * 3 + c]));
            // Every box calls the same handler, and that handler only marks Changed.
            connect(box, &QCheckBox::clicked, this, [this] { cbOwnerReadClick(); });
            FBoxes[r * 3 + c] = box;
            grid->addWidget(box, 8 + r, 2 + c);
        }
    }
    // The empty row 11 takes the spare height, keeping the content at the top, and column 4 takes
    // the spare width.
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(4, 1);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Cancel ends with 2; OK goes through btnOKClick, which ends with 1.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->addWidget(pages, 1);
    root->addLayout(buttons);
    resize(359, 392);
}

void TfrmProperties::showEvent(QShowEvent* Event)
{
    FormShow();
    QDialog::showEvent(Event);
    btnOK->setDefault(true);
    btnOK->setFocus();
}

void TfrmProperties::FormShow()
{
    FPages->setTabText(0, QStringLiteral("General"));
    lblDesc1->setText(QStringLiteral("Type"));
    lblDesc2->setText(QStringLiteral("Location"));
    lblDesc3->setText(QStringLiteral("Size"));
    lblDesc4->setText(QStringLiteral("Modified"));
    btnOK->setText(QStringLiteral("OK"));
    btnCancel->setText(QStringLiteral("Cancel"));
    lblAttributes->setText(QStringLiteral("Attributes:"));
    lblOwner->setText(QStringLiteral("Owner"));
    lblGroup->setText(QStringLiteral("Group"));
    lblEveryone->setText(QStringLiteral("Everyone"));
    const char* boxTexts[3] = {"Read", "Write", "Execute"};
    // Each row's three boxes read the same; a screen reader names the row too ("Owner Read").
    const QLabel* rowLabels[3] = {lblOwner, lblGroup, lblEveryone};
    // The box text comes from i%3 and the row name from i/3. For example, i=4 gives "Write" and
    // the accessible name "Group Write".
    for (int i = 0; i < 9; ++i) {
        FBoxes[i]->setText(QString::fromLatin1(boxTexts[i % 3]));
        FBoxes[i]->setAccessibleName(rowLabels[i / 3]->text() + u' ' + FBoxes[i]->text());
    }

    // Mask starts at 0. With no items neither branch runs, so the title and the value labels keep
    // their earlier text and every box ends up unchecked.
    Mask = 0;
    // The generic file picture stays unless a single item, or several items of one type, supply
    // their own icon.
    const QPixmap formPicture = style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32);
    imgIcon->setPixmap(formPicture);
    const QString location = QString::fromStdString(PropertiesLocationText(Location));
    QLocale locale;
    if (Items.size() == 1) {
        const TPropertiesItem& item = Items.front();
        imgIcon->setPixmap(item.Icon.pixmap(32, 32));
        setWindowTitle(QString::fromStdString(item.Caption + " Properties"));
        lblFileName->setText(QString::fromStdString(item.Caption));
        lblType->setText(QString::fromStdString(item.TypeText));
        lblLocation->setText(location);
        lblSize->setText(QString::fromStdString(PropertiesSizeText(item.Size)));
        lblDate->setText(locale.toString(DateFromDays(item.Date), QLocale::LongFormat));
        // The low two bits of Attr are dropped, since box i reads bit 2+i. For example, Attr 7
        // gives Mask 4, so only Owner Read is checked.
        Mask = item.Attr & ~uint16_t(3);
    } else if (Items.size() > 1) {
        // The title is the first caption followed by ",..."; the mask, counts, type text and total
        // size all come from SummarizeRows.
        setWindowTitle(QString::fromStdString(Items.front().Caption + ",... Properties"));
        lblLocation->setText(location);
        std::vector<TPropertiesRow> rows;
        for (const auto& item : Items)
            rows.push_back({item.Attr, item.Size, item.TypeText});
        const TPropertiesSummary s = SummarizeRows(rows);
        Mask = s.Mask;
        lblFileName->setText(QStringLiteral("%1 Files, %2 Folders").arg(s.Files).arg(s.Folders));
        lblType->setText(QString::fromStdString(s.TypeText));
        if (s.OneType)
            imgIcon->setPixmap(Items.front().Icon.pixmap(32, 32));
        lblSize->setText(QString::fromStdString(PropertiesSizeText(s.TotalSize)));
        lblDate->setText(QStringLiteral("Multiple Dates"));
    }
    // When CanChange is false the attribute labels and all nine boxes are disabled.
    for (QWidget* w : {static_cast<QWidget*>(lblAttributes), static_cast<QWidget*>(lblOwner),
                       static_cast<QWidget*>(lblGroup), static_cast<QWidget*>(lblEveryone)})
        w->setEnabled(CanChange);
    for (int i = 0; i < 9; ++i) {
        FBoxes[i]->setEnabled(CanChange);
        // Box i shows bit 4<<i: i=0 reads 4 and i=8 reads 1024.
        FBoxes[i]->setChecked(Mask & (4u << i));
    }
    // Changed is cleared on every show, so only clicks after the show count.
    Changed = false;
}

void TfrmProperties::cbOwnerReadClick()
{
    // Clicks while CanChange is false leave Changed alone.
    if (CanChange)
        Changed = true;
}

void TfrmProperties::btnOKClick()
{
    // Mask is cleared first, so without a change OK leaves Mask at 0, not the mask that was shown.
    Mask = 0;
    if (Changed)
        for (int i = 0; i < 9; ++i)
            if (FBoxes[i]->isChecked())
                Mask |= uint16_t(4u << i);
    done(1);
}

} // namespace ui
