/*
 * Begin resets every field and marks the log-in pending. Error lines heard while it is pending
 * become the failure that TakeFailure hands over once. AnswersFirstFolder uses up the folder asked
 * ahead: it either marks that folder's PWD as answered or counts replies to pass over, and
 * TakeStrayReply then spends that count one reply at a time.
 */
#include "ui/views/HostLogIn.h"

#include <cctype>
#include <utility>

namespace ui {

void THostLogIn::Begin(std::optional<std::string> FolderAskedAhead)
{
    *this = THostLogIn{};
    FPending = true;
    FFolderAskedAhead = std::move(FolderAskedAhead);
}

void THostLogIn::NoteError(const std::string& Message)
{
    if (!FPending || Message.empty())
        return;
    // A line with a 4 or 5 followed by two digits, such as "530 Login incorrect", counts as the
    // server's reply. Any other line is the connection's own error. Each kind keeps only its
    // latest line.
    const bool reply = Message.size() >= 3 && (Message[0] == '4' || Message[0] == '5')
                       && std::isdigit(static_cast<unsigned char>(Message[1]))
                       && std::isdigit(static_cast<unsigned char>(Message[2]));
    (reply ? FReply : FError) = Message;
}

std::optional<std::string> THostLogIn::TakeFailure()
{
    if (!std::exchange(FPending, false))
        return std::nullopt;
    // The server's reply wins over the connection's error; when neither was heard the result is an
    // empty string, not nothing.
    return FReply.empty() ? FError : FReply;
}

bool THostLogIn::AnswersFirstFolder(const std::string& Folder)
{
    const std::optional<std::string> ahead = std::exchange(FFolderAskedAhead, std::nullopt);
    if (ahead && *ahead == Folder) {
        FPWDAskedAhead = true;
        return true;
    }
    // An empty folder asked ahead leaves one stray reply and any other leaves two, as when the
    // folder asked ahead differs from Folder.
    if (ahead)
        FStrayReplies = ahead->empty() ? 1 : 2;
    return false;
}

bool THostLogIn::TakeStrayReply()
{
    if (FStrayReplies == 0)
        return false;
    --FStrayReplies;
    return true;
}

void THostLogIn::ForgetAskedAhead()
{
    FPWDAskedAhead = false;
    FStrayReplies = 0;
}

} // namespace ui
