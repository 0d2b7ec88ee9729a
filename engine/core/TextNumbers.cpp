/*
 * Parses a whole decimal integer with surrounding blanks and an optional leading plus, else
 * returns the default; for example, " +42 " gives 42, while "12a" or only blanks give def.
 */
#include "engine/core/TextNumbers.h"

#include <charconv>

namespace engine {

int64_t TextToIntDef(const std::string& text, int64_t def)
{
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return def;
    size_t e = text.find_last_not_of(' ') + 1;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    if (*first == '+')
        ++first;
    int64_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last)
        return def;
    return value;
}

} // namespace engine
