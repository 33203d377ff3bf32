#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace tonarch {

// One argument of a printf-style format, with its own type and bit width. The formatter reads the
// argument only through this record, so a format that does not match its arguments can print the
// wrong thing but never reads memory it was not given.
//
// A text argument refers to the caller's characters; the record is meant to live only for the
// duration of one formatting call.
class FormatArg {
public:
    // The constructors are implicit so that Format can build the records from its arguments.
    enum class Kind {
        kSigned,     // integers of 8 to 64 bits
        kUnsigned,   // unsigned integers of 8 to 64 bits and bool
        kByte,       // char: one byte of text, or its unsigned value for numeric conversions
        kCodePoint,  // char32_t, char16_t, wchar_t: one character, or its value
        kFloating,   // float and double (long double is narrowed to double)
        kText,       // UTF-8 text; a null const char* prints "(null)"
        kPointer,    // any other pointer: its address
    };

    template <std::integral T>
    FormatArg(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            SetUnsigned(value ? 1u : 0u, 8);
        } else if constexpr (std::is_same_v<T, char>) {
            kind_ = Kind::kByte;
            unsigned_ = static_cast<unsigned char>(value);
            bits_ = 8;
        } else if constexpr (std::is_same_v<T, char8_t>) {
            SetUnsigned(value, 8);
        } else if constexpr (std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
                             std::is_same_v<T, wchar_t>) {
            kind_ = Kind::kCodePoint;
            unsigned_ = static_cast<std::uint32_t>(value);
            bits_ = 32;
        } else if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::kSigned;
            signed_ = value;
            bits_ = static_cast<int>(sizeof(T) * 8);
        } else {
            SetUnsigned(value, static_cast<int>(sizeof(T) * 8));
        }
    }
    template <typename E>
    requires std::is_enum_v<E> FormatArg(E value)
        : FormatArg(static_cast<std::underlying_type_t<E>>(value)) {}
    FormatArg(double value) : kind_(Kind::kFloating), floating_(value) {}
    FormatArg(long double value) : FormatArg(static_cast<double>(value)) {}
    FormatArg(const char* text);
    FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
    FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
    // A temporary string would be gone before the record is used in most places a record can be
    // kept; Format itself passes its arguments on as lvalues.
    FormatArg(std::string&&) = delete;
    FormatArg(const void* pointer) : kind_(Kind::kPointer), pointer_(pointer) {}
    FormatArg(std::nullptr_t) : FormatArg(static_cast<const void*>(nullptr)) {}
    template <typename T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) FormatArg(T* pointer)
        : FormatArg(static_cast<const void*>(pointer)) {}

    Kind kind() const { return kind_; }
    // Width of an integer argument in bits (8, 16, 32 or 64).
    int bits() const { return bits_; }
    std::int64_t signedValue() const { return signed_; }
    std::uint64_t unsignedValue() const { return unsigned_; }
    double floatingValue() const { return floating_; }
    // For kText; a null const char* gives "(null)".
    std::string_view text() const { return text_; }
    const void* pointer() const { return pointer_; }

private:
    void SetUnsigned(std::uint64_t value, int bits) {
        kind_ = Kind::kUnsigned;
        unsigned_ = value;
        bits_ = bits;
    }

    Kind kind_ = Kind::kSigned;
    int bits_ = 32;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double floating_ = 0.0;
    std::string_view text_;
    const void* pointer_ = nullptr;
};

// Formats printf-style. A conversion is %[flags][width][.precision][length]conversion with
// flags - + space # 0, width and precision as digits or * (the next argument, which must be an
// integer; a negative * width means left-aligned, a negative * precision none), length modifiers
// h hh l ll L q z j t w I I32 I64, and conversions d i u o x X c s S f F e E g G a A p n %.
//
// Integers keep their own width: the low bits that print are min(argument width, the length
// modifier's width), where no modifier, l, w and I32 mean 32 bits (as on the platform the system's
// texts were written for, where long is 32 bits), h 16, hh 8, and ll q L j z t I I64 64. So "%x"
// of int32_t -1 is "ffffffff", of int8_t -1 "ff", of int64_t -1 "ffffffff", and "%llx" of
// int64_t -1 sixteen f's. %d and %i print the value as it is when it fits the modifier's signed
// range, otherwise the low bits as a two's complement number ("%d" of uint32_t 0xFFFFFFFF is -1).
// The integer precision is a minimum number of digits ("%.04d" of 7 is "0007").
//
// Texts (%s %S %ls): width and precision count characters (code points of UTF-8), and the
// precision never cuts inside a character. %c prints one character (UTF-8 encoded; a code point
// of 0 prints nothing). %p prints "0x" and the address in lower-case hex; %x and %X of a pointer
// print the address in hex. %n consumes its argument and prints nothing. Width and numeric
// precision above 4096 count as 4096.
//
// Mismatches never fail: a text under a numeric conversion prints the text (with the width); a
// number under %s prints in decimal (a floating number as with %g); a floating number under an
// integer conversion is cut toward zero; an integer under a floating conversion is converted; a
// pointer under any conversion other than the integer ones prints as with %p. A conversion whose
// argument is missing prints nothing; extra arguments are ignored; an unknown conversion and a
// lone % at the end are copied as written.
std::string FormatText(std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatText(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatText(format, list);
    }
}

// The number of characters (code points; each invalid UTF-8 sequence counts as one).
std::size_t CountChars(std::string_view utf8);

// The longest start of utf8 with at most maxChars characters; it ends on a character boundary.
std::string TruncateToChars(std::string_view utf8, std::size_t maxChars);

}  // namespace tonarch
