/*
 * Turns the raw bytes of an XML file into UTF-8 text before parsing. DecodeXMLBytes tries
 * byte-order marks first, then "<?" in two-byte units, then the encoding named in an ASCII
 * declaration. It returns anything it does not recognise unchanged. The helpers lower-case names,
 * read the declaration and convert Latin-1 and big-endian UTF-16.
 */
#include "xml/XMLEncoding.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {

// The declaration, when there is one, sits in the first bytes of the file.
constexpr std::size_t kMaxDeclarationBytes = 256;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
}

// The value of encoding="..." in an ASCII declaration at the start of text; empty when none.
std::string DeclaredEncoding(std::string_view text) {
    if (!StartsWith(text, "<?xml")) {
        return {};
    }
    // Only the first 256 bytes are searched, so a declaration whose "?>" lies further on counts as
    // naming no encoding.
    text = text.substr(0, kMaxDeclarationBytes);
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) {
        return {};
    }
    text = text.substr(0, end);
    const std::size_t name = text.find("encoding");
    if (name == std::string_view::npos) {
        return {};
    }
    std::size_t pos = name + 8;
    // Blanks and '=' are skipped in any mix, so encoding = 'x' and encoding="x" both work. The
    // value runs to the matching quote and is lower-cased: encoding="ISO-8859-1" gives
    // "iso-8859-1".
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' ||
                                 text[pos] == '\n' || text[pos] == '=')) {
        ++pos;
    }
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
        return {};
    }
    const char quote = text[pos];
    const std::size_t close = text.find(quote, pos + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return Lowered(text.substr(pos + 1, close - pos - 1));
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Each byte is passed as its unsigned value, since in Latin-1 a byte's value is its code
        // point.
        AppendUtf8(text, static_cast<unsigned char>(byte));
    }
    return text;
}

std::string SwapBytePairs(std::string_view bytes) {
    // An odd trailing byte is dropped, then each pair is swapped, turning big-endian UTF-16 into
    // the little-endian form Utf16LeToUtf8 takes.
    std::string swapped(bytes.substr(0, bytes.size() & ~std::size_t{1}));
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) {
        std::swap(swapped[i], swapped[i + 1]);
    }
    return swapped;
}

}  // namespace

bool IsUtf8EncodingName(std::string_view name) {
    const std::string lowered = Lowered(name);
    return lowered == "utf-8" || lowered == "utf8";
}

std::string DecodeXMLBytes(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The UTF-8 mark is only stripped. The marks are checked before the mark-less forms, so a
    // marked file never reaches the guesses below.
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) {
        return std::string(bytes.substr(3));
    }
    if (StartsWith(bytes, "\xFF\xFE"sv)) {
        return Utf16LeToUtf8(bytes.substr(2));
    }
    if (StartsWith(bytes, "\xFE\xFF"sv)) {
        return Utf16LeToUtf8(SwapBytePairs(bytes.substr(2)));
    }
    // Without a mark, UTF-16 is recognised only by "<?" written in two-byte units, little-endian
    // here and big-endian below. These bytes are passed whole because the declaration is part of
    // the text.
    if (StartsWith(bytes, "<\0?\0"sv)) {
        return Utf16LeToUtf8(bytes);
    }
    if (StartsWith(bytes, "\0<\0?"sv)) {
        return Utf16LeToUtf8(SwapBytePairs(bytes));
    }
    // The name is read from the raw bytes, so only an ASCII-compatible file can name Latin-1 or
    // Windows-1252 here; any other name falls through unchanged.
    const std::string declared = DeclaredEncoding(bytes);
    static constexpr std::array<std::string_view, 5> kLatin1 = {"iso-8859-1", "iso8859-1", "latin1",
                                                                "latin-1", "l1"};
    if (std::find(kLatin1.begin(), kLatin1.end(), declared) != kLatin1.end()) {
        return Latin1ToUtf8(bytes);
    }
    if (declared == "windows-1252" || declared == "cp1252") {
        return Cp1252ToUtf8(bytes);
    }
    return std::string(bytes);
}

}  // namespace tonarch
