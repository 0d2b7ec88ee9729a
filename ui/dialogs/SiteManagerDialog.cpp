/*
 * Edits the sites stored in a TSiteList and offers an optional preset site read from a folder. The
 * combo box lists the stored names. FCurrentSite follows the name in the field, and FShownSite
 * holds the stored name whose settings were last loaded, so saving over a different stored site
 * asks first. A preset page, when present, mirrors its user and password into the General fields.
 * Showing that page, or accepting while it is current, copies it into a fresh entry. accept
 * validates the fields and saves, and Connection then reports what to connect to.
 */
#include "ui/dialogs/SiteManagerDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/files/FTPUtils.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/dialogs/SiteDialogHelp.h"

namespace ui {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}
std::string S(const QString& s)
{
    return s.toStdString();
}

// Makes a named line edit with a length limit and a pop-up help topic.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength, int help)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    SetHelpContext(edit, help);
    return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text, int help)
{
    auto* box = new QCheckBox(QLatin1String(text), parent);
    box->setObjectName(QLatin1String(name));
    SetHelpContext(box, help);
    return box;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int help)
{
    auto* button = new QPushButton(QLatin1String(text), parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default, a focused action button does not take over Enter, which stays with
    // Connect.
    button->setAutoDefault(false);
    SetHelpContext(button, help);
    return button;
}

} // namespace

TfrmManager::TfrmManager(TOptions& options, const std::filesystem::path& siteListFile,
                         const std::filesystem::path& presetFolder, QWidget* parent)
    : QDialog(parent),
      FOptions(options),
      FSites(std::make_unique<TSiteList>(siteListFile)),
      FPresetFolder(presetFolder)
{
    setObjectName(QStringLiteral("frmManager"));
    setWindowTitle(QStringLiteral("Session properties"));
    UseWindowHelpBook();
    InstallContextHelpKey(this);
    // A replaceable folder picker used by the Browse buttons.
    ChooseFolder = [](QWidget* p, const QString& start) {
        return platform::ChooseExistingFolder(p, QStringLiteral("Select a folder"), start);
    };

    pgctrlMain = new QTabWidget(this);
    pgctrlMain->setObjectName(QStringLiteral("pgctrlMain"));
    pgctrlMain->setAccessibleName(QStringLiteral("Site settings"));
    pgctrlMain->addTab(makeGeneralPage(), QStringLiteral("General"));
    pgctrlMain->addTab(makeAdditionalPage(), QStringLiteral("Additional"));
    memoComment = new QPlainTextEdit(this);
    memoComment->setObjectName(QStringLiteral("memoComment"));
    SetHelpContext(memoComment, 41);
    auto* notesPage = new QWidget(this);
    auto* notesLayout = new QVBoxLayout(notesPage);
    auto* notesLabel = new QLabel(QStringLiteral("Notes:"), notesPage);
    notesLabel->setBuddy(memoComment);
    notesLayout->addWidget(notesLabel);
    notesLayout->addWidget(memoComment);
    SetHelpContext(notesPage, 40);
    pgctrlMain->addTab(notesPage, QStringLiteral("Notes"));

    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&Connect"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    SetHelpContext(btnOK, 42);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    SetHelpContext(cancel, 43);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("BitBtnHelp"));
    // Goes to this class's accept, which validates and saves before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmManager::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpPage(77); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlMain);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    // A preset page exists only when ReadPresetSite yields one. It is inserted as the first tab.
    if (const std::optional<TPresetSite> preset = ReadPresetSite(FPresetFolder))
        makePresetPage(*preset);
    LoadSiteList();
    showDeleteState();
    // An empty site list starts the dialog on a blank new entry.
    if (FSites->Names().empty())
        btnNewSiteClick();
    // Connected only after the constructor's own tab changes, so those changes do not run
    // pgctrlMainChange. Afterwards it runs only when the preset page becomes current.
    connect(pgctrlMain, &QTabWidget::currentChanged, this, [this] {
        if (presetActive())
            pgctrlMainChange();
    });
    if (tbshtPred) {
        pgctrlMain->setCurrentWidget(tbshtPred);
        // Called directly because setCurrentWidget emits no change signal when the preset tab is
        // already current.
        pgctrlMainChange();
        EditUserPred->setFocus();
    } else {
        pgctrlMain->setCurrentIndex(0);
        cmboSite->setFocus();
    }
}

TfrmManager::~TfrmManager() = default;

QWidget* TfrmManager::makeGeneralPage()
{
    auto* page = new QWidget(this);
    SetHelpContext(page, 24);
    cmboSite = new QComboBox(page);
    cmboSite->setObjectName(QStringLiteral("cmboSite"));
    cmboSite->setEditable(true);
    // Typed names are never added to the list. The items come only from the site list, through
    // fillSiteCombo.
    cmboSite->setInsertPolicy(QComboBox::NoInsert);
    cmboSite->lineEdit()->setMaxLength(256);
    cmboSite->setMinimumContentsLength(24);
    SetHelpContext(cmboSite, 25);
    cmboSite->lineEdit()->setAccessibleName(QStringLiteral("Host Name"));
    editHost = Edit(page, "editHost", 512, 26);
    editUser = Edit(page, "editUser", 512, 27);
    editPassword = Edit(page, "editPassword", 512, 28);
    cbAnonymous = Check(page, "cbAnonymous", "Anonymous", 32);
    cbSavePassword = Check(page, "cbSavePassword", "Save Password", 28);
    cbSavePassword->setChecked(true);
    btnNewSite = Button(page, "btnNewSite", "&New", 29);
    BtnApply = Button(page, "BtnApply", "&Apply", 30);
    btnDeleteSite = Button(page, "btnDeleteSite", "&Delete", 31);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Host Name:"), cmboSite);
    form->addRow(QStringLiteral("Host Address:"), editHost);
    form->addRow(QStringLiteral("User ID:"), editUser);
    form->addRow(QStringLiteral("Password:"), editPassword);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(cbAnonymous);
    boxes->addWidget(cbSavePassword);
    boxes->addStretch();
    form->addRow(QString(), boxes);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(btnNewSite);
    actions->addWidget(BtnApply);
    actions->addWidget(btnDeleteSite);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(actions);

    // Every edit of the name keeps FCurrentSite and the Delete button in step.
    connect(cmboSite, &QComboBox::editTextChanged, this, &TfrmManager::cmboSiteChange);
    connect(cmboSite, &QComboBox::activated, this, &TfrmManager::cmboSitePicked);
    cmboSite->installEventFilter(this); // the combo box hands its focus events to its field
    // Runs after the combo box's own handler of the same signal.
    connect(cmboSite->lineEdit(), &QLineEdit::editingFinished, this, [this] { FLeavingSiteField = false; });
    // A click on Save Password also runs cbAnonymousClick. When Anonymous is checked, that resets
    // the user to anonymous and the password to the e-mail option; otherwise it only reapplies the
    // password echo.
    connect(cbAnonymous, &QCheckBox::clicked, this, &TfrmManager::cbAnonymousClick);
    connect(cbSavePassword, &QCheckBox::clicked, this, &TfrmManager::cbAnonymousClick);
    connect(btnNewSite, &QPushButton::clicked, this, &TfrmManager::btnNewSiteClick);
    connect(BtnApply, &QPushButton::clicked, this, &TfrmManager::BtnApplyClick);
    connect(btnDeleteSite, &QPushButton::clicked, this, &TfrmManager::btnDeleteSiteClick);
    connect(editHost, &QLineEdit::textChanged, this, &TfrmManager::editHostChange);
    return page;
}

QWidget* TfrmManager::makeAdditionalPage()
{
    auto* page = new QWidget(this);
    SetHelpContext(page, 33);
    editPort = Edit(page, "editPort", 16, 34);
    // Wide enough for eight zero digits plus 16 pixels.
    editPort->setMaximumWidth(editPort->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8 + 16);
    editHostFolder = Edit(page, "editHostFolder", 512, 35);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port:"), editPort);
    form->addRow(QStringLiteral("Host Folder:"), editHostFolder);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "editLocalFolder" + std::to_string(i + 1);
        // Rows 1 to 3 get help topics 36, 37 and 38.
        editLocalFolder[i] = Edit(page, name.c_str(), 512, 36 + i);
        const std::string browseName = "btnBrowse" + std::to_string(i + 1);
        QPushButton* browse = Button(page, browseName.c_str(), "Browse...", 39);
        browse->setAccessibleName(QStringLiteral("Browse for Local Folder %1").arg(i + 1));
        connect(browse, &QPushButton::clicked, this, [this, i] {
            // A row's own folder, or the first one while it has none yet.
            const QString own = editLocalFolder[i]->text();
            const QString chosen = ChooseFolder(this, own.isEmpty() ? editLocalFolder[0]->text() : own);
            // An empty result, as from a cancelled picker, leaves the field unchanged.
            if (!chosen.isEmpty())
                editLocalFolder[i]->setText(chosen);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(editLocalFolder[i], 1);
        row->addWidget(browse);
        // A row of two controls gets no buddy from the form: the label names the field.
        auto* label = new QLabel(QStringLiteral("Local Folder %1:").arg(i + 1), page);
        label->setBuddy(editLocalFolder[i]);
        form->addRow(label, row);
    }
    cbUseFirewall = Check(page, "cbUseFirewall", "Use Global Firewall Setting", 148);
    cbUseFirewall->setChecked(true);
    form->addRow(QString(), cbUseFirewall);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

void TfrmManager::makePresetPage(const TPresetSite& preset)
{
    tbshtPred = new QWidget(this);
    tbshtPred->setObjectName(QStringLiteral("tbshtPred"));
    auto* logo = new QLabel(tbshtPred);
    logo->setObjectName(QStringLiteral("FTPlogo"));
    logo->setAlignment(Qt::AlignCenter);
    // A missing or unreadable logo.gif gives a null pixmap, and the label stays blank.
    QPixmap picture(Q((FPresetFolder / "logo.gif").string()));
    if (!picture.isNull())
        logo->setPixmap(picture.scaled(240, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    EditHostPred = Edit(tbshtPred, "EditHostPred", 512, 26);
    EditHostPred->setReadOnly(true);
    EditHostPred->setText(Q(preset.Host));
    EditUserPred = Edit(tbshtPred, "EditUserPred", 512, 27);
    EditPasswordPred = Edit(tbshtPred, "EditPasswordPred", 512, 28);
    cbAnonymousPred = Check(tbshtPred, "cbAnonymousPred", "Anonymous", 32);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Host Address:"), EditHostPred);
    form->addRow(QStringLiteral("User ID:"), EditUserPred);
    form->addRow(QStringLiteral("Password:"), EditPasswordPred);
    form->addRow(QString(), cbAnonymousPred);
    auto* layout = new QVBoxLayout(tbshtPred);
    layout->addWidget(logo);
    layout->addLayout(form);
    layout->addStretch();
    // The tab title is the preset's name. pgctrlMainChange and SaveSite read it back as the site
    // name.
    pgctrlMain->insertTab(0, tbshtPred, Q(preset.Name));

    cbAnonymousPred->setChecked(preset.Anonymous);
    if (preset.Anonymous) {
        cbAnonymousPredClick();
    } else {
        EditUserPred->setText(Q(preset.User));
        // The echo mode is set before the password goes in, as in LoadSite.
        applyPasswordEcho(EditPasswordPred);
        EditPasswordPred->setText(Q(preset.Password));
    }
    connect(cbAnonymousPred, &QCheckBox::clicked, this, &TfrmManager::cbAnonymousPredClick);
    // Connected after the first fill, so from now on every change to the preset user or password
    // is copied into the General fields at once.
    connect(EditUserPred, &QLineEdit::textChanged, editUser, &QLineEdit::setText);
    connect(EditPasswordPred, &QLineEdit::textChanged, editPassword, &QLineEdit::setText);
}

bool TfrmManager::presetActive() const
{
    // Always false when there is no preset page.
    return tbshtPred && pgctrlMain->currentWidget() == tbshtPred;
}

void TfrmManager::applyPasswordEcho(QLineEdit* edit)
{
    edit->setEchoMode(FOptions.HidePasswords ? QLineEdit::Password : QLineEdit::Normal);
}

void TfrmManager::fillSiteCombo(const QString& select)
{
    // With signals blocked, clearing and refilling do not run cmboSiteChange, so FCurrentSite
    // stays unchanged. Callers set it themselves.
    const QSignalBlocker block(cmboSite);
    QStringList names;
    names.reserve(qsizetype(FSites->Names().size()));
    for (const std::string& name : FSites->Names())
        names << Q(name);
    cmboSite->clear();
    cmboSite->addItems(names); // one insertion, not one per site
    // The site list's index is used as the combo index, which relies on the items being in Names()
    // order. A name that is not found gives an index below zero, no selection and an empty field.
    // For names [a, b] and select "b", the index is 1 and the field shows "b".
    cmboSite->setCurrentIndex(FSites->IndexOf(S(select)));
    cmboSite->setEditText(cmboSite->currentIndex() >= 0 ? cmboSite->currentText() : QString());
}

void TfrmManager::LoadSiteList()
{
    fillSiteCombo(Q(FSites->LastSite()));
    if (!FSites->Names().empty()) {
        // When the last site is no longer stored, the field is empty, and LoadSite does nothing.
        FCurrentSite = cmboSite->currentText();
        LoadSite();
    } else {
        FCurrentSite.clear();
    }
}

void TfrmManager::LoadSite()
{
    if (FCurrentSite.isEmpty())
        return;
    // Records the stored spelling of the loaded name. mayOverwriteStoredSite compares against it.
    FShownSite = Q(FSites->StoredName(S(FCurrentSite)));
    const TSiteEntry site = FSites->LoadSite(S(FCurrentSite));
    editHost->setText(Q(site.Host));
    cbAnonymous->setChecked(site.Anonymous);
    if (site.Anonymous) {
        // For an anonymous site, the user and password come from cbAnonymousClick, which gives
        // anonymous and the e-mail option, not from the stored values.
        cbAnonymousClick();
    } else {
        editUser->setText(Q(site.User));
        applyPasswordEcho(editPassword);
        editPassword->setText(Q(site.Password));
    }
    cbSavePassword->setChecked(site.SavePassword);
    editHostFolder->setText(Q(site.HostFolder));
    editPort->setText(Q(site.Port));
    cbUseFirewall->setChecked(site.Firewall);
    for (int i = 0; i < 3; ++i)
        editLocalFolder[i]->setText(Q(site.LocalFolders[i]));
    QStringList lines;
    for (const std::string& line : site.Notes)
        lines << Q(line);
    // Lines are joined with newlines. fieldsAsEntry splits them back.
    memoComment->setPlainText(lines.join(u'\n'));
}

void TfrmManager::cmboSiteChange(const QString& text)
{
    // FShownSite is left alone, so it still names the site whose settings the fields hold.
    FCurrentSite = text;
    showDeleteState();
}

// Delete is for a stored site: the one named in the site field.
void TfrmManager::showDeleteState()
{
    // Typed text that matches no stored name keeps Delete disabled.
    btnDeleteSite->setEnabled(!FCurrentSite.isEmpty() && FSites->IndexOf(S(FCurrentSite)) >= 0);
}

bool TfrmManager::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field raises the flag for one turn of the event loop. The editingFinished
    // handler clears it earlier. A pick that arrives in between, from the combo box's own handling
    // of the finished edit, therefore counts as leaving the field rather than a choice from the
    // list.
    if (watched == cmboSite && event->type() == QEvent::FocusOut) {
        FLeavingSiteField = true;
        QTimer::singleShot(0, this, [this] { FLeavingSiteField = false; });
    }
    // The event always goes on to normal handling.
    return QDialog::eventFilter(watched, event);
}

void TfrmManager::cmboSitePicked(int index)
{
    if (index < 0)
        return;
    if (FLeavingSiteField) {
        // A stored name typed into the field: the fields typed so far stay, and
        // Apply asks before they go over that site.
        FCurrentSite = cmboSite->itemText(index);
        return;
    }
    // A choice from the list replaces every field with that site's stored settings.
    FCurrentSite = cmboSite->itemText(index);
    LoadSite();
    showDeleteState();
}

void TfrmManager::cbAnonymousClick()
{
    if (cbAnonymous->isChecked()) {
        editUser->setText(QStringLiteral("anonymous"));
        editPassword->setEchoMode(QLineEdit::Normal);
        editPassword->setText(Q(FOptions.EMail));
    } else {
        // Unchecking only restores the echo. The user and password keep their anonymous values
        // until they are edited.
        applyPasswordEcho(editPassword);
    }
}

void TfrmManager::cbAnonymousPredClick()
{
    // Keeps the General Anonymous box in step. The text set below reaches the General fields
    // through the mirroring connections.
    cbAnonymous->setChecked(cbAnonymousPred->isChecked());
    if (cbAnonymousPred->isChecked()) {
        EditUserPred->setText(QStringLiteral("anonymous"));
        EditPasswordPred->setEchoMode(QLineEdit::Normal);
        EditPasswordPred->setText(Q(FOptions.EMail));
    } else {
        applyPasswordEcho(EditPasswordPred);
    }
}

void TfrmManager::pgctrlMainChange()
{
    // The guard stops re-entry. Bringing the preset tab back forward emits currentChanged again,
    // and that returns here.
    if (!presetActive() || FSwitchingToPreset)
        return;
    FSwitchingToPreset = true;
    // Starts from a blank entry, so the port is 21, the first local folder is the default folder,
    // and the other fields are empty.
    btnNewSiteClick();
    pgctrlMain->setCurrentWidget(tbshtPred); // New brings the General page forward
    FSwitchingToPreset = false;
    // The site name is the preset tab's title.
    FCurrentSite = pgctrlMain->tabText(pgctrlMain->indexOf(tbshtPred));
    FShownSite = FCurrentSite; // the preset's fields are those its stored copy keeps
    {
        // Blocked so cmboSiteChange does not run; FCurrentSite is already set.
        const QSignalBlocker block(cmboSite);
        cmboSite->setEditText(FCurrentSite);
    }
    cbAnonymous->setChecked(cbAnonymousPred->isChecked());
    editHost->setText(EditHostPred->text());
    editUser->setText(EditUserPred->text());
    editPassword->setText(EditPasswordPred->text());
}

void TfrmManager::btnNewSiteClick()
{
    // The General page is the combo box's parent.
    pgctrlMain->setCurrentIndex(pgctrlMain->indexOf(cmboSite->parentWidget()));
    cmboSite->setFocus();
    FCurrentSite.clear();
    FShownSite.clear();
    {
        // Blocked so the cleared field does not run cmboSiteChange while FCurrentSite is being
        // reset.
        const QSignalBlocker block(cmboSite);
        cmboSite->setCurrentIndex(-1);
        cmboSite->setEditText(QString());
    }
    editHost->clear();
    editUser->clear();
    editPassword->clear();
    editPort->setText(QStringLiteral("21"));
    cbAnonymous->setChecked(false);
    applyPasswordEcho(editPassword); // an anonymous site before showed its password
    editHostFolder->clear();
    // The first local folder starts from the default folder option.
    editLocalFolder[0]->setText(Q(FOptions.DefaultDir));
    editLocalFolder[1]->clear();
    editLocalFolder[2]->clear();
    memoComment->clear();
    // With no current name, Delete is disabled.
    showDeleteState();
}

TSiteEntry TfrmManager::fieldsAsEntry() const
{
    TSiteEntry site;
    site.Host = S(editHost->text());
    site.Anonymous = cbAnonymous->isChecked();
    site.User = S(editUser->text());
    site.SavePassword = cbSavePassword->isChecked();
    site.Password = S(editPassword->text());
    site.HostFolder = S(editHostFolder->text());
    site.Port = S(editPort->text());
    site.Firewall = cbUseFirewall->isChecked();
    for (int i = 0; i < 3; ++i)
        site.LocalFolders[i] = S(editLocalFolder[i]->text());
    const QString notes = memoComment->toPlainText();
    // Empty notes give no lines. Splitting an empty string would give one empty line. For example,
    // "a\nb" gives two lines.
    if (!notes.isEmpty())
        for (const QString& line : notes.split(u'\n'))
            site.Notes.push_back(S(line));
    return site;
}

bool TfrmManager::SaveSite()
{
    // With no name, nothing is saved and success is reported, so accept still closes.
    if (FCurrentSite.isEmpty())
        return true;
    if (const std::string problem = SiteNameProblem(S(FCurrentSite)); !problem.empty()) {
        platform::MessageDlg(problem, platform::TMsgDlgType::mtWarning, platform::mbOK);
        return false;
    }
    if (!mayOverwriteStoredSite())
        return false;
    std::string stored;
    // stored receives the name as the site list stored it. That name then becomes the current and
    // shown site.
    const TSiteList::SaveResult result = FSites->SaveSite(S(FCurrentSite), fieldsAsEntry(), &stored);
    if (result == TSiteList::SaveResult::ValueTooLong) {
        platform::MessageDlg(FSites->LastError(), platform::TMsgDlgType::mtWarning, platform::mbOK);
        return false;
    }
    if (result == TSiteList::SaveResult::WriteFailed) {
        platform::ShowErrorMessage("Unable to write to " + FSites->FileName().string() + ": " + FSites->LastError());
        return false;
    }
    FCurrentSite = Q(stored);
    FShownSite = FCurrentSite;
    // Refilling selects the saved name, so a new site appears in the list.
    fillSiteCombo(FCurrentSite);
    // The preset file is written only when the save happens with the preset page current, which is
    // the case when accept is used on that page.
    if (presetActive()) {
        TPresetSite preset;
        preset.Name = S(pgctrlMain->tabText(pgctrlMain->indexOf(tbshtPred)));
        preset.Host = S(EditHostPred->text());
        preset.Anonymous = cbAnonymousPred->isChecked();
        preset.User = S(EditUserPred->text());
        preset.Password = S(EditPasswordPred->text());
        WritePresetSite(FPresetFolder, preset);
    }
    showDeleteState();
    return true;
}

bool TfrmManager::mayOverwriteStoredSite()
{
    const std::string stored = FSites->StoredName(S(FCurrentSite));
    // Asks only when the name matches a stored site other than the one loaded into the fields. For
    // example, with alpha loaded and the name changed to an existing beta, the question appears. A
    // name that is not stored needs no question.
    if (stored.empty() || platform::SameName(stored, S(FShownSite)))
        return true;
    const std::string question = "A site named '" + stored
                                 + "' is stored already. Replace its settings with the "
                                   "ones shown?";
    return platform::MessageDlg(question, platform::TMsgDlgType::mtConfirmation, platform::mbYesNo) == platform::mrYes;
}

void TfrmManager::BtnApplyClick()
{
    // An empty field does nothing. SaveSite shows any failure, and its result is not used.
    if (!cmboSite->currentText().isEmpty())
        SaveSite();
}

void TfrmManager::btnDeleteSiteClick()
{
    // The name must be a stored site.
    if (FSites->Names().empty() || FSites->IndexOf(S(FCurrentSite)) < 0)
        return;
    const std::string question = "Are you sure you want to delete site '" + S(FCurrentSite) + "'?";
    if (platform::MessageDlg(question, platform::TMsgDlgType::mtConfirmation, platform::mbYesNo) != platform::mrYes)
        return;
    if (!FSites->DeleteSite(S(FCurrentSite))) {
        platform::ShowErrorMessage("Unable to write to " + FSites->FileName().string() + ": " + FSites->LastError());
        return;
    }
    if (FSites->Names().empty()) {
        fillSiteCombo(QString());
        // After the last site is deleted, the dialog starts a blank new entry.
        btnNewSiteClick();
        return;
    }
    // Otherwise the last name in the list becomes current and is loaded.
    const QString last = Q(FSites->Names().back());
    fillSiteCombo(last);
    FCurrentSite = last;
    LoadSite();
    showDeleteState();
}

void TfrmManager::editHostChange(const QString& text)
{
    if (!text.toLower().contains(QLatin1String("ftp://")))
        return;
    std::string user, password, host, path, file;
    // ParseURL starts from port 21.
    int port = 21;
    if (!ParseURL(S(text), "", user, password, host, port, path, file))
        return;
    // Blocked so replacing the URL with its host part does not run this handler again.
    const QSignalBlocker block(editHost);
    editHost->setText(Q(host));
    editPort->setText(QString::number(port));
    editHostFolder->setText(Q(path));
    if (user == "anonymous") {
        cbAnonymous->setChecked(true);
        cbAnonymousClick();
    } else {
        cbAnonymous->setChecked(false);
        // With the box unchecked, cbAnonymousClick only restores the echo. The user and password
        // then come from the URL.
        cbAnonymousClick();
        editUser->setText(Q(user));
        editPassword->setText(Q(password));
    }
}

void TfrmManager::accept()
{
    // On the preset page, its values are first copied into a fresh General entry, and those are
    // what get validated and saved.
    if (presetActive())
        pgctrlMainChange();
    if (editHost->text().isEmpty()) {
        platform::ShowMessage("'Host' field cannot be empty");
        return;
    }
    if (editUser->text().isEmpty()) {
        platform::ShowMessage("'User ID' field cannot be empty");
        return;
    }
    bool portOk = false;
    // Surrounding spaces are trimmed, so " 2121 " passes. Text that is not a number, 0, and 70000
    // are all rejected.
    const int port = editPort->text().trimmed().toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        platform::ShowMessage("'Port' field must be a number from 1 to 65535");
        return;
    }
    // An anonymous password becomes the e-mail option, but only when no e-mail is set yet.
    if (cbAnonymous->isChecked() && !editPassword->text().isEmpty() && FOptions.EMail.empty())
        FOptions.EMail = S(editPassword->text());
    // A failed save keeps the dialog open.
    if (!SaveSite())
        return;
    QDialog::accept();
}

TSiteConnection TfrmManager::Connection() const
{
    // Built from the current name, the fields and the e-mail option.
    TSiteConnection c = SiteConnectionFor(S(FCurrentSite), fieldsAsEntry(), FOptions.EMail);
    // The fields as shown: an anonymous site's password field may have been edited.
    c.User = S(editUser->text());
    c.Password = S(editPassword->text());
    return c;
}

} // namespace ui
