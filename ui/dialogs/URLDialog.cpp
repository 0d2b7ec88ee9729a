/*
 * Builds the "Connection to URL" dialog and keeps all URL state in a TURLModel. Each user edit of
 * the URL text, a part field or a type button goes to the model first. showModel then copies the
 * model's state back into every widget, the OK button and the problem label. accept checks the
 * model again and refuses https downloads. It then stores the history and either opens the URL in
 * the browser, asks for a file and queues an HTTP download, or leaves the connecting to the
 * caller; Outcome tells which.
 */
#include "ui/dialogs/URLDialog.h"

#include "platform/dialogs/MessageDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>

#include "ui/model/Options.h"
#include "ui/dialogs/SiteDialogHelp.h"

namespace ui {

namespace {

// The six part fields, in the order their handlers are connected and their fields refreshed;
// partEdit maps each one to its line edit.
constexpr TURLPart AllParts[] = {TURLPart::UserName, TURLPart::Password, TURLPart::Host,
                                 TURLPart::Port,     TURLPart::Folder,   TURLPart::FileName};

// No field has a length limit of its own: a field would cut a longer text without a
// word, and the cut address would be used. The URL's split refuses what is too long
// and the dialog says why.
QLineEdit* PartField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// This is the default ChooseSaveFile. It joins folder and name with nothing between, so folder
// must be empty or end in "/", which accept ensures.
QString SaveFileByDialog(QWidget* parent, const QString& folder, const QString& name)
{
    return platform::ChooseSaveFile(parent, QStringLiteral("Save As"), folder + name, QStringLiteral("All Files (*)"));
}

} // namespace

TfrmURL::TfrmURL(TOptions& options, TURLDialogHost& host, bool automationMode, const QString& automationURL,
                 QWidget* parent)
    : QDialog(parent),
      FOptions(options),
      FHost(host),
      FAutomation(automationMode)
{
    setObjectName(QStringLiteral("frmURL"));
    setWindowTitle(QStringLiteral("Connection to URL"));
    UseWindowHelpBook();
    InstallContextHelpKey(this);
    ChooseSaveFile = SaveFileByDialog;
    // The model's default password is the e-mail address from the options.
    FModel.DefaultPassword = QString::fromStdString(options.EMail);
    FModel.HidePasswords = options.HidePasswords;

    cmboURL = new QComboBox(this);
    cmboURL->setObjectName(QStringLiteral("cmboURL"));
    cmboURL->setAccessibleName(QStringLiteral("URL"));
    cmboURL->setEditable(true);
    // Typing never adds list entries: the history is rebuilt only when accept succeeds.
    cmboURL->setInsertPolicy(QComboBox::NoInsert);
    cmboURL->lineEdit()->setAccessibleName(QStringLiteral("URL"));
    cmboURL->setMinimumContentsLength(40);
    for (const std::string& url : options.URLs)
        cmboURL->addItem(QString::fromStdString(url));
    // Index -1 leaves the edit text empty instead of showing the first history entry.
    cmboURL->setCurrentIndex(-1);

    auto* gbURLComps = new QGroupBox(QStringLiteral("URL's Properties"), this);
    gbURLComps->setObjectName(QStringLiteral("gbURLComps"));
    ChkFTP = new QRadioButton(QStringLiteral("FTP"), gbURLComps);
    ChkFTP->setObjectName(QStringLiteral("ChkFTP"));
    ChkFTP->setChecked(true);
    ChkFTPAn = new QRadioButton(QStringLiteral("Anonymous FTP"), gbURLComps);
    ChkFTPAn->setObjectName(QStringLiteral("ChkFTPAn"));
    ChkHTTP = new QRadioButton(QStringLiteral("HTTP"), gbURLComps);
    ChkHTTP->setObjectName(QStringLiteral("ChkHTTP"));
    editUserName = PartField(gbURLComps, "editUserName");
    editPassword = PartField(gbURLComps, "editPassword");
    editHost = PartField(gbURLComps, "editHost");
    editPort = PartField(gbURLComps, "editPort");
    editFolder = PartField(gbURLComps, "editFolder");
    editFileName = PartField(gbURLComps, "editFileName");
    cbUseExplorer = new QCheckBox(QStringLiteral("Open in the transfer manager's browser"), gbURLComps);
    cbUseExplorer->setObjectName(QStringLiteral("cbUseExplorer"));

    auto* types = new QHBoxLayout;
    types->addWidget(ChkFTP);
    types->addWidget(ChkFTPAn);
    types->addWidget(ChkHTTP);
    types->addStretch();
    // The host and port share a row: each field has its own label, which is also
    // its accessible name.
    auto* hostLabel = new QLabel(QStringLiteral("Host:"), gbURLComps);
    hostLabel->setBuddy(editHost);
    auto* portLabel = new QLabel(QStringLiteral("Port"), gbURLComps);
    portLabel->setBuddy(editPort);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(editHost, 1);
    hostRow->addWidget(portLabel);
    // The width is seven digits plus 16 pixels. With a digit 8 pixels wide, for example, the field
    // is at most 72 pixels.
    editPort->setMaximumWidth(editPort->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7 + 16);
    hostRow->addWidget(editPort);
    auto* form = new QFormLayout(gbURLComps);
    form->addRow(QStringLiteral("Type of URL:"), types);
    form->addRow(QStringLiteral("User Name:"), editUserName);
    form->addRow(QStringLiteral("Password:"), editPassword);
    form->addRow(hostLabel, hostRow);
    form->addRow(QStringLiteral("Folder:"), editFolder);
    form->addRow(QStringLiteral("File:"), editFileName);
    form->addRow(QString(), cbUseExplorer);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("BitBtnHelp"));
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmURL::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmURL::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpPage(8); });

    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    // Plain text, so a problem text is never read as markup.
    lblProblem->setTextFormat(Qt::PlainText);
    lblProblem->setWordWrap(true);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(lblProblem, 1);
    bottomRow->addWidget(buttons);

    auto* urlRow = new QFormLayout;
    urlRow->addRow(QStringLiteral("URL:"), cmboURL);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(urlRow);
    layout->addWidget(gbURLComps);
    layout->addLayout(bottomRow);
    setMinimumWidth(480);

    // Every change of the URL text is parsed by the model. The null sender means no part field
    // gets its caret restored.
    connect(cmboURL, &QComboBox::editTextChanged, this, [this](const QString& text) {
        FModel.URLTextChanged(text);
        showModel(nullptr);
    });
    for (TURLPart part : AllParts) {
        QLineEdit* edit = partEdit(part);
        // textEdited fires only on the user's edits, so the setText calls in showModel do not feed
        // back into the model.
        connect(edit, &QLineEdit::textEdited, this, [this, part, edit](const QString& text) {
            FModel.PartEdited(part, text);
            showModel(edit);
        });
    }
    const auto typeChosen = [this](TURLType type) {
        FModel.TypeChosen(type);
        showModel(nullptr);
    };
    // clicked fires only on the user's clicks, not on setChecked, so the refresh does not choose
    // the type again.
    connect(ChkFTP, &QRadioButton::clicked, this, [typeChosen] { typeChosen(TURLType::FTP); });
    connect(ChkFTPAn, &QRadioButton::clicked, this, [typeChosen] { typeChosen(TURLType::FTPAnonymous); });
    connect(ChkHTTP, &QRadioButton::clicked, this, [typeChosen] { typeChosen(TURLType::HTTP); });

    // Without a browser the box stays disabled, and accept then never sends the URL there.
    cbUseExplorer->setEnabled(FHost.HasBrowser());
    // In automation mode the box is hidden, so accept ignores it. When a URL is given, it is
    // parsed through the change handler and Start is skipped.
    if (FAutomation) {
        cbUseExplorer->hide();
        if (!automationURL.isEmpty()) {
            cmboURL->setEditText(automationURL); // parses through the change handler
            return;
        }
    }
    FModel.Start();
    // editUserName is passed as the sender, so its caret is restored after the first refresh.
    showModel(editUserName);
}

QLineEdit* TfrmURL::partEdit(TURLPart part) const
{
    switch (part) {
    case TURLPart::UserName:
        return editUserName;
    case TURLPart::Password:
        return editPassword;
    case TURLPart::Host:
        return editHost;
    case TURLPart::Port:
        return editPort;
    case TURLPart::Folder:
        return editFolder;
    case TURLPart::FileName:
        return editFileName;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

void TfrmURL::showModel(QLineEdit* sender)
{
    // The split gives the folder a leading "/", so a caret in a folder typed without
    // one moves one place on.
    int caret = sender ? sender->cursorPosition() : 0;
    // For example, "pub" typed with the caret at 3 comes back as "/pub", so the caret moves to 4,
    // still after the "b".
    if (sender == editFolder && !sender->text().startsWith(u'/'))
        ++caret;
    // When the typed host holds a "/", the caret goes to the end of the host text as it reads
    // after the refresh, not to its old place.
    const bool hostMoved = sender == editHost && sender->text().contains(u'/');

    // The blocker keeps setEditText from reparsing the text the model itself produced.
    const QSignalBlocker blockCombo(cmboURL);
    const QString shown = FModel.ShownURLText();
    if (cmboURL->currentText() != shown) {
        const int comboCaret = cmboURL->lineEdit()->cursorPosition();
        cmboURL->setEditText(shown);
        // The combo's caret is put back only while the user types there; otherwise it stays where
        // setEditText left it.
        if (cmboURL->lineEdit()->hasFocus())
            cmboURL->lineEdit()->setCursorPosition(comboCaret);
    }
    for (TURLPart part : AllParts) {
        QLineEdit* edit = partEdit(part);
        // Only fields that differ are set, because setText moves the caret to the end and clears
        // the field's undo history.
        if (edit->text() != FModel.Part(part))
            edit->setText(FModel.Part(part));
    }
    editPassword->setEchoMode(FModel.PasswordEchoHidden() ? QLineEdit::Password : QLineEdit::Normal);
    const QSignalBlocker blockFtp(ChkFTP), blockAn(ChkFTPAn), blockHttp(ChkHTTP);
    ChkFTP->setChecked(FModel.Type() == TURLType::FTP);
    ChkFTPAn->setChecked(FModel.Type() == TURLType::FTPAnonymous);
    ChkHTTP->setChecked(FModel.Type() == TURLType::HTTP);
    if (sender)
        sender->setCursorPosition(hostMoved ? sender->text().size() : caret);
    // The OK button and the problem label come last and show the model's verdict after this
    // change.
    btnOK->setEnabled(FModel.OKEnabled());
    lblProblem->setText(FModel.Problem());
}

bool TfrmURL::waitForBrowser()
{
    // A browser that never settles must not hang the program: every wait is bounded.
    const QDeadlineTimer deadline(BrowserWaitMs);
    // One pass of events runs before the first check. A busy browser is told to stop once, then
    // polled every 10 ms, with up to 50 ms of events each time, until it is idle or BrowserWaitMs
    // has passed.
    QCoreApplication::processEvents();
    if (FHost.BrowserBusy())
        FHost.StopBrowser();
    while (FHost.BrowserBusy() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return !FHost.BrowserBusy();
}

void TfrmURL::accept()
{
    // accept can be called without the button, so the model's verdict is checked again and the
    // dialog stays open.
    if (!FModel.OKEnabled())
        return;
    // The isHidden test means automation mode never uses the browser, even when the box is
    // checked.
    const bool toBrowser = cbUseExplorer->isEnabled() && cbUseExplorer->isChecked() && !cbUseExplorer->isHidden();
    // Only a download is refused: an https URL sent to the browser still goes through.
    if (!toBrowser && FModel.Type() == TURLType::HTTP
        && FModel.URLText().trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        // The download engine speaks plain HTTP only: said here, not as a failed item later.
        platform::MessageDlg(HttpsRefused, platform::TMsgDlgType::mtWarning, platform::mbOK);
        return;
    }
    if (FAutomation)
        FHost.HideMainWindow();
    QStringList history;
    for (int i = 0; i < cmboURL->count(); ++i)
        history << cmboURL->itemText(i);
    // The combo's items plus the new URL, as AddToURLHistory arranges them, replace the stored
    // history.
    history = AddToURLHistory(history, FModel.URLText());
    FOptions.URLs.clear();
    for (const QString& url : history)
        FOptions.URLs.push_back(url.toStdString());

    if (toBrowser) {
        // The wait's result is not checked: navigation follows even if the browser is still busy.
        waitForBrowser();
        FHost.NavigateBrowser(FModel.URLText());
        FOutcome = TURLOutcome::Browser;
    } else if (FModel.Type() == TURLType::HTTP) {
        hide();
        QString folder = FHost.CurrentLocalFolder();
        // A "/" is added because ChooseSaveFile joins folder and name directly. For example,
        // "/home/a" and "x.zip" become "/home/a/x.zip".
        if (!folder.isEmpty() && !folder.endsWith(u'/'))
            folder += u'/';
        const QString path = ChooseSaveFile(this, folder, FModel.FileName());
        // Cancelling the file choice still closes the dialog, with HttpNotSaved as the outcome.
        if (path.isEmpty()) {
            FOutcome = TURLOutcome::HttpNotSaved;
        } else {
            const QFileInfo info(path);
            // absolutePath has no trailing "/", so one is added for DestFolder.
            THttpDownload item{FModel.URLText(), info.absolutePath() + u'/', info.fileName()};
            FHost.QueueHttpDownload(item);
            FHost.ShowTransferWindow();
            FOutcome = TURLOutcome::HttpQueued;
        }
    } else {
        // For FTP nothing more happens here; the caller reads Outcome and the model.
        FOutcome = TURLOutcome::FtpConnect;
    }
    QDialog::accept();
}

void TfrmURL::reject()
{
    // The model is told first. The outcome is then reset, so a dialog shown again does not report
    // an earlier OK.
    FModel.Cancelled();
    FOutcome = TURLOutcome::None;
    QDialog::reject();
}

} // namespace ui
