#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonarch {

// Text is UTF-8 inside the program. Two other encodings meet it at the edges: Windows-1252 (names
// on the MIDI wire, in SysEx dumps and in instrument definition files) and UTF-16LE (the log file
// and some file formats). None of these conversions fails: what cannot be represented becomes a
// replacement, so any bytes from outside can be passed in.

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the code point of UTF-8 that starts at pos (pos < utf8.size()). A well-formed sequence
// gives true, its code point in out and pos just past it. Anything else (a stray continuation
// byte, a truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) gives
// false, out = U+FFFD and pos past the longest start of a valid sequence (at least one byte), so
// that a loop over pos always advances and never reads outside the view. At the end of the view
// it returns false without moving pos.
bool NextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& out);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF append U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Every byte value has a character: the 27 printable ones of 0x80-0x9F map to their Unicode
// characters, the 5 unassigned ones (0x81 0x8D 0x8F 0x90 0x9D) to the control characters of the
// same value, everything else to the Latin-1 character of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// One byte per character: characters Windows-1252 cannot show, and each invalid UTF-8 sequence,
// become the replacement byte.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// UTF-16LE bytes without a byte-order mark; characters above U+FFFF become surrogate pairs and
// invalid UTF-8 sequences U+FFFD.
std::string Utf8ToUtf16Le(std::string_view utf8);

// Reads UTF-16LE bytes (no byte-order mark handling: FF FE becomes U+FEFF); an odd trailing byte
// is dropped and a surrogate without its partner becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);

// The text without the blanks around it, as Qt trims a typed text: ASCII white space and the
// next line and no-break space characters; blanks inside stay.
std::string WithoutSurroundingBlanks(std::string_view text);

}  // namespace tonarch
