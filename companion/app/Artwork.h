#pragma once
// The companion's pictures, drawn in code: program icon, file and folder icons, the
// logo and the frames of the busy animation.
#include <QIcon>
#include <QPixmap>

QIcon ProgramIcon();
QIcon FileIcon();
QIcon FolderIcon();
QPixmap LogoPixmap(const QSize& size);
inline constexpr int kAnimationFrames = 8;
QPixmap AnimationFrame(int frame, const QSize& size);
