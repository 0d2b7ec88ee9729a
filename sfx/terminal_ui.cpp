/*
 * Shows the installer's progress on standard error in one of two ways, chosen once in the
 * constructor: on a terminal a single status line is redrawn in place with a carriage return and
 * an erase-to-end-of-line sequence, otherwise each status is printed as its own line and
 * percentages are not shown. All output goes through Write, which makes raw write calls. Cancel
 * comes from CancelRequested, not from keyboard input. close ends an open status line before
 * anything else is printed.
 */
#include "terminal_ui.h"

#include "cancel_signals.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace korvande {
namespace {

// Writes straight to standard error; nothing is buffered, so a signal can
// never find a half-written stdio buffer.
void Write(const char* text)
{
    size_t length = strlen(text);
    while (length > 0) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        // A signal that arrives before anything is written only interrupts the call, so the same
        // bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

} // namespace

TerminalUi::TerminalUi() : interactive_(isatty(STDERR_FILENO) == 1)
{
    Write(interactive_ ? "Setup is Self-Extracting (Ctrl+C cancels)\n" : "Setup is Self-Extracting\n");
}

void TerminalUi::setStatus(const char* text)
{
    snprintf(status_, sizeof status_, "%s", text);
    // A new status drops the old percentage, so redraw shows the text alone until setProgress
    // gives a figure.
    percent_ = -1;
    if (interactive_) {
        redraw();
    } else {
        Write(status_);
        Write("\n");
    }
}

void TerminalUi::setProgress(int percent)
{
    if (percent == percent_)
        return;
    percent_ = percent;
    if (interactive_)
        redraw();
}

void TerminalUi::redraw()
{
    char line[340];
    if (percent_ >= 0)
        snprintf(line, sizeof line, "\r\033[K%s  %3d%%", status_, percent_);
    else
        snprintf(line, sizeof line, "\r\033[K%s", status_);
    Write(line);
    lineOpen_ = true;
}

bool TerminalUi::cancelled()
{
    return CancelRequested();
}

void TerminalUi::showError(const char* text)
{
    // Ends any open progress line first, so the message starts at the left margin.
    close();
    Write("Setup: ");
    Write(text);
    Write("\n");
}

void TerminalUi::close()
{
    if (lineOpen_)
        Write("\n");
    lineOpen_ = false;
}

} // namespace korvande
