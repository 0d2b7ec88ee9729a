// The installer's progress on a terminal, for when there is no display: the
// status and percentage on standard error, Ctrl+C as the Cancel button, and
// the message as a line.
#pragma once
#include "progress_ui.h"

namespace korvande {

class TerminalUi final : public ProgressUi {
public:
    TerminalUi();
    void setStatus(const char* text) override;
    void setProgress(int percent) override;
    bool cancelled() override;
    void showError(const char* text) override;
    void close() override;

private:
    void redraw();

    bool interactive_;
    bool lineOpen_ = false;
    int percent_ = -1;
    char status_[300] = {};
};

} // namespace korvande
