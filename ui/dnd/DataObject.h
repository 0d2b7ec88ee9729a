#pragma once
// The data object of a drag or clipboard copy out of a list. It keeps its own copy
// of the description and renders each type only when asked, calling the
// description's OnGetData hook first, so a source can decide late what it hands
// over. A data object made with a drop window also stands for a virtual file: the
// program that takes it reports the folder it went to (X direct save, or the local
// pane calling DroppedInto in process), and OnOLEDropped then tells the list.
#include <functional>

#include <QMimeData>
#include <QStringList>

#include "ui/dnd/DropInfo.h"

namespace ui {

class TDataObject : public QMimeData {
    Q_OBJECT
public:
    TDataObject(const TDropSourceInfo& info, bool withDropWindow);

    const TDropSourceInfo& Info() const { return info_; }
    bool HasDropWindow() const { return withDropWindow_; }
    // Empty until a target reported where it took the virtual file.
    QString DropFolder() const { return dropFolder_; }

    // The list's items went into Folder with Effect.
    std::function<void(const QString& folder, TDropEffect effect)> OnOLEDropped;
    // Reads the URI a direct-save target wrote (set by the platform glue that owns
    // the drag's window property).
    std::function<QByteArray()> DirectSaveUriReader;

    // A target reports that it took the virtual file into Folder, with the effect
    // bits it performed (0 and 2 move, 1 copy, 4 link; anything else keeps the
    // description's effect). Refused (false, nothing raised) without a drop window
    // or when Folder is not an existing folder.
    bool DroppedInto(const QString& folder, uint32_t performedEffect);

    // The bytes of one offered type; empty for a type not offered.
    QByteArray Render(const QString& mimeType) const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The data object itself when Data is one made by this process, else null.
    static TDataObject* Own(const QMimeData* data);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray AnswerDirectSave() const;

    mutable TDropSourceInfo info_;
    bool withDropWindow_;
    QStringList offered_;
    QString dropFolder_;
    mutable bool directSaveAnswered_ = false;
    mutable QByteArray directSaveAnswer_;
};

} // namespace ui
