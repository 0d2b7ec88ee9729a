/*
 * Builds a fixed-size About box from hand-placed frames and labels: a dark logo strip and the
 * product's texts above, and a black sponsor area with an animated banner below. Construction only
 * lays out the widgets and reads the banner link list. Each show centres the box, sets the help
 * file, loads the logo, writes the version line from the program file's date and picks a banner
 * using the current second. A click on the banner or on the maker's address opens a link and
 * closes the box, and every key goes through FormKeyDown.
 */
#include "ui/dialogs/About.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "controls/gif/GIFImage.h"
#include "controls/widgets/HelpSystem.h"
#include "platform/config/AppPaths.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/services/UrlOpener.h"

namespace ui {

namespace {

// Client area in pixels. Both parts are 491 − 2 × 4 = 483 wide, and the upper part is what remains
// after the two bevels and the sponsor strip: 322 − 2 × 4 − 86 = 228 high.
constexpr int ClientWidth = 491;
constexpr int ClientHeight = 322;
constexpr int Bevel = 4;
constexpr int SponsorHeight = 86;
constexpr int StripWidth = 130;

// Makes a positioned frame. An invalid colour leaves the background to the style, and with a
// border the frame line is drawn dark grey through the palette's WindowText.
QFrame* panel(QWidget* parent, const char* name, const QRect& geometry, const QColor& colour, bool border)
{
    auto* w = new QFrame(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(geometry);
    if (border)
        w->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (colour.isValid()) {
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colour);
        if (border)
            p.setColor(QPalette::WindowText, QColor(Qt::darkGray)); // the frame's line
        w->setPalette(p);
    }
    return w;
}

// Makes a label sized to its text at a fixed point; a caller that changes the font afterwards must
// call adjustSize again before centring it.
QLabel* label(QWidget* parent, const char* name, const QString& text, QPoint at, const QColor& colour = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    if (colour.isValid()) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
    l->adjustSize();
    l->move(at);
    return l;
}

// Loads a GIF into an image control; a missing or damaged file leaves it empty.
void loadPicture(TGIFImage* image, const QString& fileName)
{
    // A false return and a thrown std::exception both end in Clear; exceptions of other types pass
    // through.
    try {
        if (!image->LoadFromFile(fileName))
            image->Clear();
    } catch (const std::exception&) {
        image->Clear();
    }
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent, const QString& ProgramFolder) : QDialog(parent)
{
    // An empty folder falls back to the platform data folder; every file the box reads is then
    // found through FFiles.
    FFiles.ProgramFolder =
        ProgramFolder.isEmpty() ? QString::fromStdString(platform::DataDir().string()) : ProgramFolder;
    // Stored as a callable member, and FormShow calls it at each show to get the second that feeds
    // the banner choice.
    CurrentSecond = [] { return QTime::currentTime().second(); };
    FormCreate();
}

void TfrmAbout::FormCreate()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(TAboutTexts::Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);

    QWidget* Panel1 = panel(this, "Panel1", rect(), {}, false);
    const int innerWidth = ClientWidth - 2 * Bevel;
    const int upperHeight = ClientHeight - 2 * Bevel - SponsorHeight;
    QWidget* Panel3 =
        panel(Panel1, "Panel3", QRect(Bevel, Bevel, innerWidth, upperHeight), palette().color(QPalette::Window), false);
    // Sits right under the upper panel: y = 4 + 228 = 232 and 86 high, so it ends at 318 and
    // leaves the 4-pixel bevel up to 322.
    QWidget* Panel2 =
        panel(Panel1, "Panel2", QRect(Bevel, Bevel + upperHeight, innerWidth, SponsorHeight), Qt::black, true);

    // The dark strip with the product's and the maker's logos.
    panel(Panel3, "Shape1", QRect(0, 0, StripWidth, upperHeight), QColor(0x1b, 0x22, 0x2c), false);
    FTPlogo = new TGIFImage(Panel3);
    FTPlogo->setObjectName(QStringLiteral("FTPlogo"));
    FTPlogo->setGeometry(8, 16, 114, 80);
    FTPlogo->SetCenter(true);
    FTPlogo->SetAnimate(false);
    FTPlogo->SetColor(QColor(0x1b, 0x22, 0x2c));

    auto* ImgLogoTeluran = new QLabel(Panel3);
    ImgLogoTeluran->setObjectName(QStringLiteral("ImgLogoTeluran"));
    ImgLogoTeluran->setPixmap(QPixmap(QStringLiteral(":/ostrand/about/teluran-logo.png")));
    ImgLogoTeluran->adjustSize();
    ImgLogoTeluran->move((StripWidth - ImgLogoTeluran->width()) / 2, 120);
    QLabel* LblLogoTeluran = label(Panel3, "LblLogoTeluran", TAboutTexts::MakerName, {0, 0}, Qt::white);
    LblLogoTeluran->move((StripWidth - LblLogoTeluran->width()) / 2, 120 + ImgLogoTeluran->height() + 4);

    LblTeluran = label(Panel3, "LblTeluran", TAboutTexts::MakerAddress, {0, 202}, QColor(0x6c, 0xb4, 0xff));
    LblTeluran->move((StripWidth - LblTeluran->width()) / 2, 202);
    QFont underlined = LblTeluran->font();
    underlined.setUnderline(true);
    underlined.setPointSizeF(underlined.pointSizeF() * 0.9);
    LblTeluran->setFont(underlined);
    LblTeluran->adjustSize();
    // Centred a second time because the smaller underlined font changed the width. Example: a
    // 100-pixel label gets x = (130 − 100) / 2 = 15.
    LblTeluran->move((StripWidth - LblTeluran->width()) / 2, 202);
    LblTeluran->setCursor(Qt::PointingHandCursor);
    // The filter turns a left-button release on this label into the maker page; see eventFilter.
    LblTeluran->installEventFilter(this);

    // The product's texts.
    LblName = label(Panel3, "LblName", TAboutTexts::ProductLine, {141, 12});
    QFont bold = LblName->font();
    bold.setBold(true);
    LblName->setFont(bold);
    LblName->adjustSize();
    // Left empty here; FormShow fills it in each time the box is shown.
    Lblversion = label(Panel3, "Lblversion", QString(), {141, 32});
    label(Panel3, "LblCopyright", TAboutTexts::Copyright, {141, 52});
    QLabel* LblMicrosoft = label(Panel3, "LblMicrosoft", TAboutTexts::Notice, {141, 150});
    LblMicrosoft->setWordWrap(true);
    LblMicrosoft->setGeometry(141, 150, 245, 36);
    LblMicrosoft->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette muted = LblMicrosoft->palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    LblMicrosoft->setPalette(muted);

    BtnOk = new QPushButton(QStringLiteral("OK"), Panel3);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(396, 191, 75, 25);
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    BtnOk->installEventFilter(this);
    BtnOk->setFocus();

    // The sponsor area.
    QLabel* LblCommandite = label(Panel2, "LblCommandite", TAboutTexts::SponsorLine, {0, 3}, Qt::white);
    QFont sponsorFont = LblCommandite->font();
    sponsorFont.setBold(true);
    LblCommandite->setFont(sponsorFont);
    LblCommandite->adjustSize();
    LblCommandite->move((innerWidth - LblCommandite->width()) / 2, 3);
    QWidget* Shape2 = new QWidget(Panel2);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    // One pixel larger on every side than the banner at (40, 24, 400, 50), so its stylesheet
    // border frames the image.
    Shape2->setGeometry(39, 23, 402, 52);
    Shape2->setStyleSheet(QStringLiteral("border: 1px solid #2f6fdf;"));
    Shape2->setAttribute(Qt::WA_StyledBackground);
    imgSplash = new TGIFImage(Panel2);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(40, 24, 400, 50);
    imgSplash->SetColor(Qt::black);
    imgSplash->SetCenter(true);
    imgSplash->SetLoop(false);
    imgSplash->SetAnimate(true);
    imgSplash->setCursor(Qt::PointingHandCursor);
    imgSplash->OnClick = [this](TGIFImage*) { imgSplashClick(); };

    // Read once here; the banner number chosen in FormShow indexes into these links when the
    // banner is clicked.
    FLinks = ReadLinkFile(FFiles.LinkFile());
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    // Runs before the base class's show, so the position, pictures and texts are ready when the
    // box appears.
    FormShow();
    QDialog::showEvent(event);
}

void TfrmAbout::FormShow()
{
    // In the middle of the screen the box opens on.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
    controls::THelpSystem::SetHelpFile(FFiles.HelpFile());
    loadPicture(FTPlogo, FFiles.LogoFile());
    const QFileInfo program(QString::fromStdString(platform::ProgramFile().string()));
    Lblversion->setText(VersionLine(program.lastModified().date()));
    Lblversion->adjustSize();
    // ChooseBanner gets a test for whether a banner file exists, plus the current second. The
    // number it returns selects both the picture loaded below and the link used on a click.
    FBannerNumber = ChooseBanner([this](int n) { return QFileInfo::exists(FFiles.BannerFile(n)); }, CurrentSecond());
    loadPicture(imgSplash, FFiles.BannerFile(FBannerNumber));
    imgSplash->update();
}

void TfrmAbout::imgSplashClick()
{
    const std::optional<QUrl> link = BannerLink(FLinks, FBannerNumber);
    // If the chosen banner has no link, the click does nothing and the box stays open.
    if (!link)
        return;
    OpenUrl(*link);
    accept();
}

void TfrmAbout::LblTeluranClick()
{
    OpenUrl(TAboutTexts::MakerPage);
    accept();
}

// Every key stops here: Enter and Escape press OK, the others do nothing.
bool TfrmAbout::FormKeyDown(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            BtnOk->click();
            break;
        default:
            break;
        }
    }
    // This is also the filter's return value, so key events on the OK button and the address label
    // never reach those widgets themselves.
    return true;
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return FormKeyDown(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
        // Only the address label reacts to clicks here; every other event goes on to the dialog's
        // normal filtering.
        if (watched == LblTeluran && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            LblTeluranClick();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event);
}

void ShowAboutBox(QWidget* parent, const QString& ProgramFolder)
{
    // A stack object: ExecDialog runs it modally, and it is destroyed when the function returns.
    TfrmAbout box(parent, ProgramFolder);
    platform::ExecDialog(box);
}

} // namespace ui
