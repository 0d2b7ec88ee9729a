#pragma once
// The about box (Help > About...): product line, version with the program file's
// date, the product logo, the maker's name and link, a notice, and a sponsor banner
// that the clock picks from the "adv" folder of the program's data folder. A click on the
// banner opens its line of adv/adv.txt (http and https lines only) and closes the
// box; Enter and Escape close it; no other key does anything.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "ui/services/AboutRules.h"

class QLabel;
class QPushButton;
class TGIFImage;

namespace ui {

class TfrmAbout : public QDialog {
public:
    // ProgramFolder: where the logo, the banners and the link file are; empty for the
    // program's data folder (platform::DataDir()).
    explicit TfrmAbout(QWidget* parent = nullptr, const QString& ProgramFolder = {});

    // The second of the clock that picks the banner; tests replace it.
    std::function<int()> CurrentSecond;

    int BannerNumber() const { return FBannerNumber; }
    const QStringList& Links() const { return FLinks; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void imgSplashClick();
    void LblTeluranClick();
    bool FormKeyDown(QKeyEvent* event);

    TAboutFiles FFiles;
    QStringList FLinks;
    int FBannerNumber = 1;
    QLabel* LblName = nullptr;
    QLabel* Lblversion = nullptr;
    QLabel* LblTeluran = nullptr;
    QPushButton* BtnOk = nullptr;
    TGIFImage* FTPlogo = nullptr;
    TGIFImage* imgSplash = nullptr;
};

// Shows the about box modally for the main window, with its files from
// ProgramFolder (empty: the program's data folder).
void ShowAboutBox(QWidget* parent, const QString& ProgramFolder = {});

} // namespace ui
