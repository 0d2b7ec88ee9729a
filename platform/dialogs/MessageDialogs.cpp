/*
 * Supplies the shower for the message road, plus the dialog and file-chooser wrappers built on it.
 * A static initializer hands showRequest to SetMessageShower, so questions that no answerer takes
 * become QMessageBox boxes, or run their dialog's own exec. ExecDialog wraps a dialog in a request
 * and sends it through AskMessage, so a test answerer sees every modal, file choosers included.
 * ChooseSaveFile with options adds the default suffix and asks its own overwrite question through
 * the same road.
 */
#include "platform/dialogs/MessageDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

QString captionFor(const MessageRequest& request)
{
    // A caption from the caller wins; otherwise the type's fixed word is used, and mtCustom falls
    // through to the application's display name.
    if (!request.caption.empty())
        return QString::fromStdString(request.caption);
    switch (request.type) {
    case TMsgDlgType::mtWarning:
        return QStringLiteral("Warning");
    case TMsgDlgType::mtError:
        return QStringLiteral("Error");
    case TMsgDlgType::mtInformation:
        return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation:
        return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom:
        break;
    }
    return QGuiApplication::applicationDisplayName();
}

QMessageBox::Icon iconFor(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

int showBox(const MessageRequest& request)
{
    // Without a widget application there is nobody to ask: say it on the error
    // stream and take the safe answer rather than hang or crash.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", request.text.c_str());
        return SafestAnswer(request);
    }
    QMessageBox box(iconFor(request.type), captionFor(request), QString::fromStdString(request.text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Texts carry names from servers, files and users: never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Pairs each button bit with a Qt button, while results maps each Qt button back to a modal
    // result; both lists must name the same buttons.
    const std::pair<TMsgDlgBtn, QMessageBox::StandardButton> standard[] = {
        {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},           {mbOK, QMessageBox::Ok},
        {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},     {mbRetry, QMessageBox::Retry},
        {mbIgnore, QMessageBox::Ignore}, {mbNoToAll, QMessageBox::NoToAll}, {mbYesToAll, QMessageBox::YesToAll},
    };
    const std::pair<QMessageBox::StandardButton, int> results[] = {
        {QMessageBox::Yes, mrYes},       {QMessageBox::No, mrNo},           {QMessageBox::Ok, mrOk},
        {QMessageBox::Cancel, mrCancel}, {QMessageBox::Abort, mrAbort},     {QMessageBox::Retry, mrRetry},
        {QMessageBox::Ignore, mrIgnore}, {QMessageBox::NoToAll, mrNoToAll}, {QMessageBox::YesToAll, mrYesToAll},
    };
    for (const auto& [bit, button] : standard)
        if (request.buttons & bit)
            box.addButton(button);
    QPushButton* all = nullptr;
    // All has no standard Qt button, so it is a custom button with the accept role, recognized
    // below by its pointer.
    if (request.buttons & mbAll)
        all = box.addButton(QStringLiteral("&All"), QMessageBox::AcceptRole);
    // A request with no known button bits still gets OK, so the box can be closed.
    if (box.buttons().isEmpty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Checked first because standardButton gives NoButton for the custom All button.
    if (clicked && clicked == all)
        return mrAll;
    const auto which = box.standardButton(clicked);
    for (const auto& [button, result] : results)
        if (which == button)
            return result;
    return mrCancel; // closed with the close box
}

int showRequest(const MessageRequest& request)
{
    if (request.kind == MessageRequest::Kind::Dialog) {
        // A rejected dialog (Cancel, Escape, the close box) answers mrCancel, not 0.
        const int result = request.dialog->exec();
        // Accepted is 1, the same value as mrOk, and codes passed to done() come through
        // unchanged.
        return result == QDialog::Rejected ? int(mrCancel) : result;
    }
    return showBox(request);
}

// Linked in with every dialog and chooser below, so a program that shows them shows
// unanswered questions as boxes.
[[maybe_unused]] const bool showerInstalled = (SetMessageShower(&showRequest), true);

} // namespace

int ExecDialog(QDialog& dialog)
{
    MessageRequest request;
    request.kind = MessageRequest::Kind::Dialog;
    // The window title stands as the text so an answerer, or the error stream, can tell which
    // dialog was asked.
    request.text = dialog.windowTitle().toStdString();
    request.type = TMsgDlgType::mtCustom;
    // With no button bits, SafestAnswer gives a dialog mrCancel by its kind alone.
    request.buttons = 0;
    request.dialog = &dialog;
    return AskMessage(request);
}

namespace {

QString chooseFile(QFileDialog& dialog)
{
    if (ExecDialog(dialog) != mrOk)
        return {};
    // value(0) gives an empty string when nothing was selected, the same result as a cancel.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString ChooseExistingFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return chooseFile(dialog);
}

QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chooseFile(dialog);
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return chooseFile(dialog);
}

QString ChooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                       const TSaveFileOptions& options)
{
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(options.DefaultSuffix);
    // The overwrite question is asked below, on the name with its suffix.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, options.AskBeforeOverwrite);
    QString path = chooseFile(dialog);
    if (path.isEmpty())
        return path;
    const QFileInfo info(path);
    // The suffix is added only to a name that has none, does not end in a dot and is not a folder:
    // "report" with "csv" gives "report.csv", while "report." and "data.txt" stay as they are.
    if (!options.DefaultSuffix.isEmpty() && info.suffix().isEmpty() && !path.endsWith(QLatin1Char('.'))
        && !info.isDir())
        path += QLatin1Char('.') + options.DefaultSuffix;
    // Any answer but Yes, including a scripted or safest answer, gives the empty text of a cancel.
    if (options.AskBeforeOverwrite && QFileInfo::exists(path)
        && MessageDlg(QFileInfo(path).fileName().toStdString() + " already exists.\nDo you want to replace it?",
                      TMsgDlgType::mtWarning, mbYesNo, title.toStdString())
               != mrYes)
        return {};
    return path;
}

} // namespace platform
