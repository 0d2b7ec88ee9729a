/*
 * Guards the opening of downloaded files. OpenDownloadedFile first clears the file's execute bits,
 * then checks the file's type, its first bytes and its MIME type by name and by content, and only
 * then hands it to the opener. Any single sign of a program, script or launcher refuses the file,
 * with a message naming it.
 */
#include "ui/transfer/OpenGuard.h"

#include "ui/transfer/LocalNames.h"

#include <QDesktopServices>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>

namespace ui {

namespace {

// Types the desktop's opener would run rather than show.
const char* const RunnableTypes[] = {
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-perl",
    "text/x-python",
    "text/x-python3",
    "application/x-ruby",
    "application/vnd.appimage",
    "application/x-iso9660-appimage",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/x-msi",
    "application/x-java-archive",
    "application/x-ms-shortcut",
    "application/x-flatpak",
    "application/x-flatpakref",
};

bool StartsWith(const QByteArray& data, const char* prefix)
{
    return data.startsWith(prefix);
}

std::string Refusal(const std::string& Path, const std::string& What)
{
    return "\"" + FileNamePart(Path) + "\" was not opened: it is " + What
           + ", and files from a server are never run. Save it and check it first if you mean to use it.";
}

} // namespace

TOpenCheck CheckDownloadedFile(const std::string& Path)
{
    struct stat info {};
    // lstat is used, so a link, even one to a regular file, is refused rather than followed.
    if (::lstat(Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {false, "\"" + FileNamePart(Path) + "\" was not opened: it is not a downloaded file."};
    // Any one execute bit, for owner, group or others, is enough to refuse the file.
    if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return {false, Refusal(Path, "marked as a program")};

    QFile file(QString::fromStdString(Path));
    QByteArray head;
    // If the file cannot be read, head stays empty, and only the checks by extension still apply.
    if (file.open(QIODevice::ReadOnly))
        head = file.read(512);
    if (StartsWith(head, "#!"))
        return {false, Refusal(Path, "a script")};
    // The literal is split into two parts so that the hex escape ends before "ELF"; together they
    // match the ELF magic at the start of the file.
    if (StartsWith(head, "\x7f"
                         "ELF"))
        return {false, Refusal(Path, "a program")};

    const QMimeDatabase database;
    // Both the extension and the content are checked, so a script renamed to ".txt", or a launcher
    // without a header, is still caught. inherits also matches subtypes of each listed type.
    const QMimeType byName = database.mimeTypeForFile(QString::fromStdString(Path), QMimeDatabase::MatchExtension);
    const QMimeType byContent = database.mimeTypeForData(head);
    for (const char* runnable : RunnableTypes) {
        const QString type = QString::fromLatin1(runnable);
        if (byName.inherits(type) || byContent.inherits(type))
            return {false, Refusal(Path, "a program, a script or a launcher (" + type.toStdString() + ")")};
    }
    return {true, {}};
}

bool ClearExecuteBits(const std::string& Path)
{
    struct stat info {};
    if (::lstat(Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Masking with 07777 keeps only the permission bits. The set-user-ID and set-group-ID bits are
    // dropped along with the three execute bits.
    const mode_t mode = info.st_mode & 07777 & ~static_cast<mode_t>(S_IXUSR | S_IXGRP | S_IXOTH | S_ISUID | S_ISGID);
    return ::fchmodat(AT_FDCWD, Path.c_str(), mode, 0) == 0;
}

bool DesktopOpen(const std::string& Path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Path)));
}

TOpenCheck OpenDownloadedFile(const std::string& Path, const TFileOpener& Opener)
{
    // Clearing the bits first lets a file the copy left executable pass the mode check. If the
    // clearing fails, the mode check refuses the file instead.
    ClearExecuteBits(Path);
    TOpenCheck check = CheckDownloadedFile(Path);
    if (!check.Allowed)
        return check;
    const bool opened = Opener ? Opener(Path) : DesktopOpen(Path);
    // A false return from the opener is reported as no program being set up for the file.
    if (!opened)
        return {false, "\"" + FileNamePart(Path) + "\" could not be opened: no program is set up to open it."};
    return check;
}

bool IsDesktopOpener(const std::string& Program)
{
    static const char* const Openers[] = {"xdg-open",  "gio",         "gvfs-open", "kde-open",   "kde-open5",
                                          "kioclient", "kioclient5",  "exo-open",  "gnome-open", "mimeopen",
                                          "see",       "run-mailcap", "handlr",    "mimeo",      "open"};
    // Only the last path component is compared, exactly and with case, so a full path to
    // "xdg-open" matches.
    const std::string name = FileNamePart(Program);
    for (const char* opener : Openers)
        if (name == opener)
            return true;
    return false;
}

} // namespace ui
