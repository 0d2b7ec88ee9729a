/*
 * Posts a connection event to a message target, with the event kind's own code as the message
 * parameter.
 */
#include "engine/core/FTPEvents.h"

namespace engine {

void PostFTPEvent(platform::MessageTarget& target, TFTPEvent event, TCommandToken token, bool wake)
{
    // Each event kind carries a static EventCode, so the visit reads the code of whichever kind is
    // held.
    const int code = std::visit([](const auto& e) { return static_cast<int>(e.EventCode); }, event);
    // The event is moved into the message data, so it must not be read after this line.
    target.Post(platform::WM_FTPEVENT, code, std::make_unique<TFTPEventMessage>(std::move(event), token), wake);
}

} // namespace engine
