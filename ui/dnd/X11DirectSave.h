#pragma once
// The X11 half of the direct-save protocol for a drag source: the proposed file
// name goes into a property of the window that owns the drag's selection, and the
// target writes the URI of the file to save back into the same property.
#include <QByteArray>
#include <QString>

namespace ui {

// True on the X11 platform.
bool DirectSaveAvailable();
// Sets the property on the drag's window; call once the drag loop runs.
bool OfferDirectSaveName(const QString& fileName);
// The property's value as the target left it (empty when none or not on X11).
QByteArray ReadDirectSaveUri();
// Removes the property when the exchange is over.
void ClearDirectSaveName();

} // namespace ui
