#pragma once
// Event sounds: a named sound file played asynchronously through the desktop's
// event-sound service. A file that does not exist plays nothing at all (no default
// sound). Tests install a recording stand-in.
#include <functional>
#include <string>

namespace platform {

using SoundPlayerFn = std::function<void(const std::string& FileName)>;

// Plays FileName when it names an existing file; returns at once.
void PlaySoundFile(const std::string& FileName);

// Stops the sound PlaySoundFile started, if it still plays. An installed stand-in
// is called with an empty name.
void StopSound();

// Replaces what PlaySoundFile does after its existence check; an empty function
// brings the desktop player back. Returns the previous one.
SoundPlayerFn SetSoundPlayer(SoundPlayerFn Player);

} // namespace platform
