#pragma once
// The hourglass while a long fill runs; put back on every way out. Nothing shows
// without a widget application.
#include <QApplication>
#include <QCoreApplication>

namespace ui {

struct TWaitCursor {
    bool on;
    explicit TWaitCursor(bool show) : on(show && qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (on)
            QApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace ui
