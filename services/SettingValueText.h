#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/SettingValue.h"

namespace tonarch {

// A value read as text, the way the options read any value: a text up to its first zero
// character, an expandable text with its environment variables expanded, a multi-text as its
// strings joined by ";" up to the end of the list as the registry marks it (two zeros in a row, so
// an empty string after the first ends it), a number in unsigned decimal.
std::string SettingValueAsText(const SettingValue& value);

// A value read as a number: a number as it stands, any text parsed with ParseUnsignedNumber.
std::uint32_t SettingValueAsNumber(const SettingValue& value);

// Parses text the way the C library parses a 32-bit unsigned number in base 0: leading white
// space, an optional sign, then "0x" for hexadecimal, a leading 0 for octal, else decimal; the
// parse stops at the first character that does not fit. No digits gives 0, a value past 32 bits
// gives 0xFFFFFFFF, and a minus sign negates modulo 2^32 ("-1" is 0xFFFFFFFF).
std::uint32_t ParseUnsignedNumber(std::string_view text);

}  // namespace tonarch
