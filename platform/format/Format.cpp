/*
 * Renders printf-like formats whose placeholders take an optional argument index, a justification,
 * a width, a precision and a type letter, filled from FormatArg values or from a C va_list.
 * ParsePlaceholder reads one placeholder. FormatArgs walks the format, takes arguments in order or
 * from an index, renders each with Render and pads it to its width. FormatV first walks the same
 * placeholders with WalkArguments to learn each slot's C type, reads the va_list into FormatArg
 * values, then calls FormatArgs. Floating types use separators read once from the environment's
 * numeric locale, unless SetFormatSeparators set them, shared under one lock.
 */
#include "platform/format/Format.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

namespace platform {

namespace {

// ---- separators -------------------------------------------------------------

struct Separators {
    std::mutex lock;
    bool loaded = false;
    std::string thousands = ",";
    std::string decimal = ".";
};

// Never destroyed: formatting may still run while the program's statics go away.
Separators& TheSeparators()
{
    static Separators* s = new Separators;
    return *s;
}

// Reads the environment's numeric locale once; must be called under the lock.
void LoadSeparators(Separators& s)
{
    if (s.loaded)
        return;
    // Marked loaded before reading, so a locale that cannot be opened is tried only once and the
    // defaults stay.
    s.loaded = true;
    // An empty locale name takes LC_NUMERIC from the environment without changing the process's
    // own locale.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc)
        return;
    const char* thousands = nl_langinfo_l(THOUSEP, loc);
    const char* decimal = nl_langinfo_l(RADIXCHAR, loc);
    // An empty separator from the locale leaves the default "," or ".".
    if (thousands && *thousands)
        s.thousands = thousands;
    if (decimal && *decimal)
        s.decimal = decimal;
    freelocale(loc);
}

void CurrentSeparators(std::string& thousands, std::string& decimal)
{
    Separators& s = TheSeparators();
    // The lock covers both the first load and the copy, so a concurrent SetFormatSeparators cannot
    // interleave with them.
    std::lock_guard<std::mutex> guard(s.lock);
    LoadSeparators(s);
    thousands = s.thousands;
    decimal = s.decimal;
}

// ---- placeholders -----------------------------------------------------------

[[noreturn]] void Invalid(const char* format)
{
    // Every parse and argument error ends here with EConvertError naming the whole format.
    throw EConvertError(std::string("Format '") + (format ? format : "") + "' invalid or incompatible with argument");
}

enum class Length { None, Short, Long64, LongDouble };

struct Placeholder {
    int index = -1; // explicit argument index, or -1
    bool leftJustify = false;
    int width = -1; // -1: none
    bool widthStar = false;
    int precision = -1; // -1: none
    bool precisionStar = false;
    Length length = Length::None;
    char type = 0; // upper case
};

// Parses one placeholder starting just after its "%"; returns the position after
// the type letter. "%%" gives type '%'.
const char* ParsePlaceholder(const char* format, const char* p, Placeholder& ph)
{
    // Reads either "*" (star is set, out is untouched) or a run of digits into out; a value above
    // 1000000 makes the format invalid. Gives false when neither is there.
    auto readNumber = [&](int& out, bool& star) {
        if (*p == '*') {
            star = true;
            ++p;
            return true;
        }
        if (*p < '0' || *p > '9')
            return false;
        long value = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (value > 1000000)
                Invalid(format);
            ++p;
        }
        out = static_cast<int>(value);
        return true;
    };
    if (*p == '%') {
        ph.type = '%';
        return p + 1;
    }
    int number = -1;
    bool star = false;
    bool haveNumber = readNumber(number, star);
    // A number followed by ":" is the argument index, not a width: "%1:-10.3s" gives index 1, left
    // justify, width 10, precision 3 and type 'S'.
    if (haveNumber && *p == ':') {
        if (star)
            Invalid(format); // the va_list form could not know where it points
        ph.index = number;
        ++p;
        number = -1;
        star = false;
        haveNumber = false;
    }
    // The minus sign is accepted only when no width number has been read yet.
    if (!haveNumber && *p == '-') {
        ph.leftJustify = true;
        ++p;
    }
    if (!haveNumber)
        haveNumber = readNumber(number, star);
    if (haveNumber) {
        ph.width = number;
        ph.widthStar = star;
    }
    if (*p == '.') {
        ++p;
        int prec = -1;
        bool precStar = false;
        // A dot must be followed by digits or "*".
        if (!readNumber(prec, precStar))
            Invalid(format);
        ph.precision = prec;
        ph.precisionStar = precStar;
    }
    // C length modifiers: only the va_list form reads them.
    if (*p == 'h') {
        ph.length = Length::Short;
        ++p;
        if (*p == 'h')
            ++p;
    } else if (*p == 'l') {
        ph.length = Length::Long64;
        ++p;
        if (*p == 'l')
            ++p;
    } else if (*p == 'j' || *p == 'z' || *p == 't' || *p == 'q') {
        ph.length = Length::Long64;
        ++p;
    } else if (*p == 'L') {
        ph.length = Length::LongDouble;
        ++p;
    }
    char c = *p;
    // Type letters ignore case, so "%d" and "%D" are the same.
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    switch (c) {
    case 'D':
    case 'U':
    case 'X':
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
    case 'S':
    case 'P':
        ph.type = c;
        return p + 1;
    default:
        // An unknown letter, or the end of the string, makes the format invalid.
        Invalid(format);
    }
}

// What the va_list form reads for an argument slot.
enum class Slot { Unknown, Int, UInt, Int64, UInt64, Double, LongDouble, Text, Pointer };

Slot SlotFor(const Placeholder& ph)
{
    // The length modifier only picks the C type read from a va_list; FormatArgs ignores it.
    switch (ph.type) {
    case 'D':
        return ph.length == Length::Long64 ? Slot::Int64 : Slot::Int;
    case 'U':
    case 'X':
        return ph.length == Length::Long64 ? Slot::UInt64 : Slot::UInt;
    case 'E':
    case 'F':
    case 'G':
    case 'N':
    case 'M':
        return ph.length == Length::LongDouble ? Slot::LongDouble : Slot::Double;
    case 'S':
        return Slot::Text;
    case 'P':
        return Slot::Pointer;
    }
    return Slot::Unknown;
}

// Walks the placeholders the way the renderer consumes arguments, calling
// use(argumentIndex, slot) for each argument taken.
template <typename Use>
void WalkArguments(const char* format, Use use)
{
    // Must consume arguments exactly as FormatArgs does: an index resets the position, then a star
    // width, a star precision and the value each take the next slot. "%*d" takes an int width at
    // slot 0 and the value at slot 1.
    int next = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        Placeholder ph;
        p = ParsePlaceholder(format, p + 1, ph);
        if (ph.type == '%')
            continue;
        if (ph.index >= 0)
            next = ph.index;
        if (ph.widthStar)
            use(next++, Slot::Int);
        if (ph.precisionStar)
            use(next++, Slot::Int);
        use(next++, SlotFor(ph));
    }
}

// ---- numbers ----------------------------------------------------------------

// value = 0.d1 d2 d3 ... x 10^exponent; no trailing zeros; zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal Decompose(long double value)
{
    Decimal d;
    // signbit also catches -0.0; the callers drop the sign when no digits remain.
    d.negative = std::signbit(value);
    if (d.negative)
        value = -value;
    if (value == 0)
        return d;
    char buffer[64];
    // Scientific form with 20 decimals gives 21 significant digits as d.ddd...e±X.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 20);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] >= '0' && text[i] <= '9')
            d.digits += text[i];
    // to_chars puts the point after the first digit, so its exponent is one less than in the 0.ddd
    // form: 1234.5 comes as "1.2345...e+03" and gives digits "12345" with exponent 4.
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep)
{
    // keep counts digits from the first significant one. A keep at or past the stored digits
    // leaves the value alone; a negative keep drops all digits.
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Half away from zero: "12345" kept to 4 gives "1235". "999" kept to 2 carries into a new
    // leading 1, giving "1" with the exponent one higher.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // A value rounded to nothing is zero, which has exponent 0.
    if (d.digits.empty())
        d.exponent = 0;
}

char DigitAt(const Decimal& d, int i)
{
    // Positions before or after the stored digits read as zeros; these supply the leading zeros
    // after the point and the trailing zeros of whole numbers.
    return i >= 0 && i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

std::string Group(const std::string& digits, const std::string& separator)
{
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" gives "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

std::string NonFinite(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

std::string FixedText(long double value, int decimals, const std::string* thousands, const std::string& decimalSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Decompose(value);
    // Rounds at the last requested decimal place, exponent plus decimals digits from the first:
    // 1234.5 with 0 decimals keeps 4 digits and becomes 1235.
    RoundDigits(d, d.exponent + decimals);
    std::string whole;
    for (int i = 0; i < d.exponent; ++i)
        whole += DigitAt(d, i);
    // Values below 1 have no whole digits and show a single 0.
    if (whole.empty())
        whole = "0";
    if (thousands)
        whole = Group(whole, *thousands);
    // No minus for a value that rounded to zero, so -0.001 with 2 decimals gives "0.00".
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += whole;
    if (decimals > 0) {
        out += decimalSep;
        for (int i = 0; i < decimals; ++i)
            out += DigitAt(d, d.exponent + i);
    }
    return out;
}

std::string ExponentText(int exponent, int minDigits)
{
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    while (static_cast<int>(digits.size()) < minDigits)
        digits.insert(digits.begin(), '0');
    return std::string("E") + (exponent < 0 ? "-" : "+") + digits;
}

std::string ScientificText(long double value, int precision, const std::string& decimalSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Decompose(value);
    RoundDigits(d, precision);
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += DigitAt(d, 0);
    if (precision > 1) {
        out += decimalSep;
        for (int i = 1; i < precision; ++i)
            out += DigitAt(d, i);
    }
    // The exponent is for one digit before the point, hence d.exponent - 1, and zero shows E+000.
    // 12345 with precision 3 gives "1.23E+004".
    return out + ExponentText(d.digits.empty() ? 0 : d.exponent - 1, 3);
}

std::string GeneralText(long double value, int precision, const std::string& decimalSep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    Decimal d = Decompose(value);
    RoundDigits(d, precision);
    if (d.digits.empty())
        return "0";
    std::string out = d.negative ? "-" : "";
    int n = static_cast<int>(d.digits.size());
    // Switches to scientific form when the value needs more whole digits than the precision, or
    // has more than three zeros after the point. 1234567 with precision 3 gives "1.23E+006",
    // 0.0001 gives "0.0001" and 0.00001 gives "1E-005".
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits[0];
        if (n > 1)
            out += decimalSep + d.digits.substr(1);
        return out + ExponentText(d.exponent - 1, 3);
    }
    if (d.exponent <= 0) {
        // Leading zeros after the point come from a negative exponent: 0.05 is digits "5" with
        // exponent -1, giving "0.05".
        out += "0" + decimalSep + std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
    } else if (d.exponent >= n) {
        // Trailing zeros fill out whole numbers: 1200 is digits "12" with exponent 4, giving
        // "1200".
        out += d.digits + std::string(static_cast<size_t>(d.exponent - n), '0');
    } else {
        out += d.digits.substr(0, static_cast<size_t>(d.exponent)) + decimalSep
               + d.digits.substr(static_cast<size_t>(d.exponent));
    }
    return out;
}

std::string Padded(std::string text, const Placeholder& ph, int width)
{
    // A width of -1 (none) never exceeds the length, so nothing is padded.
    if (width > static_cast<int>(text.size())) {
        std::string pad(static_cast<size_t>(width) - text.size(), ' ');
        text = ph.leftJustify ? text + pad : pad + text;
    }
    return text;
}

std::string ZeroPadded(std::string digits, int precision)
{
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return digits;
}

std::uint64_t AsUnsigned(const FormatArg& a)
{
    if (a.kind == FormatArg::Unsigned)
        return a.u;
    // Wide or out-of-32-bit-range signed values keep all 64 bits: -1 gives 18446744073709551615
    // when wide, else 4294967295.
    if (a.wide || a.i < INT32_MIN || a.i > UINT32_MAX)
        return static_cast<std::uint64_t>(a.i);
    return static_cast<std::uint32_t>(a.i); // a negative 32-bit value reads as its 32-bit pattern
}

long double AsFloating(const FormatArg& a)
{
    switch (a.kind) {
    case FormatArg::Floating:
        return a.f;
    case FormatArg::Signed:
        return static_cast<long double>(a.i);
    case FormatArg::Unsigned:
        return static_cast<long double>(a.u);
    default:
        return 0;
    }
}

int AsCount(const char* format, const std::vector<FormatArg>& args, int& next)
{
    // A star count takes the next argument, which must be an integer.
    if (next >= static_cast<int>(args.size()))
        Invalid(format);
    const FormatArg& a = args[static_cast<size_t>(next++)];
    if (a.kind == FormatArg::Signed)
        return static_cast<int>(a.i);
    if (a.kind == FormatArg::Unsigned)
        return static_cast<int>(a.u);
    Invalid(format);
}

std::string Render(const char* format, const Placeholder& ph, const FormatArg& a, int precision,
                   const std::string& thousands, const std::string& decimalSep)
{
    bool integral = a.kind == FormatArg::Signed || a.kind == FormatArg::Unsigned;
    switch (ph.type) {
    case 'D': {
        if (!integral)
            Invalid(format);
        bool negative = a.kind == FormatArg::Signed && a.i < 0;
        // For negatives, -(i + 1) + 1 done in unsigned gives the magnitude even for the smallest
        // 64-bit value, whose plain negation does not fit.
        std::uint64_t magnitude = a.kind == FormatArg::Unsigned ? a.u
                                  : negative                    ? static_cast<std::uint64_t>(-(a.i + 1)) + 1
                                                                : static_cast<std::uint64_t>(a.i);
        // Precision pads the digits with zeros after the sign: "%.4d" of -42 gives "-0042".
        return (negative ? "-" : "") + ZeroPadded(std::to_string(magnitude), precision);
    }
    case 'U':
        if (!integral)
            Invalid(format);
        return ZeroPadded(std::to_string(AsUnsigned(a)), precision);
    case 'X': {
        if (!integral)
            Invalid(format);
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, AsUnsigned(a), 16);
        std::string hex(buffer, r.ptr);
        for (char& c : hex)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        return ZeroPadded(hex, precision);
    }
    case 'P': {
        if (a.kind != FormatArg::Pointer)
            Invalid(format);
        char buffer[32];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(a.p), 16);
        std::string hex(buffer, r.ptr);
        for (char& c : hex)
            if (c >= 'a' && c <= 'f')
                c = static_cast<char>(c - 'a' + 'A');
        // A pointer always shows two hex digits per byte, 16 for an 8-byte pointer.
        return ZeroPadded(hex, static_cast<int>(sizeof(void*) * 2));
    }
    case 'S': {
        if (a.kind != FormatArg::Text)
            Invalid(format);
        std::string_view s = a.s;
        // Precision cuts text: "%.3s" of "abcdef" gives "abc".
        if (precision >= 0 && static_cast<size_t>(precision) < s.size())
            s = s.substr(0, static_cast<size_t>(precision));
        return std::string(s);
    }
    case 'F':
    case 'N':
    case 'M':
    case 'E':
    case 'G': {
        if (a.kind != FormatArg::Floating && !integral)
            Invalid(format);
        long double v = AsFloating(a);
        if (ph.type == 'E' || ph.type == 'G') {
            // E and G default to 15 significant digits, limited to 1..18. F, N and M default to 2
            // decimals, at most 18. Integer arguments are converted to floating.
            int p = precision < 0 ? 15 : precision;
            if (p < 1)
                p = 1;
            if (p > 18)
                p = 18;
            return ph.type == 'E' ? ScientificText(v, p, decimalSep) : GeneralText(v, p, decimalSep);
        }
        int decimals = precision < 0 ? 2 : precision;
        if (decimals > 18)
            decimals = 18;
        // Only F leaves out thousand separators; N and M group the whole digits.
        return FixedText(v, decimals, ph.type == 'F' ? nullptr : &thousands, decimalSep);
    }
    }
    Invalid(format);
}

} // namespace

std::string FormatArgs(const char* format, const std::vector<FormatArg>& args)
{
    if (!format)
        return std::string();
    std::string thousands, decimalSep;
    // Separators are read at most once per call and only for floating types, so formats without
    // them never touch the locale or its lock.
    bool separatorsRead = false;
    std::string out;
    int next = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* start = p;
            while (*p && *p != '%')
                ++p;
            out.append(start, p);
            continue;
        }
        Placeholder ph;
        p = ParsePlaceholder(format, p + 1, ph);
        if (ph.type == '%') {
            out += '%';
            continue;
        }
        if (ph.index >= 0)
            next = ph.index;
        // A star width, then a star precision, then the value: each takes the next argument in
        // that order.
        int width = ph.widthStar ? AsCount(format, args, next) : ph.width;
        int precision = ph.precisionStar ? AsCount(format, args, next) : ph.precision;
        // An index or a run past the argument list makes the format invalid.
        if (next < 0 || next >= static_cast<int>(args.size()))
            Invalid(format);
        const FormatArg& arg = args[static_cast<size_t>(next++)];
        if (!separatorsRead
            && (ph.type == 'F' || ph.type == 'N' || ph.type == 'M' || ph.type == 'E' || ph.type == 'G')) {
            CurrentSeparators(thousands, decimalSep);
            separatorsRead = true;
        }
        // Width pads the whole rendered text, sign included, with spaces: "%6.2f" of 3.14159 gives
        // "  3.14" when "." is the separator.
        out += Padded(Render(format, ph, arg, precision, thousands, decimalSep), ph, width);
    }
    return out;
}

std::string FormatV(const char* format, va_list args)
{
    if (!format)
        return std::string();
    // First learn what each argument slot holds, then read them in order.
    std::vector<Slot> slots;
    // Each slot's type is learned from every placeholder that uses it; two uses with different
    // types make the format invalid.
    WalkArguments(format, [&](int index, Slot slot) {
        if (index < 0)
            Invalid(format);
        if (static_cast<size_t>(index) >= slots.size())
            slots.resize(static_cast<size_t>(index) + 1, Slot::Unknown);
        Slot& known = slots[static_cast<size_t>(index)];
        if (known != Slot::Unknown && known != slot)
            Invalid(format);
        known = slot;
    });
    std::vector<FormatArg> values;
    values.reserve(slots.size());
    // Reading from a copy leaves the caller's va_list unconsumed.
    va_list copy;
    va_copy(copy, args);
    // Slots are read in index order, the order of the C arguments: "%1:d %0:s" reads a const char*
    // and then an int.
    for (Slot slot : slots) {
        switch (slot) {
        case Slot::Int:
            values.emplace_back(va_arg(copy, int));
            break;
        case Slot::UInt:
            values.emplace_back(va_arg(copy, unsigned int));
            break;
        case Slot::Int64:
            values.emplace_back(va_arg(copy, long long));
            break;
        case Slot::UInt64:
            values.emplace_back(va_arg(copy, unsigned long long));
            break;
        case Slot::Double:
            values.emplace_back(va_arg(copy, double));
            break;
        case Slot::LongDouble:
            values.emplace_back(va_arg(copy, long double));
            break;
        case Slot::Text:
            values.emplace_back(va_arg(copy, const char*));
            break;
        case Slot::Pointer:
            values.emplace_back(va_arg(copy, const void*));
            break;
        case Slot::Unknown:
            va_end(copy);
            // An unused slot before a used one cannot be skipped in a va_list, since its size is
            // unknown.
            Invalid(format); // a gap: the slot's type cannot be known
        }
    }
    va_end(copy);
    return FormatArgs(format, values);
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Invalid throws, so va_end must run on both paths.
    try {
        std::string result = FormatV(format, args);
        va_end(args);
        return result;
    } catch (...) {
        va_end(args);
        throw;
    }
}

std::string ThousandSeparator()
{
    std::string t, d;
    CurrentSeparators(t, d);
    return t;
}

void SetFormatSeparators(const std::string& thousands, const std::string& decimal)
{
    Separators& s = TheSeparators();
    std::lock_guard<std::mutex> guard(s.lock);
    // Marked loaded so that the environment's locale never overrides the values set here.
    s.loaded = true;
    s.thousands = thousands;
    s.decimal = decimal;
}

} // namespace platform
