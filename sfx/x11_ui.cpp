/*
 * Draws the progress dialog and a modal error box with raw Xlib calls, made only through a table
 * of function pointers that LoadLibrary fills from libX11 at run time, so a missing library just
 * makes open return false. open must succeed before anything is drawn: it connects, allocates the
 * six colours, and creates the fixed-size dialog, its graphics context and its font. setStatus and
 * setProgress repaint at once. pump drains pending events into handleEvent, which repaints on
 * exposure and turns a press and release of the first mouse button over Cancel into
 * cancelClicked_. showError opens a second window and loops on events until handleEvent reports
 * its OK.
 */
#include "x11_ui.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include "cancel_signals.h"
#include "exit_status.h"

namespace korvande {

// The few Xlib calls the dialog makes, looked up in libX11 at run time.
#define KORVANDE_X11_CALLS(X)                                                                                          \
    X(XOpenDisplay)                                                                                                    \
    X(XCloseDisplay) X(XCreateSimpleWindow) X(XDestroyWindow) X(XMapWindow) X(XStoreName) X(XInternAtom)               \
        X(XSetWMProtocols) X(XChangeProperty) X(XSetWMNormalHints) X(XSetTransientForHint) X(XSelectInput) X(XPending) \
            X(XNextEvent) X(XFlush) X(XCreateGC) X(XFreeGC) X(XSetForeground) X(XFillRectangle) X(XDrawLine)           \
                X(XDrawString) X(XFillArc) X(XLoadQueryFont) X(XSetFont) X(XTextWidth) X(XFreeFont) X(XAllocColor)     \
                    X(XLookupKeysym) X(XSetIOErrorHandler)

// Each field has exactly the pointer type of the Xlib function of the same name, so calls through
// it are checked against the real declarations.
struct X11Library {
    void* handle;
#define KORVANDE_X11_FIELD(name) decltype(&::name) name;
    KORVANDE_X11_CALLS(KORVANDE_X11_FIELD)
#undef KORVANDE_X11_FIELD
};

namespace {

// The one shared table; handle stays null until every lookup has succeeded, and LoadLibrary tests
// it to skip a second load.
X11Library library;

// Sizes in pixels of a 155 x 79 dialog-unit dialog in an 8-point system font.
constexpr int kDialogWidth = 232, kDialogHeight = 128;
// Positions are relative to the dialog's top-left corner; the bar's fill is inset two pixels on
// each side, so at most 207 - 4 = 203 pixels are ever filled.
constexpr int kIconX = 12, kIconY = 13, kIconWidth = 27, kIconHeight = 32;
constexpr int kStatusX = 54, kStatusY = 22, kStatusWidth = 162, kStatusHeight = 13;
constexpr int kBarX = 12, kBarY = 58, kBarWidth = 207, kBarHeight = 19;
// Buttons share one size; Cancel at x 78 is centred, since (232 - 75) / 2 = 78 after integer
// division.
constexpr int kButtonY = 91, kButtonWidth = 75, kButtonHeight = 26;
constexpr int kCancelX = 78;
// The message box has no fixed size; these give its margin, the diameter of its error sign and the
// step between text lines.
constexpr int kMessageMargin = 14, kMessageIcon = 32, kLineHeight = 16;

// Indexes into colors_, in the same order as the rows of kRgb in open.
enum Color { kFace, kShadow, kLight, kText, kBar, kError };

bool LoadLibrary()
{
    if (library.handle != nullptr)
        return true;
    // RTLD_NOW resolves every symbol at load time, and RTLD_LOCAL keeps the library's symbols out
    // of the global namespace.
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;
// For each name, a failed lookup closes the library and gives up; fields already filled stay set,
// but handle stays null, so a later call starts the whole load again.
#define KORVANDE_X11_LOOKUP(name)                                                                                      \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                          \
    if (library.name == nullptr) {                                                                                     \
        dlclose(handle);                                                                                               \
        return false;                                                                                                  \
    }
    KORVANDE_X11_CALLS(KORVANDE_X11_LOOKUP)
#undef KORVANDE_X11_LOOKUP
    library.handle = handle;
    return true;
}

// The X library ends the program when its connection is lost; the folder
// being extracted goes first, as after Cancel.
int OnDisplayLost(Display*)
{
    // Hands over to RemoveFolderAndExit with the cancelled status, so losing the display ends the
    // installer the way Cancel does.
    RemoveFolderAndExit(kExitCancelled);
}

// Half-open test: the pixel at left + width is already outside, so Inside(153, y, 78, top, 75,
// height) is false.
bool Inside(int x, int y, int left, int top, int width, int height)
{
    return x >= left && y >= top && x < left + width && y < top + height;
}

} // namespace

// Shorthands that cast the opaque handles kept in the header back to Xlib types; they mean
// something only after open has set display_ and gc_.
#define DPY static_cast<Display*>(display_)
#define GCX static_cast<GC>(gc_)

X11Ui::~X11Ui()
{
    // Releases whatever open created; close does nothing when no display is open.
    close();
}

bool X11Ui::open()
{
    if (!LoadLibrary())
        return false;
    // x_ points at the one shared table, so every X11Ui uses the same loaded library.
    x_ = &library;
    Display* display = x_->XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    display_ = display;
    // Installed right after the connection opens, so a display lost at any later point goes
    // through OnDisplayLost.
    x_->XSetIOErrorHandler(OnDisplayLost);
    const int screen = DefaultScreen(display);

    // 8-bit red, green and blue per row, in the order of the Color entries.
    static const unsigned short kRgb[][3] = {{0xD4, 0xD0, 0xC8}, {0x80, 0x80, 0x80}, {0xFF, 0xFF, 0xFF},
                                             {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0xD0, 0x20, 0x20}};
    for (int i = 0; i < 6; ++i) {
        XColor color;
        // Multiplying by 257 widens an 8-bit value to X's 16-bit scale: 0xFF becomes 0xFFFF and
        // 0x80 becomes 0x8080.
        color.red = static_cast<unsigned short>(kRgb[i][0] * 257);
        color.green = static_cast<unsigned short>(kRgb[i][1] * 257);
        color.blue = static_cast<unsigned short>(kRgb[i][2] * 257);
        color.flags = DoRed | DoGreen | DoBlue;
        // When a colour cannot be allocated, kText and kBar fall back to the screen's black pixel
        // and every other colour to its white pixel.
        colors_[i] = x_->XAllocColor(display, DefaultColormap(display, screen), &color)
                         ? color.pixel
                         : (i == kText || i == kBar ? BlackPixel(display, screen) : WhitePixel(display, screen));
    }

    // Centred on the screen, fixed in size, without a close box.
    const int left = (DisplayWidth(display, screen) - kDialogWidth) / 2;
    // On a 1920 by 1080 screen the dialog's corner lands at (1920 - 232) / 2 = 844 and (1080 -
    // 128) / 2 = 476.
    const int top = (DisplayHeight(display, screen) - kDialogHeight) / 2;
    dialog_ = x_->XCreateSimpleWindow(display, RootWindow(display, screen), left, top, kDialogWidth, kDialogHeight, 1,
                                      colors_[kText], colors_[kFace]);
    x_->XStoreName(display, dialog_, "Setup is Self-Extracting");
    XSizeHints hints;
    memset(&hints, 0, sizeof hints);
    // Equal minimum and maximum sizes ask the window manager for a window that cannot be resized.
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = left;
    hints.y = top;
    hints.min_width = hints.max_width = kDialogWidth;
    hints.min_height = hints.max_height = kDialogHeight;
    x_->XSetWMNormalHints(display, dialog_, &hints);
    // The words of _MOTIF_WM_HINTS: flags saying functions and decorations are given, then the
    // allowed functions and the decorations, so no close or resize controls are offered.
    const long motifHints[5] = {1 | 2, 4 /* move */, 2 | 8 /* border, title */, 0, 0};
    const Atom motif = x_->XInternAtom(display, "_MOTIF_WM_HINTS", False);
    x_->XChangeProperty(display, dialog_, motif, motif, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(motifHints), 5);
    // The window manager's close request is taken, and ignored.
    Atom deleteAtom = x_->XInternAtom(display, "WM_DELETE_WINDOW", False);
    // Kept so handleEvent can recognise a close request and showError can register the same atom
    // on the message box.
    deleteAtom_ = deleteAtom;
    // With WM_DELETE_WINDOW registered, the window manager sends a ClientMessage instead of ending
    // the connection; for the dialog that message is simply dropped.
    x_->XSetWMProtocols(display, dialog_, &deleteAtom, 1);
    // No KeyPressMask here: only the message box reacts to keys.
    x_->XSelectInput(display, dialog_, ExposureMask | ButtonPressMask | ButtonReleaseMask);

    gc_ = x_->XCreateGC(display, dialog_, 0, nullptr);
    // A 12-pixel Helvetica first, the core "fixed" font second; with neither, the server's default
    // font draws and textWidth assumes six pixels per character.
    XFontStruct* font = x_->XLoadQueryFont(display, "-*-helvetica-medium-r-normal--12-*-*-*-*-*-*-*");
    if (font == nullptr)
        font = x_->XLoadQueryFont(display, "fixed");
    if (font != nullptr)
        x_->XSetFont(display, GCX, font->fid);
    font_ = font;

    x_->XMapWindow(display, dialog_);
    x_->XFlush(display);
    return true;
}

void X11Ui::setStatus(const char* text)
{
    // The text is copied, not kept as a pointer; anything past 299 bytes is cut.
    snprintf(status_, sizeof status_, "%s", text);
    if (display_ != nullptr)
        drawDialog();
}

void X11Ui::setProgress(int percent)
{
    // Clamped to 0..100 so the fill never leaves its frame; an unchanged value skips the repaint.
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    if (percent == percent_)
        return;
    percent_ = percent;
    if (display_ != nullptr)
        drawDialog();
}

bool X11Ui::cancelled()
{
    // Either the mouse on Cancel or a signal reported by CancelRequested counts, and once clicked
    // the flag stays set.
    return cancelClicked_ || CancelRequested();
}

void X11Ui::pump()
{
    if (display_ == nullptr)
        return;
    // XPending returns how many events are queued without waiting for new ones, so the loop never
    // blocks; the OK result of handleEvent is not used here.
    while (x_->XPending(DPY) > 0) {
        XEvent event;
        x_->XNextEvent(DPY, &event);
        handleEvent(&event);
    }
}

bool X11Ui::handleEvent(void* rawEvent)
{
    const XEvent& event = *static_cast<XEvent*>(rawEvent);
    // message_ is nonzero only while showError's loop runs, so this picks out events for the
    // message box.
    const bool onMessage = message_ != 0 && event.xany.window == message_;
    switch (event.type) {
    case Expose:
        // A count of 0 marks the last exposure of a batch, so the window is repainted once per
        // batch instead of once per rectangle.
        if (event.xexpose.count == 0)
            onMessage ? drawMessage() : drawDialog();
        break;
    case ButtonPress:
    case ButtonRelease: {
        // A button acts when the mouse is released over it after pressing it.
        if (event.xbutton.button != Button1)
            break;
        // A press arms a button only when it lands on it, and the release acts only when it is
        // over the same button; pressing on Cancel and releasing elsewhere does nothing.
        const bool press = event.type == ButtonPress;
        const int x = event.xbutton.x, y = event.xbutton.y;
        if (onMessage) {
            // OK is centred across the box and sits one margin above its bottom edge, the place
            // drawMessage draws it.
            const bool overOk = Inside(x, y, (messageWidth_ - kButtonWidth) / 2,
                                       messageHeight_ - kButtonHeight - kMessageMargin, kButtonWidth, kButtonHeight);
            if (press)
                okArmed_ = overOk;
            else if (okArmed_ && overOk)
                return true;
        } else if (event.xany.window == dialog_ && message_ == 0) {
            // Reached only for the dialog while no message box is up, so Cancel cannot be clicked
            // while an error is shown.
            const bool overCancel = Inside(x, y, kCancelX, kButtonY, kButtonWidth, kButtonHeight);
            if (press)
                cancelArmed_ = overCancel;
            else if (cancelArmed_ && overCancel)
                cancelClicked_ = true;
        }
        break;
    }
    case KeyPress:
        if (onMessage) {
            // Index 0 takes the unshifted keysym, so these keys work whatever modifiers are held.
            const KeySym key = x_->XLookupKeysym(const_cast<XKeyEvent*>(&event.xkey), 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
                return true;
        }
        break;
    case ClientMessage:
        // Closing the message box is its OK; the dialog itself has no close.
        if (onMessage && static_cast<unsigned long>(event.xclient.data.l[0]) == deleteAtom_)
            return true;
        break;
    }
    return false;
}

namespace {

// A raised or sunken frame in the style of the classic dialog controls.
void Frame(X11Library* x, Display* d, Window w, GC gc, const unsigned long* colors, int left, int top, int width,
           int height, bool raised)
{
    // Top and left edges take the first colour, bottom and right the second: light over text
    // colour looks raised, shadow over light looks sunken.
    x->XSetForeground(d, gc, colors[raised ? kLight : kShadow]);
    x->XDrawLine(d, w, gc, left, top, left + width - 1, top);
    x->XDrawLine(d, w, gc, left, top, left, top + height - 1);
    x->XSetForeground(d, gc, colors[raised ? kText : kLight]);
    x->XDrawLine(d, w, gc, left, top + height - 1, left + width - 1, top + height - 1);
    x->XDrawLine(d, w, gc, left + width - 1, top, left + width - 1, top + height - 1);
}

} // namespace

int X11Ui::textWidth(const char* text, int length) const
{
    // Six pixels per character stands in when no font could be loaded.
    return font_ != nullptr ? x_->XTextWidth(static_cast<XFontStruct*>(font_), text, length) : 6 * length;
}

void X11Ui::drawButton(unsigned long window, int left, int top, const char* label)
{
    x_->XSetForeground(DPY, GCX, colors_[kFace]);
    x_->XFillRectangle(DPY, window, GCX, left, top, kButtonWidth, kButtonHeight);
    Frame(x_, DPY, window, GCX, colors_, left, top, kButtonWidth, kButtonHeight, true);
    const int length = static_cast<int>(strlen(label));
    x_->XSetForeground(DPY, GCX, colors_[kText]);
    // Centres the label across the button and puts its baseline four pixels below the button's
    // middle.
    x_->XDrawString(DPY, window, GCX, left + (kButtonWidth - textWidth(label, length)) / 2, top + kButtonHeight / 2 + 4,
                    label, length);
}

void X11Ui::drawDialog()
{
    // Nothing to paint before open has made the window, or after close has destroyed it.
    if (dialog_ == 0)
        return;
    Display* d = DPY;
    GC gc = GCX;
    x_->XSetForeground(d, gc, colors_[kFace]);
    // Everything is repainted from the face colour up, so the same routine serves exposures and
    // updates.
    x_->XFillRectangle(d, dialog_, gc, 0, 0, kDialogWidth, kDialogHeight);

    // The icon: a parcel with its lid lifted.
    x_->XSetForeground(d, gc, colors_[kBar]);
    x_->XFillRectangle(d, dialog_, gc, kIconX + 2, kIconY + 12, kIconWidth - 4, kIconHeight - 12);
    x_->XSetForeground(d, gc, colors_[kShadow]);
    x_->XFillRectangle(d, dialog_, gc, kIconX, kIconY + 4, kIconWidth, 6);
    x_->XSetForeground(d, gc, colors_[kLight]);
    x_->XFillRectangle(d, dialog_, gc, kIconX + kIconWidth / 2 - 2, kIconY + 12, 4, kIconHeight - 12);

    // The status line is cut to its place, like the static control it stands for.
    int length = static_cast<int>(strlen(status_));
    // Drops characters from the end until the text fits 162 pixels; with the six-pixel estimate a
    // 40-character status is cut to 27, since 27 * 6 = 162.
    while (length > 0 && textWidth(status_, length) > kStatusWidth)
        --length;
    x_->XSetForeground(d, gc, colors_[kText]);
    x_->XDrawString(d, dialog_, gc, kStatusX, kStatusY + kStatusHeight - 3, status_, length);

    Frame(x_, d, dialog_, gc, colors_, kBarX, kBarY, kBarWidth, kBarHeight, false);
    // At 50 percent the fill is 203 * 50 / 100 = 101 pixels; integer division rounds down, so the
    // bar is full only at 100.
    const int filled = (kBarWidth - 4) * percent_ / 100;
    x_->XSetForeground(d, gc, colors_[kBar]);
    if (filled > 0)
        x_->XFillRectangle(d, dialog_, gc, kBarX + 2, kBarY + 2, filled, kBarHeight - 4);

    drawButton(dialog_, kCancelX, kButtonY, "Cancel");
    // Flushed at once, since no event may be read before the next update reaches the server.
    x_->XFlush(d);
}

void X11Ui::drawMessage()
{
    Display* d = DPY;
    GC gc = GCX;
    x_->XSetForeground(d, gc, colors_[kFace]);
    x_->XFillRectangle(d, message_, gc, 0, 0, messageWidth_, messageHeight_);
    // The error sign: a red disc with a white cross.
    const int m = kMessageMargin;
    x_->XSetForeground(d, gc, colors_[kError]);
    x_->XFillArc(d, message_, gc, m, m, kMessageIcon, kMessageIcon, 0, 360 * 64);
    x_->XSetForeground(d, gc, colors_[kLight]);
    // Three one-pixel diagonals side by side make each arm of the cross three pixels thick.
    for (int i = -1; i <= 1; ++i) {
        x_->XDrawLine(d, message_, gc, m + 10 + i, m + 10, m + 22 + i, m + 22);
        x_->XDrawLine(d, message_, gc, m + 22 + i, m + 10, m + 10 + i, m + 22);
    }
    x_->XSetForeground(d, gc, colors_[kText]);
    int y = m + 12;
    // Lines end at a newline or at the end of the string; a newline at the very end leaves no
    // empty line to draw, because the pointer then rests on the terminator.
    for (const char* line = messageText_; *line != 0;) {
        const char* end = strchr(line, '\n');
        const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(strlen(line));
        x_->XDrawString(d, message_, gc, 2 * m + kMessageIcon, y, line, length);
        y += kLineHeight;
        line += length + (end != nullptr ? 1 : 0);
    }
    drawButton(message_, (messageWidth_ - kButtonWidth) / 2, messageHeight_ - kButtonHeight - m, "OK");
    x_->XFlush(d);
}

void X11Ui::showError(const char* text)
{
    if (display_ == nullptr)
        return;
    Display* d = DPY;
    messageText_ = text;
    // Splits the text the same way as drawMessage to find the widest line and the number of lines.
    int lines = 1, widest = 0;
    for (const char* line = text;;) {
        const char* end = strchr(line, '\n');
        const int length = end != nullptr ? static_cast<int>(end - line) : static_cast<int>(strlen(line));
        if (textWidth(line, length) > widest)
            widest = textWidth(line, length);
        if (end == nullptr)
            break;
        ++lines;
        line = end + 1;
    }
    // Margin, icon, margin, text, margin: a 200-pixel line gives 3 * 14 + 32 + 200 = 274, and
    // never less than 75 + 2 * 14 = 103, which fits OK with its margins.
    messageWidth_ = 3 * kMessageMargin + kMessageIcon + widest;
    if (messageWidth_ < kButtonWidth + 2 * kMessageMargin)
        messageWidth_ = kButtonWidth + 2 * kMessageMargin;
    // Text shorter than the icon gets the icon's 32 pixels: one or two lines (16 or 32) give 32,
    // three give 48.
    const int textHeight = lines * kLineHeight > kMessageIcon ? lines * kLineHeight : kMessageIcon;
    // One line gives a box 3 * 14 + 32 + 26 = 100 pixels high.
    messageHeight_ = 3 * kMessageMargin + textHeight + kButtonHeight;

    const int screen = DefaultScreen(d);
    const int left = (DisplayWidth(d, screen) - messageWidth_) / 2;
    const int top = (DisplayHeight(d, screen) - messageHeight_) / 2;
    message_ = x_->XCreateSimpleWindow(d, RootWindow(d, screen), left, top, messageWidth_, messageHeight_, 1,
                                       colors_[kText], colors_[kFace]);
    x_->XStoreName(d, message_, "Setup");
    // Marks the box as belonging to the dialog, so window managers can keep it above the dialog.
    x_->XSetTransientForHint(d, message_, dialog_);
    Atom deleteAtom = deleteAtom_;
    // The same atom as the dialog, so the close box arrives as a ClientMessage that handleEvent
    // treats as OK.
    x_->XSetWMProtocols(d, message_, &deleteAtom, 1);
    x_->XSelectInput(d, message_, ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask);
    x_->XMapWindow(d, message_);
    x_->XFlush(d);

    // Modal: wait in the X connection until OK, Enter, Escape or the close box.
    for (;;) {
        XEvent event;
        // XNextEvent blocks; events for the dialog arrive here too, so it still repaints on
        // exposure while its Cancel stays inert.
        x_->XNextEvent(d, &event);
        if (handleEvent(&event))
            break;
    }
    x_->XDestroyWindow(d, message_);
    // Zeroing message_ ends the modal state, so clicks on the dialog act again.
    message_ = 0;
    x_->XFlush(d);
}

void X11Ui::close()
{
    if (display_ == nullptr)
        return;
    Display* d = DPY;
    // Font and graphics context are freed through the connection, so they go before it closes.
    if (font_ != nullptr)
        x_->XFreeFont(d, static_cast<XFontStruct*>(font_));
    if (gc_ != nullptr)
        x_->XFreeGC(d, GCX);
    if (dialog_ != 0)
        x_->XDestroyWindow(d, dialog_);
    x_->XCloseDisplay(d);
    // Clearing the handles makes a second close, such as the destructor's after an explicit close,
    // do nothing.
    font_ = gc_ = display_ = nullptr;
    dialog_ = 0;
}

} // namespace korvande
