#pragma once
// TfrmManager, "Session properties": the user picks, creates, edits and deletes the
// stored sites and connects to one. Every Apply, Delete and Connect writes the site
// list at once; the caller takes Connection() after "&Connect".
#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "ui/model/SiteConnection.h"
#include "ui/model/SiteList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace ui {

struct TOptions;

class TfrmManager : public QDialog {
    Q_OBJECT
public:
    TfrmManager(TOptions& options, const std::filesystem::path& siteListFile,
                const std::filesystem::path& presetFolder = DefaultPresetFolder(), QWidget* parent = nullptr);
    ~TfrmManager() override;

    // The fields after "&Connect".
    TSiteConnection Connection() const;
    QString FCurrentSite;

    void LoadSite();
    bool SaveSite();
    void btnNewSiteClick();
    void BtnApplyClick();
    void btnDeleteSiteClick();
    void accept() override; // "&Connect"

    // How a folder is chosen (tests replace it).
    std::function<QString(QWidget* parent, const QString& start)> ChooseFolder;

    QTabWidget* pgctrlMain = nullptr;
    QWidget* tbshtPred = nullptr;
    QComboBox* cmboSite = nullptr;
    QLineEdit *editHost = nullptr, *editUser = nullptr, *editPassword = nullptr, *editPort = nullptr,
              *editHostFolder = nullptr;
    QLineEdit* editLocalFolder[3] = {};
    QCheckBox *cbAnonymous = nullptr, *cbSavePassword = nullptr, *cbUseFirewall = nullptr;
    QPlainTextEdit* memoComment = nullptr;
    QPushButton *btnNewSite = nullptr, *BtnApply = nullptr, *btnDeleteSite = nullptr, *btnOK = nullptr;
    QLineEdit *EditHostPred = nullptr, *EditUserPred = nullptr, *EditPasswordPred = nullptr;
    QCheckBox* cbAnonymousPred = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeGeneralPage();
    QWidget* makeAdditionalPage();
    void makePresetPage(const TPresetSite& preset);
    void LoadSiteList();
    void showDeleteState();
    void fillSiteCombo(const QString& select);
    // Typing in the site field names the site Apply and Connect store; the fields
    // typed so far stay. Picking a stored site from the list loads it.
    void cmboSiteChange(const QString& text);
    void cmboSitePicked(int index);
    void cbAnonymousClick();
    void cbAnonymousPredClick();
    void pgctrlMainChange();
    void editHostChange(const QString& text);
    void applyPasswordEcho(QLineEdit* edit);
    TSiteEntry fieldsAsEntry() const;
    bool presetActive() const;

    // Whether Apply may write the fields shown as the site FCurrentSite names: yes
    // when they are that site's own or it is not stored, else when the user says so.
    bool mayOverwriteStoredSite();

    TOptions& FOptions;
    std::unique_ptr<TSiteList> FSites;
    // The stored site whose fields are shown (empty after New): Apply writes them
    // over another stored site only when the user agrees.
    QString FShownSite;
    std::filesystem::path FPresetFolder;
    bool FSwitchingToPreset = false;
    // The site field is losing the focus: the combo box then takes a typed stored
    // name for a pick, which is no pick of the user's.
    bool FLeavingSiteField = false;
};

} // namespace ui
