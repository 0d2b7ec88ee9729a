/*
 * Moves local files between the clipboard and the file system. LocalFilesMimeData and
 * ReadClipboardFiles write and read file lists as URLs together with the GNOME and KDE cut
 * markers. PasteFiles sends each source through one TPaste, which recurses into folders, asks Ask
 * about each existing file and gathers counts and errors in a single TPasteResult. An existing
 * file is replaced by copying to a ".part" file beside it and renaming that file over it.
 * MoveToTrash uses QFile::moveToTrash and then checks where the file landed.
 */
#include "ui/views/LocalFileOps.h"

#include "ui/dnd/DnDFormats.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace ui {

QMimeData* LocalFilesMimeData(const QStringList& Paths, bool Cut)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QByteArray gnome = Cut ? "cut" : "copy";
    for (const QString& p : Paths) {
        const QUrl url = QUrl::fromLocalFile(p);
        urls.push_back(url);
        gnome += '\n' + url.toEncoded();
    }
    data->setUrls(urls);
    data->setData(MimeGnomeCopiedFiles, gnome);
    data->setData(MimeKdeCutSelection, Cut ? "1" : "0");
    return data;
}

// Null data gives no paths and a copy. The GNOME lines are read for paths only when there is no
// URL list, and the KDE marker, when present, decides Cut over the GNOME word. URLs that are not
// local files are dropped, and the paths are cleaned.
TClipboardFiles ReadClipboardFiles(const QMimeData* Data)
{
    TClipboardFiles files;
    if (!Data)
        return files;
    QList<QUrl> urls = Data->urls();
    if (Data->hasFormat(MimeGnomeCopiedFiles)) {
        const QList<QByteArray> lines = Data->data(MimeGnomeCopiedFiles).split('\n');
        files.Cut = !lines.isEmpty() && lines.front().trimmed() == "cut";
        if (urls.isEmpty())
            for (qsizetype i = 1; i < lines.size(); ++i)
                if (!lines[i].trimmed().isEmpty())
                    urls.push_back(QUrl::fromEncoded(lines[i].trimmed()));
    }
    if (Data->hasFormat(MimeKdeCutSelection))
        files.Cut = Data->data(MimeKdeCutSelection).trimmed() == "1";
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files.Paths.push_back(QDir::cleanPath(url.toLocalFile()));
    return files;
}

QString CopyNameIn(const QString& Folder, const QString& Name)
{
    const QDir dir(Folder);
    for (int n = 1;; ++n) {
        const QString candidate =
            n == 1 ? Name + QStringLiteral(" (copy)") : Name + QStringLiteral(" (copy %1)").arg(n);
        if (!QFileInfo::exists(dir.filePath(candidate)) && !QFileInfo(dir.filePath(candidate)).isSymLink())
            return candidate;
    }
}

namespace {

// Whether Placed is a place in a trash: ".../Trash/files/NAME", or on another
// volume ".../.Trash-UID/files/NAME" or ".../.Trash/UID/files/NAME".
bool IsInTrash(const QString& Placed)
{
    // For example, /home/u/.local/share/Trash/files/x and /mnt/.Trash/1000/files/x both count, but
    // a relative path never does.
    const QFileInfo placed(Placed);
    if (!placed.isAbsolute())
        return false;
    const QDir files = placed.dir();
    if (files.dirName() != QLatin1String("files"))
        return false;
    QDir trash = files;
    if (!trash.cdUp())
        return false;
    if (trash.dirName() == QLatin1String("Trash") || trash.dirName().startsWith(QLatin1String(".Trash-")))
        return true;
    return trash.cdUp() && trash.dirName() == QLatin1String(".Trash");
}

} // namespace

bool MoveToTrash(const QString& Path, QString* Why)
{
    // The user's trash lives in the data folder; a missing folder is made (for the
    // user alone), else the file would be moved somewhere no trash is.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty or relative data folder is refused before anything on disk is touched.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) {
        *Why = QStringLiteral("no folder for the trash is known");
        return false;
    }
    const QString trash = dataHome + QStringLiteral("/Trash");
    // Each folder is listed after its parent. Folders that already exist are left as they are, and
    // only folders made here are set to owner-only permissions.
    for (const QString& folder : {dataHome, trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")}) {
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder)) {
            *Why = QStringLiteral("the trash folder %1 could not be made").arg(folder);
            return false;
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QFile file(Path);
    // On success, QFile's fileName() holds the place the file was moved to.
    if (!file.moveToTrash()) {
        *Why = file.errorString().isEmpty() ? QStringLiteral("the trash did not take it") : file.errorString();
        return false;
    }
    const QString placed = file.fileName();
    if (IsInTrash(placed))
        return true;
    // Moved somewhere that is no trash: put it back, with the note made for it.
    if (std::rename(QFile::encodeName(placed).constData(), QFile::encodeName(Path).constData()) == 0) {
        const QFileInfo info(placed);
        QFile::remove(info.dir().filePath(QStringLiteral("../info/%1.trashinfo").arg(info.fileName())));
        *Why = QStringLiteral("the trash could not take it");
    } else {
        *Why = QStringLiteral("it was moved to %1 instead of the trash").arg(placed);
    }
    return false;
}

namespace {

// Copies Source into a new file beside Target whose name nobody else holds (it
// is created exclusively, so an existing ".NAME.part" of someone else's stays),
// with Source's permissions. The copy's path, or "" with *Error set.
QString CopyBeside(const QString& Source, const QString& Target, QString* Error)
{
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) {
        *Error = in.errorString();
        return {};
    }
    const QFileInfo target(Target);
    // Target /d/a.txt gives /d/.a.txt.XXXXXX.part, with the Xs filled in by QTemporaryFile.
    // Auto-remove is off so that the finished copy survives for the caller's rename; fail removes
    // it explicitly.
    QTemporaryFile out(target.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    out.setAutoRemove(false);
    if (!out.open()) {
        *Error = out.errorString();
        return {};
    }
    const QString part = out.fileName();
    auto fail = [&](const QString& Why) {
        *Error = Why;
        out.close();
        QFile::remove(part);
        return QString();
    };
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        // Copies in 64 KiB blocks: a read of 0 ends the loop, a negative read is an error, and a
        // short write fails.
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            return fail(out.errorString());
    }
    if (!out.setPermissions(in.permissions()))
        return fail(out.errorString());
    out.close();
    // Closing flushes the file, so a write error that only shows at the flush is caught here.
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    return part;
}

// One TPaste serves a whole paste. FAll carries a "to All" answer across every item, and Result
// gathers the outcome of all of them.
class TPaste {
public:
    TPaste(bool Move, const TConflictQuestion& Ask) : FMove(Move), FAsk(Ask) {}

    // Copies or moves Source to Target (which may exist); false only on cancel.
    bool Item(const QString& Source, const QString& Target)
    {
        const QFileInfo src(Source);
        // A symbolic link, even one to a folder, goes through File, so only real folders are
        // recursed into.
        if (src.isDir() && !src.isSymLink())
            return Folder(Source, Target);
        return File(Source, Target);
    }

    TPasteResult Result;

private:
    bool Fail(const QString& Path, const QString& Why)
    {
        Result.Errors.push_back(Path + QStringLiteral(": ") + Why);
        // Returns true so that the paste goes on with the next item.
        return true;
    }

    // Whether an existing Target is replaced; sets Cancelled on cancel.
    bool MayReplace(const QString& Source, const QString& Target)
    {
        if (FAll)
            return *FAll;
        // A cached "to All" answer is used without asking; with no Ask, every conflict is skipped.
        const TConflictAnswer answer = FAsk ? FAsk(QFileInfo(Target), QFileInfo(Source)) : TConflictAnswer::Skip;
        switch (answer) {
        case TConflictAnswer::Replace:
            return true;
        case TConflictAnswer::ReplaceAll:
            FAll = true;
            return true;
        case TConflictAnswer::SkipAll:
            FAll = false;
            return false;
        case TConflictAnswer::Cancel:
            Result.Cancelled = true;
            return false;
        case TConflictAnswer::Skip:
            return false;
        }
        return false;
    }

    bool File(const QString& Source, const QString& Target)
    {
        const QFileInfo target(Target);
        // A dangling symbolic link at the target also counts as existing.
        const bool exists = target.exists() || target.isSymLink();
        if (exists) {
            if (target.isDir() && !target.isSymLink())
                return Fail(Source, QStringLiteral("a folder of that name is in the way"));
            if (!MayReplace(Source, Target)) {
                ++Result.Skipped;
                // A skip returns false only after Cancel, which stops the paste.
                return !Result.Cancelled;
            }
        }
        // A move within one file system is a rename; rename(2) replaces atomically.
        if (FMove && std::rename(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0)
            return true;
        // Copy beside the target, then put the copy in its place: the old file stays
        // until the new one is complete.
        QString error;
        const QString part = CopyBeside(Source, Target, &error);
        if (part.isEmpty())
            return Fail(Source, error);
        if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(Target).constData()) != 0) {
            QFile::remove(part);
            return Fail(Source, QString::fromLocal8Bit(std::strerror(errno)));
        }
        // The original is removed only after the copy is in its place.
        if (FMove && !QFile::remove(Source))
            return Fail(Source, QStringLiteral("copied, but the original could not be removed"));
        return true;
    }

    bool Folder(const QString& Source, const QString& Target)
    {
        const QFileInfo target(Target);
        if (target.exists() && (!target.isDir() || target.isSymLink()))
            return Fail(Source, QStringLiteral("a file of that name is in the way"));
        // A move to an absent target is first tried as one rename of the whole folder.
        if (FMove && !target.exists()
            && std::rename(QFile::encodeName(Source).constData(), QFile::encodeName(Target).constData()) == 0)
            return true;
        // An existing folder at the target is merged into rather than replaced.
        if (!target.exists() && !QDir().mkdir(Target))
            return Fail(Source, QStringLiteral("the folder could not be made"));
        const QDir dir(Source);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        const qsizetype errorsBefore = Result.Errors.size();
        const int skippedBefore = Result.Skipped;
        for (const QFileInfo& e : entries)
            if (!Item(e.filePath(), QDir(Target).filePath(e.fileName())))
                return false;
        // A moved folder goes only when everything in it went.
        if (FMove && Result.Errors.size() == errorsBefore && Result.Skipped == skippedBefore)
            QDir(Source).rmdir(Source);
        return true;
    }

    bool FMove;
    // This is a reference to the caller's function, so a TPaste must not outlive the Ask it was
    // given; PasteFiles keeps it inside one call.
    const TConflictQuestion& FAsk;
    std::optional<bool> FAll;
};

bool IsSameOrInside(const QString& Path, const QString& Folder)
{
    const QString p = QFileInfo(Path).canonicalFilePath();
    const QString f = QFileInfo(Folder).canonicalFilePath();
    // Canonical paths resolve links and are empty for missing paths, which gives false. The
    // appended '/' keeps /a/bc from counting as inside /a/b.
    return !p.isEmpty() && !f.isEmpty() && (p == f || p.startsWith(f.endsWith('/') ? f : f + '/'));
}

} // namespace

TPasteResult PasteFiles(const QStringList& Sources, const QString& DestFolder, bool Move, const TConflictQuestion& Ask)
{
    TPaste paste(Move, Ask);
    for (const QString& source : Sources) {
        const QFileInfo src(source);
        if (!src.exists() && !src.isSymLink()) {
            paste.Result.Errors.push_back(source + QStringLiteral(": not found"));
            continue;
        }
        QString name = src.fileName();
        const bool sameFolder =
            QFileInfo(src.absolutePath()).canonicalFilePath() == QFileInfo(DestFolder).canonicalFilePath();
        if (sameFolder) {
            // Moving an item into its own folder is passed over silently and is counted in no
            // total.
            if (Move) // already there
                continue;
            name = CopyNameIn(DestFolder, name);
        }
        // For example, copying /a into /a/b is refused before any folder is made.
        if (src.isDir() && !src.isSymLink() && IsSameOrInside(DestFolder, source)) {
            paste.Result.Errors.push_back(source + QStringLiteral(": a folder cannot be pasted into itself"));
            continue;
        }
        const qsizetype errorsBefore = paste.Result.Errors.size();
        const int skippedBefore = paste.Result.Skipped;
        const bool goOn = paste.Item(source, QDir(DestFolder).filePath(name));
        // An item counts as Done only when it added no error and no skip; a folder with a single
        // skipped file inside it is not counted.
        if (paste.Result.Errors.size() == errorsBefore && paste.Result.Skipped == skippedBefore && goOn)
            ++paste.Result.Done;
        if (!goOn)
            break;
    }
    return paste.Result;
}

} // namespace ui
