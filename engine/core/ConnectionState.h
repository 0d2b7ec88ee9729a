#pragma once
// What a connection's user-interface side and its engine thread share: the modes
// the engine learns at log-in that the caller may also set, and which event
// handlers are assigned. Both sides hold it; every field is atomic.
#include "engine/core/FTPEvents.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace engine {

struct TConnectionState {
    std::atomic<bool> Passive{false};         // data connections with "PASV"
    std::atomic<bool> PassiveFallback{false}; // "PASV" was refused; active mode is used
    std::atomic<bool> CanResume{false};       // the result of the resume probe
    std::atomic<uint8_t> ServerType{0};       // 0: detect at log-in
    std::atomic<bool> LoggedIn{false};

    // Whether a handler takes each event kind, by the kind's place in TFTPEvent.
    std::array<std::atomic<bool>, FTPEventKindCount> HandlerAssigned{};
    // The connection's results are held for an owner still to come: every kind is
    // posted, whatever handlers are assigned (see TFTPComponent::NewHeld).
    std::atomic<bool> Held{false};

    template <class Event>
    std::atomic<bool>& AssignedFlag()
    {
        return HandlerAssigned[EventIndex<Event>];
    }
    template <class Event>
    bool Handles() const
    {
        return HandlerAssigned[EventIndex<Event>].load() || Held.load();
    }
};

} // namespace engine
