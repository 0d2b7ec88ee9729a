/*
 * Implements the source side of X11 direct save through xcb. It finds the window that owns
 * XdndSelection, writes the proposed name into that window's XdndDirectSave0 property, reads the
 * target's answer back, and deletes the property. lastWindow keeps that window between calls, so
 * reading and clearing act on the window the offer used. Without xcb support, every function
 * reports that nothing is available.
 */
#include "ui/dnd/X11DirectSave.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace ui {

#if QT_CONFIG(xcb)
namespace {

xcb_connection_t* Connection()
{
    // Null when there is no application or it is not running on the X11 platform.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    // A failed request yields XCB_ATOM_NONE; std::free accepts the null reply.
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Qt's drag source window is the one owning the drag's selection while it runs.
xcb_window_t DragWindow(xcb_connection_t* c)
{
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "XdndSelection")), nullptr);
    xcb_window_t window = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
    std::free(reply);
    return window;
}

xcb_window_t lastWindow = XCB_WINDOW_NONE;

} // namespace

bool DirectSaveAvailable()
{
    return Connection() != nullptr;
}

bool OfferDirectSaveName(const QString& fileName)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    // Stored even when it is none, so after a failed offer, reading and clearing do nothing.
    lastWindow = DragWindow(c);
    if (lastWindow == XCB_WINDOW_NONE)
        return false;
    QByteArray name = fileName.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, lastWindow, Atom(c, "XdndDirectSave0"), Atom(c, "text/plain"), 8,
                        static_cast<uint32_t>(name.size()), name.constData());
    // Flushed at once so the target can see the property while the drag runs.
    xcb_flush(c);
    return true;
}

QByteArray ReadDirectSaveUri()
{
    xcb_connection_t* c = Connection();
    if (!c || lastWindow == XCB_WINDOW_NONE)
        return {};
    // 16 KiB is far more than any path a target writes.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, lastWindow, Atom(c, "XdndDirectSave0"), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QByteArray value;
    // Only 8-bit data is taken; any other format gives an empty result.
    if (reply && reply->format == 8)
        value =
            QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

void ClearDirectSaveName()
{
    xcb_connection_t* c = Connection();
    if (!c || lastWindow == XCB_WINDOW_NONE)
        return;
    xcb_delete_property(c, lastWindow, Atom(c, "XdndDirectSave0"));
    xcb_flush(c);
    // Forgetting the window ends the exchange, and later reads return empty.
    lastWindow = XCB_WINDOW_NONE;
}

#else

bool DirectSaveAvailable()
{
    return false;
}
bool OfferDirectSaveName(const QString&)
{
    return false;
}
QByteArray ReadDirectSaveUri()
{
    return {};
}
void ClearDirectSaveName()
{}

#endif

} // namespace ui
