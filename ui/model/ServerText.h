#pragma once
// A name or folder typed for the server that holds CR, LF or NUL: sent, it would
// end the command early and start another one, so it is refused.
#include <string>

namespace ui {

inline bool HoldsLineBreak(const std::string& Text)
{
    return Text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}
inline const char* const LineBreakRefused = "A folder or file name on the host cannot contain a line break.";

} // namespace ui
