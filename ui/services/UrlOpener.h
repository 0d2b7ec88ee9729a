#pragma once
// The one road by which the windows hand an address or a file to the desktop
// (browser, default application). Tests replace it to record what would open.
#include <QUrl>
#include <functional>

namespace ui {

using TUrlOpener = std::function<bool(const QUrl& url)>;

// Opens url with the desktop's handler; false when nothing took it.
bool OpenUrl(const QUrl& url);

// Installs an opener (an empty one brings the desktop's back); returns the previous.
TUrlOpener SetUrlOpener(TUrlOpener opener);

// True for an absolute http or https address with a host: the only addresses the
// windows open from files they read.
bool IsWebAddress(const QUrl& url);

} // namespace ui
