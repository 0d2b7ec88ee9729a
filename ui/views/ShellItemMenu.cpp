/*
 * Opens local files with the desktop's default application and shows their properties. Each action
 * goes through a replaceable function kept in a function-local static. When that function is
 * empty, opening falls to DesktopOpen and properties go to the FileManager1 service on the session
 * D-Bus. If the service is absent or gives no reply, a modal dialog built here is shown instead.
 * For one path it lists name, location, type, size, modification time and permissions; for several
 * it lists the count, location and total size.
 */
#include "ui/views/ShellItemMenu.h"

#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/RemoteListModel.h"
#include "ui/transfer/OpenGuard.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace ui {

namespace {

TShellOpener& Opener()
{
    // Built on first use, so the setter and the callers share one object regardless of static
    // initialisation order.
    static TShellOpener opener;
    return opener;
}

TPropertiesService& PropertiesService()
{
    static TPropertiesService service;
    return service;
}

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool FileManagerProperties(const QStringList& Paths)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no bus or no registered service there is nothing to ask, and false sends the caller to
    // the dialog built here.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(FileManagerService))
        return false;
    QStringList uris;
    for (const QString& p : Paths)
        uris.push_back(QUrl::fromLocalFile(p).toString());
    QDBusMessage call =
        QDBusMessage::createMethodCall(FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                       FileManagerService, QStringLiteral("ShowItemProperties"));
    // ShowItemProperties takes the list of file URIs followed by a startup-id string.
    call << uris << QString();
    // Blocks for at most five seconds; an error reply or a timeout counts as not shown.
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

QString PermissionText(const QString& Path)
{
    struct stat st {};
    // lstat describes a symlink itself rather than its target; a path that cannot be read leaves
    // the row empty.
    if (lstat(QFile::encodeName(Path).constData(), &st) != 0)
        return {};
    QString text;
    const char* flags = "rwxrwxrwx";
    // Bit 0 tests 0400 (owner read) and bit 8 tests 0001 (others execute), so mode 0755 gives
    // "rwxr-xr-x (0755)", the octal padded to four digits.
    for (int bit = 0; bit < 9; ++bit)
        text += (st.st_mode & (0400 >> bit)) ? QLatin1Char(flags[bit]) : QLatin1Char('-');
    return text + QStringLiteral(" (%1)").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

void OwnPropertiesDialog(const QStringList& Paths, QWidget* Owner)
{
    QDialog dialog(Owner);
    dialog.setObjectName(QStringLiteral("LocalProperties"));
    dialog.setWindowTitle(Paths.size() == 1 ? QFileInfo(Paths.front()).fileName() + QStringLiteral(" Properties")
                                            : QStringLiteral("Properties"));
    auto* form = new QFormLayout;
    auto add = [&](const char* name, const QString& label, const QString& value) {
        auto* text = new QLabel(value);
        text->setObjectName(QLatin1String(name));
        text->setTextFormat(Qt::PlainText);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, text);
    };
    int64_t bytes = 0;
    for (const QString& p : Paths) {
        const QFileInfo info(p);
        // Folders are not descended into, but a symlink is counted even when it points at a
        // folder.
        if (!info.isDir() || info.isSymLink())
            bytes += info.size();
    }
    if (Paths.size() == 1) {
        const QFileInfo info(Paths.front());
        // A root path has no file name, so the whole path stands in for it.
        add("lblName", QStringLiteral("Name:"), info.fileName().isEmpty() ? info.filePath() : info.fileName());
        add("lblLocation", QStringLiteral("Location:"), info.absolutePath());
        QString type = info.isSymLink() ? QStringLiteral("Link to ") + info.symLinkTarget()
                       : info.isDir()   ? QStringLiteral("Folder")
                                        : QMimeDatabase().mimeTypeForFile(info).comment();
        add("lblType", QStringLiteral("Type:"), type);
        // Folders, including links to folders, get no Size row.
        if (!info.isDir())
            add("lblSize", QStringLiteral("Size:"), QString::fromStdString(HostSizeText(bytes, true)) + " Bytes");
        add("lblModified", QStringLiteral("Modified:"), QLocale().toString(info.lastModified(), QLocale::ShortFormat));
        add("lblPermissions", QStringLiteral("Permissions:"), PermissionText(info.filePath()));
    } else {
        add("lblName", QStringLiteral("Items:"), QString::number(Paths.size()));
        add("lblLocation", QStringLiteral("Location:"), QFileInfo(Paths.front()).absolutePath());
        add("lblSize", QStringLiteral("Size of the files:"),
            QString::fromStdString(HostSizeText(bytes, true)) + " Bytes");
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    platform::ExecDialog(dialog);
}

} // namespace

bool HasWildcards(const std::string& Name)
{
    return Name.find_first_of("*?") != std::string::npos;
}

TShellOpener SetShellOpener(TShellOpener Opener_)
{
    // The current opener is moved out before the new one is stored, so the caller can restore it
    // afterwards.
    TShellOpener previous = std::move(Opener());
    Opener() = std::move(Opener_);
    return previous;
}

bool ShellOpenDefault(const std::string& Path, QWidget*)
{
    const QFileInfo info(QString::fromStdString(Path));
    // A dangling symlink still passes, because exists() follows the link and isSymLink() does not.
    if (Path.empty() || (!info.exists() && !info.isSymLink()))
        return false;
    return Opener() ? Opener()(Path) : DesktopOpen(Path);
}

TPropertiesService SetPropertiesService(TPropertiesService Service)
{
    TPropertiesService previous = std::move(PropertiesService());
    PropertiesService() = std::move(Service);
    return previous;
}

bool ShowItemProperties(const QStringList& Paths, QWidget* Owner)
{
    if (Paths.isEmpty())
        return false;
    // The dialog is the fallback whenever the service is absent or declines, so any non-empty list
    // returns true.
    const bool shown = PropertiesService() ? PropertiesService()(Paths) : FileManagerProperties(Paths);
    if (!shown)
        OwnPropertiesDialog(Paths, Owner);
    return true;
}

} // namespace ui
