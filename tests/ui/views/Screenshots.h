#pragma once
// Saves a picture of a widget into the test output folder, for people to look at.
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline QString SaveScreenshot(QWidget& Widget, const QString& Name)
{
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/panes");
    QDir().mkpath(dir);
    const QString file = dir + QLatin1Char('/') + Name + QStringLiteral(".png");
    Widget.grab().save(file);
    return file;
}
