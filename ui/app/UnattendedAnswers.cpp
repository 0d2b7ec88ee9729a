#include "ui/app/UnattendedAnswers.h"

#include "ui/dialogs/OverwritePrompt.h"
#include "ui/dialogs/RestartPrompt.h"

#include <QDialog>

#include <utility>

namespace ui {

namespace {

// The reasons the report gives for the two questions about a file that is there.
const char* const KeptExisting =
    "a file of that name is there already and was kept: the settings ask before replacing one "
    "(ConfirmOverwrites=1)";
const char* const KeptPartial = "a part of it is there already and was kept: the settings ask before resuming one "
                                "(ConfirmRestarts); it was neither resumed nor sent again";

} // namespace

platform::MessageAnswerer UnattendedAnswerer(TRunFailureNote NoteFailure)
{
    return [note = std::move(NoteFailure)](const platform::MessageRequest& Request) {
        const int answer = platform::SafestAnswer(Request); // Cancel, else No, else OK: the file is skipped
        if (Request.kind == platform::MessageRequest::Kind::Dialog) {
            QDialog* dialog = Request.dialog;
            if (auto* overwrite = qobject_cast<TfrmOverwrite*>(dialog))
                note(overwrite->ReportName.empty() ? overwrite->FileName : overwrite->ReportName, KeptExisting);
            else if (auto* restart = qobject_cast<TfrmRestart*>(dialog))
                note(restart->ReportName.empty() ? restart->FileName : restart->ReportName, KeptPartial);
            else
                note(dialog ? dialog->windowTitle().toStdString() : Request.text,
                     "it asks for an answer, and nobody is there to give one");
            return answer;
        }
        // A box says what it is about itself: its text is the line.
        note({}, Request.text);
        return answer;
    };
}

} // namespace ui
