/*
 * Collects the bytes of an instrument definition file one line at a time. Each Line converts UTF-8
 * to Windows-1252, appends CR LF and counts the line. The free helpers prepare names for section
 * headers and patch entries.
 */
#include "module/librarian/sequencernames/InstrumentDefinitionText.h"

#include "platform/text/TextCodec.h"

namespace tonarch {

namespace {
constexpr std::size_t kSeparatorHyphens = 70;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";
}  // namespace

void InstrumentDefinitionText::Line(std::string_view text) {
    // A character that Windows-1252 lacks becomes "?", so a line is never refused.
    bytes_ += Utf8ToCp1252(text, '?');
    bytes_ += kLineEnd;
    ++lines_;
}

void InstrumentDefinitionText::SeparatorLine() {
    Line(std::string_view("; " + std::string(kSeparatorHyphens, '-')));
}

std::string WithoutSectionCharacters(std::string text) {
    for (char& c : text) {
        if (c == ':' || c == '=' || c == '[' || c == ']' || c == '&' || c == '*') {
            c = ' ';
        }
    }
    return text;
}

std::string WithAmpersandsDoubled(std::string_view text) {
    std::string doubled;
    for (const char c : text) {
        doubled += c;
        if (c == '&') {
            doubled += '&';
        }
    }
    return doubled;
}

// Returns an empty string when the text holds only spaces and tabs. For example, " \tPad " becomes
// "Pad".
std::string WithoutOuterBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    // last is at least first here, because at least one non-blank character exists.
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace tonarch
