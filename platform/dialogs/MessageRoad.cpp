/*
 * Routes every question to one place. The answerer from SetMessageAnswerer is tried first, then
 * the shower from SetMessageShower, and last the error stream with the safest answer. MessageDlg
 * and its short forms only build a request. ScriptedMessages installs itself as the answerer for
 * its lifetime.
 */
#include "platform/dialogs/MessageRoad.h"

#include <QGuiApplication>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

MessageAnswerer& answerer()
{
    // A function-local static, so it is built on first use even when another file's static
    // initializer installs an answerer.
    static MessageAnswerer current;
    return current;
}

// A plain pointer that is null before any dynamic initializer runs, so the shower's registration
// may come first.
MessageShower shower = nullptr;

int safestAnswer(const MessageRequest& request)
{
    if (request.kind == MessageRequest::Kind::Dialog)
        return mrCancel;
    if (request.buttons & mbCancel)
        return mrCancel;
    if (request.buttons & mbNo)
        return mrNo;
    return mrOk;
}

} // namespace

void SetMessageShower(MessageShower replacement)
{
    shower = replacement;
}

int AskMessage(const MessageRequest& request)
{
    // A copy, so an answerer may replace itself while answering.
    if (MessageAnswerer current = answerer())
        return current(request);
    if (shower)
        return shower(request);
    // Without the boxes there is nobody to ask: say it on the error stream and take
    // the safe answer rather than hang.
    std::fprintf(stderr, "%s\n", request.text.c_str());
    return safestAnswer(request);
}

int SafestAnswer(const MessageRequest& request)
{
    return safestAnswer(request);
}

MessageAnswerer SetMessageAnswerer(MessageAnswerer replacement)
{
    return std::exchange(answerer(), std::move(replacement));
}

int MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons, const std::string& caption)
{
    MessageRequest request;
    request.caption = caption;
    request.text = text;
    request.type = type;
    request.buttons = buttons;
    return AskMessage(request);
}

void ShowMessage(const std::string& text)
{
    MessageDlg(text, TMsgDlgType::mtCustom, mbOK);
}

void ShowErrorMessage(const std::string& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbOK, QGuiApplication::applicationDisplayName().toStdString());
}

ScriptedMessages::ScriptedMessages(std::vector<int> answers) : answers_(std::move(answers))
{
    // The lambda holds this, which stays valid because the object cannot be copied; nested scripts
    // must end in reverse order so each restores the one before.
    previous_ = SetMessageAnswerer([this](const MessageRequest& request) { return answer(request); });
}

ScriptedMessages::~ScriptedMessages()
{
    SetMessageAnswerer(std::move(previous_));
}

int ScriptedMessages::answer(const MessageRequest& request)
{
    asked_.push_back(request);
    // With answers {mrYes}, the first box gets mrYes and a second mbYesNo box gets mrNo.
    return next_ < answers_.size() ? answers_[next_++] : SafestAnswer(request);
}

} // namespace platform
