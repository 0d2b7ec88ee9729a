/*
 * Edits a TOptions record in place across eight tab pages. The check, text, choice and number
 * helpers create controls and register each with a pointer-to-member of TOptions, so
 * OptionsToControls and StoreOptions copy every bound field by looping over FBools, FTexts,
 * FChoices and FNumbers. The retry radios, the upload and download conversion rules, the sounds
 * and the file types are copied by hand. accept stores the controls, saves the record to
 * FSettingsFile and may then ask the host to refresh its listings; PlaySound and ChooseOpenFile
 * are function members given defaults in the constructor.
 */
#include "ui/dialogs/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialogs/MessageDialogs.h"
#include "platform/sound/SoundPlayer.h"
#include "ui/dialogs/SiteDialogHelp.h"

namespace ui {

namespace {

// Q and S convert between std::string and QString; Qt treats the std::string side as UTF-8 both
// ways.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string S(const QString& s)
{
    return s.toStdString();
}

// The tree on the Sounds page gets one row per name, in this order, so row i stands for
// FOptions.Sounds[i].
const char* const SoundEventNames[SoundEventCount] = {"Connection success",   "Connection failure",
                                                      "Disconnection",        "End of single transfer",
                                                      "End of all transfers", "Transfer error"};

// The sound is tried the way the program plays its event sounds; an empty name
// stops the one that plays.
void PlayThroughSoundPlayer(const QString& file)
{
    if (file.isEmpty())
        platform::StopSound();
    else
        platform::PlaySoundFile(file.toStdString());
}

// Where a file chooser opens for a field that names a file or a command: that file, a
// command found on the search path, or the home folder for "(None)", a bare word not
// found, or nothing.
QString BrowseStart(const QString& current)
{
    // Examples: "" gives the home folder; "/usr/bin/less" is kept when it or /usr/bin exists;
    // "less" becomes its full path if found on the search path; "bin/less" always falls through to
    // home.
    const QString text = current.trimmed();
    if (text.isEmpty())
        return QDir::homePath();
    const QFileInfo info(text);
    if (info.isAbsolute())
        return info.exists() || info.dir().exists() ? text : QDir::homePath();
    // Only a bare word with no slash is looked up on the search path; a relative path containing a
    // slash goes to the home folder.
    if (!text.contains(u'/'))
        if (const QString onPath = QStandardPaths::findExecutable(text); !onPath.isEmpty())
            return onPath;
    return QDir::homePath();
}

// The default picker assigned to the ChooseOpenFile member; it passes everything straight to
// platform::ChooseOpenFile.
QString Chosen(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return platform::ChooseOpenFile(parent, title, start, filter);
}

} // namespace

// options is edited in place and must outlive the dialog; host may be null, and StoreOptions and
// accept check it before asking for the pinned state or the count of connected host panes.
TfrmOptions::TfrmOptions(TOptions& options, std::filesystem::path settingsFile, TOptionsDialogHost* host,
                         QWidget* parent)
    : QDialog(parent),
      FOptions(options),
      FSettingsFile(std::move(settingsFile)),
      FHost(host)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("General Preferences"));
    UseWindowHelpBook();
    InstallContextHelpKey(this);
    // Both function members get their defaults before the pages are built, whose buttons call
    // them.
    PlaySound = PlayThroughSoundPlayer;
    ChooseOpenFile = Chosen;

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgctrlOptions"));
    pages->setAccessibleName(QStringLiteral("Preferences pages"));
    pages->tabBar()->setUsesScrollButtons(false); // all eight pages in sight
    pages->addTab(makeGeneralPage(), QStringLiteral("General"));
    pages->addTab(makeViewerPage(), QStringLiteral("Viewer"));
    pages->addTab(makeAdvancedPage(), QStringLiteral("Advanced"));
    pages->addTab(makeConnectionPage(), QStringLiteral("Connection"));
    pages->addTab(makeConversionsPage(), QStringLiteral("Conversions"));
    pages->addTab(makeFirewallPage(), QStringLiteral("Firewall"));
    pages->addTab(makeSoundsPage(), QStringLiteral("Sounds"));
    pages->addTab(makeFileTypesPage(), QStringLiteral("File Types"));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("BitBtnHelp"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    SetHelpContext(buttons->button(QDialogButtonBox::Ok), 42);
    SetHelpContext(buttons->button(QDialogButtonBox::Cancel), 43);
    // OK runs this class's accept, which stores and saves the record before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpPage(76); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);

    // The controls are filled only after every page exists, since OptionsToControls reaches into
    // all of them, partly through findChild by object name.
    OptionsToControls();
    pages->setCurrentIndex(0);
}

TfrmOptions::~TfrmOptions() = default;

// ---- building the pages ------------------------------------------------------

QCheckBox* TfrmOptions::check(QWidget* page, const char* name, const char* label, bool TOptions::*field, int help)
{
    // Registering in FBools is what makes the box load and save; a box made without this helper is
    // not copied by the loops.
    auto* box = new QCheckBox(QString::fromUtf8(label), page);
    box->setObjectName(QLatin1String(name));
    SetHelpContext(box, help);
    FBools.push_back({box, field});
    return box;
}

QLineEdit* TfrmOptions::text(QWidget* page, const char* name, std::string TOptions::*field, int maxLength, int help)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    // setMaxLength also cuts text set later, so a stored value longer than maxLength comes back
    // shortened after OptionsToControls and is saved that way.
    edit->setMaxLength(maxLength);
    SetHelpContext(edit, help);
    FTexts.push_back({edit, field});
    return edit;
}

QGroupBox* TfrmOptions::choice(QWidget* page, const char* name, const char* title, const QStringList& items,
                               int TOptions::*field, int help, int columns)
{
    // The titles passed in carry padding spaces, as in " Type "; trimming drops them from the
    // shown title.
    auto* box = new QGroupBox(QString::fromUtf8(title).trimmed(), page);
    box->setObjectName(QLatin1String(name));
    SetHelpContext(box, help);
    auto* group = new QButtonGroup(box);
    group->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        // The button id is its index in items, so checkedId() is the int stored in the field and
        // button(n) finds the radio for a stored n.
        group->addButton(radio, i);
        // Item i goes to row i / columns, column i % columns: with 5 items and 5 columns all sit
        // in row 0, while with 2 columns item 3 lands at row 1, column 1.
        grid->addWidget(radio, i / columns, i % columns);
    }
    // A null field leaves the group unbound; the conversion groups use this and are copied by
    // showRules and shownRules.
    if (field)
        FChoices.push_back({group, field});
    return box;
}

QSpinBox* TfrmOptions::number(QWidget* page, const char* name, int TOptions::*field, TNumberRange range, int help)
{
    auto* spin = new QSpinBox(page);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(range.Min, range.Max);
    SetHelpContext(spin, help);
    // The range is kept with the spin box so both loading and storing pass the value through
    // Clamp.
    FNumbers.push_back({spin, field, range});
    return spin;
}

QWidget* TfrmOptions::browseRow(QLineEdit* edit, const QString& label, const char* name, std::function<void()> browse)
{
    // The form's label names the row, not the field in it: both are named here.
    edit->setAccessibleName(label);
    // The row takes the edit's page as its parent; adding the edit to the row's layout then moves
    // the edit into the row.
    auto* row = new QWidget(edit->parentWidget());
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QStringLiteral("Browse..."), row);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(QStringLiteral("Browse..."));
    button->setAccessibleName(QStringLiteral("Browse for ") + label);
    // Not auto-default, so a Browse button holding the focus does not take Enter away from the
    // dialog's default button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, std::move(browse));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

QWidget* TfrmOptions::makeGeneralPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("EMail Address:"), text(page, "editEMail", &TOptions::EMail, 256, 45));
    QLineEdit* logFile = text(page, "editLogFile", &TOptions::LogFile, 512, 47);
    form->addRow(QStringLiteral("Log Filename:"),
                 browseRow(logFile, QStringLiteral("Log Filename"), "btnBrowseLogFile", [this, logFile] {
                     const QString chosen =
                         platform::ChooseSaveFile(this, QStringLiteral("Select Log File"), logFile->text(),
                                                  QStringLiteral("Log Files (*.log);;All Files (*)"));
                     // An empty result, as from a cancelled chooser, leaves the field as it was.
                     if (!chosen.isEmpty())
                         logFile->setText(chosen);
                 }));
    QLineEdit* folder = text(page, "editDefaultLocalFolder", &TOptions::DefaultDir, 512, 48);
    form->addRow(QStringLiteral("Default Folder:"),
                 browseRow(folder, QStringLiteral("Default Folder"), "btnBrowseFolder", [this, folder] {
                     const QString chosen =
                         platform::ChooseExistingFolder(this, QStringLiteral("Select a folder"), folder->text());
                     if (!chosen.isEmpty())
                         folder->setText(chosen);
                 }));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(check(page, "cbLogToFile", "Save Log to File", &TOptions::LogToFile, 49));
    layout->addWidget(check(page, "cbShowTooltips", "Show Tool Tips", &TOptions::ShowToolTips, 50));
    layout->addWidget(check(page, "cbConfirmOverwrites", "Confirm file overwrites", &TOptions::ConfirmOverwrites, 55));
    layout->addWidget(check(page, "cbShowManager", "View the session manager on startup", &TOptions::ShowManager, 65));
    layout->addWidget(check(page, "cbShowSizeInBytes", "Show File Size in Bytes", &TOptions::ShowSizeInBytes, 165));
    layout->addWidget(check(page, "cbShowStatusSizeInBytes", "Show Status Bar File Sizes in Bytes",
                            &TOptions::ShowStatusSizeInBytes, 166));
    layout->addWidget(
        check(page, "cbNotifyTransfers", "Notify when transfers complete", &TOptions::NotifyTransfers, 158));
    // Set by the "ShowPasswords" switch only; kept so the record round-trips.
    check(page, "cbHidePasswords", "Hide Passwords", &TOptions::HidePasswords, 167)->hide();
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::makeViewerPage()
{
    auto* page = new QWidget(this);
    // Kept as a member because ChooseViewer writes the chosen viewer into it.
    editViewer = text(page, "editViewer", &TOptions::Viewer, 512, 46);
    auto* form = new QFormLayout;
    form->addRow(
        QStringLiteral("Text Viewer:"), browseRow(editViewer, QStringLiteral("Text Viewer"), "btnBrowseViewer", [this] {
            const QString chosen = ChooseOpenFile(this, QStringLiteral("Select Text Viewer"),
                                                  BrowseStart(editViewer->text()), QStringLiteral("All Files (*)"));
            if (!chosen.isEmpty())
                ChooseViewer(chosen);
        }));
    QCheckBox* useDDE = check(page, "cbUseDDE", "Use DDE", &TOptions::UseDDE, 159);
    gbDDEParams = new QGroupBox(page);
    gbDDEParams->setObjectName(QStringLiteral("gbDDEParams"));
    auto* dde = new QFormLayout(gbDDEParams);
    dde->addRow(QStringLiteral("DDE Message:"), text(gbDDEParams, "edtDDEMessage", &TOptions::DDEMessage, 256, 160));
    dde->addRow(QStringLiteral("Application:"),
                text(gbDDEParams, "edtDDEApplication", &TOptions::DDEApplication, 256, 161));
    dde->addRow(QStringLiteral("DDE Application Not Running:"),
                text(gbDDEParams, "edtDDEAppNotRunning", &TOptions::DDEAppNotRunning, 256, 162));
    dde->addRow(QStringLiteral("Topic:"), text(gbDDEParams, "edtDDETopic", &TOptions::DDETopic, 256, 163));
    // toggled fires only when the state changes, so OptionsToControls sets the group's first
    // enabled state itself.
    connect(useDDE, &QCheckBox::toggled, gbDDEParams, &QWidget::setEnabled);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(useDDE);
    layout->addWidget(gbDDEParams);
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::makeAdvancedPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        check(page, "cbNoXferOlder", "Don't transfer older or same-aged files", &TOptions::NoXferOlder, 54));
    layout->addWidget(
        check(page, "cbASCIIOnView", "Always transfer in ASCII mode when Viewing", &TOptions::ASCIIOnView, 53));
    layout->addWidget(check(page, "cbPreserveTimeStamp", "Preserve date and time on downloaded files",
                            &TOptions::PreserveTimeStamp, 57));
    layout->addWidget(check(page, "cbListHidden", "List hidden files on host", &TOptions::ListHidden, 149));
    layout->addWidget(check(page, "cbHideDotFiles", "Hide files starting with a \".\"", &TOptions::HideDotFiles, 157));
    // Hidden but still bound, so its stored value is written back unchanged.
    check(page, "cbConfirmRestarts", "Confirm recoveries", &TOptions::ConfirmRestarts, 121)->hide();
    auto* clicks = new QHBoxLayout;
    clicks->addWidget(choice(page, "rgLocalDblClk", " Double click action (local) ",
                             {"&Properties", "&View", "&Upload", "&Open"}, &TOptions::LocalDblClk, 58));
    clicks->addWidget(choice(page, "rgHostDblClk", " Double click action (host) ",
                             {"P&roperties", "V&iew", "&Download", "O&pen"}, &TOptions::HostDblClk, 63));
    layout->addLayout(clicks);
    // Both groups offer the same four actions: a screen reader hears which side each is for.
    for (const auto& [group, side] : {std::pair{"rgLocalDblClk", " (local)"}, std::pair{"rgHostDblClk", " (host)"}})
        for (QRadioButton* radio : page->findChild<QWidget*>(QLatin1String(group))->findChildren<QRadioButton*>())
            radio->setAccessibleName(QString(radio->text()).remove(u'&') + QLatin1String(side));
    layout->addWidget(choice(page, "rgTryToResume", " Type of recovery for failed transfers ",
                             {"None", "Binary files", "All files"}, &TOptions::TryToResume, 123, 3));
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::makeConnectionPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        check(page, "cbPromptForPass", "Prompt for password if none is specified", &TOptions::PromptForPass, 66));
    QCheckBox* ping = check(page, "cbPing", "Prevent idle connection timeouts (using pings)", &TOptions::Ping, 67);
    QCheckBox* hidePings = check(page, "cbHidePings", "Hide pinging (NOOP) commands", &TOptions::HidePings, 67);
    // The ping-hiding box is usable only while pinging is on.
    connect(ping, &QCheckBox::toggled, hidePings, &QWidget::setEnabled);
    layout->addWidget(ping);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(hidePings);
    layout->addLayout(indented);
    layout->addWidget(check(page, "cbUsePASV", "Use passive (PASV) mode for transfers", &TOptions::UsePASVMode, 134));
    layout->addWidget(check(page, "cbQuickDisconnect", "Quick disconnects", &TOptions::QuickDisconnect, 135));
    layout->addWidget(
        check(page, "cbSingleConnectionsOnly", "Single connections only", &TOptions::SingleConnectionsOnly, 150));
    layout->addWidget(
        check(page, "cbPromptDisconnects", "Prompt before disconnecting", &TOptions::PromptDisconnects, 164));

    auto* gbConnect = new QGroupBox(QStringLiteral("Try to reconnect"), page);
    gbConnect->setObjectName(QStringLiteral("gbConnect"));
    // rbTries and rbInfiniteRetry are in no QButtonGroup; as sibling radios in gbConnect they are
    // still mutually exclusive, and InfiniteRetry is copied by hand from whichever is checked.
    rbTries = new QRadioButton(gbConnect);
    rbTries->setObjectName(QStringLiteral("rbTries"));
    SetHelpContext(rbTries, 69);
    rbInfiniteRetry = new QRadioButton(QStringLiteral("until connected"), gbConnect);
    rbInfiniteRetry->setObjectName(QStringLiteral("rbInfiniteRetry"));
    SetHelpContext(rbInfiniteRetry, 70);
    auto* grid = new QGridLayout(gbConnect);
    grid->addWidget(rbTries, 0, 0);
    rbTries->setAccessibleName(QStringLiteral("Try to reconnect a number of times"));
    QSpinBox* tries = number(gbConnect, "editTries", &TOptions::Retries, RetriesRange, 69);
    tries->setAccessibleName(QStringLiteral("Times to try"));
    grid->addWidget(tries, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("times"), gbConnect), 0, 2);
    grid->addWidget(rbInfiniteRetry, 1, 0, 1, 3);
    // The delay spin box sits under both radios and is saved whichever one is chosen.
    QSpinBox* delay = number(gbConnect, "editDelay", &TOptions::RetryDelay, RetryDelayRange, 136);
    delay->setAccessibleName(QStringLiteral("Seconds between attempts"));
    grid->addWidget(delay, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("seconds between attempts."), gbConnect), 2, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(gbConnect);

    auto* timeout = new QHBoxLayout;
    timeout->addWidget(new QLabel(QStringLiteral("Timeout after"), page));
    QSpinBox* timeoutSeconds = number(page, "editTimeOut", &TOptions::Timeout, TimeoutRange, 71);
    timeoutSeconds->setAccessibleName(QStringLiteral("Timeout after seconds"));
    timeout->addWidget(timeoutSeconds);
    timeout->addWidget(new QLabel(QStringLiteral("seconds"), page));
    timeout->addStretch();
    layout->addLayout(timeout);
    layout->addWidget(choice(page, "rgTransferMode", "Default transfer mode",
                             {"A&uto", "ASC&II", "&Binary", "&EBCDIC", "&Local"}, &TOptions::TransferMode, 126, 5));
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::makeConversionsPage()
{
    auto* page = new QWidget(this);
    // A bare tab bar with no pages: one set of case and space controls shows the current
    // direction, while the other direction's rules wait in FKeptRules and are swapped in by
    // tbctlConversionsChange.
    tbctlConversions = new QTabBar(page);
    tbctlConversions->setObjectName(QStringLiteral("tbctlConversions"));
    tbctlConversions->addTab(QStringLiteral("Upload"));
    tbctlConversions->addTab(QStringLiteral("Download"));
    QGroupBox* caseBox = choice(page, "rgCase", " Convert Case To ",
                                {"&Don't Convert", "&Lower Case", "&Upper Case", "&Capitalize"}, nullptr, 140);
    rgCase = caseBox->findChild<QButtonGroup*>();
    // Capitalize is id 3 and is shown only on the Download tab; it starts hidden because Upload is
    // the first tab.
    FCapitalize = static_cast<QRadioButton*>(rgCase->button(3));
    FCapitalize->hide();
    rgSpacesBox = choice(page, "rgSpaces", " Spaces ", {"Lea&ve", "&Remove", "Re&place with:"}, nullptr, 144);
    rgSpaces = rgSpacesBox->findChild<QButtonGroup*>();
    editReplaceChar = new QLineEdit(rgSpacesBox);
    editReplaceChar->setObjectName(QStringLiteral("editReplaceChar"));
    editReplaceChar->setMaxLength(1);
    // Wide enough for two "W" glyphs plus 16 pixels, though the field holds one character.
    editReplaceChar->setFixedWidth(editReplaceChar->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
    SetHelpContext(editReplaceChar, 147);
    // The replace field goes into the same grid as the spaces radios.
    static_cast<QGridLayout*>(rgSpacesBox->layout())->addWidget(editReplaceChar, 2, 1, Qt::AlignLeft);
    cbUseShortName = new QCheckBox(QStringLiteral("Use Short File Name (DOS 8.3)"), page);
    cbUseShortName->setObjectName(QStringLiteral("cbUseShortName"));
    SetHelpContext(cbUseShortName, 139);
    // The Original field holds the upload sample; tbctlConversionsChange switches it to
    // DownloadSample() on the Download tab.
    editOriginalFileName = new QLineEdit(ConversionSample, page);
    editOriginalFileName->setObjectName(QStringLiteral("editOriginalFileName"));
    editOriginalFileName->setReadOnly(true);
    editConvertedFileName = new QLineEdit(page);
    editConvertedFileName->setObjectName(QStringLiteral("editConvertedFileName"));
    editConvertedFileName->setReadOnly(true);

    auto* groups = new QHBoxLayout;
    groups->addWidget(caseBox);
    groups->addWidget(rgSpacesBox);
    auto* samples = new QFormLayout;
    samples->addRow(QStringLiteral("Original:"), editOriginalFileName);
    samples->addRow(QStringLiteral("Converted:"), editConvertedFileName);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tbctlConversions);
    layout->addLayout(groups);
    layout->addWidget(cbUseShortName);
    layout->addLayout(samples);
    layout->addStretch();

    connect(tbctlConversions, &QTabBar::currentChanged, this, &TfrmOptions::tbctlConversionsChange);
    connect(cbUseShortName, &QCheckBox::clicked, this, &TfrmOptions::cbUseShortNameClick);
    connect(rgSpaces, &QButtonGroup::idClicked, this, &TfrmOptions::rgSpacesClick);
    // Radio clicks and typing in the replace field refresh the Converted sample at once.
    connect(rgCase, &QButtonGroup::idClicked, this, &TfrmOptions::UpdateConversionPreview);
    connect(editReplaceChar, &QLineEdit::textChanged, this, &TfrmOptions::UpdateConversionPreview);
    return page;
}

QWidget* TfrmOptions::makeFirewallPage()
{
    auto* page = new QWidget(this);
    QCheckBox* enable = check(page, "cbEnableFirewall", "&Use Firewalls", &TOptions::FirewallEnabled, 79);
    pnlFirewall = new QWidget(page);
    pnlFirewall->setObjectName(QStringLiteral("pnlFirewall"));
    auto* server = new QGroupBox(QStringLiteral("Server"), pnlFirewall);
    auto* serverForm = new QFormLayout(server);
    serverForm->addRow(QStringLiteral("Host:"), text(server, "editFirewallHost", &TOptions::FirewallHost, 512, 87));
    serverForm->addRow(QStringLiteral("Port:"),
                       number(server, "editFirewallPort", &TOptions::FirewallPort, FirewallPortRange, 34));
    auto* user = new QGroupBox(QStringLiteral("User"), pnlFirewall);
    auto* userForm = new QFormLayout(user);
    userForm->addRow(QStringLiteral("User ID:"), text(user, "editFirewallUser", &TOptions::FirewallUser, 512, 27));
    QLineEdit* password = text(user, "editFirewallPassword", &TOptions::FirewallPassword, 512, 28);
    // The echo mode is fixed from HidePasswords when the page is built and does not follow the
    // hidden box afterwards.
    password->setEchoMode(FOptions.HidePasswords ? QLineEdit::Password : QLineEdit::Normal);
    userForm->addRow(QStringLiteral("Password:"), password);
    auto* right = new QVBoxLayout;
    right->addWidget(server);
    right->addWidget(user);
    auto* panel = new QHBoxLayout(pnlFirewall);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(choice(pnlFirewall, "rgFirewallType", " Type ",
                            {"&Site", "&Proxy", "User with &login", "User without l&ogin", "&Transparent"},
                            &TOptions::FirewallType, 80));
    panel->addLayout(right, 1);
    // The panel with type, server and user follows the Use Firewalls box.
    connect(enable, &QCheckBox::toggled, pnlFirewall, &QWidget::setEnabled);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(enable);
    layout->addWidget(pnlFirewall);
    layout->addStretch();
    return page;
}

QWidget* TfrmOptions::makeSoundsPage()
{
    auto* page = new QWidget(this);
    tvSounds = new QTreeWidget(page);
    tvSounds->setObjectName(QStringLiteral("tvSounds"));
    tvSounds->setHeaderHidden(true);
    tvSounds->setAccessibleName(QStringLiteral("Events"));
    tvSounds->setRootIsDecorated(false);
    SetHelpContext(tvSounds, 151);
    // Rows are created in SoundEventNames order, so a row's index is the index into
    // FOptions.Sounds.
    for (const char* name : SoundEventNames)
        new QTreeWidgetItem(tvSounds, {QString::fromUtf8(name)});
    gbSound = new QGroupBox(QStringLiteral("Sound effect"), page);
    gbSound->setObjectName(QStringLiteral("gbSound"));
    SetHelpContext(gbSound, 152);
    comboSound = new QComboBox(gbSound);
    comboSound->setObjectName(QStringLiteral("comboSound"));
    comboSound->setEditable(true);
    // Editable so a path can be typed; NoInsert leaves adding entries to comboSoundChange.
    comboSound->setInsertPolicy(QComboBox::NoInsert);
    // Item 0, "(None)", stands for no sound; comboSoundChange clears the event's sound when the
    // text equals it.
    comboSound->addItem(QStringLiteral("(None)"));
    comboSound->setAccessibleName(QStringLiteral("Test sound"));
    comboSound->lineEdit()->setAccessibleName(QStringLiteral("Test sound"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), gbSound);
    browse->setObjectName(QStringLiteral("btnBrowseSound"));
    browse->setAccessibleName(QStringLiteral("Browse for a sound"));
    browse->setAutoDefault(false);
    SpdBtnPlay = new QToolButton(gbSound);
    SpdBtnPlay->setObjectName(QStringLiteral("SpdBtnPlay"));
    SpdBtnPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    SpdBtnPlay->setToolTip(QStringLiteral("Play"));
    SpdBtnPlay->setAccessibleName(QStringLiteral("Play"));
    spdBtnStop = new QToolButton(gbSound);
    spdBtnStop->setObjectName(QStringLiteral("spdBtnStop"));
    spdBtnStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    spdBtnStop->setToolTip(QStringLiteral("Stop"));
    spdBtnStop->setAccessibleName(QStringLiteral("Stop"));
    auto* row = new QHBoxLayout;
    row->addWidget(comboSound, 1);
    row->addWidget(browse);
    row->addWidget(SpdBtnPlay);
    row->addWidget(spdBtnStop);
    auto* soundLayout = new QVBoxLayout(gbSound);
    auto* soundLabel = new QLabel(QStringLiteral("Test sound:"), gbSound);
    soundLabel->setBuddy(comboSound);
    soundLayout->addWidget(soundLabel);
    soundLayout->addLayout(row);

    connect(tvSounds, &QTreeWidget::currentItemChanged, this, &TfrmOptions::soundSelected);
    connect(comboSound, &QComboBox::editTextChanged, this, &TfrmOptions::comboSoundChange);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            ChooseOpenFile(this, QStringLiteral("Select Sound"), BrowseStart(comboSound->currentText()),
                           QStringLiteral("Sound Files (*.wav *.oga *.ogg);;All Files (*)"));
        if (!chosen.isEmpty()) {
            // setEditText fires editTextChanged, so comboSoundChange stores the chosen file for
            // the current event.
            comboSound->setEditText(chosen);
            comboSound->setFocus();
        }
    });
    connect(SpdBtnPlay, &QToolButton::clicked, this, [this] {
        // Play is skipped for empty text; comboSoundChange disables it unless the text names an
        // existing file.
        if (!comboSound->currentText().isEmpty())
            PlaySound(comboSound->currentText());
    });
    // An empty name makes PlaySound stop the sound that is playing.
    connect(spdBtnStop, &QToolButton::clicked, this, [this] { PlaySound(QString()); });

    auto* layout = new QVBoxLayout(page);
    auto* eventsLabel = new QLabel(QStringLiteral("Events:"), page);
    eventsLabel->setBuddy(tvSounds);
    layout->addWidget(eventsLabel);
    layout->addWidget(tvSounds, 1);
    layout->addWidget(gbSound);
    return page;
}

QWidget* TfrmOptions::makeFileTypesPage()
{
    auto* page = new QWidget(this);
    lbASCIIExtensions = new QListWidget(page);
    lbASCIIExtensions->setObjectName(QStringLiteral("lbASCIIExtensions"));
    lbASCIIExtensions->setAccessibleName(QStringLiteral("ASCII file types"));
    SetHelpContext(lbASCIIExtensions, 97);
    editExtension = new QLineEdit(page);
    editExtension->setObjectName(QStringLiteral("editExtension"));
    editExtension->setMaxLength(256);
    editExtension->setAccessibleName(QStringLiteral("File type to add"));
    SetHelpContext(editExtension, 98);
    btnAdd = new QPushButton(QStringLiteral("&Add"), page);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setAutoDefault(false);
    SetHelpContext(btnAdd, 99);
    btnRemove = new QPushButton(QStringLiteral("&Remove"), page);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setAutoDefault(false);
    SetHelpContext(btnRemove, 100);

    connect(editExtension, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Lowercases as the user types while keeping the cursor in place; textEdited fires only on
        // user edits, so this setText does not call the lambda again.
        if (t != t.toLower()) {
            const int pos = editExtension->cursorPosition();
            editExtension->setText(t.toLower());
            editExtension->setCursorPosition(pos);
        }
    });
    connect(editExtension, &QLineEdit::textChanged, this,
            [this] { btnAdd->setEnabled(!editExtension->text().isEmpty()); });
    connect(btnAdd, &QPushButton::clicked, this, [this] {
        QStringList list;
        for (int i = 0; i < lbASCIIExtensions->count(); ++i)
            list << lbASCIIExtensions->item(i)->text();
        lbASCIIExtensions->clear();
        // The list is rebuilt from what AddFileType returns for the current entries plus the
        // field's text, and the field is emptied for the next type.
        lbASCIIExtensions->addItems(AddFileType(list, editExtension->text()));
        editExtension->clear();
    });
    const auto updateRemove = [this] {
        // Remove is enabled only while there is a current row to take.
        btnRemove->setEnabled(lbASCIIExtensions->count() > 0 && lbASCIIExtensions->currentRow() >= 0);
    };
    connect(lbASCIIExtensions, &QListWidget::currentRowChanged, this, updateRemove);
    connect(btnRemove, &QPushButton::clicked, this, [this, updateRemove] {
        delete lbASCIIExtensions->takeItem(lbASCIIExtensions->currentRow());
        updateRemove();
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(editExtension);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnRemove);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(lbASCIIExtensions, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("Always use ASCII transfer mode for these extensions:"), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addLayout(row);
    return page;
}

// ---- copying the record ------------------------------------------------------

void TfrmOptions::OptionsToControls()
{
    // Each binding loop reads its field through the stored pointer-to-member, so one loop covers
    // every control its helper registered.
    for (const BoolBinding& b : FBools)
        b.box->setChecked(FOptions.*b.field);
    for (const TextBinding& t : FTexts)
        t.edit->setText(Q(FOptions.*t.field));
    // A stored index with no matching button leaves the group as built.
    for (const ChoiceBinding& c : FChoices)
        if (QAbstractButton* button = c.group->button(FOptions.*c.field))
            button->setChecked(true);
    for (const NumberBinding& n : FNumbers)
        n.spin->setValue(n.range.Clamp(FOptions.*n.field));
    (FOptions.InfiniteRetry ? rbInfiniteRetry : rbTries)->setChecked(true);

    // Moving to Upload first fires tbctlConversionsChange, so the rules set next land in the
    // Upload controls and the Download set in FKeptRules.
    if (tbctlConversions->currentIndex() != 0)
        tbctlConversions->setCurrentIndex(0);
    cbUseShortName->setChecked(FOptions.ConversionUseShortName);
    showRules({FOptions.ConversionCase, FOptions.ConversionSpaces, Q(FOptions.ConversionChar)});
    FKeptRules = {FOptions.ConversionCaseDown, FOptions.ConversionSpacesDown, Q(FOptions.ConversionCharDown)};
    // Retitles the spaces group for the short-name setting and sets whether the replace field is
    // enabled.
    cbUseShortNameClick();

    refreshSoundIcons();
    // The sound group stays disabled until an event row is picked.
    gbSound->setEnabled(false);
    lbASCIIExtensions->clear();
    for (const std::string& ext : FOptions.FileTypes)
        lbASCIIExtensions->addItem(Q(ext));
    // Add and Remove start disabled: the field is empty and the list has no current row.
    btnAdd->setEnabled(false);
    btnRemove->setEnabled(false);

    // The dependent controls follow their boxes at once.
    gbDDEParams->setEnabled(findChild<QCheckBox*>(QStringLiteral("cbUseDDE"))->isChecked());
    findChild<QCheckBox*>(QStringLiteral("cbHidePings"))
        ->setEnabled(findChild<QCheckBox*>(QStringLiteral("cbPing"))->isChecked());
    pnlFirewall->setEnabled(findChild<QCheckBox*>(QStringLiteral("cbEnableFirewall"))->isChecked());
    UpdateConversionPreview();
}

void TfrmOptions::StoreOptions()
{
    // An empty replace character is written back into the field as "_" before the rules are read.
    if (editReplaceChar->text().isEmpty())
        editReplaceChar->setText(QStringLiteral("_"));
    if (FHost)
        if (const std::optional<bool> pinned = FHost->TransferWindowPinned())
            FOptions.PinTransferWindow = *pinned;
    for (const BoolBinding& b : FBools)
        FOptions.*b.field = b.box->isChecked();
    for (const TextBinding& t : FTexts)
        FOptions.*t.field = S(t.edit->text());
    for (const ChoiceBinding& c : FChoices)
        if (c.group->checkedId() >= 0)
            FOptions.*c.field = c.group->checkedId();
    for (const NumberBinding& n : FNumbers)
        FOptions.*n.field = n.range.Clamp(n.spin->value());
    FOptions.InfiniteRetry = rbInfiniteRetry->isChecked();

    // If Download was shown, this fires tbctlConversionsChange, which moves the Upload set into
    // the controls and the Download set into FKeptRules.
    tbctlConversions->setCurrentIndex(0); // the Upload set in the controls, the Download set kept
    const TConversionRules up = shownRules();
    FOptions.ConversionUseShortName = cbUseShortName->isChecked();
    FOptions.ConversionCase = up.Case;
    FOptions.ConversionSpaces = up.Spaces;
    // Empty characters fall back to "_" for upload and " " for download.
    FOptions.ConversionChar = up.Char.isEmpty() ? "_" : S(up.Char);
    FOptions.ConversionCaseDown = FKeptRules.Case;
    FOptions.ConversionSpacesDown = FKeptRules.Spaces;
    FOptions.ConversionCharDown = FKeptRules.Char.isEmpty() ? " " : S(FKeptRules.Char.left(1));

    FOptions.FileTypes.clear();
    QStringList types;
    for (int i = 0; i < lbASCIIExtensions->count(); ++i)
        types << lbASCIIExtensions->item(i)->text();
    // Sorted without regard to case: "TXT", "htm" is saved as "htm", "TXT".
    types.sort(Qt::CaseInsensitive);
    for (const QString& t : types)
        FOptions.FileTypes.push_back(S(t));
}

void TfrmOptions::accept()
{
    // The copy from before storing lets AskToRefreshListings compare old and new values.
    const TOptions before = FOptions;
    StoreOptions();
    SaveOptions(FOptions, FSettingsFile); // reports its own failure
    const bool ask = AskToRefreshListings(before, FOptions, FHost ? FHost->ConnectedHostPanes() : 0);
    // The dialog is accepted first and then hidden, so the refresh question appears without the
    // preferences window behind it.
    QDialog::accept();
    if (ask) {
        hide();
        if (platform::MessageDlg(RefreshListingsQuestion, platform::TMsgDlgType::mtConfirmation, platform::mbYesNo)
            == platform::mrYes)
            FHost->RefreshAllHostListings();
    }
}

// ---- conversions ------------------------------------------------------------

TConversionRules TfrmOptions::shownRules() const
{
    // With no radio checked, checkedId() is -1, which max turns into 0.
    return {std::max(rgCase->checkedId(), 0), std::max(rgSpaces->checkedId(), 0), editReplaceChar->text()};
}

void TfrmOptions::showRules(const TConversionRules& rules)
{
    // Blocks textChanged so setting the character does not refresh the preview halfway through;
    // setChecked on the radios does not emit idClicked, which fires only on clicks.
    const QSignalBlocker block(editReplaceChar);
    if (QAbstractButton* b = rgCase->button(rules.Case))
        b->setChecked(true);
    if (QAbstractButton* b = rgSpaces->button(rules.Spaces))
        b->setChecked(true);
    editReplaceChar->setText(rules.Char.left(1));
    // The field is usable only for "Replace with", id 2.
    editReplaceChar->setEnabled(rules.Spaces == 2);
}

void TfrmOptions::tbctlConversionsChange(int index)
{
    // OptionsToControls and StoreOptions also set the index; FShownTab makes a repeat for the tab
    // already shown a no-op, so the two sets are not swapped twice.
    if (index == FShownTab)
        return;
    FShownTab = index;
    TConversionRules shown = shownRules();
    // The set being put away has an empty character stored as " " and a longer one cut to one
    // character.
    shown.Char = shown.Char.isEmpty() ? QStringLiteral(" ") : shown.Char.left(1);
    const bool download = index == 1;
    // Capitalize is offered only for downloads and the short-name box only for uploads.
    FCapitalize->setVisible(download);
    cbUseShortName->setVisible(!download);
    editOriginalFileName->setText(download ? DownloadSample() : ConversionSample);
    const TConversionRules next = FKeptRules;
    // Swap: on Upload with Remove and "_", moving to Download puts {case, 1, "_"} into FKeptRules
    // and shows the Download set that was kept there.
    FKeptRules = shown;
    showRules(next);
    // On Download the spaces group stands for underscores; back on Upload its title depends on the
    // short-name box again.
    if (download)
        rgSpacesBox->setTitle(QStringLiteral("Underscores (_)"));
    else
        cbUseShortNameClick();
    UpdateConversionPreview();
}

void TfrmOptions::cbUseShortNameClick()
{
    // The title changes only on the Upload tab, since the Download tab keeps its own title.
    if (tbctlConversions->currentIndex() == 0)
        rgSpacesBox->setTitle(cbUseShortName->isChecked() ? QStringLiteral("Tildes (~)") : QStringLiteral("Spaces"));
    rgSpacesClick();
}

void TfrmOptions::rgSpacesClick()
{
    editReplaceChar->setEnabled(rgSpaces->checkedId() == 2);
    UpdateConversionPreview();
}

void TfrmOptions::UpdateConversionPreview()
{
    // When no preview comes back, the Converted field keeps its last text.
    if (const std::optional<QString> preview =
            ConversionPreview(shownRules(), tbctlConversions->currentIndex() == 1, cbUseShortName->isChecked()))
        editConvertedFileName->setText(*preview);
}

// ---- viewer and sounds ---------------------------------------------------------

void TfrmOptions::ChooseViewer(const QString& path)
{
    const TViewerChoice choice = RecogniseViewer(path);
    // DDE fields are filled and switched on only for a recognised viewer; otherwise they keep
    // their values and only the viewer path changes.
    if (choice.RecognisedDDE) {
        findChild<QCheckBox*>(QStringLiteral("cbUseDDE"))->setChecked(true);
        findChild<QLineEdit*>(QStringLiteral("edtDDEMessage"))->setText(choice.DDEMessage);
        findChild<QLineEdit*>(QStringLiteral("edtDDEApplication"))->setText(choice.DDEApplication);
        findChild<QLineEdit*>(QStringLiteral("edtDDETopic"))->setText(choice.DDETopic);
        findChild<QLineEdit*>(QStringLiteral("edtDDEAppNotRunning"))->setText(choice.DDEAppNotRunning);
    }
    editViewer->setText(choice.Viewer);
}

void TfrmOptions::refreshSoundIcons()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_MediaVolume);
    // Assumes the tree holds SoundEventCount rows, as built from SoundEventNames; the icon marks
    // events that have a sound.
    for (int i = 0; i < SoundEventCount; ++i)
        tvSounds->topLevelItem(i)->setIcon(0, FOptions.Sounds[i].empty() ? QIcon() : icon);
}

void TfrmOptions::soundSelected()
{
    const int event = tvSounds->currentItem() ? tvSounds->indexOfTopLevelItem(tvSounds->currentItem()) : -1;
    gbSound->setEnabled(event >= 0);
    if (event < 0)
        return;
    const std::string& sound = FOptions.Sounds[event];
    const QString shown = sound.empty() ? QStringLiteral("(None)") : Q(sound);
    // When the text already matches, setEditText would emit nothing, so comboSoundChange is called
    // directly to set Play and the stored sound for the newly picked event.
    if (comboSound->currentText() == shown)
        comboSoundChange(shown);
    else
        comboSound->setEditText(shown);
}

void TfrmOptions::comboSoundChange(const QString& file)
{
    const int event = tvSounds->currentItem() ? tvSounds->indexOfTopLevelItem(tvSounds->currentItem()) : -1;
    if (event < 0)
        return;
    // Only an existing file is stored; text typed partway, such as "/tmp/a.wa" before the final
    // "v", disables Play and leaves the stored sound as it was.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        FOptions.Sounds[event] = S(file);
        SpdBtnPlay->setEnabled(true);
        bool listed = false;
        for (int i = 0; i < comboSound->count() && !listed; ++i)
            listed = comboSound->itemText(i) == file;
        // Each stored file is added to the list once, with signals blocked so adding it does not
        // run this handler again.
        if (!listed) {
            const QSignalBlocker block(comboSound);
            comboSound->addItem(file);
            comboSound->setEditText(file);
        }
    } else {
        SpdBtnPlay->setEnabled(false);
        // An empty field or "(None)" clears the event's sound; any other text that is not a file
        // leaves it.
        if (file.isEmpty() || file == comboSound->itemText(0))
            FOptions.Sounds[event].clear();
    }
    refreshSoundIcons();
}

} // namespace ui
