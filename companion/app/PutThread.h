#pragma once
// The progress display. The thread itself only idles in its own event loop; its three
// operations are called by the workers with the dialog and carry out the change on the
// dialog's own thread, as widgets may only be touched there.
#include <QThread>

#include <string>

class CFtpDlg;

class PutThread : public QThread {
public:
    PutThread() = default;

    // "Now Transferring" shows text.
    void SetTransferText(CFtpDlg* dlg, const std::string& text);
    // The progress bar steps by one; the percentage of total follows.
    void StepProgress(CFtpDlg* dlg, int total);
    // Progress back to 0 and "0%".
    void ResetProgress(CFtpDlg* dlg);
};
