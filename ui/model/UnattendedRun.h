#pragma once
// What a "-x" run checks before it starts. Nobody is at the screen to answer a
// box, so a value the program would refuse, or one it would have to ask for,
// ends the run at once with one line for standard error (and status 2) instead.
#include "ui/model/CommandLineSwitches.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The line (without "ostrand: ") for the first value that holds a line break or
// NUL character (a switch's value or the environment's password), else for a
// value of "/c" that names no server (TSecondPass::HostProblem). None when every
// value can be used.
std::optional<std::string> RefusedCommandLineValue(const std::vector<std::string>& Arguments,
                                                   const std::optional<std::string>& EnvPassword);

// What the settings answer for the questions an interactive start would ask.
struct TUnattendedSettings {
    bool ShowManager = true;   // no host: the site manager would open
    bool PromptForPass = true; // no password: it would be asked for
};

// The line (without "ostrand: ") for a value the run needs and nobody can give:
// "-c" given empty; files to send or receive without a host; no host while the
// settings would open the site manager; no password while the settings would
// ask for one (Password: the one the command line gives, see CommandLinePassword).
// None when nothing is missing.
std::optional<std::string> MissingCommandLineValue(const TSecondPass& Pass, const std::string& Password,
                                                   const TUnattendedSettings& Settings);

} // namespace ui
