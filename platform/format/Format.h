#pragma once
// The program's format routine for messages and log lines.
//
// Placeholders: "%" [index ":"] ["-"] [width] ["." precision] [length] type
//   %s  text; precision = at most that many characters
//   %d  signed decimal; precision = at least that many digits, leading zeros ("%0.6d" -> 000015)
//   %u  unsigned decimal
//   %x  upper-case hexadecimal; precision as for %d ("%0.8x" -> 0000ABCD)
//   %f  fixed point, default two decimals
//   %n  fixed point with thousands separators, default two decimals ("%.0n" -> 1,048,576)
//   %e  scientific, default 15 significant digits ("1.50000000000000E+003")
//   %g  the shorter of fixed and scientific, default 15 significant digits, trailing zeros
//       removed ("%.3g" of 1.5 -> 1.5, of 1023.999 -> 1.02E+003)
//   %m  money: like %n
//   %p  pointer as upper-case hexadecimal
//   %%  a percent sign
// Width pads with blanks on the left, or on the right after "-". Index, width and
// precision may be "*" (taken from the next argument, an int).
//
// The C-variadic forms read each argument by its placeholder: %d/%u/%x take an int
// (add a C length modifier for wider values: "%lld", "%llx", "%zd"), %f/%n/%e/%g/%m a
// double, %s a const char*, %p a pointer. The template form takes any integral,
// floating, pointer or string argument and checks it against its placeholder, so a
// 64-bit size can go straight to "%d". Never pass outside text as the format: use "%s".
//
// A placeholder that is malformed or does not fit its argument raises EConvertError.
#include <cstdarg>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

struct EConvertError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One argument of the typed form.
struct FormatArg {
    enum Kind { Signed, Unsigned, Floating, Text, Pointer } kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    long double f = 0;
    std::string_view s;
    const void* p = nullptr;
    bool wide = false; // came from a type wider than 32 bits (hexadecimal of negatives)

    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            kind = Signed;
            i = v;
        } else {
            kind = Unsigned;
            u = v;
        }
        wide = sizeof(T) > 4;
    }
    FormatArg(bool v) : kind(Signed), i(v ? 1 : 0) {}
    template <typename T>
    requires std::is_floating_point_v<T> FormatArg(T v) : kind(Floating), f(v) {}
    FormatArg(const char* v) : kind(Text), s(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(char* v) : FormatArg(static_cast<const char*>(v)) {}
    FormatArg(const std::string& v) : kind(Text), s(v) {}
    FormatArg(std::string_view v) : kind(Text), s(v) {}
    template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) FormatArg(T* v) : kind(Pointer), p(v) {}
};

// Formats with already typed arguments (the engine of every form below).
std::string FormatArgs(const char* format, const std::vector<FormatArg>& args);

// C-variadic forms (see the argument rules above).
std::string Format(const char* format, ...);
std::string FormatV(const char* format, va_list args);

// Typed form: preferred by overload resolution whenever arguments are given.
template <typename... Args>
requires(sizeof...(Args) > 0) std::string Format(const char* format, const Args&... args)
{
    return FormatArgs(format, std::vector<FormatArg>{FormatArg(args)...});
}

// The user's separators: taken from the environment's locale on first use
// (a locale without a thousands separator gives ","), changeable for tests or
// from the desktop's settings.
std::string ThousandSeparator();
void SetFormatSeparators(const std::string& thousands, const std::string& decimal);

} // namespace platform

// The routine is used all over the program under its plain name.
using platform::Format;
using platform::FormatV;
