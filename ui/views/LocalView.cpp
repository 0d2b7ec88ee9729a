/*
 * Shows one local folder through a file-system model, wrapped by a rows model that the table
 * displays, and maps the pane's operations onto it: open, rename, delete to the trash, clipboard
 * and drop paste, and folder changes. ChangeFolder builds a fresh file model each time. The
 * model's directoryLoaded signal for the listed folder runs FillComplete the first time, which
 * sets FLoaded, restores the scroll position and emits FolderLoaded; later reads are paced through
 * FRelisted. Files a transfer writes into the shown folder are queued in FArrived and added in
 * batches by ShowArrivals while the watcher is off, and ArrivalsEnded reads the folder again once
 * they stop. Status totals follow row changes through FTotalsPace.
 */
#include "ui/views/LocalView.h"

#include "engine/files/FTPUtils.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/format/Format.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/dialogs/OverwritePrompt.h"
#include "ui/model/LocalFilesModel.h"
#include "ui/model/MaskFilters.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/transfer/FileTimes.h"
#include "ui/views/FolderRowsModel.h"
#include "ui/views/HeaderColumnWidths.h"
#include "ui/views/HostListView.h"
#include "ui/views/LocalFileOps.h"
#include "ui/views/ShellItemMenu.h"

#include <algorithm>

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace ui {

namespace {

// Fills the overwrite prompt with both files' sizes and modification times, in whole seconds, and
// maps the result onto a conflict answer. Any result other than the four named ones, a plain No
// included, counts as Skip.
TConflictAnswer AskOverwrite(const QFileInfo& Existing, const QFileInfo& Incoming, QWidget* Parent)
{
    TfrmOverwrite prompt(Parent);
    prompt.CanRecover = false; // a local copy is never resumed
    prompt.FileName = Existing.filePath().toStdString();
    prompt.ExistingSize = Existing.size();
    prompt.NewSize = Incoming.size();
    prompt.ExistingDate = DateTimeFromUnix(Existing.lastModified().toSecsSinceEpoch());
    prompt.NewDate = DateTimeFromUnix(Incoming.lastModified().toSecsSinceEpoch());
    switch (platform::ExecDialog(prompt)) {
    case platform::mrYes:
        return TConflictAnswer::Replace;
    case platform::mrYesToAll:
        return TConflictAnswer::ReplaceAll;
    case platform::mrNoToAll:
        return TConflictAnswer::SkipAll;
    case platform::mrCancel:
        return TConflictAnswer::Cancel;
    default: // No
        return TConflictAnswer::Skip;
    }
}

} // namespace

// FTotalsPace runs ShowTotals at most once per TotalsPaceMs. The three single-shot timers drive
// the quiet time after arrivals, the arrival batches and the paced re-reading of the listed
// folder.
TLocalView::TLocalView(QWidget* Owner) : TCustomView(Owner), FTotalsPace(TotalsPaceMs, [this] { ShowTotals(); })
{
    FSeperator = '/';
    FArrivals.setSingleShot(true);
    FArrivals.setInterval(ArrivalsQuietMs);
    connect(&FArrivals, &QTimer::timeout, this, [this] { ArrivalsEnded(); });
    FArrivalsBatch.setSingleShot(true);
    FArrivalsBatch.setInterval(ArrivalsBatchMs);
    connect(&FArrivalsBatch, &QTimer::timeout, this, [this] { ShowArrivals(); });
    FRelisted.setSingleShot(true);
    FRelisted.setInterval(RelistBatchMs);
    // Before the first read of a folder completes, the directoryLoaded handler calls FillComplete
    // itself, so this timer only completes fills for a folder already loaded.
    connect(&FRelisted, &QTimer::timeout, this, [this] {
        if (FLoaded)
            FillComplete();
    });
    CreateListView(Owner);
}

TLocalView::~TLocalView() = default;

void TLocalView::CreateListView(QWidget* Parent)
{
    auto* list = new THostListView(Parent);
    list->setObjectName(QStringLiteral("LocalList"));
    list->setVisible(false); // the main window shows it
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list->setSortingEnabled(true);
    list->horizontalHeader()->setStretchLastSection(true);
    // Files drag out to file managers and the host pane, and drop in from them.
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::CopyAction);
    // After a move out of the list the view removes rows, which this model refuses;
    // the folder's watcher shows what really went.
    list->setDragDropOverwriteMode(false);
    // The rows model exists before NewFileModel runs, because NewFileModel sets each new file
    // model as its source.
    FRows = new TFolderRowsModel(this);
    // Each callback routes a rows-model request back to the pane: size text follows the bytes
    // option, a rename goes through ListViewEdited, and a drop goes through PasteInto.
    FRows->SizeText = [this](qint64 Size) {
        return QString::fromStdString(HostSizeText(Size, Options().ShowSizeInBytes));
    };
    FRows->RenameRow = [this](int Row, const QString& NewName) { return ListViewEdited(Row, NewName); };
    FRows->DropFiles = [this](const QStringList& Paths, const QString& Folder, bool Move) {
        return PasteInto(Paths, Folder, Move);
    };
    // Every kind of row change (inserted, removed, relaid, reset or edited data) leads to
    // RowsChanged, which paces the status totals.
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FRows, changed, this, [this] { RowsChanged(); });
    connect(FRows, &QAbstractItemModel::layoutChanged, this, [this] { RowsChanged(); });
    connect(FRows, &QAbstractItemModel::modelReset, this, [this] { RowsChanged(); });
    connect(FRows, &QAbstractItemModel::dataChanged, this, [this] { RowsChanged(); });
    NewFileModel();
    list->setModel(FRows);
    SetListColumnWidths(*list->horizontalHeader(), *list);
    // This sets the header's sort indicator, which NewFileModel reads to sort every later model
    // the same way.
    list->sortByColumn(0, Qt::AscendingOrder);
    AttachListView(list);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) { ListViewContextMenu(At); });
}

// Replaces the file model with a fresh one and points the rows model at it. deleteLater defers
// deleting the old model to the event loop instead of deleting it during this call.
void TLocalView::NewFileModel()
{
    QFileSystemModel* old = FFiles;
    FFiles = new TLocalFilesModel(this);
    FFiles->setReadOnly(true); // renames are the pane's own
    // Hidden and system entries are listed, and "." and ".." are not.
    FFiles->setFilter(QDir::AllEntries | QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Entries that fail the name filters are hidden rather than shown greyed out.
    FFiles->setNameFilterDisables(false);
    connect(FFiles, &QFileSystemModel::directoryLoaded, this, [this](const QString& Path) {
        // Only a load of the listed folder counts. Both paths are cleaned first, so the trailing
        // "/" kept in FListed does not stop them matching.
        if (FListed.empty() || QDir::cleanPath(Path) != QDir::cleanPath(QString::fromStdString(FListed)))
            return;
        // The first complete read of the folder finishes the fill at once.
        if (!FLoaded) {
            FillComplete();
            return;
        }
        // Read again after a change (files arriving in it): the totals and the free
        // space follow a few times a second, not once a file.
        if (!FRelisted.isActive())
            FRelisted.start();
    });
    // The mask is carried over to each new model, so a folder change keeps the current filter.
    ApplyMask();
    // The new model sorts the way the list shows (it sorts again as entries arrive).
    if (auto* list = static_cast<QTableView*>(FListView.data()))
        FFiles->sort(list->horizontalHeader()->sortIndicatorSection(), list->horizontalHeader()->sortIndicatorOrder());
    FRows->setSourceModel(FFiles);
    if (old)
        old->deleteLater();
}

void TLocalView::ApplyMask()
{
    FFiles->setNameFilters(LocalNameFilters(FFileFilter));
}

std::string TLocalView::GetMask() const
{
    // An empty filter shows everything and is reported as "*.*", the text the status bar starts
    // with.
    return FFileFilter.empty() ? "*.*" : FFileFilter;
}

void TLocalView::SetMask(const std::string& Value)
{
    // The base class always sees the value. The filter is only reapplied and the totals recounted
    // when the value actually changes.
    TCustomView::SetMask(Value);
    if (Value == FFileFilter)
        return;
    FFileFilter = Value;
    ApplyMask();
    // Resetting FTotalBytes to -1 before UpdateStatus, as ShowTotals also does, makes the status
    // totals follow the newly filtered rows.
    FTotalBytes = -1;
    UpdateStatus();
}

bool TLocalView::CopyFrom(TCustomView*)
{
    // Copying from another pane is not handled by this pane, so the answer is false for every
    // source.
    return false;
}

bool TLocalView::OpenItem(TPaneItem Item)
{
    // An out-of-range row opens nothing. A folder row changes the pane into it, and a file row is
    // handed to the desktop.
    if (Item < 0 || Item >= RowCount())
        return false;
    const std::string path = GetItemPath(Item);
    if (IsFolder(Item))
        return ChangeFolder(path);
    // A file opens with the desktop's default program for its type.
    if (ShellOpenDefault(path, FListView))
        return true;
    platform::ShowErrorMessage("No program could open \"" + path + "\".");
    return false;
}

// Checks the disk rather than the rows. For example, a file replaced by a folder of the same name
// is no longer listed as that file.
bool TLocalView::StillListed(const TPaneItemId& Id) const
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as existing here.
    const auto status = std::filesystem::symlink_status(Id.Path, error);
    if (error || !std::filesystem::exists(status))
        return false;
    // A link to a folder is listed as a folder.
    return std::filesystem::is_directory(Id.Path, error) == Id.IsFolder;
}

std::string TLocalView::GetItemName(TPaneItem Item) const
{
    return LastPathComponent(GetItemPath(Item));
}

std::string TLocalView::GetItemPath(TPaneItem Item) const
{
    if (Item < 0 || Item >= RowCount())
        return {};
    // Rows are mapped through the rows model to the file model's column 0 to get the full path.
    // Out-of-range rows give an empty path, and so an empty name.
    return FFiles->filePath(FRows->mapToSource(FRows->index(Item, 0))).toStdString();
}

bool TLocalView::IsFolder(TPaneItem Item) const
{
    return Item >= 0 && Item < RowCount() && FFiles->isDir(FRows->mapToSource(FRows->index(Item, 0)));
}

bool TLocalView::IsLink(TPaneItem Item) const
{
    return Item >= 0 && Item < RowCount() && FFiles->fileInfo(FRows->mapToSource(FRows->index(Item, 0))).isSymLink();
}

int64_t TLocalView::GetItemSize(TPaneItem Item) const
{
    // Folders and out-of-range rows report a size of 0.
    if (Item < 0 || Item >= RowCount() || IsFolder(Item))
        return 0;
    return FFiles->size(FRows->mapToSource(FRows->index(Item, 0)));
}

double TLocalView::GetItemDate(TPaneItem Item) const
{
    // An out-of-range row, or a row whose date is invalid, reports the current time.
    QDateTime when = QDateTime::currentDateTime();
    if (Item >= 0 && Item < RowCount()) {
        const QDateTime modified = FFiles->lastModified(FRows->mapToSource(FRows->index(Item, 0)));
        if (modified.isValid())
            when = modified;
    }
    // Minutes are what the list shows and what a transfer compares.
    const QTime t = when.time();
    // Drops seconds and milliseconds; for example, 14:37:52.310 becomes 14:37:00.
    when.setTime(QTime(t.hour(), t.minute()));
    return DateTimeFromUnix(when.toSecsSinceEpoch());
}

bool TLocalView::ChangeFolder(const std::string& Path)
{
    if (Path.empty())
        return false;
    // The folder part of Path with "/" added: "/tmp" and "/tmp/" both name /tmp.
    std::string folder = IncludeSeperator(Path, '/');
    // For example, "/tmp/" stays "/tmp/" and is cut to "/tmp". For "/", the erase leaves an empty
    // string, which the next line reads as the root.
    folder.erase(folder.find_last_of('/'));
    const QFileInfo info(folder.empty() ? QStringLiteral("/") : QString::fromStdString(folder));
    if (!info.isDir())
        return false;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // FListed always ends in "/", for example "/home/a/". ListViewEdited and UpLevel build paths
    // on that.
    FListed = IncludeSeperator(absolute.toStdString(), '/');
    // Relisting, the quiet time and the arrival bookkeeping all belong to the old folder and are
    // dropped here.
    FLoaded = false;
    FRelisted.stop();
    FArrivals.stop();
    FArrivalsFolder.clear();
    // The fresh model reads whatever arrived meanwhile.
    FArrivalsBatch.stop();
    FArrived.clear();
    // A fresh model reads the folder anew and reports when it has.
    NewFileModel();
    // setRootPath starts the model reading and returns the folder's index, whose children the rows
    // model shows. fetchMore asks for the first rows at once.
    FRows->SetFolderIndex(FFiles->setRootPath(absolute));
    FRows->fetchMore({});
    // The status shows the new folder before its read completes; FillComplete updates it again
    // after the read.
    UpdateFolderStatus();
    return true;
}

// Returns only once the folder has been read, so callers can walk its rows. It returns false when
// the change fails, when the pane is destroyed meanwhile, or when 60 seconds pass without a
// complete read.
bool TLocalView::ChangeFolderAndWait(const std::string& Path)
{
    if (!ChangeFolder(Path))
        return false;
    if (FLoaded)
        return true;
    // The folder walks of transfers read the rows right after this returns.
    QPointer<TLocalView> self(this);
    QEventLoop loop;
    connect(this, &TLocalView::FolderLoaded, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a folder that never finishes reading
    // Runs a nested event loop, so other events, including ones that delete this pane, can be
    // handled before it returns. That is why the QPointer is checked afterwards.
    loop.exec();
    return self && FLoaded;
}

bool TLocalView::UpLevel()
{
    // For example, "/home/a/" loses its trailing "/" to give "/home/a", then is cut after the last
    // "/" to give "/home/". The root has no parent and is refused.
    const std::string current = ListedFolder();
    if (current.empty() || current == "/")
        return false;
    std::string parent = current.substr(0, current.size() - 1);
    parent.erase(parent.find_last_of('/') + 1);
    return ChangeFolder(parent);
}

// The Path argument is not used: the folder is always created in the listed folder.
bool TLocalView::CreateFolder(const std::string&, bool EditName)
{
    if (FListed.empty())
        return false;
    const QDir dir(QString::fromStdString(FListed));
    QString name = QStringLiteral("New Folder");
    // Tries "New Folder", then "New Folder (2)", "New Folder (3)" and so on. isSymLink also
    // catches a dangling link, for which exists() is false.
    for (int n = 2; QFileInfo(dir.filePath(name)).exists() || QFileInfo(dir.filePath(name)).isSymLink(); ++n)
        name = QStringLiteral("New Folder (%1)").arg(n);
    const QModelIndex made = FFiles->mkdir(FRows->FolderIndex(), name);
    if (!made.isValid())
        return false;
    // The new folder is selected, and opened for naming when asked, only once the rows model maps
    // it to a row.
    const QModelIndex row = FRows->mapFromSource(made);
    if (row.isValid()) {
        FListView->setCurrentIndex(row);
        if (EditName)
            FListView->edit(row);
    }
    return true;
}

QStringList TLocalView::SelectedPaths() const
{
    QStringList paths;
    for (TPaneItem r : SelectedItems())
        paths.push_back(QString::fromStdString(GetItemPath(r)));
    return paths;
}

bool TLocalView::DeleteSelected(bool)
{
    const std::vector<TPaneItem> rows = SelectedItems();
    if (rows.empty())
        return false;
    // OnFileChanging hears about each selected file, not folder, before the question is asked,
    // whatever the answer turns out to be.
    if (OnFileChanging) {
        for (TPaneItem r : rows)
            if (!IsFolder(r))
                OnFileChanging(this, GetItemPath(r));
    }
    const QStringList paths = SelectedPaths();
    const std::string question =
        paths.size() == 1
            ? "Are you sure you want to move \"" + GetItemName(rows.front()) + "\" to the trash?"
            : "Are you sure you want to move these " + std::to_string(paths.size()) + " items to the trash?";
    if (platform::MessageDlg(question, platform::TMsgDlgType::mtConfirmation, platform::mbYesNo, "Confirm Delete")
        != platform::mrYes)
        return false;
    QStringList failed;
    // Each path goes to the trash on its own. Items already moved stay in the trash when a later
    // one fails, and the result is then false.
    for (const QString& p : paths) {
        QString why;
        if (!MoveToTrash(p, &why))
            failed.push_back(p + QStringLiteral(": ") + why);
    }
    if (!failed.isEmpty()) {
        // Nothing is deleted for good when the trash cannot take it.
        platform::ShowErrorMessage("These items could not be moved to the trash and were left in place:\n"
                                   + failed.join(QLatin1Char('\n')).toStdString());
        return false;
    }
    return true;
}

bool TLocalView::ShowProperties()
{
    QStringList paths = SelectedPaths();
    // With nothing selected, the properties shown are those of the listed folder itself.
    if (paths.isEmpty() && !FListed.empty())
        paths.push_back(QString::fromStdString(FListed));
    return ShowItemProperties(paths, FListView);
}

void TLocalView::ClipboardFiles(bool Cut)
{
    const QStringList paths = SelectedPaths();
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setMimeData(LocalFilesMimeData(paths, Cut));
}

void TLocalView::CutToClipboard()
{
    ClipboardFiles(true);
}

void TLocalView::CopyToClipboard()
{
    ClipboardFiles(false);
}

void TLocalView::PasteFromClipboard()
{
    // Paste needs files on the clipboard and a listed folder to paste into.
    const TClipboardFiles files = ReadClipboardFiles(QGuiApplication::clipboard()->mimeData());
    if (files.Paths.isEmpty() || FListed.empty())
        return;
    // Cut files are gone from where they were: the clipboard no longer names them.
    if (PasteInto(files.Paths, QString::fromStdString(FListed), files.Cut) && files.Cut)
        QGuiApplication::clipboard()->clear();
}

bool TLocalView::PasteInto(const QStringList& Paths, const QString& Folder, bool Move)
{
    QWidget* parent = FListView;
    // Any name clash is settled by asking the user through AskOverwrite, with the list as the
    // prompt's parent.
    const TPasteResult result =
        PasteFiles(Paths, Folder, Move, [parent](const QFileInfo& Existing, const QFileInfo& Incoming) {
            return AskOverwrite(Existing, Incoming, parent);
        });
    if (!result.Errors.isEmpty())
        platform::ShowErrorMessage("Some items could not be pasted:\n"
                                   + result.Errors.join(QLatin1Char('\n')).toStdString());
    // True only when every item went: an error, a cancel or a single skipped file makes it false,
    // and PasteFromClipboard then keeps the clipboard.
    return result.Errors.isEmpty() && !result.Cancelled && result.Skipped == 0;
}

bool TLocalView::IsEditing() const
{
    // Without a list, nothing is being edited.
    auto* list = static_cast<THostListView*>(FListView.data());
    return list && list->Editing();
}

bool TLocalView::Refresh()
{
    if (FListed.empty())
        return false;
    // Reading the folder again builds a fresh model, as any folder change does.
    return ChangeFolder(FListed);
}

bool TLocalView::RenameItem(const std::string& OldName, const std::string& NewName)
{
    // Never onto an existing name (the rename is refused rather than replacing it).
    return QFile::rename(QString::fromStdString(OldName), QString::fromStdString(NewName));
}

void TLocalView::FileAdded(engine::TTransferItem* Sender, const std::string& Folder, const std::string& Name, int32_t,
                           int64_t, double)
{
    // The folder is watched, and other programs' changes show up on their own. Files
    // a transfer writes into the shown folder are added here instead, in batches: the
    // watcher would read the whole folder again for each of them. It rests while they
    // keep coming, and once they stop the folder is read again, once.
    if (FListed.empty() || Name.empty() || Name.find('/') != std::string::npos)
        return;
    // Cleaning and comparing the paths happens only when the folder written to or the listed
    // folder changes; files of one folder reuse the cached answer.
    if (Folder != FWrittenFolder || FListed != FWrittenListed) {
        FWrittenFolder = Folder;
        FWrittenListed = FListed;
        FWrittenIsListed =
            QDir::cleanPath(QString::fromStdString(Folder)) == QDir::cleanPath(QString::fromStdString(FListed));
    }
    if (!FWrittenIsListed)
        return;
    // Watching stays off while files arrive. The model built by ArrivalsEnded, through
    // ChangeFolder, watches again.
    FFiles->setOption(QFileSystemModel::DontWatchForChanges, true);
    FArrivalsFolder = FListed;
    // Each arrival restarts the quiet time, so the folder is read again one quiet interval after
    // the last file, not after the first.
    FArrivals.start();
    FArrived.push_back(QString::fromStdString(Name));
    // The last files of a run show as they come.
    if (Sender && Sender->Owner && Sender->Owner->GetStateCount(engine::isPending) == 0) {
        ShowArrivals();
        return;
    }
    // An active batch timer is not restarted, so the first queued name waits at most one batch
    // interval.
    if (!FArrivalsBatch.isActive())
        FArrivalsBatch.start();
}

void TLocalView::ShowArrivals() const
{
    FArrivalsBatch.stop();
    if (FArrived.isEmpty())
        return;
    // The queue is emptied before the model is touched, so names are never added twice.
    const QStringList names = std::exchange(FArrived, {});
    static_cast<TLocalFilesModel*>(FFiles)->AddEntries(QString::fromStdString(FListed), names);
    ShowFreeSpace();
}

void TLocalView::ShowFreeSpace() const
{
    if (FStatusBar)
        FStatusBar->SetPanelText(3, QString::fromStdString(FreeSpaceText(FListed)));
}

void TLocalView::FileChanged(engine::TTransferItem*, const std::string& Folder, const std::string& Name)
{
    // The folder's watcher sees a file come, not grow: the file is read again.
    if (FListed.empty() || Name.empty() || Name.find('/') != std::string::npos
        || QDir::cleanPath(QString::fromStdString(Folder)) != QDir::cleanPath(QString::fromStdString(FListed)))
        return;
    // Pending arrivals are flushed first, so that file is already a row and keeps its order before
    // it is read again.
    ShowArrivals();
    static_cast<TLocalFilesModel*>(FFiles)->AddEntries(QString::fromStdString(FListed), {QString::fromStdString(Name)});
    // The folder is not watched while files arrive: what the file took is shown here.
    ShowFreeSpace();
}

void TLocalView::RowsChanged()
{
    // The first reading of a folder reports its totals once it is read.
    if (FLoaded && FTotalsPace.Due())
        ShowTotals();
}

void TLocalView::ShowTotals()
{
    if (!FLoaded)
        return;
    FTotalBytes = -1;
    UpdateStatus();
}

void TLocalView::ArrivalsEnded()
{
    // Read again with a watching model; the reader stays where they were.
    if (FArrivalsFolder.empty() || FArrivalsFolder != FListed)
        return;
    FArrivalsFolder.clear();
    // FillComplete applies this scroll position once the fresh model has read the folder.
    FRestoreScroll = FListView->verticalScrollBar()->value();
    ChangeFolder(FListed);
}

std::string TLocalView::ListedFolder() const
{
    return FListed;
}

TPaneItem TLocalView::FindItem(const std::string& Name) const
{
    // Flushing first lets a file that a transfer has just written be found before its batch is
    // due.
    ShowArrivals();
    for (int r = 0; r < RowCount(); ++r)
        if (GetItemName(r) == Name)
            return r;
    return -1;
}

QTableView* TLocalView::LocalList() const
{
    return static_cast<QTableView*>(FListView.data());
}

bool TLocalView::ListViewEdited(TPaneItem Item, const QString& NewName)
{
    const std::string oldPath = GetItemPath(Item);
    if (oldPath.empty())
        return false;
    // OnFileChanging is told even when the name turns out unchanged or invalid.
    if (OnFileChanging)
        OnFileChanging(this, oldPath);
    if (NewName == QString::fromStdString(GetItemName(Item)))
        return true;
    // Refuses names the file system cannot hold as one entry in this folder: empty, containing "/"
    // or NUL, ".", or "..".
    if (NewName.isEmpty() || NewName.contains(QLatin1Char('/')) || NewName == QLatin1String(".")
        || NewName == QLatin1String("..") || NewName.contains(QChar(0))) {
        platform::ShowErrorMessage("\"" + NewName.toStdString() + "\" is not a valid file name.");
        return false;
    }
    // For example, a listed "/home/a/" and the new name "b.txt" give "/home/a/b.txt".
    const std::string newPath = FListed + NewName.toStdString();
    if (!RenameItem(oldPath, newPath)) {
        // The message checks the target path after the rename fails, to tell a name clash from any
        // other refusal.
        platform::ShowErrorMessage("Cannot rename \"" + GetItemName(Item) + "\" to \"" + NewName.toStdString() + "\": "
                                   + (QFileInfo::exists(QString::fromStdString(newPath))
                                          ? std::string("an item of that name exists.")
                                          : std::string("the file system refused it.")));
        return false;
    }
    return true;
}

void TLocalView::FillComplete()
{
    FLoaded = true;
    // A saved scroll position, -1 meaning none, is applied once and then cleared.
    if (FRestoreScroll >= 0) {
        FListView->verticalScrollBar()->setValue(FRestoreScroll);
        FRestoreScroll = -1;
    }
    UpdateFolderStatus();
    emit FolderLoaded();
}

std::string TLocalView::FreeSpaceText(const std::string& Folder)
{
    if (Folder.empty())
        return {};
    const QStorageInfo storage(QString::fromStdString(Folder));
    // Folders with no storage, or storage that is not ready, give an empty text.
    if (!storage.isValid() || !storage.isReady())
        return {};
    // The bytes available to the user, formatted as a number with no decimals.
    return platform::Format("%.0n %s %s", static_cast<double>(storage.bytesAvailable()), "Bytes", "Free");
}

void TLocalView::UpdateFolderStatus()
{
    // The pane is checked after each call that can reach outside code, so nothing more runs on a
    // deleted pane.
    QPointer<TLocalView> self(this);
    FTotalBytes = -1;
    UpdateStatus();
    if (!self)
        return;
    TCustomView::SetFolder(FListed);
    if (!self)
        return;
    ShowFreeSpace();
    if (OnFolderChanged)
        OnFolderChanged(this);
}

void TLocalView::ListViewContextMenu(const QPoint& At)
{
    // Right clicks on empty space go to OnEmptyAreaMenu when it is set. Otherwise, the item menu
    // shows there too.
    if (OnEmptyAreaMenu && !FListView->indexAt(At).isValid()) {
        OnEmptyAreaMenu(FListView->viewport()->mapToGlobal(At));
        return;
    }
    QMenu* menu = CreateItemMenu(FListView);
    // The popup deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(FListView->viewport()->mapToGlobal(At));
}

QMenu* TLocalView::CreateItemMenu(QWidget* Parent)
{
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("LocalItemMenu"));
    const bool selected = !SelectedItems().empty();
    QPointer<TLocalView> self(this);
    // Each action runs only while the pane still exists. Its enabled state is fixed when the menu
    // is built.
    auto add = [&](const char* name, const QString& text, bool enabled, auto&& run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, [self, run] {
            if (self)
                run();
        });
        return a;
    };
    // Open opens, whatever a double click is set to do.
    QAction* open = add("miOpen", QStringLiteral("&Open"), selected, [this] {
        const std::vector<TPaneItem> items = SelectedItems();
        const TPaneItem focused = FocusedItem();
        if (items.empty())
            return;
        // The focused item opens when it is part of the selection; otherwise, the first selected
        // one opens.
        OpenItem(std::find(items.begin(), items.end(), focused) != items.end() ? focused : items.front());
    });
    menu->setDefaultAction(open);
    menu->addSeparator();
    add("miCut", QStringLiteral("Cu&t"), selected, [this] { CutToClipboard(); });
    add("miCopy", QStringLiteral("&Copy"), selected, [this] { CopyToClipboard(); });
    add("miPaste", QStringLiteral("&Paste"),
        !ReadClipboardFiles(QGuiApplication::clipboard()->mimeData()).Paths.isEmpty(),
        [this] { PasteFromClipboard(); });
    menu->addSeparator();
    add("miDelete", QStringLiteral("&Delete"), selected, [this] { DeleteSelected(true); });
    add("miRename", QStringLiteral("Rena&me"), FocusedItem() >= 0, [this] { RenameSelected(); });
    menu->addSeparator();
    // Properties is always enabled, since with nothing selected it shows the listed folder.
    add("miProperties", QStringLiteral("P&roperties"), true, [this] { ShowProperties(); });
    return menu;
}

} // namespace ui
