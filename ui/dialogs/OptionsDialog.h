#pragma once
// TfrmOptions, "General Preferences": edits the settings record on eight pages. The
// record is copied into the controls when the dialog is made and back on OK, which
// then saves and applies it and offers to refresh the host listings when a listing
// option changed. Sound choices reach the record at once (Cancel keeps them).
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "ui/model/Options.h"
#include "ui/model/OptionsDialogRules.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace ui {

// What the dialog needs of the main window.
class TOptionsDialogHost {
public:
    virtual ~TOptionsDialogHost() = default;
    // The transfer progress window's pin button, when that window exists.
    virtual std::optional<bool> TransferWindowPinned() const = 0;
    virtual int ConnectedHostPanes() const = 0;
    // Every host pane empties its folder cache and lists its folder again.
    virtual void RefreshAllHostListings() = 0;
};

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    TfrmOptions(TOptions& options, std::filesystem::path settingsFile, TOptionsDialogHost* host = nullptr,
                QWidget* parent = nullptr);
    ~TfrmOptions() override;

    void accept() override;

    // How a sound is played; an empty name stops the playing one (tests replace it).
    std::function<void(const QString& file)> PlaySound;
    // How files and folders are chosen (tests replace them).
    std::function<QString(QWidget*, const QString& title, const QString& start, const QString& filter)> ChooseOpenFile;

    QTabWidget* pages = nullptr;
    QTabBar* tbctlConversions = nullptr;
    QButtonGroup *rgCase = nullptr, *rgSpaces = nullptr;
    QGroupBox *rgSpacesBox = nullptr, *gbDDEParams = nullptr, *gbSound = nullptr;
    QWidget* pnlFirewall = nullptr;
    QLineEdit *editReplaceChar = nullptr, *editConvertedFileName = nullptr, *editOriginalFileName = nullptr,
              *editExtension = nullptr, *editViewer = nullptr;
    QCheckBox* cbUseShortName = nullptr;
    QRadioButton* rbInfiniteRetry = nullptr;
    QRadioButton* rbTries = nullptr;
    QTreeWidget* tvSounds = nullptr;
    QComboBox* comboSound = nullptr;
    QToolButton *SpdBtnPlay = nullptr, *spdBtnStop = nullptr;
    QListWidget* lbASCIIExtensions = nullptr;
    QPushButton *btnAdd = nullptr, *btnRemove = nullptr;

    void OptionsToControls();
    void StoreOptions();
    void UpdateConversionPreview();
    void ChooseViewer(const QString& path);

private:
    struct BoolBinding {
        QCheckBox* box;
        bool TOptions::*field;
    };
    struct TextBinding {
        QLineEdit* edit;
        std::string TOptions::*field;
    };
    struct ChoiceBinding {
        QButtonGroup* group;
        int TOptions::*field;
    };
    struct NumberBinding {
        QSpinBox* spin;
        int TOptions::*field;
        TNumberRange range;
    };

    QCheckBox* check(QWidget* page, const char* name, const char* text, bool TOptions::*field, int help);
    QLineEdit* text(QWidget* page, const char* name, std::string TOptions::*field, int maxLength, int help);
    QGroupBox* choice(QWidget* page, const char* name, const char* title, const QStringList& items,
                      int TOptions::*field, int help, int columns = 1);
    QSpinBox* number(QWidget* page, const char* name, int TOptions::*field, TNumberRange range, int help);
    QWidget* browseRow(QLineEdit* edit, const QString& label, const char* name, std::function<void()> browse);

    QWidget* makeGeneralPage();
    QWidget* makeViewerPage();
    QWidget* makeAdvancedPage();
    QWidget* makeConnectionPage();
    QWidget* makeConversionsPage();
    QWidget* makeFirewallPage();
    QWidget* makeSoundsPage();
    QWidget* makeFileTypesPage();

    TConversionRules shownRules() const;
    void showRules(const TConversionRules& rules);
    void tbctlConversionsChange(int index);
    void cbUseShortNameClick();
    void rgSpacesClick();
    void soundSelected();
    void comboSoundChange(const QString& text);
    void refreshSoundIcons();

    TOptions& FOptions;
    std::filesystem::path FSettingsFile;
    TOptionsDialogHost* FHost;
    std::vector<BoolBinding> FBools;
    std::vector<TextBinding> FTexts;
    std::vector<ChoiceBinding> FChoices;
    std::vector<NumberBinding> FNumbers;
    TConversionRules FKeptRules; // the rule set of the tab not shown
    int FShownTab = 0;           // 0 Upload, 1 Download
    QRadioButton* FCapitalize = nullptr;
};

} // namespace ui
