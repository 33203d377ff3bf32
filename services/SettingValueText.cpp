#include "services/SettingValueText.h"

#include <cstddef>
#include <limits>
#include <vector>

#include "platform/text/ExpandText.h"

namespace tonarch {

namespace {

std::string UpToFirstZero(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// The registry holds a multi-text as its strings, each ended by a zero, and one more zero at the
// end. A reader turns each single zero into ";" and stops at the first two zeros in a row, so an
// empty string ends the list.
std::string JoinMultiText(const std::vector<std::string>& texts) {
    std::string stored;
    for (const std::string& text : texts) {
        stored += text;
        stored += '\0';
    }
    stored += '\0';
    std::string joined;
    for (std::size_t pos = 0; pos + 1 < stored.size(); ++pos) {
        if (stored[pos] != '\0') {
            joined += stored[pos];
        } else if (stored[pos + 1] == '\0') {
            break;
        } else {
            joined += ';';
        }
    }
    return joined;
}

int DigitValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'Z') {
        return character - 'A' + 10;
    }
    return 99;  // fits no base
}

bool IsCSpace(char character) {
    return character == ' ' || (character >= '\t' && character <= '\r');
}

}  // namespace

std::string SettingValueAsText(const SettingValue& value) {
    switch (value.kind) {
        case SettingValue::Kind::Text:
            return UpToFirstZero(value.text);
        case SettingValue::Kind::ExpandableText:
            return ExpandText(UpToFirstZero(value.text));
        case SettingValue::Kind::MultiText:
            return JoinMultiText(value.texts);
        case SettingValue::Kind::Number:
            return std::to_string(value.number);
    }
    return {};
}

std::uint32_t SettingValueAsNumber(const SettingValue& value) {
    if (value.kind == SettingValue::Kind::Number) {
        return value.number;
    }
    return ParseUnsignedNumber(SettingValueAsText(value));
}

std::uint32_t ParseUnsignedNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == '0') {
        base = 8;
        // "0x" counts as a prefix only when a hexadecimal digit follows; otherwise the 0 alone is
        // the number.
        if (pos + 2 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
            DigitValue(text[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        }
    }
    std::uint64_t result = 0;
    bool overflow = false;
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos]);
        if (digit >= base) {
            break;
        }
        result = result * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (result > std::numeric_limits<std::uint32_t>::max()) {
            overflow = true;
            result = std::numeric_limits<std::uint32_t>::max();  // keeps the sum bounded
        }
    }
    if (overflow) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    const auto value = static_cast<std::uint32_t>(result);
    return negative ? 0u - value : value;
}

}  // namespace tonarch
