#pragma once
// The file-system model under the local pane, kept light while files arrive in the
// folder it shows: icons and type texts come from the name's extension alone
// (never from reading a file's content, which the stock model does for every file
// each time the folder changes), and the re-sort the model makes after new entries
// arrive runs at most a few times a second. A sort the user asks for (another
// column or order) runs at once.
#include "ui/model/Pace.h"

#include <QFileSystemModel>

namespace ui {

class TLocalFilesModel : public QFileSystemModel {
public:
    static constexpr int SortBatchMs = 300;

    explicit TLocalFilesModel(QObject* Parent = nullptr);

    void sort(int Column, Qt::SortOrder Order = Qt::AscendingOrder) override;

    // Files that have appeared in Folder (a folder the model has read), taken in
    // one go as the model takes what its own background reader found: one row
    // insertion for all of them, filtered by the name filters, sorted afterwards.
    // Names it lists already are looked at again.
    void AddEntries(const QString& Folder, const QStringList& Names);

    // The pace of the re-sorts for arrivals (tests set its clock).
    TPace& SortPace() { return FSortPace; }

private:
    TPace FSortPace;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

} // namespace ui
