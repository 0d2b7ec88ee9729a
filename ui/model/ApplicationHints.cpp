/*
 * Keeps the tool-tip switch in a file-level flag. The first time it is set while an application
 * exists, it installs a filter on the application that swallows ToolTip events whenever the flag
 * is off.
 */
#include "ui/model/ApplicationHints.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace ui {

namespace {

bool showHint = true;

// Swallows tool-tip requests while hints are off.
class HintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!showHint && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SetApplicationShowHint(bool show)
{
    showHint = show;
    // The QPointer goes null if the filter is deleted along with its parent application, so a
    // later call installs a new filter.
    static QPointer<QObject> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (!filter && app) {
        filter = new HintFilter(app);
        app->installEventFilter(filter);
    }
}

bool ApplicationShowHint()
{
    return showHint;
}

} // namespace ui
