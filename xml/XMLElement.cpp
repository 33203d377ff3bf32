/*
 * Reads and writes element attributes on top of pugixml, and checks names and numbers for them.
 * Each attribute method first narrows its node with ElementOf, so a non-element or empty node
 * becomes a null pugixml node. Lookups on that node give a null attribute and an empty value, and
 * SetAttribute refuses it. ReadAttributeInt passes the raw value to ParseXMLNumber. The int
 * SetAttribute writes through the string one.
 */
#include "xml/XMLElement.h"

#include <pugixml.hpp>

#include <cstdint>
#include <limits>
#include <string>

#include "xml/XMLNodeAccess.h"
#include "xml/XmlSpace.h"

namespace tonarch {

namespace {

// Works byte by byte: any byte from 0x80 up passes, so every byte of a multi-byte UTF-8 character
// is accepted without decoding it.
bool IsNameStartChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || byte >= 0x80;
}

bool IsNameChar(char c) {
    return IsNameStartChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

pugi::xml_node ElementOf(const XMLNode& node) {
    const pugi::xml_node raw = XMLNodeAccess::NodeOf(node);
    return raw.type() == pugi::node_element ? raw : pugi::xml_node();
}

}  // namespace

// The first byte must be a start character and every byte a name character, so "a-1" passes while
// "1a", "-a" and an empty text fail.
bool IsXMLName(std::string_view text) {
    if (text.empty() || !IsNameStartChar(text.front())) {
        return false;
    }
    for (const char c : text) {
        if (!IsNameChar(c)) {
            return false;
        }
    }
    return true;
}

std::optional<std::int32_t> ParseXMLNumber(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Large enough for every 32-bit value and small enough that adding a digit cannot overflow.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 40;
    std::uint64_t whole = 0;
    std::size_t digits = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        whole = whole * 10 + static_cast<std::uint64_t>(text.front() - '0');
        // While whole is at most 2^40, whole * 10 + 9 stays far inside 64 bits, and 2^40 still
        // exceeds 2147483648, so the range check below decides every 32-bit case.
        if (whole > kLimit) {
            return std::nullopt;
        }
        text.remove_prefix(1);
        ++digits;
    }
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        // Only the first fraction digit and whether any other is non-zero decide the rounding.
        int firstDigit = -1;
        bool restNonZero = false;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            if (firstDigit < 0) {
                firstDigit = text.front() - '0';
            } else if (text.front() != '0') {
                restNonZero = true;
            }
            text.remove_prefix(1);
            ++digits;
        }
        // Half to even, by magnitude: "2.5" gives 2, "3.5" gives 4, "2.51" gives 3, and "-2.6"
        // gives -3 once the sign is applied.
        if (firstDigit > 5 || (firstDigit == 5 && (restNonZero || whole % 2 == 1))) {
            ++whole;
        }
    }
    // Fraction digits count too, so ".5" reads as 0 and "7." as 7, while "+", "." or a trailing
    // letter fail.
    if (digits == 0 || !text.empty()) {
        return std::nullopt;
    }
    const auto value =
        negative ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
    // Rounding may leave the range: "2147483647.5" rounds up to 2147483648 and yields nullopt,
    // while "-2147483648" is kept.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

bool XMLElement::HasAttribute(std::string_view name) const {
    return static_cast<bool>(ElementOf(*this).attribute(std::string(name).c_str()));
}

std::string XMLElement::GetAttribute(std::string_view name) const {
    return ElementOf(*this).attribute(std::string(name).c_str()).value();
}

std::optional<std::int32_t> XMLElement::ReadAttributeInt(std::string_view name) const {
    const pugi::xml_attribute attribute = ElementOf(*this).attribute(std::string(name).c_str());
    if (!attribute) {
        return std::nullopt;
    }
    return ParseXMLNumber(attribute.value());
}

std::int32_t XMLElement::GetAttributeInt(std::string_view name) const {
    return ReadAttributeInt(name).value_or(0);
}

bool XMLElement::SetAttribute(std::string_view name, std::int32_t value) {
    return SetAttribute(name, std::string_view(std::to_string(value)));
}

bool XMLElement::SetAttribute(std::string_view name, std::string_view value) {
    pugi::xml_node element = ElementOf(*this);
    if (!element || !IsXMLName(name)) {
        return false;
    }
    const std::string key(name);
    // An existing attribute is changed in place and keeps its position; only a new one goes to the
    // end.
    pugi::xml_attribute attribute = element.attribute(key.c_str());
    if (!attribute) {
        attribute = element.append_attribute(key.c_str());
    }
    return attribute && attribute.set_value(std::string(value).c_str());
}

}  // namespace tonarch
