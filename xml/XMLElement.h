#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xml/XMLNode.h"

namespace tonarch {

// A node read as an element. It keeps whatever node it is made from; the attribute operations do
// nothing on a node that is not an element.
class XMLElement : public XMLNode {
public:
    XMLElement() = default;
    XMLElement(const XMLNode& node) : XMLNode(node) {}  // any node converts

    bool IsElement() const { return GetNodeType() == kXMLElementNode; }

    bool HasAttribute(std::string_view name) const;
    // The value; empty when missing.
    std::string GetAttribute(std::string_view name) const;
    // The value read as a signed 32-bit number: decimal digits with an optional sign and blanks
    // around them; a fraction is rounded to the nearest number (a half to the even one). nullopt
    // when missing, not a number or out of range.
    std::optional<std::int32_t> ReadAttributeInt(std::string_view name) const;
    // ReadAttributeInt, with 0 for nullopt.
    std::int32_t GetAttributeInt(std::string_view name) const;

    // Adds or replaces the attribute. False on a non-element or a name that is not an XML name.
    bool SetAttribute(std::string_view name, std::int32_t value);
    bool SetAttribute(std::string_view name, std::string_view value);
    bool SetAttribute(std::string_view name, const char* value) {
        return SetAttribute(name, std::string_view(value));
    }
};

// A node read as a CDATA section.
class XMLCDATASection : public XMLNode {
public:
    XMLCDATASection() = default;
    XMLCDATASection(const XMLNode& node) : XMLNode(node) {}  // any node converts
};

// Whether text is usable as the name of an element or an attribute.
bool IsXMLName(std::string_view text);

// The number of an attribute text, as XMLElement::ReadAttributeInt reads it.
std::optional<std::int32_t> ParseXMLNumber(std::string_view text);

}  // namespace tonarch
