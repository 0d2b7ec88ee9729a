// The installer's progress dialog on an X display: caption "Setup is
// Self-Extracting", an icon, the status line, a progress bar and a Cancel
// button that reacts to the mouse; no close box. The X library is loaded at
// run time, so the installer still runs (on the terminal) where it is missing.
#pragma once
#include "progress_ui.h"

namespace korvande {

struct X11Library;

class X11Ui final : public ProgressUi {
public:
    X11Ui() = default;
    ~X11Ui();
    X11Ui(const X11Ui&) = delete;
    X11Ui& operator=(const X11Ui&) = delete;

    // Loads the X library and shows the dialog; false when there is no display.
    bool open();

    void setStatus(const char* text) override;
    void setProgress(int percent) override;
    void pump() override;
    bool cancelled() override;
    void showError(const char* text) override;
    void close() override;

private:
    void drawDialog();
    void drawMessage();
    void drawButton(unsigned long window, int left, int top, const char* label);
    int textWidth(const char* text, int length) const;
    bool handleEvent(void* event); // true when a message box's OK was chosen

    X11Library* x_ = nullptr;
    void* display_ = nullptr;
    unsigned long dialog_ = 0;
    unsigned long message_ = 0;
    void* gc_ = nullptr;
    void* font_ = nullptr;
    unsigned long deleteAtom_ = 0;
    unsigned long colors_[6] = {};
    const char* messageText_ = nullptr;
    int messageWidth_ = 0;
    int messageHeight_ = 0;
    char status_[300] = {};
    int percent_ = 0;
    bool cancelArmed_ = false;
    bool cancelClicked_ = false;
    bool okArmed_ = false;
};

} // namespace korvande
