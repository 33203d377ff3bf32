/*
 * Converts text between UTF-8, Windows-1252 bytes and UTF-16LE bytes, and trims blanks from both
 * ends of UTF-8 text. Every UTF-8 decoder here reads through NextCodePoint, which rejects
 * malformed sequences and reports U+FFFD for them. Every encoder to UTF-8 goes through AppendUtf8,
 * which writes U+FFFD for surrogates and values past U+10FFFF. The 32-entry table for bytes 0x80
 * to 0x9F serves both Windows-1252 directions, so bad input becomes a replacement instead of a
 * failure.
 */
#include "platform/text/TextCodec.h"

#include <array>
#include <cstdint>

namespace tonarch {
namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals Latin-1. The unassigned
// bytes keep their own value, as the usual best-fit tables do, so that every byte survives a
// round trip through UTF-8.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The byte that shows a character in Windows-1252, or -1 when there is none.
int Cp1252Byte(char32_t c) {
    // ASCII and 0xA0 to 0xFF map to themselves, as in Latin-1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<int>(c);
    }
    // A linear search of the table: the entry at index i maps back to byte 0x80 + i.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            return static_cast<int>(0x80 + i);
        }
    }
    return -1;
}

// Low byte first, for little-endian order.
void AppendUtf16Unit(std::string& out, char32_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>((unit >> 8) & 0xFF));
}

}  // namespace

// Decodes one code point at pos and advances pos. At the end of the input, or on a malformed
// sequence, it returns false with out set to U+FFFD.
bool NextCodePoint(std::string_view utf8, std::size_t& pos, char32_t& out) {
    out = kReplacementCharacter;
    if (pos >= utf8.size()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    // The second byte's range narrows for some leads; that excludes overlong forms, encoded
    // surrogates and values above U+10FFFF without decoding first.
    std::size_t continuations = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 would only start overlong two-byte forms, and leads above F4 would give values
    // past U+10FFFF, so both are rejected.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        value = lead & 0x0Fu;
        // E0 80 80 would be an overlong form, and ED A0 80 would encode the surrogate U+D800. Both
        // fail on their second byte.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        value = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A bad lead byte is skipped on its own, so the next call starts at the following byte.
        ++pos;
        return false;
    }
    ++pos;
    for (std::size_t i = 0; i < continuations; ++i) {
        if (pos >= utf8.size()) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        // A bad continuation is not consumed. For "E2 82 41", E2 82 fails once and the next call
        // reads 'A'.
        if (byte < low || byte > high) {
            return false;
        }
        value = (value << 6) | (byte & 0x3Fu);
        ++pos;
        low = 0x80;
        high = 0xBF;
    }
    out = value;
    return true;
}

// U+00E9 is 0xE9: 0xC0 | (0xE9 >> 6) gives C3 and 0x80 | 0x29 gives A9, so the bytes are C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (IsSurrogate(c) || c > 0x10FFFF) {
        c = kReplacementCharacter;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x80 && byte <= 0x9F) {
            AppendUtf8(out, kHighControls[byte - 0x80u]);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
}

// Malformed UTF-8, and characters Windows-1252 cannot show, each become one replacement byte.
std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        const int byte = NextCodePoint(utf8, pos, c) ? Cp1252Byte(c) : -1;
        out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
    }
    return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = 0;
        NextCodePoint(utf8, pos, c);  // an invalid sequence leaves U+FFFD in c
        // U+1F600 has offset 0xF600, which splits into D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (c >= 0x10000) {
            const char32_t offset = c - 0x10000;
            AppendUtf16Unit(out, 0xD800 + (offset >> 10));
            AppendUtf16Unit(out, 0xDC00 + (offset & 0x3FF));
        } else {
            AppendUtf16Unit(out, c);
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    // An odd last byte is not part of any unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) -> char32_t {
        return static_cast<unsigned char>(bytes[2 * i]) |
               (static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
    };
    std::string out;
    out.reserve(units * 3 / 2);
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // Only a high surrogate directly followed by a low one is combined; the pair D83D DE00
        // gives U+1F600.
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            const char32_t low = unitAt(++i);
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(out, unit);  // a lone surrogate comes out as U+FFFD
        }
    }
    return out;
}

namespace {

// The blanks Qt trims from a text: ASCII white space, and the next line and no-break space
// characters (U+0085, U+00A0), which are C2 85 and C2 A0 in UTF-8 (C2 only ever leads).
bool IsAsciiBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsWideBlank(unsigned char lead, unsigned char next) {
    return lead == 0xC2 && (next == 0x85 || next == 0xA0);
}

}  // namespace

// Trims ASCII white space and the two-byte forms of U+0085 and U+00A0 from both ends, alternating
// kinds freely; text that is all blanks gives an empty string.
std::string WithoutSurroundingBlanks(std::string_view text) {
    const auto byte = [&text](std::size_t index) {
        return static_cast<unsigned char>(text[index]);
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        if (IsAsciiBlank(text[begin])) {
            ++begin;
        } else if (end - begin >= 2 && IsWideBlank(byte(begin), byte(begin + 1))) {
            begin += 2;
        } else {
            break;
        }
    }
    while (end > begin) {
        if (IsAsciiBlank(text[end - 1])) {
            --end;
        } else if (end - begin >= 2 && IsWideBlank(byte(end - 2), byte(end - 1))) {
            end -= 2;
        } else {
            break;
        }
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace tonarch
