#pragma once
// The answers of a "-x" run, given in place of the boxes nobody is there to see.
// Every question is answered the way that loses nothing (a file that is there
// already is kept, a file is not resumed, nothing is deleted), and whatever it
// was asked about counts as not done: NoteFailure hears its name and why, for
// the run's report on standard error.
#include "platform/dialogs/MessageRoad.h"

#include <functional>
#include <string>

namespace ui {

using TRunFailureNote = std::function<void(const std::string& Name, const std::string& Reason)>;

platform::MessageAnswerer UnattendedAnswerer(TRunFailureNote NoteFailure);

} // namespace ui
