#pragma once
// Screenshots of the dialogs for a look by eye: <build>/test-output/dialogs/<name>.png.
#include <QDir>
#include <QWidget>

inline void SaveShot(QWidget& w, const QString& name)
{
    const QString folder = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/dialogs");
    QDir().mkpath(folder);
    w.adjustSize();
    w.show();
    w.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
