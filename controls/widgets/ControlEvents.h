#pragma once
// Event properties of the controls: plain replaceable callbacks, as callers
// swap them at run time.
#include <functional>

class QObject;

namespace controls {

using TNotifyEvent = std::function<void(QObject* Sender)>;

} // namespace controls
