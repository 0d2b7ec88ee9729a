#pragma once
// The description of a drag arriving over a list, or of the clipboard's content on
// a paste. It reads the dropped data only when a handler asks, each list once.
// Data made by this process is read from its own description; the source id of
// data made elsewhere is never taken for one of this process's lists.
#include <functional>

#include <QPoint>
#include <QPointer>
#include <QStringList>

#include "ui/dnd/DropInfo.h"
#include "ui/dnd/DropReaders.h"

#include <QMimeData>

namespace ui {

class TDataObject;

class TDragDropInfo : public TCustomDropInfo {
public:
    // AllowedEffects gets none added; DefaultEffect comes from the preferred effect
    // the data offers (this program's type, else GNOME's or KDE's cut marker), else
    // from the first allowed of copy, move and link.
    TDragDropInfo(const QMimeData* data, TAllowedEffects allowed, QPoint point = {});

    QPoint Point;               // cursor position, screen coordinates
    bool Entering = false;      // the drag-over made on entering
    TShiftState ShiftState = 0; // of the last drag-over

    const QMimeData* DataObject() const { return data_; }
    // The data object when the drag or paste came from this process.
    TDataObject* OwnDataObject() const;
    const QStringList& Formats();
    bool HasFormat(const QString& mimeType);
    // Entries of the dropped data that could not be read (already logged).
    const QStringList& Skipped() const { return skipped_; }

    TSourceId GetSourceId() override;
    QStringList& GetFiles() override;
    QStringList& GetText() override;
    QStringList& GetURLs() override;
    // A value equal to Effect keeps it; an allowed value is taken; anything else
    // falls back to DefaultEffect.
    void SetEffect(TDropEffect value) override;

private:
    QByteArray Read(const QString& mimeType);
    void Skip(const QStringList& entries, const char* what);
    const TUriListContent& UriList(); // text/uri-list, read once for files and URLs

    QPointer<QMimeData> data_; // cleared if the data goes first
    std::optional<QStringList> formats_;
    std::optional<TUriListContent> uriList_;
    bool sourceIdRead_ = false;
    QStringList skipped_;
};

// Called with the description on every drag-over, on the drop and on a paste test
// or paste; it may change Effect, and performs the drop when Dropped is set.
using TDragOverHandler = std::function<void(TDragDropInfo&)>;

} // namespace ui
