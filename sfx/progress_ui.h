// What the extraction and the installer's flow show to the user and ask of
// them: a status line, a percentage, a Cancel request, and one error message.
// The desktop dialog and the terminal each implement it; tests script it.
#pragma once

namespace korvande {

class ProgressUi {
public:
    virtual void setStatus(const char* /*text*/) {}
    virtual void setProgress(int /*percent*/) {}
    // Lets the user interface handle what is waiting for it, without blocking.
    virtual void pump() {}
    virtual bool cancelled() { return false; }
    // The one message of the installer, titled "Setup", with an OK button.
    virtual void showError(const char* /*text*/) {}
    // The progress display goes away.
    virtual void close() {}

protected:
    ~ProgressUi() = default;
};

} // namespace korvande
