#pragma once
// The one road every message box and modal prompt of the main program takes, without
// the boxes themselves: a test installs an answerer, which sees each question and
// gives the answer, so nothing waits for a user who is not there. The boxes and
// dialogs (MessageDialogs.h) show the question when no answerer is installed;
// without them it is said on the error stream and the safest answer is taken.
#include <functional>
#include <string>
#include <vector>

class QDialog;

namespace platform {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a box, combined with "|".
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
};
constexpr unsigned mbYesNo = mbYes | mbNo;
constexpr unsigned mbOKCancel = mbOK | mbCancel;
constexpr unsigned mbYesNoCancel = mbYes | mbNo | mbCancel;

// Answers of boxes and dialogs (the close box answers mrCancel).
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// One question as it was asked.
struct MessageRequest {
    enum class Kind { Box, Dialog };
    Kind kind = Kind::Box;
    std::string caption; // empty: the usual caption of the type (or the application's name)
    std::string text;    // a dialog: its window title
    TMsgDlgType type = TMsgDlgType::mtInformation;
    unsigned buttons = mbOK;
    QDialog* dialog = nullptr; // a dialog: the dialog, which the answerer may fill in
};

using MessageAnswerer = std::function<int(const MessageRequest&)>;

// Installs an answerer for every question from now on; an empty one brings the
// real boxes back. Returns the previous answerer.
MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer);
// The answer nobody's choice can make worse: Cancel, else No, else OK; a dialog gets mrCancel.
int SafestAnswer(const MessageRequest& request);

// A box with the buttons given; the answer is the modal result of the button.
int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, const std::string& caption = {});
// An information box with OK.
void ShowMessage(const std::string& text);
// The application's standard error box (the application's name as caption, OK).
void ShowErrorMessage(const std::string& text);
// Shows a question nobody answered; installed by the boxes' library.
using MessageShower = int (*)(const MessageRequest&);
void SetMessageShower(MessageShower shower);
// Asks through the road: the answerer when there is one, else the shower.
int AskMessage(const MessageRequest& request);

// For tests: while alive, answers each question with the next scripted answer and
// records it. When the script runs out, the safest button answers: Cancel, else
// No, else OK; a dialog gets mrCancel.
class ScriptedMessages {
public:
    explicit ScriptedMessages(std::vector<int> answers = {});
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Push(int answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& Asked() const { return asked_; }

private:
    int answer(const MessageRequest& request);

    std::vector<int> answers_;
    std::size_t next_ = 0;
    std::vector<MessageRequest> asked_;
    MessageAnswerer previous_;
};

} // namespace platform
