#pragma once
// What one command of the engine thread came to. The command frame turns it into
// the completion event; the MVS retry reads whether running the same command again
// in that mode may cure a failure.
#include <string>

namespace engine {

struct TCommandResult {
    bool Done = false;
    int Code = 0;                // the code of the reply that decided it; 0 when none did
    std::string Text;            // that reply's last line
    bool MVSRetryMayCure = true; // false: the failure is one MVS mode cannot cure (a local fault, a cut transfer)

    static TCommandResult Failed() { return {}; }
    // A failure the retry in MVS mode cannot cure, with the reply that decided it.
    TCommandResult& NotCurableInMVSMode()
    {
        MVSRetryMayCure = false;
        return *this;
    }
};

} // namespace engine
