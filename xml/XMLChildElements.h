#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "xml/XMLElement.h"
#include "xml/XMLNode.h"

namespace tonarch {

// Searches among the element children of a node without building a query, so that names and ids
// from outside (a configuration name, a word from a file) are compared, never parsed.

// The first child element of parent with that tag; empty when none.
XMLElement FindChildElement(const XMLNode& parent, std::string_view tag);

// The first child element of parent with that tag whose ID attribute is id, compared as text.
XMLElement FindChildElementById(const XMLNode& parent, std::string_view tag, std::string_view id);

// Whether child holds part of its element's text: a CDATA section, or text that is not only
// blanks and line ends.
bool IsTextOfElement(const XMLNode& child);

// The text of node's CDATA and text children, in order (a text holding "]]>" is written as two
// CDATA sections); nullopt when it has none.
std::optional<std::string> ElementText(const XMLNode& node);

}  // namespace tonarch
