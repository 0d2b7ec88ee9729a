/*
 * Routes every address the windows open through one process-wide opener: the installed function
 * when there is one, else QDesktopServices. SetUrlOpener swaps it and returns the old one for
 * restoring.
 */
#include "ui/services/UrlOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

TUrlOpener& currentOpener()
{
    // A function-local static, made on first use. It stays empty until SetUrlOpener installs a
    // function.
    static TUrlOpener opener;
    return opener;
}

} // namespace

bool OpenUrl(const QUrl& url)
{
    if (const TUrlOpener& opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace ui
