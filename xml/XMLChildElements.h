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

// The text of the last CDATA child of node; nullopt when it has none.
std::optional<std::string> LastCDATAText(const XMLNode& node);

}  // namespace tonarch
