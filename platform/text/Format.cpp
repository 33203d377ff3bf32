/*
 * Formats printf-style text from a list of FormatArg records, and counts or cuts UTF-8 text by
 * characters for that formatting. FormatText copies literal text and hands each % to
 * ReadDirective, which parses flags, width, precision and length into a Directive and may take *
 * values from the shared ArgCursor. A failed parse rewinds that cursor and copies the text as
 * written. A parsed directive then takes the next argument, and FormatOne routes it by conversion
 * and argument kind to the integer, floating, character, pointer or text writer. Each writer ends
 * in AppendPadded, either directly or through AppendNumber. Arguments are consumed strictly in
 * order, so * values sit before the argument of their own conversion.
 */
#include "platform/text/Format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/text/TextCodec.h"

namespace tonarch {

// A null pointer becomes the literal "(null)", so no later step ever sees a null text; any other
// pointer is viewed in place, not copied.
FormatArg::FormatArg(const char* text)
    : kind_(Kind::kText), text_(text != nullptr ? std::string_view(text) : "(null)") {}

namespace {

// Widths and numeric precisions are padding the formatter must produce itself; the cap keeps a
// damaged format from asking for gigabytes. Nothing the system formats comes near it.
constexpr int kMaxField = 4096;
// Numbers in a format saturate here while they are read.
constexpr int kMaxNumber = 1'000'000'000;

// One parsed conversion. width 0 means no padding, lengthBits is what ReadLength chose (32 without
// a modifier), and conversion stays 0 unless ReadDirective succeeds.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: not given
    int lengthBits = 32;
    char conversion = 0;
};

// Hands out arguments in order. position and Rewind let FormatText give back the * arguments that
// a directive read before it turned out not to be a conversion.
class ArgCursor {
public:
    explicit ArgCursor(std::span<const FormatArg> args) : args_(args) {}
    // Null once the arguments run out; the caller then prints nothing for that conversion.
    const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
    std::size_t position() const { return next_; }
    void Rewind(std::size_t position) { next_ = position; }

private:
    std::span<const FormatArg> args_;
    std::size_t next_ = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads digits at pos and leaves pos on the first non-digit; no digit gives 0 with pos unchanged.
// Taking the min at each step keeps value * 10 far inside long long, so "99999999999" reads as
// 1'000'000'000.
int ReadNumber(std::string_view format, std::size_t& pos) {
    long long value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        value = std::min<long long>(kMaxNumber, value * 10 + (format[pos] - '0'));
        ++pos;
    }
    return static_cast<int>(value);
}

// The value of a * argument; nothing for a missing or non-integer argument.
bool StarValue(const FormatArg* arg, long long& value) {
    if (arg == nullptr) {
        return false;
    }
    switch (arg->kind()) {
        case FormatArg::Kind::kSigned:
            // Clamping to plus or minus kMaxNumber lets ReadDirective negate a width and cast it
            // to int without overflow.
            value = std::clamp<long long>(arg->signedValue(), -kMaxNumber, kMaxNumber);
            return true;
        case FormatArg::Kind::kUnsigned:
        case FormatArg::Kind::kByte:
        case FormatArg::Kind::kCodePoint:
            value =
                static_cast<long long>(std::min<std::uint64_t>(arg->unsignedValue(), kMaxNumber));
            return true;
        default:
            return false;
    }
}

// Reads the length modifier at pos and returns the integer width it selects.
int ReadLength(std::string_view format, std::size_t& pos) {
    // Advances pos only on a match, so a failed test leaves the format where it was.
    auto startsWith = [&](std::string_view prefix) {
        if (format.substr(pos).starts_with(prefix)) {
            pos += prefix.size();
            return true;
        }
        return false;
    };
    if (startsWith("hh")) {
        return 8;
    }
    if (startsWith("h")) {
        return 16;
    }
    if (startsWith("ll") || startsWith("I64")) {
        return 64;
    }
    if (startsWith("I32") || startsWith("l") || startsWith("w")) {
        return 32;
    }
    if (startsWith("L") || startsWith("q") || startsWith("j") || startsWith("z") ||
        startsWith("t") || startsWith("I")) {
        return 64;
    }
    return 32;
}

bool IsConversion(char c) {
    return std::string_view("diuoxXcCsSfFeEgGaApn").find(c) != std::string_view::npos;
}

std::uint64_t LowBits(std::uint64_t value, int bits) {
    // Shifting a 64-bit one by 64 is undefined, so the full width skips the mask.
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

// Casting a double outside the int64 range is undefined, so large values saturate first and NaN
// becomes 0. Inside the range the cast truncates: 3.9 gives 3 and -3.9 gives -3.
std::int64_t TowardZero(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// An integer argument as its two's-complement bits and width, and whether it is signed. Pointers
// are 64 bits wide and never cut.
struct RawInteger {
    std::uint64_t bits = 0;
    int width = 64;
    bool isSigned = false;
    bool isPointer = false;
};

// A signed argument keeps its sign-extended 64 bits, so LowBits can later take any narrower width
// from it. A floating value is cut toward zero and treated as a 64-bit signed integer.
RawInteger ToRawInteger(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::kSigned:
            return {static_cast<std::uint64_t>(arg.signedValue()), arg.bits(), true, false};
        case FormatArg::Kind::kFloating:
            return {static_cast<std::uint64_t>(TowardZero(arg.floatingValue())), 64, true, false};
        case FormatArg::Kind::kPointer:
            return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(arg.pointer())), 64,
                    false, true};
        default:
            // Unsigned, byte and code point arguments keep their own width.
            return {arg.unsignedValue(), arg.bits(), false, false};
    }
}

// 64 characters hold the longest result, 64 binary digits; here the base is 8, 10 or 16. Only a to
// f can appear as letters, so upper case touches nothing else.
std::string ToBase(std::uint64_t value, int base, bool upper) {
    std::array<char, 64> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, base);
    std::string text(digits.data(), result.ptr);
    if (upper) {
        std::transform(text.begin(), text.end(), text.begin(), [](char c) {
            return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        });
    }
    return text;
}

std::string Spaces(std::size_t count) {
    return std::string(count, ' ');
}

// Pads a finished field with spaces to the width, counting characters.
void AppendPadded(std::string& out, std::string_view field, const Directive& directive) {
    // Counting code points, not bytes: "é" is two bytes but one character, so a width of 3 adds
    // two spaces.
    const std::size_t chars = CountChars(field);
    const auto width = static_cast<std::size_t>(std::min(directive.width, kMaxField));
    const std::size_t padding = width > chars ? width - chars : 0;
    if (!directive.left) {
        out += Spaces(padding);
    }
    out += field;
    if (directive.left) {
        out += Spaces(padding);
    }
}

// A number made of a sign or prefix and digits; the 0 flag puts zeros between them.
void AppendNumber(std::string& out, std::string_view prefix, std::string_view digits,
                  const Directive& directive, bool zeroAllowed) {
    std::string field(prefix);
    const std::size_t width = static_cast<std::size_t>(std::min(directive.width, kMaxField));
    // The zeros go between the sign or prefix and the digits: "%+05d" of 42 is "+" plus "00" plus
    // "42", giving "+0042". With '-' the field is padded with spaces on the right instead.
    if (directive.zero && !directive.left && zeroAllowed && prefix.size() + digits.size() < width) {
        field.append(width - prefix.size() - digits.size(), '0');
    }
    field += digits;
    AppendPadded(out, field, directive);
}

// Chooses the printed bits, then for d and i a sign and magnitude. It builds the digits in base 8,
// 10 or 16, applies the precision and the # prefix, and pads through AppendNumber.
void FormatInteger(std::string& out, const FormatArg& arg, const Directive& directive) {
    const RawInteger raw = ToRawInteger(arg);
    // int8_t -1 under "%x" prints min(8, 32) = 8 bits, "ff"; int64_t -1 prints min(64, 32) = 32
    // bits, "ffffffff". A pointer always keeps 64 bits.
    const int bits = raw.isPointer ? 64 : std::min(raw.width, directive.lengthBits);
    const char conversion = directive.conversion;
    const bool signedConversion = conversion == 'd' || conversion == 'i';

    bool negative = false;
    std::uint64_t magnitude = LowBits(raw.bits, bits);
    if (signedConversion) {
        // The value as it is when it fits the modifier's signed range; else its low bits read as
        // a two's-complement number of that width.
        const int m = directive.lengthBits;
        // The signed range comes from the modifier, not from the argument: m = 8 gives 127, and m
        // = 64 shifts by 63, which is still defined.
        const std::uint64_t maxPositive = (std::uint64_t{1} << (m - 1)) - 1;
        bool fits = false;
        if (raw.isSigned) {
            const auto value = static_cast<std::int64_t>(raw.bits);
            const std::int64_t lowest = m >= 64 ? std::numeric_limits<std::int64_t>::min()
                                                : -static_cast<std::int64_t>(maxPositive) - 1;
            fits = value >= lowest && value <= static_cast<std::int64_t>(maxPositive);
            if (fits) {
                negative = value < 0;
                // Unsigned negation gives the magnitude even for INT64_MIN, whose magnitude 2^63
                // has no positive int64.
                magnitude = negative ? 0 - raw.bits : raw.bits;
            }
        } else {
            fits = raw.bits <= maxPositive;
            magnitude = raw.bits;
        }
        // int64_t 5000000000 under "%d" does not fit 32 bits. Its low 32 bits are 705032704, whose
        // top bit is clear, so it prints "705032704".
        if (!fits) {
            const std::uint64_t low = LowBits(raw.bits, bits);
            negative = bits > 0 && ((low >> (bits - 1)) & 1u) != 0;
            magnitude = negative ? LowBits(0 - low, bits) : low;
        }
    }

    const int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
    const bool upper = conversion == 'X';
    // As in C, a zero precision with the value 0 prints no digits at all: "%.0d" of 0 is empty,
    // apart from any padding.
    std::string digits = (directive.precision == 0 && magnitude == 0)
                             ? std::string()
                             : ToBase(magnitude, base, upper);
    const auto precision = static_cast<std::size_t>(std::min(directive.precision, kMaxField));
    // The precision is a minimum digit count: "%.4x" of 255 gives "00ff".
    if (directive.precision > 0 && digits.size() < precision) {
        digits.insert(0, precision - digits.size(), '0');
    }
    std::string prefix;
    if (signedConversion) {
        if (negative) {
            prefix = "-";
        } else if (directive.plus) {
            prefix = "+";
        } else if (directive.space) {
            prefix = " ";
        }
    } else if (directive.alt && base == 8 && (digits.empty() || digits.front() != '0')) {
        digits.insert(0, 1, '0');
    } else if (directive.alt && base == 16 && magnitude != 0) {
        prefix = upper ? "0X" : "0x";
    }
    // A given precision turns off the 0 flag, as in C: "%05.3d" of 7 gives "  007".
    AppendNumber(out, prefix, digits, directive, directive.precision < 0);
}

// Uses the argument's own width: %p of an int32_t -1 gives "0xffffffff", and a pointer gives all
// 64 bits.
std::string PointerText(const FormatArg& arg) {
    const RawInteger raw = ToRawInteger(arg);
    return "0x" + ToBase(LowBits(raw.bits, raw.width), 16, false);
}

// A byte is written as that single raw byte, without UTF-8 encoding, and a zero byte writes
// nothing. Other kinds go through AppendUtf8: a negative value, or one above U+10FFFF, becomes
// U+FFFD, and 0 writes nothing.
std::string CharacterText(const FormatArg& arg) {
    std::string text;
    if (arg.kind() == FormatArg::Kind::kByte) {
        if (arg.unsignedValue() != 0) {
            text.push_back(static_cast<char>(arg.unsignedValue()));
        }
        return text;
    }
    const RawInteger raw = ToRawInteger(arg);
    const std::uint64_t value = LowBits(raw.bits, raw.width);
    if (raw.isSigned && static_cast<std::int64_t>(raw.bits) < 0) {
        AppendUtf8(text, kReplacementCharacter);
    } else if (value != 0) {
        AppendUtf8(text, value > 0x10FFFF ? kReplacementCharacter : static_cast<char32_t>(value));
    }
    return text;
}

void ToUpper(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
}

// A negative precision asks to_chars for its shortest exact form; FloatDigits passes one only for
// 'a' without a precision. If to_chars reports an error, the digits become "0".
std::string ToChars(double magnitude, std::chars_format form, int precision) {
    // Enough for 309 integer digits and the largest precision.
    std::array<char, kMaxField + 512> buffer{};
    const auto result =
        precision < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, form)
                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, form,
                                      precision);
    if (result.ec != std::errc()) {
        return "0";
    }
    return std::string(buffer.data(), result.ptr);
}

// Removes trailing zeros of the fraction and a decimal point left alone, before any exponent.
void StripTrailingZeros(std::string& text) {
    // "1.50000e+03" becomes "1.5e+03" and "2.000" becomes "2". A mantissa without a point, such as
    // "100", is left alone, so no integer digits are lost.
    const std::size_t exponent = text.find('e');
    std::string mantissa = text.substr(0, exponent);
    const std::string tail = exponent == std::string::npos ? std::string() : text.substr(exponent);
    if (mantissa.find('.') == std::string::npos) {
        return;
    }
    while (!mantissa.empty() && mantissa.back() == '0') {
        mantissa.pop_back();
    }
    if (!mantissa.empty() && mantissa.back() == '.') {
        mantissa.pop_back();
    }
    text = mantissa + tail;
}

// Makes sure a decimal point is there (the # flag), before any exponent.
void KeepDecimalPoint(std::string& text, char exponentMark) {
    // "%#.0e" of 3 turns "3e+00" into "3.e+00"; without an exponent the point goes at the end.
    if (text.find('.') != std::string::npos) {
        return;
    }
    const std::size_t exponent = text.find(exponentMark);
    text.insert(exponent == std::string::npos ? text.size() : exponent, 1, '.');
}

// The digits of a finite, non-negative value under f e g a (lower case), with C's rules.
std::string FloatDigits(double magnitude, char conversion, int precision, bool alt) {
    std::string text;
    switch (conversion) {
        case 'f':
            text = ToChars(magnitude, std::chars_format::fixed, precision < 0 ? 6 : precision);
            break;
        case 'e':
            text = ToChars(magnitude, std::chars_format::scientific, precision < 0 ? 6 : precision);
            break;
        case 'a':
            // to_chars writes hex digits and a 'p' exponent but no "0x".
            text = "0x" + ToChars(magnitude, std::chars_format::hex, precision);
            break;
        default: {  // g: %e or %f by the exponent, then trailing zeros go
            // g counts significant digits P, with 0 treated as 1. The exponent X decides the form:
            // fixed with P-1-X decimals when P > X >= -4, scientific with P-1 decimals otherwise.
            const int significant = precision < 0 ? 6 : std::max(precision, 1);
            int exponent = 0;
            if (magnitude != 0.0) {
                // X is read from the already rounded scientific form: 999999.5 with P = 6 rounds
                // to "1.00000e+06", so X = 6, not 5, and the value prints in scientific form.
                const std::string scientific =
                    ToChars(magnitude, std::chars_format::scientific, significant - 1);
                const std::size_t mark = scientific.find('e');
                if (mark != std::string::npos) {
                    // from_chars rejects a leading '+' but accepts '-', so only the plus sign is
                    // skipped.
                    std::from_chars(
                        scientific.data() + mark + 1 + (scientific[mark + 1] == '+' ? 1 : 0),
                        scientific.data() + scientific.size(), exponent);
                }
            }
            // 0.0001234 gives "1.23400e-04", so X = -4 and the fixed form uses 6-1+4 = 9 decimals.
            // That is "0.000123400", which stripping turns into "0.0001234".
            if (significant > exponent && exponent >= -4) {
                text = ToChars(magnitude, std::chars_format::fixed, significant - 1 - exponent);
            } else {
                text = ToChars(magnitude, std::chars_format::scientific, significant - 1);
            }
            if (!alt) {
                StripTrailingZeros(text);
            }
            break;
        }
    }
    if (alt) {
        KeepDecimalPoint(text, conversion == 'a' ? 'p' : 'e');
    }
    return text;
}

void FormatFloating(std::string& out, double value, const Directive& directive) {
    const char conversion = directive.conversion;
    const char lower = static_cast<char>(
        conversion >= 'A' && conversion <= 'Z' ? conversion - 'A' + 'a' : conversion);
    // signbit is also set for -0.0, which therefore prints as "-0".
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const bool finite = std::isfinite(value);
    std::string digits;
    if (std::isnan(value)) {
        digits = "nan";
    } else if (!finite) {
        digits = "inf";
    } else {
        digits =
            FloatDigits(magnitude, lower, std::min(directive.precision, kMaxField), directive.alt);
    }
    if (lower != conversion) {
        ToUpper(digits);
    }
    std::string prefix = negative ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    // Moving "0x" (or "0X" after upper-casing) into the prefix makes "%010a" put its zeros after
    // it.
    if (finite && lower == 'a') {  // zeros go after the 0x
        prefix += digits.substr(0, 2);
        digits.erase(0, 2);
    }
    // inf and nan are padded only with spaces, never zeros.
    AppendNumber(out, prefix, digits, directive, finite);
}

// Integers above 2^53 lose their lowest digits in the conversion.
double ToDouble(const FormatArg& arg) {
    switch (arg.kind()) {
        case FormatArg::Kind::kFloating:
            return arg.floatingValue();
        case FormatArg::Kind::kSigned:
            return static_cast<double>(arg.signedValue());
        default:
            return static_cast<double>(arg.unsignedValue());
    }
}

// %s of anything: texts cut to the precision, numbers in decimal, characters as themselves. A
// text under another conversion comes here too, but keeps all its characters.
void FormatAsText(std::string& out, const FormatArg& arg, const Directive& directive) {
    const bool textConversion = directive.conversion == 's' || directive.conversion == 'S';
    std::string field;
    switch (arg.kind()) {
        case FormatArg::Kind::kText:
            // The precision cuts only under s and S, and only at character boundaries. A text
            // under a numeric conversion keeps all of it.
            field = directive.precision >= 0 && textConversion
                        ? TruncateToChars(arg.text(), static_cast<std::size_t>(directive.precision))
                        : std::string(arg.text());
            break;
        case FormatArg::Kind::kSigned:
            // Numbers here ignore the precision and the + and space flags; only width and '-'
            // apply, through AppendPadded.
            field = std::to_string(arg.signedValue());
            break;
        case FormatArg::Kind::kUnsigned:
            field = std::to_string(arg.unsignedValue());
            break;
        case FormatArg::Kind::kByte:
        case FormatArg::Kind::kCodePoint:
            field = CharacterText(arg);
            break;
        case FormatArg::Kind::kFloating: {
            // A fresh directive means %g with no flags, so the caller's width is applied once, by
            // AppendPadded below, and not also inside FormatFloating.
            Directive general;
            general.conversion = 'g';
            FormatFloating(field, arg.floatingValue(), general);
            break;
        }
        case FormatArg::Kind::kPointer:
            field = PointerText(arg);
            break;
    }
    AppendPadded(out, field, directive);
}

// %n writes nothing, but FormatText has already consumed its argument.
void FormatOne(std::string& out, const FormatArg& arg, const Directive& directive) {
    const char conversion = directive.conversion;
    if (conversion == 'n') {
        return;
    }
    // A text argument, or any s or S conversion, goes to the text writer before the conversion is
    // looked at.
    if (arg.kind() == FormatArg::Kind::kText || conversion == 's' || conversion == 'S') {
        FormatAsText(out, arg, directive);
        return;
    }
    switch (conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            FormatInteger(out, arg, directive);
            return;
        case 'p':
            AppendPadded(out, PointerText(arg), directive);
            return;
        case 'c':
        case 'C':
            if (arg.kind() == FormatArg::Kind::kPointer) {
                AppendPadded(out, PointerText(arg), directive);
            } else {
                AppendPadded(out, CharacterText(arg), directive);
            }
            return;
        // Only f F e E g G a A reach here, since ReadDirective accepts no other conversion.
        default:  // floating conversions
            if (arg.kind() == FormatArg::Kind::kPointer) {
                AppendPadded(out, PointerText(arg), directive);
            } else {
                FormatFloating(out, ToDouble(arg), directive);
            }
            return;
    }
}

// Reads the conversion that starts with the % at format[start]; on success pos is past it.
bool ReadDirective(std::string_view format, std::size_t start, std::size_t& pos, ArgCursor& args,
                   Directive& directive) {
    // Flags may repeat in any order; each one only sets its field.
    pos = start + 1;
    for (; pos < format.size(); ++pos) {
        const char c = format[pos];
        if (c == '-') {
            directive.left = true;
        } else if (c == '+') {
            directive.plus = true;
        } else if (c == ' ') {
            directive.space = true;
        } else if (c == '#') {
            directive.alt = true;
        } else if (c == '0') {
            directive.zero = true;
        } else {
            break;
        }
    }
    // A * that is missing, or whose argument is not an integer, still consumes that argument and
    // leaves the width at 0.
    if (pos < format.size() && format[pos] == '*') {
        ++pos;
        long long width = 0;
        if (StarValue(args.Next(), width)) {
            // A negative * width means left-aligned: -5 gives width 5 with '-'.
            directive.left = directive.left || width < 0;
            directive.width = static_cast<int>(width < 0 ? -width : width);
        }
    } else {
        directive.width = ReadNumber(format, pos);
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (pos < format.size() && format[pos] == '*') {
            ++pos;
            long long precision = -1;
            // A failed or negative * precision leaves -1, meaning no precision, while "." with no
            // digits reads as precision 0, as in C.
            StarValue(args.Next(), precision);
            directive.precision = precision < 0 ? -1 : static_cast<int>(precision);
        } else {
            directive.precision = ReadNumber(format, pos);
        }
    }
    directive.lengthBits = ReadLength(format, pos);
    // On failure pos stays on the character that is not a conversion, or at the end of the format.
    if (pos >= format.size() || !IsConversion(format[pos])) {
        return false;
    }
    directive.conversion = format[pos++];
    return true;
}

}  // namespace

std::string FormatText(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    try {
        // The reserve is only a first guess; the string still grows as needed.
        out.reserve(format.size() + 16 * args.size());
        ArgCursor cursor(args);
        std::size_t pos = 0;
        while (pos < format.size()) {
            const std::size_t percent = format.find('%', pos);
            out.append(format.substr(
                pos, percent == std::string_view::npos ? std::string_view::npos : percent - pos));
            if (percent == std::string_view::npos) {
                break;
            }
            // "%%" writes one percent sign and consumes no argument.
            if (percent + 1 < format.size() && format[percent + 1] == '%') {
                out.push_back('%');
                pos = percent + 2;
                continue;
            }
            const std::size_t argsBefore = cursor.position();
            Directive directive;
            std::size_t end = percent;
            if (!ReadDirective(format, percent, end, cursor, directive)) {
                // Not a conversion: copied as written, and the * arguments it read are given back.
                cursor.Rewind(argsBefore);
                // Copies through the offending character: "%5k" comes out as "%5k". A lone % at
                // the end has end equal to the format size, so it is copied as written.
                const std::size_t copied = std::min(format.size(), end + 1);
                out.append(format.substr(percent, copied - percent));
                pos = copied;
                continue;
            }
            // A missing argument prints nothing, not even the width padding.
            if (const FormatArg* arg = cursor.Next()) {
                FormatOne(out, *arg, directive);
            }
            pos = end;
        }
    } catch (const std::exception&) {
        // Out of memory: the text formatted so far is the best answer there is.
    }
    return out;
}

// While pos is before the end, NextCodePoint always advances it by at least one byte, so the loop
// ends. Each malformed sequence counts once: "\xC3A" counts as 2.
std::size_t CountChars(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t pos = 0;
    char32_t ignored = 0;
    while (pos < utf8.size()) {
        NextCodePoint(utf8, pos, ignored);
        ++count;
    }
    return count;
}

// Steps over at most maxChars sequences and returns the bytes before pos, so the cut never splits
// a character; maxChars 0 gives an empty string.
std::string TruncateToChars(std::string_view utf8, std::size_t maxChars) {
    std::size_t pos = 0;
    char32_t ignored = 0;
    for (std::size_t count = 0; count < maxChars && pos < utf8.size(); ++count) {
        NextCodePoint(utf8, pos, ignored);
    }
    return std::string(utf8.substr(0, pos));
}

}  // namespace tonarch
