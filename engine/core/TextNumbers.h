#pragma once
// Reading numbers out of command parameters and replies the way the engine
// always has: a text that is not a whole decimal number gives the default.
#include <cstdint>
#include <string>

namespace engine {

// A decimal number with an optional sign and blanks around it, else def.
int64_t TextToIntDef(const std::string& text, int64_t def);

} // namespace engine
