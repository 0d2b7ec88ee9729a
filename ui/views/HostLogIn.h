#pragma once
// A host pane's log-in while it is under way: the reason a failed one gives, and
// the folder a connection taken over had asked for behind it. That folder's
// replies ("CWD", then "PWD") answer the pane's first folder change when it is
// the pane's own folder, and are nobody's otherwise (they are passed over).
#include <optional>
#include <string>
#include <utility>

namespace ui {

class THostLogIn {
public:
    // A log-in starts; FolderAskedAhead is what a connection taken over asked for
    // already (none for a fresh log-in).
    void Begin(std::optional<std::string> FolderAskedAhead);
    // It logged in, or the user ended it: no failure is reported for it.
    void End() { FPending = false; }
    bool Pending() const { return FPending; }

    // An error line the connection logged; while pending, the server's own
    // refusal says more than the connection's summary after it.
    void NoteError(const std::string& Message);
    // An error was heard (the end of the connection is then a failed log-in).
    bool MetError() const { return !FError.empty() || !FReply.empty(); }
    // Ends a pending log-in and gives its reason (empty when none was heard);
    // nothing when it had ended already.
    std::optional<std::string> TakeFailure();

    // At log-in, the first folder is Folder: true when the replies asked ahead
    // answer its change (its "PWD" is out already), else they are nobody's.
    bool AnswersFirstFolder(const std::string& Folder);
    // A "CWD" or "PWD" reply nobody asked for: it is used up.
    bool TakeStrayReply();
    // Whether the "PWD" of the change under way was asked ahead; it is used up.
    bool TakePWDAskedAhead() { return std::exchange(FPWDAskedAhead, false); }
    // The change was given up after its "CWD": the "PWD" asked ahead comes for nobody.
    void ExpectStrayReply() { ++FStrayReplies; }
    // The connection ended: nothing asked ahead answers any more.
    void ForgetAskedAhead();

private:
    bool FPending = false;
    std::string FError, FReply;
    std::optional<std::string> FFolderAskedAhead;
    bool FPWDAskedAhead = false;
    int FStrayReplies = 0;
};

} // namespace ui
