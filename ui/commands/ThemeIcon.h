#pragma once
// Icons of the desktop's icon theme, by their freedesktop names.
#include <QIcon>
#include <QString>

namespace ui {

// A theme icon, or its symbolic form, which is all some themes carry; null for an
// empty name or one no theme has.
QIcon ThemeIcon(const QString& Name);

} // namespace ui
