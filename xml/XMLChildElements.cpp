/*
 * Walks a node's direct children one sibling at a time. Elements are matched by node type and tag
 * through plain string comparison, and the text and CDATA children of an element are joined in
 * order. Both finders share IsElementCalled, and ElementText relies on IsTextOfElement.
 */
#include "xml/XMLChildElements.h"

#include <string>

namespace tonarch {

namespace {

bool IsElementCalled(const XMLNode& node, std::string_view tag) {
    // Comments, text and other node kinds are skipped even when their name matches.
    return node.GetNodeType() == kXMLElementNode && node.GetNodeName() == tag;
}

}  // namespace

XMLElement FindChildElement(const XMLNode& parent, std::string_view tag) {
    for (XMLNode child = parent.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (IsElementCalled(child, tag)) {
            return child;
        }
    }
    return {};
}

XMLElement FindChildElementById(const XMLNode& parent, std::string_view tag, std::string_view id) {
    for (XMLNode child = parent.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (IsElementCalled(child, tag)) {
            const XMLElement element(child);
            // An element with the tag but no ID, or a different ID, is passed over and the search
            // goes on to later siblings.
            if (element.HasAttribute("ID") && element.GetAttribute("ID") == id) {
                return element;
            }
        }
    }
    return {};
}

bool IsTextOfElement(const XMLNode& child) {
    const int type = child.GetNodeType();
    if (type == kXMLCDATASectionNode) {
        return true;
    }
    if (type != kXMLTextNode) {
        return false;
    }
    // The layout of a file edited by hand (line ends, indentation) is not part of the text.
    const std::string text = child.GetNodeText();
    // A text of only spaces, tabs and line ends is layout, and an empty text counts as no text.
    return text.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::optional<std::string> ElementText(const XMLNode& node) {
    // Stays nullopt until the first text child, so blank layout alone gives nullopt, while an
    // empty CDATA gives "". Blank text between two CDATA sections holding x and y is dropped,
    // giving "xy".
    std::optional<std::string> text;
    for (XMLNode child = node.GetFirstChild(); !child.IsEmpty(); child = child.GetNextSibling()) {
        if (IsTextOfElement(child)) {
            text = text.value_or("") + child.GetNodeText();
        }
    }
    return text;
}

}  // namespace tonarch
